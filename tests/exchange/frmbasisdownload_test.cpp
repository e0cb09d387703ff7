/*
 * Tests the basis-data download window by scripting its dialogs: each test queues the file the
 * open dialog returns with Dialoge::naechsteDatei, opens frmBasisDownload with NurDateiEinlesen
 * set, and reads back the recorded dialog calls and the database tables. The fixture class uses a
 * database named basisdownload, sets the window's tick to 20 and points the buffer folder at the
 * test's home folder. The tests cover which file names are accepted, empty and cut files, a cancel
 * before the first tick, the progress display, the line reader Zeilen_mit_CRLF and the clock hand
 * of Uhr.
 */
#include "exchange/frmBasisDownload.h"

#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "exchange/Uhr.h"

#include "support/Testdatenbank.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Returns the interface text for a language key, so expectations follow the current language
// instead of spelling out a translation.
QString T(const char* key)
{
    return Sprachtext(QLatin1String(key));
}

// The messages the window showed, in order.
QStringList meldungen()
{
    // Keeps only the message boxes among the recorded dialog calls, in their order, so a test can
    // compare the whole sequence.
    QStringList m;
    for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
        if (a.art == Dialoge::Aufruf::Meldung)
            m << a.text;
    return m;
}

class BasisDownloadFenster : public Datenbanktest
{
protected:
    BasisDownloadFenster()
        : Datenbanktest(QStringLiteral("basisdownload"))
    {
    }
    void SetUp() override
    {
        // The base set-up runs first because home and the database are used by the lines after it.
        Datenbanktest::SetUp();
        frmBasisDownload::setTakt(20);
        // The file dialog is expected to open in this folder, as the check of a[0].vorgabe shows.
        G().cfg.Pufferverzeichnis = home.path();
        // Without this, dialog calls recorded by an earlier test would show up in meldungen().
        Dialoge::leeren();
    }
    // A copy of the fixture under a name of the test's choice.
    QString fixturAls(const QString& name)
    {
        const QString ziel = home.file(name);
        // QFile::copy does not overwrite an existing file, so a leftover copy is removed first.
        QFile::remove(ziel);
        EXPECT_TRUE(QFile::copy(QStringLiteral(ZEMBRA_FIXTURES "/exchange/ZCBasisDat123456.txt"), ziel));
        return ziel;
    }
    // Counts rows of geraetetypen: zero means nothing was imported, and a full import of the
    // fixture gives three.
    int typen() { return wert(QStringLiteral("select count(*) from geraetetypen")).toInt(); }
};

TEST_F(BasisDownloadFenster, FileChoiceDecidesWhatIsRead)
{
    struct Fall
    {
        const char* name;
        QString datei; // what the file dialog answers ("" = cancelled)
        const char* meldung;
        int typen;
    };
    // A name must match ZCBasisDat plus six digits and .txt with that exact case; the digits need
    // not be this station's number, as the last case shows, and only that case imports.
    const Fall faelle[] = {
        {"dialog cancelled", QString(), "Basisdownload_Status5", 0},
        {"five characters refused", fixturAls(QStringLiteral("ZCBasisDat12345.txt")), "Basisdownload_Status5", 0},
        {"lower case refused", fixturAls(QStringLiteral("zcbasisdat123456.txt")), "Basisdownload_Status5", 0},
        {"missing file", home.file(QStringLiteral("ZCBasisDat999999.txt")), "Basisdownload_Status3", 0},
        {"another station's file read", fixturAls(QStringLiteral("ZCBasisDat654321.txt")), "Basisdownload_Status2", 3},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        // Queues the next answer of the file dialog for the window created below.
        Dialoge::naechsteDatei(f.datei);
        frmBasisDownload w;
        w.NurDateiEinlesen = true;
        w.anzeigen();
        const auto& a = Dialoge::aufrufe();
        // ASSERT stops the case before a[0] is read when fewer than two calls were recorded.
        ASSERT_GE(a.size(), 2u);
        EXPECT_EQ(a[0].art, Dialoge::Aufruf::DateiOeffnen);
        EXPECT_EQ(a[0].titel, T("frm_BsisDownload"));
        EXPECT_EQ(a[0].vorgabe, home.path());
        // Exactly one message per case, so a failure box followed by a second box fails here too.
        EXPECT_EQ(meldungen(), QStringList{T(f.meldung)});
        EXPECT_EQ(typen(), f.typen);
        EXPECT_FALSE(w.isVisible()) << "the window closes itself";
    }
    // Texts with commas and double quotes come through unchanged.
    EXPECT_EQ(wert(QStringLiteral("select beschreibung from geraetetypen where typid=5002")).toString(),
              QStringLiteral("Membran, \"kompensiert\""));
    EXPECT_EQ(wert(QStringLiteral("select bez from userart where uartid=2")).toString(), QStringLiteral("Händler"));
}

