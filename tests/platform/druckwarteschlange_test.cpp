#include "platform/Druckwarteschlange.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A job for a queue the print service does not have, or with no print service running at all,
// comes back refused with the service's reason: a page that did not reach a printer is never
// counted as sent.
TEST(Druckwarteschlange, AJobForAQueueThatIsNotThereIsRefusedWithItsReason)
{
    ASSERT_TRUE(Druckwarteschlange::verfuegbar()) << "the print service's library comes with Qt's printing";
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("seite1.pdf"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n%%EOF\n");
    f.close();
    const auto grund = Druckwarteschlange::senden(QStringLiteral("zembra-keine-warteschlange"), datei,
                                                  QStringLiteral("Test, Seite 1"), {{"media", "A4"}});
    ASSERT_TRUE(grund.has_value());
    EXPECT_EQ(grund->grund, Druckwarteschlange::Fehler::Grund::Abgelehnt);
    EXPECT_FALSE(grund->dienst.isEmpty()) << "the service's own reason, for the log";
    const auto ohne = Druckwarteschlange::senden(QString(), datei, QStringLiteral("x"), {});
    ASSERT_TRUE(ohne.has_value());
    EXPECT_EQ(ohne->grund, Druckwarteschlange::Fehler::Grund::KeinDrucker);
}
