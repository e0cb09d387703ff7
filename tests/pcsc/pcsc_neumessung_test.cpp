// The new-measurement dialog with a card of a type the database does not know, read through a
// private pcscd's virtual reader (see pcsc_kartenleser_test.cpp).

#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "devices/Chipkartensatz.h"
#include "measure/Messbefehle.h"
#include "measure/messfenster_fixture.h"
#include "pcsc/PcscUmgebung.h"
#include "regulators/Reglerbefehle.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Feld = Chipkartensatz::Feld;

class PcscNeuMessung : public MessfensterTest
{
protected:
    void SetUp() override
    {
        const QString f = PcscUmgebung::fehlt();
        if (!f.isEmpty())
            GTEST_SKIP() << "needs " << f.toStdString();
        MessfensterTest::SetUp();
        umgebung = std::make_unique<PcscUmgebung>();
        einstellungen(2); // a bench without a device keeps the test away from ports
        INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Reader"), QStringLiteral("PCSC"));
        G().benutzer.Rechte = QStringLiteral("#6#");
        G().cfg.Sprache = QStringLiteral("EN ");
        G().cfg.Chipkarte_aktiv = true;
        G().cfg.ChipkartenPort = 1;
        G().ident.Stationsnummer = QStringLiteral("123456");
        haupt->show();
        sql(QStringLiteral("INSERT INTO oemmodell (oemid, bez) VALUES (3, 'Abc')"));
        sql(QStringLiteral("INSERT INTO Geraetetypen (typid, typbez, oemid) VALUES (31, 'A 200', 3)"));
        kartendatei = home.file(QStringLiteral("karte.bin"));
    }
    void TearDown() override
    {
        if (!umgebung)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmNeuMessungDlg"))
                w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        umgebung.reset();
        MessfensterTest::TearDown();
    }

    std::unique_ptr<PcscUmgebung> umgebung;
    QString kartendatei;
};

// The register took the card's regulator over and created its type as a placeholder, but the
// dialog's lists had been read before: they stayed empty and Start asked for a maker without a
// name.
TEST_F(PcscNeuMessung, CardOfAnUnknownTypeShowsItsPlaceholderAndStartAsksNothing)
{
    ASSERT_TRUE(umgebung->starten());
    Reglerbefehle_anbinden(*haupt);
    Chipkartensatz k;
    k.setText(Feld::OEM, QStringLiteral("123"));
    k.setText(Feld::Chipnummer, QStringLiteral("0000000815"));
    k.setText(Feld::NameCC, QStringLiteral("Tauchbasis Nord"));
    k.setText(Feld::SNR2, QStringLiteral("SN-77"));
    k.setText(Feld::EigentuemerID, QStringLiteral("123456000001"));
    k.setText(Feld::typid, QStringLiteral("42"));
    QByteArray speicher(256, '\0');
    speicher.replace(Chipkartensatz::kKartenadresse, Chipkartensatz::kLaenge, k.zumSchreiben());
    {
        QFile f(kartendatei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(speicher);
    }

    NeuMessungDlg_zeigen();
    QPointer<frmNeuMessungDlg> d = qobject_cast<frmNeuMessungDlg*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    Dialoge::leeren();
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes); // take the unknown regulator into the register
    ASSERT_TRUE(umgebung->einlegen(kartendatei));
    ASSERT_TRUE(waitUntil([&] { return d && d->lblChipkartenstatus->text().endsWith(QStringLiteral(": SN-77")); }, 20000))
        << (d ? d->lblChipkartenstatus->text().toStdString() : std::string());
    EXPECT_EQ(d->ComOEM->currentText(), QStringLiteral("123"));
    EXPECT_EQ(d->ComRegulator->currentText(), QStringLiteral("dummy (42)"));

    Dialoge::leeren();
    QTest::mouseClick(d->SmdSelect, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d.isNull() || !d->isVisible(); }));
    EXPECT_TRUE(Dialoge::aufrufe().empty()) << meldungen().join(u'|').toStdString();
    Messfenster* w = Messfenster_Nr(1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->txtReglertyp->text(), QStringLiteral("dummy (42)"));
    ASSERT_TRUE(umgebung->ziehen());
}

} // namespace