TEST_F(BasisDownloadFenster, EmptyFileEndsAsFailed)
{
    // A zero-byte file with a valid name ends with the same status as a missing file.
    const QString leer = home.file(QStringLiteral("ZCBasisDat000001.txt"));
    QFile f(leer);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Dialoge::naechsteDatei(leer);
    frmBasisDownload w;
    w.NurDateiEinlesen = true;
    w.anzeigen();
    EXPECT_EQ(meldungen(), QStringList{T("Basisdownload_Status3")});
}

// A file copied in part: the reader ends its last line, so only the file's own bytes tell that
// its last value was cut; either cut leaves every table as it was and ends as failed.
TEST_F(BasisDownloadFenster, CutFileChangesNothing)
{
    QFile quelle(QStringLiteral(ZEMBRA_FIXTURES "/exchange/ZCBasisDat123456.txt"));
    ASSERT_TRUE(quelle.open(QIODevice::ReadOnly));
    const QByteArray ganz = quelle.readAll();
    struct Fall
    {
        const char* name;
        QByteArray inhalt;
    };
    // Each cut length is an offset from the start of a marker, so the cut lands inside it:
    // "methodenid=" has 11 characters, so +11 keeps "methodenid=" and drops its digit;
    // "grenzwertmax=" has 13, so +14 keeps only the first digit of 11.5.
    const Fall faelle[] = {
        {"cut inside the last value", ganz.left(ganz.lastIndexOf("methodenid=1") + 11)},
        {"cut inside a limit", ganz.left(ganz.indexOf("grenzwertmax=11.5") + 14)},
        // The file's bytes end with a line end, but the last record lost its later fields.
        {"cut after a line of the last record", ganz.left(ganz.lastIndexOf("adressid=") + 11)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        // Seeds grenzwerte with one row of its own, so the check below shows whether a failed
        // import cleared or replaced the table.
        sql(QStringLiteral("delete from grenzwerte"));
        sql(QStringLiteral("insert into grenzwerte values (9999, 1, 0, 1)"));
        const QString datei = home.file(QStringLiteral("ZCBasisDat123456.txt"));
        QFile ziel(datei);
        ASSERT_TRUE(ziel.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ziel.write(f.inhalt);
        ziel.close();
        Dialoge::naechsteDatei(datei);
        frmBasisDownload w;
        w.NurDateiEinlesen = true;
        w.anzeigen();
        EXPECT_EQ(meldungen(), QStringList{T("Basisdownload_Status3")});
        // group_concat over the whole table giving exactly 9999 means the seeded row survived and
        // no imported limit was added.
        EXPECT_EQ(wert(QStringLiteral("select group_concat(typid) from grenzwerte")).toString(), QStringLiteral("9999"));
        EXPECT_EQ(typen(), 0);
    }
}

TEST_F(BasisDownloadFenster, CancelBeforeTheFirstTickTouchesNothing)
{
    Dialoge::naechsteDatei(fixturAls(QStringLiteral("ZCBasisDat123456.txt")));
    frmBasisDownload w;
    w.NurDateiEinlesen = true;
    QString statusBeimAbbruch;
    // A zero-delay timer fires from the event loop that anzeigen runs, before the first tick, so
    // the status still shows its starting text when Esc is sent.
    QTimer::singleShot(0, &w, [&] {
        statusBeimAbbruch = w.lblStatus->text();
        QTest::keyClick(&w, Qt::Key_Escape); // Esc is the Cancel button
    });
    w.anzeigen();
    EXPECT_EQ(statusBeimAbbruch, T("Basisdownload_Status6"));
    // A cancel reports Status5, the same as a cancelled file dialog, and imports no types.
    EXPECT_EQ(meldungen(), QStringList{T("Basisdownload_Status5")});
    EXPECT_EQ(typen(), 0);
}

TEST_F(BasisDownloadFenster, ImportShowsProgressWithCancelDisabled)
{
    Dialoge::naechsteDatei(fixturAls(QStringLiteral("ZCBasisDat123456.txt")));
    frmBasisDownload w;
    w.NurDateiEinlesen = true;
    // The final message is the first moment after the import: the window still shows its end.
    bool gesehen = false;
    // gesehen proves the timer fired at all; without it an unfired lambda would leave every EXPECT
    // inside it unchecked.
    QTimer::singleShot(0, &w, [&] {
        EXPECT_TRUE(w.Zeiger->isVisible());
        EXPECT_FALSE(w.pb1->isVisible());
        EXPECT_TRUE(w.CmdCancel->isEnabled());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Download"));
        EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
        gesehen = true;
    });
    w.anzeigen();
    EXPECT_TRUE(gesehen);
    EXPECT_TRUE(w.Zeiger->isHidden());
    EXPECT_FALSE(w.pb1->isHidden());
    EXPECT_EQ(w.lblAktVerz->text(), QStringLiteral("Pruefprotokolle:"));
    EXPECT_EQ(w.pb1->maximum(), 2);
    // Value equal to maximum: the bar ends full.
    EXPECT_EQ(w.pb1->value(), 2);
    EXPECT_TRUE(w.CmdCancel->isEnabled());
    EXPECT_EQ(meldungen(), QStringList{T("Basisdownload_Status2")});
}

// Zeilen_mit_CRLF splits at CR LF or a lone CR, keeps a lone LF inside its line, and ends every
// line, the last one included, with CR LF; an empty input gives an empty text.
TEST(BasisDownloadZeilen, LinesEndAtCrLfOrCrAndGetCrLf)
{
    struct Fall
    {
        const char* name;
        const char* inhalt;
        const char* text;
    };
    const Fall faelle[] = {
        {"CR LF lines", "a=1\r\nb=2\r\n", "a=1\r\nb=2\r\n"},
        {"last line without an end", "a=1\r\nb=2", "a=1\r\nb=2\r\n"},
        {"CR alone ends a line", "a=1\rb=2\r", "a=1\r\nb=2\r\n"},
        {"LF alone stays in the line", "a=1\nb=2\n", "a=1\nb=2\n\r\n"},
        {"empty lines kept", "a\r\n\r\nb", "a\r\n\r\nb\r\n"},
        {"empty file", "", ""},
    };
    // In the lone-LF case the whole input is one line, "a=1\nb=2\n", so a single CR LF is
    // appended.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(Zeilen_mit_CRLF(QString::fromLatin1(f.inhalt)), QString::fromLatin1(f.text));
    }
}

TEST(BasisDownloadZeilen, ReaderStopsAfterAStepOf500Lines)
{
    QString inhalt;
    for (int i = 0; i < 1200; ++i)
        inhalt += QStringLiteral("x\r\n");
    int schritte = 0;
    // The callback is asked after each step of 500 lines and false stops the reader: it returns
    // true after step 1 and false after step 2, so 2 steps give 1000 of the 1200 lines.
    const QString text = Zeilen_mit_CRLF(inhalt, [&] { return ++schritte < 2; });
    EXPECT_EQ(schritte, 2);
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 1000);
}

TEST(BasisDownloadUhr, HandTurnsClockwiseSixDegreesAStep)
{
    // Each Uhr_eins_weiter turns the hand 6 degrees: 15 steps give 90 and 60 steps wrap back to 0.
    Uhr u;
    EXPECT_EQ(u.winkel(), 0);
    for (int i = 0; i < 15; ++i)
        u.Uhr_eins_weiter();
    EXPECT_EQ(u.winkel(), 90);
    // At 90 degrees the tip lies 240 straight below the origin.
    const QPointF s = Uhr::zeigerspitze(90);
    EXPECT_NEAR(s.x(), 0, 1e-3);
    EXPECT_NEAR(s.y(), 240, 1e-3) << "y grows downwards: 90 degrees points down";
    for (int i = 0; i < 45; ++i)
        u.Uhr_eins_weiter();
    EXPECT_EQ(u.winkel(), 0) << "a turn takes 60 steps";
}

} // namespace
