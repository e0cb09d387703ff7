#include "platform/Druckwarteschlange.h"

#include "support/Testpythonserver.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

namespace {

using Druckwarteschlange::Auftragsstand;
using Grund = Druckwarteschlange::Fehler::Grund;

// The library talks to a stand-in for the print service, or to a port nobody listens on; the
// system's own service comes back for the tests after.
class Druckdienst : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Druckwarteschlange::verfuegbar()) << "the print service's library comes with Qt's printing";
        datei = ordner.filePath(QStringLiteral("seite1.pdf"));
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%%EOF\n");
    }
    void TearDown() override { Druckwarteschlange::dienstSetzen(QString()); }

    bool dienstStarten(const char* zustand)
    {
        if (!Testpythonserver::fehlt(QStringLiteral("json"), QStringLiteral("python3")).isEmpty())
            return false;
        if (!dienst.starten(QStringLiteral("ippdienst.py"), {QStringLiteral("--zustand"), QString::fromUtf8(zustand)}))
            return false;
        Druckwarteschlange::dienstSetzen(QStringLiteral("127.0.0.1:%1").arg(dienst.port()));
        return true;
    }

    QTemporaryDir ordner;
    QString datei;
    Testpythonserver dienst;
};

// A job for a queue the running service does not have comes back refused with the service's
// reason: a page that did not reach a printer is never counted as sent.
TEST_F(Druckdienst, AJobForAQueueTheServiceDoesNotHaveIsRefusedWithItsReason)
{
    ASSERT_TRUE(dienstStarten("{}"));
    int auftrag = -1;
    const auto grund = Druckwarteschlange::senden(QStringLiteral("zembra-keine-warteschlange"), datei,
                                                  QStringLiteral("Test, Seite 1"), {{"media", "A4"}}, &auftrag);
    ASSERT_TRUE(grund.has_value());
    EXPECT_EQ(grund->grund, Grund::Abgelehnt);
    EXPECT_FALSE(grund->dienst.isEmpty()) << "the service's own reason, for the log";
    EXPECT_EQ(auftrag, 0);
    const auto ohne = Druckwarteschlange::senden(QString(), datei, QStringLiteral("x"), {});
    ASSERT_TRUE(ohne.has_value());
    EXPECT_EQ(ohne->grund, Grund::KeinDrucker);
}

// A job for a queue closed to new jobs was told as "the print service did not take the job", and
// the reason the queue gives was lost: it is told as such, with the queue's state message.
TEST_F(Druckdienst, AJobForAQueueThatAcceptsNoJobsIsToldWithTheQueuesReason)
{
    ASSERT_TRUE(dienstStarten(R"({"queues": {"zembra-test": {"state": 3, "accepting": false,
                                    "message": "Closed for servicing"}}})"));
    int auftrag = -1;
    const auto grund = Druckwarteschlange::senden(QStringLiteral("zembra-test"), datei, QStringLiteral("Test, Seite 1"),
                                                  {{"media", "A4"}}, &auftrag);
    ASSERT_TRUE(grund.has_value());
    EXPECT_EQ(grund->grund, Grund::NimmtKeineAuftraege) << grund->dienst.toStdString();
    EXPECT_EQ(grund->meldung, QStringLiteral("Closed for servicing"));
    EXPECT_FALSE(grund->dienst.isEmpty()) << "the service's own reason, for the log";
    EXPECT_EQ(auftrag, 0);
}

// With no print service running the job was reported as refused; the service's status code says
// that it cannot be reached, and so does a state query.
TEST_F(Druckdienst, NoServiceRunningIsToldAsSuch)
{
    Druckwarteschlange::dienstSetzen(QStringLiteral("127.0.0.1:%1").arg(Testpythonserver::freierPort()));
    const auto grund = Druckwarteschlange::senden(QStringLiteral("zembra-test"), datei, QStringLiteral("x"), {});
    ASSERT_TRUE(grund.has_value());
    EXPECT_EQ(grund->grund, Grund::KeinDienst) << grund->dienst.toStdString();
    Druckwarteschlange::Fehler fehler{Grund::Abgelehnt, {}};
    EXPECT_FALSE(Druckwarteschlange::zustand(QStringLiteral("zembra-test"), {1}, &fehler));
    EXPECT_EQ(fehler.grund, Grund::KeinDienst);
}

// What the service says about a queue its failing backend stopped and about the jobs in it: the
// queue's state, message and reasons, and per job its state, its message (else the printer's
// message the service kept for the job) and its reasons.
TEST_F(Druckdienst, ReadsTheStatesOfTheQueueAndOfItsJobs)
{
    ASSERT_TRUE(dienstStarten(R"({"queues": {"zembra-test": {"state": 5, "accepting": false,
                                    "message": "Backend /usr/lib/cups/backend/socket failed",
                                    "reasons": ["paused"]}},
                                  "jobs": {"7": {"state": 3},
                                           "8": {"state": 8, "reasons": ["job-aborted-by-system"]},
                                           "9": {"state": 9, "message": "Job completed."},
                                           "10": {"state": 4, "printer_message": "backend: printer fault",
                                                  "reasons": ["job-hold-until-specified"]},
                                           "11": {"state": 8, "message": "Job stopped.",
                                                  "printer_message": "backend: printer fault"}}})"));
    Druckwarteschlange::Fehler fehler{Grund::KeinDienst, {}};
    const auto z = Druckwarteschlange::zustand(QStringLiteral("zembra-test"), {7, 8, 9, 10, 11, 42}, &fehler);
    ASSERT_TRUE(z.has_value()) << fehler.dienst.toStdString();
    EXPECT_TRUE(z->angehalten);
    EXPECT_FALSE(z->nimmtAuftraege);
    EXPECT_EQ(z->meldung, QStringLiteral("Backend /usr/lib/cups/backend/socket failed"));
    EXPECT_EQ(z->gruende, QStringLiteral("paused"));
    const struct
    {
        int id;
        Auftragsstand stand;
        const char* meldung;
        const char* gruende;
    } erwartet[] = {{7, Auftragsstand::Wartet, "", ""},
                    {8, Auftragsstand::Abgebrochen, "", "job-aborted-by-system"},
                    {9, Auftragsstand::Fertig, "Job completed.", ""},
                    {10, Auftragsstand::Zurueckgehalten, "backend: printer fault", "job-hold-until-specified"},
                    {11, Auftragsstand::Abgebrochen, "Job stopped.", ""},
                    {42, Auftragsstand::Unbekannt, "", ""}};
    ASSERT_EQ(z->auftraege.size(), std::size(erwartet));
    for (size_t i = 0; i < std::size(erwartet); ++i) {
        SCOPED_TRACE(erwartet[i].id);
        const Druckwarteschlange::Auftrag& a = z->auftraege[static_cast<qsizetype>(i)];
        EXPECT_EQ(a.id, erwartet[i].id);
        EXPECT_EQ(a.stand, erwartet[i].stand);
        EXPECT_EQ(a.meldung, QString::fromLatin1(erwartet[i].meldung));
        EXPECT_EQ(a.gruende, QString::fromLatin1(erwartet[i].gruende));
    }
    // A queue the service does not have.
    EXPECT_FALSE(Druckwarteschlange::zustand(QStringLiteral("zembra-keine-warteschlange"), {}, &fehler));
    EXPECT_EQ(fehler.grund, Grund::Abgelehnt);
}

} // namespace
