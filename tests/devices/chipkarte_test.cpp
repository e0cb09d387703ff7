/*
 * Tests the 200-byte chip card record and the reader functions around it. Chipkartensatz turns
 * named fields into the bytes written to a card and back, and computes and checks the check
 * number. Chipkarte runs searches, reads, writes and checked writes through a reader. That reader
 * is either the simulated one, which treats files in a folder as cards, or one made by a factory
 * set with Fabrik_setzen. The fixture names that reader and its folder in the settings before each
 * test, and the texts shown to the user follow the interface language.
 */
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"

#include "core/Codecs.h"
#include "core/Dialoge.h"
#include "core/Einstellungsdatei.h"
#include "core/Globals.h"
#include "core/Sprache.h"
#include "platform/Clock.h"
#include "platform/SimulatedKartenleser.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

using Feld = Chipkartensatz::Feld;

// Fills each kind of field: text with non-ASCII letters, a number that needs rounding, a date
// longer than its field, and raw bytes for Rest.
Chipkartensatz beispiel()
{
    Chipkartensatz s;
    s.setText(Feld::OEM, QStringLiteral("12"));
    s.setText(Feld::RevisorID, QStringLiteral("123456"));
    s.setText(Feld::NameCC, QStringLiteral("Tauchbasis Müller & Söhne"));
    s.setText(Feld::SNR2, QStringLiteral("SN-0815"));
    s.setZahl(Feld::Atemmin, -3.25);
    s.setText(Feld::Datum, QStringLiteral("11.12.2026 14:05:33"));
    s.setText(Feld::Chipnummer, QStringLiteral("0000004711"));
    s.setText(Feld::EigentuemerID, QStringLiteral("123456000001"));
    s.setText(Feld::typid, QStringLiteral("57"));
    s.setRoh(Feld::Rest, QByteArrayLiteral("  kept  \x01\xff as read    "));
    s.setText(Feld::Kaufdatum, QStringLiteral("01.03.2019"));
    return s;
}

} // namespace

TEST(Chipkartensatz, RoundTripKeepsEveryFieldByteExact)
{
    TestHome home;
    // Numbers must come out with a comma even under an English default locale; the default is put
    // back to C at the end.
    QLocale::setDefault(QLocale(QLocale::English));
    const QByteArray karte = beispiel().zumSchreiben();
    ASSERT_EQ(karte.size(), 200);
    EXPECT_EQ(karte[199], '\0');
    EXPECT_EQ(karte.left(2), QByteArray("e\x01"));
    // Windows-1252: one byte per letter, ü is 0xFC.
    EXPECT_EQ(karte.mid(11, 25), QByteArray("Tauchbasis M\xfcller & S\xf6hne"));
    // Numbers are written with a decimal comma whatever the locale.
    EXPECT_EQ(karte.mid(61, 6), QByteArray("-3,3  "));

    const Chipkartensatz s = Chipkartensatz::ausBytes(karte);
    EXPECT_TRUE(s.pruefenText());
    EXPECT_TRUE(s.pruefenZahl());
    EXPECT_EQ(s.text(Feld::NameCC), QStringLiteral("Tauchbasis Müller & Söhne"));
    EXPECT_EQ(s.text(Feld::OEM), QStringLiteral("12"));
    // chipID joins OEM and Chipnummer: "12" followed by "0000004711".
    EXPECT_EQ(s.chipID(), QStringLiteral("120000004711")) << "a two-character maker code gives 12 characters";
    EXPECT_EQ(s.roh(Feld::Rest), QByteArray("  kept  \x01\xff as read    ")) << "Rest comes back blanks included";
    EXPECT_EQ(s.text(Feld::Datum), QStringLiteral("11.12.2026 14:05:")) << "cut to 17 characters";
    // -3.25 comes back as -3.3 because it was written with one decimal.
    EXPECT_EQ(s.zahl(Feld::Atemmin), -3.3);
    EXPECT_EQ(s.zahl(Feld::Atemmax), std::nullopt) << "a blank field is no number";
    QLocale::setDefault(QLocale::c());
}

TEST(Chipkartensatz, FieldsAreCutAndNumbersReadWithPointOrComma)
{
    Chipkartensatz s;
    // 27 characters go into the 25-character field; the overflow is dropped, not carried into
    // SNR2.
    s.setText(Feld::NameCC, QString(26, u'x') + u'y');
    EXPECT_EQ(s.text(Feld::NameCC), QString(25, u'x'));
    EXPECT_EQ(s.roh(Feld::SNR2), QByteArray(25, ' ')) << "the next field is untouched";
    // Comma, point and a leading blank all read as 12.5; text that is no number gives nullopt but
    // stays readable as text.
    for (const char* t : {"12,5", "12.5", " 12,5"}) {
        SCOPED_TRACE(t);
        s.setText(Feld::Arbeit, QString::fromLatin1(t));
        EXPECT_EQ(s.zahl(Feld::Arbeit), 12.5);
    }
    s.setText(Feld::Arbeit, QStringLiteral("n.a."));
    EXPECT_EQ(s.zahl(Feld::Arbeit), std::nullopt);
    EXPECT_EQ(s.text(Feld::Arbeit), QStringLiteral("n.a.")) << "shown unchanged";
}

TEST(Chipkartensatz, CheckNumberRules)
{
    const QByteArray gut = beispiel().zumSchreiben();
    Chipkartensatz blanks = Chipkartensatz::ausBytes(QByteArray(197, ' '));
    // 197 blanks, each byte 32, sum to 6304, for which 13 is expected.
    EXPECT_EQ(blanks.pruefsummeBerechnet(), 13) << "197 blanks sum to 6304";

    const auto mitPruefsumme = [](QByteArray b, const QByteArray& feld) {
        b.replace(197, 2, feld);
        return b;
    };
    // A record whose sum reduces to one digit: stored as the digit and a blank.
    Chipkartensatz einstellig;
    // Tries byte pairs in Kaufdatum until the computed check number falls below 10; both loops
    // stop at the first pair that gives it.
    for (int a = 0; a < 256 && einstellig.pruefsummeBerechnet() >= 10; ++a)
        for (int b = 0; b < 256 && einstellig.pruefsummeBerechnet() >= 10; ++b)
            einstellig.setRoh(Feld::Kaufdatum, QByteArray(1, static_cast<char>(a)) + QByteArray(1, static_cast<char>(b)));
    ASSERT_LT(einstellig.pruefsummeBerechnet(), 10);
    const QByteArray eins = einstellig.zumSchreiben();
    // A single-digit check number is written as the digit at byte 197 and a blank at byte 198.
    ASSERT_EQ(eins[198], ' ');

    QByteArray geaendert = gut;
    // Raising one byte by one changes the sum, so both checks fail; swapping two bytes keeps the
    // sum, so both still pass.
    geaendert[40] = static_cast<char>(geaendert[40] + 1);
    QByteArray getauscht = gut;
    std::swap(getauscht[11], getauscht[12]);
    const int summeEins = einstellig.pruefsummeBerechnet();

    struct Fall
    {
        const char* name;
        QByteArray bytes;
        bool text;
        bool zahl;
    };
    // pruefenText compares the stored text and pruefenZahl its value, so a leading zero before the
    // digit fails the first and passes the second. Cards of all zero, all FF or all blank bytes
    // fail both.
    const Fall faelle[] = {
        {"as written", gut, true, true},
        {"one byte changed by one", geaendert, false, false},
        {"two bytes exchanged", getauscht, true, true},
        {"one digit and a blank", eins, true, true},
        {"one digit with a leading zero", mitPruefsumme(eins, QByteArray("0") + QByteArray::number(summeEins)), false, true},
        {"blank card of zero bytes", QByteArray(200, '\0'), false, false},
        {"blank card of FF bytes", QByteArray(200, '\xff'), false, false},
        {"blanks without a check number", QByteArray(200, ' '), false, false},
        {"check number not a number", mitPruefsumme(gut, "x1"), false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Chipkartensatz s = Chipkartensatz::ausBytes(f.bytes);
        EXPECT_EQ(s.pruefenText(), f.text);
        EXPECT_EQ(s.pruefenZahl(), f.zahl);
    }
}

// The reader of the tests: cards are files in a folder of the program directory; English texts.
class SimulierterLeser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Messages are checked in English; the settings name the simulated reader and its folder,
        // and ordner holds the path of that folder inside the test home.
        G().cfg.Sprache = QStringLiteral("EN ");
        INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Reader"), QStringLiteral("Simulation"));
        INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Folder"), QStringLiteral("karten"));
        ordner = home.file(QStringLiteral("karten"));
    }
    void einlegen(const QByteArray& inhalt, const QString& name = QStringLiteral("karte1.bin"))
    {
        // Writing a file into the folder stands for putting a card into the reader; its size
        // decides whether it is a usable card.
        QFile f(ordner + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
    void ziehen(const QString& name = QStringLiteral("karte1.bin")) { QFile::remove(ordner + u'/' + name); }

    TestHome home;
    QString ordner;
};

TEST_F(SimulierterLeser, CardsComeAndGoWithTheirFiles)
{
    // Suchbefehl builds the reader command text for a port number, the same text the command test
    // below sends directly.
    EXPECT_EQ(Chipkarte::Suchbefehl(1), QByteArray("Device,SearchComPort,1"));
    // A folder that cannot be made (a file stands in its place) leaves no reader.
    {
        QFile weg(ordner);
        ASSERT_TRUE(weg.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(Chipkarte::Suchen(2), Kartenleser::KeinLeser);
    ASSERT_TRUE(QFile::remove(ordner));
    // A new workstation has no card folder yet: the search makes it and finds the reader empty
    // (it used to switch chip cards off as "reader not found").
    ASSERT_EQ(Chipkarte::Suchen(2), Kartenleser::Ok);
    EXPECT_TRUE(QFileInfo(ordner).isDir());

    QString status;
    // Without a card the status call succeeds but is not active, and a read fails.
    EXPECT_EQ(Chipkarte::Status(status), Kartenleser::Ok);
    EXPECT_NE(status, QStringLiteral("active"));
    QByteArray satz;
    EXPECT_NE(Chipkarte::Lesen(satz), Kartenleser::Ok) << "nothing to read without a card";

    einlegen(beispiel().zumSchreiben());
    EXPECT_EQ(Chipkarte::Status(status), Kartenleser::Ok);
    EXPECT_EQ(status, QStringLiteral("active"));
    // The read returns the file's bytes exactly as zumSchreiben made them.
    ASSERT_EQ(Chipkarte::Lesen(satz), Kartenleser::Ok);
    EXPECT_EQ(satz, beispiel().zumSchreiben());

    Chipkartensatz neu = Chipkartensatz::ausBytes(satz);
    neu.setText(Feld::SNR2, QStringLiteral("SN-2"));
    ASSERT_EQ(Chipkarte::Schreiben(neu), Kartenleser::Ok);
    ASSERT_EQ(Chipkarte::Lesen(satz), Kartenleser::Ok);
    EXPECT_EQ(Chipkartensatz::ausBytes(satz).text(Feld::SNR2), QStringLiteral("SN-2"));
    EXPECT_TRUE(Chipkartensatz::ausBytes(satz).pruefenText()) << "the write computes the check number anew";

    ziehen();
    EXPECT_EQ(Chipkarte::Status(status), Kartenleser::Ok);
    EXPECT_NE(status, QStringLiteral("active"));
    einlegen(QByteArray(17, 'x'));
    EXPECT_EQ(Chipkarte::Status(status), Kartenleser::Ok);
    EXPECT_NE(status, QStringLiteral("active")) << "a file of another size is no usable card";
}

TEST_F(SimulierterLeser, CommandsOutsideTheCardAreRefused)
{
    ASSERT_TRUE(QDir().mkpath(ordner));
    einlegen(QByteArray(200, ' '));
    QByteArray antwort;
    struct Fall
    {
        const char* befehl;
        QByteArray daten;
        int32_t code;
    };
    // Rows run in order against one reader state: the first read fails before any search, and the
    // search on port 2 opens the reader for the rows after it. Only address 32 with length 200 is
    // accepted, and a write's data must be as long as its stated length. A negative port and an
    // unknown card command get UnbekannterBefehl.
    const Fall faelle[] = {
        {"Card,MemRead,32,200", {}, Kartenleser::KeinLeser}, // before any search
        {"Device,SearchComPort,2", {}, Kartenleser::Ok},
        {"Card,MemRead,32,200", {}, Kartenleser::Ok},
        {"Card,MemRead,31,200", {}, Kartenleser::Adressfehler},
        {"Card,MemRead,33,200", {}, Kartenleser::Adressfehler},
        {"Card,MemWrite,32,200", QByteArray(199, ' '), Kartenleser::Adressfehler}, // length not as said
        {"Card,MemWrite,32,201", QByteArray(201, ' '), Kartenleser::Adressfehler},
        {"Device,SearchComPort,-1", {}, Chipkarte::UnbekannterBefehl},
        {"Card,Format", {}, Chipkarte::UnbekannterBefehl},
        {"System,ConvertErrCode,1008", {}, Kartenleser::Ok},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.befehl);
        EXPECT_EQ(Chipkarte::SCardComand(QByteArray(f.befehl), f.daten, antwort), f.code);
    }
    EXPECT_EQ(Chipkarte::Fehlertext(Kartenleser::KeinLeser), QStringLiteral("reader not found"));
}

namespace {
// A clock that jumps ahead at each reading, as a reader that hangs would let time pass.
class SpringendeUhr final : public Clock
{
public:
    // Each reading moves time on by 60000 ms, so a 1000 ms deadline has always passed by the next
    // reading; mutable lets the const reading change it.
    int64_t ms() const override { return m_ms += 60000; }

private:
    mutable int64_t m_ms = 0;
};
} // namespace

TEST_F(SimulierterLeser, ACallBeyondItsDeadlineReportsThat)
{
    ASSERT_TRUE(QDir().mkpath(ordner));
    einlegen(beispiel().zumSchreiben());
    SpringendeUhr uhr;
    SimulatedKartenleser leser(ordner, uhr);
    // A call past its deadline returns Fristablauf, and a read then carries no data.
    EXPECT_EQ(leser.suchen(1, 1000), Kartenleser::Fristablauf);
    EXPECT_EQ(leser.lesen(32, 200, 1000).code, Kartenleser::Fristablauf);
    EXPECT_TRUE(leser.lesen(32, 200, 1000).daten.isEmpty()) << "a late answer delivers nothing";
}

TEST_F(SimulierterLeser, FailedSearchSwitchesChipCardsOff)
{
    struct Fall
    {
        int32_t code;
        const char* meldung;
    };
    // A reader service that is not running is named in the message and in the log.
    ASSERT_TRUE(QDir().mkpath(ordner));
    ASSERT_EQ(Chipkarte::Suchen(2), Kartenleser::Ok);
    // Each code counts as a failed search. The handler switches chip cards off in the settings and
    // shows exactly one dialog with that code's language text; Dialoge::leeren first clears the
    // recorded calls.
    for (const Fall& f : {Fall{Kartenleser::KeinLeser, "Msgbox12"}, Fall{Kartenleser::KeinDienst, "Chipcard_KeinDienst"},
                          Fall{Chipkarte::NichtAufrufbar, "Msgbox9"}}) {
        SCOPED_TRACE(f.meldung);
        Dialoge::leeren();
        G().cfg.Chipkarte_aktiv = true;
        ASSERT_TRUE(Chipkarte::Suche_gescheitert(f.code));
        Chipkarte::Suche_fehlgeschlagen(f.code);
        EXPECT_FALSE(G().cfg.Chipkarte_aktiv);
        ASSERT_EQ(Dialoge::aufrufe().size(), 1u);
        EXPECT_EQ(Dialoge::aufrufe()[0].text, Sprachtext(QString::fromLatin1(f.meldung)));
    }
    EXPECT_TRUE(Sprachtext(QStringLiteral("Chipcard_KeinDienst")).contains(QStringLiteral("pcscd")));
    // The log is read from the test home after the loop, and only the service case is checked
    // there.
    const QString log = QString::fromUtf8(home.read(QStringLiteral("Zembra.Log")));
    EXPECT_TRUE(log.contains(QStringLiteral("Chip card reader search: 4111: the chip card reader service is not running")))
        << log.toStdString();
    EXPECT_FALSE(Chipkarte::Suche_gescheitert(Kartenleser::Fristablauf)) << "other codes are the window's to handle";

    // No reader named in the settings: the reader cannot be called.
    INI_schreiben(QStringLiteral("Chipcard"), QStringLiteral("Reader"), QString());
    EXPECT_EQ(Chipkarte::Suchen(2), Chipkarte::NichtAufrufbar);
}

namespace {
// A simulated reader whose card keeps one byte of every write wrong, as a worn cell would.
class KarteMitDefekterZelle final : public Kartenleser
{
public:
    // Every call goes straight to a simulated reader on the folder, except writes.
    KarteMitDefekterZelle(const QString& ordner)
        : m_leser(ordner, Clock::current())
    {
    }
    int32_t suchen(int port, int fristMs) override { return m_leser.suchen(port, fristMs); }
    Antwort status(int fristMs) override { return m_leser.status(fristMs); }
    Antwort lesen(int adresse, int laenge, int fristMs) override { return m_leser.lesen(adresse, laenge, fristMs); }
    int32_t schreiben(int adresse, const QByteArray& daten, int fristMs) override
    {
        QByteArray falsch = daten;
        // Bit 0 of byte 40 is flipped in each write, so the card never holds what was sent.
        falsch[40] = static_cast<char>(falsch[40] ^ 0x01);
        return m_leser.schreiben(adresse, falsch, fristMs);
    }
    QByteArray fehlertext(int32_t code) override { return m_leser.fehlertext(code); }

private:
    SimulatedKartenleser m_leser;
};
} // namespace

TEST_F(SimulierterLeser, CheckedWriteReportsEveryWriteThatDidNotReachTheCard)
{
    ASSERT_TRUE(QDir().mkpath(ordner));
    Chipkartensatz neu = beispiel();
    neu.setText(Feld::SNR2, QStringLiteral("SN-NEU"));
    const QString pfad = ordner + QStringLiteral("/karte1.bin");
    struct Fall
    {
        const char* name;
        bool schreibgeschuetzt;
        bool defekteZelle;
        int32_t code;
        QString grund;
    };
    const Fall faelle[] = {
        {"written", false, false, Kartenleser::Ok, QString()},
        {"write-protected card", true, false, Kartenleser::Schreibfehler, QStringLiteral("card could not be written")},
        {"card keeps other bytes", false, true, Chipkarte::Abweichung, Sprachtext(QStringLiteral("Chipcard_Abweichung"))},
    };
    // Each case starts from a fresh card of beispiel's bytes and sets its own factory before
    // Suchen; an empty factory stands for the plain simulated reader.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile::remove(pfad);
        einlegen(beispiel().zumSchreiben());
        if (f.schreibgeschuetzt) {
            ASSERT_TRUE(QFile::setPermissions(pfad, QFileDevice::ReadOwner));
        }
        if (f.defekteZelle)
            Chipkarte::Fabrik_setzen([this] { return std::make_unique<KarteMitDefekterZelle>(ordner); });
        else
            Chipkarte::Fabrik_setzen({});
        ASSERT_EQ(Chipkarte::Suchen(1), Kartenleser::Ok);
        // grund starts as a stale text, so the check shows that Schreiben_und_pruefen overwrites
        // it, with an empty text on success.
        QString grund = QStringLiteral("stale");
        EXPECT_EQ(Chipkarte::Schreiben_und_pruefen(neu, &grund), f.code);
        EXPECT_EQ(grund, f.grund);
        QFile karte(pfad);
        ASSERT_TRUE(karte.open(QIODevice::ReadOnly));
        const QByteArray jetzt = karte.readAll();
        if (f.code == Kartenleser::Ok) {
            EXPECT_EQ(jetzt, neu.zumSchreiben());
        } else if (f.schreibgeschuetzt) {
            EXPECT_EQ(jetzt, beispiel().zumSchreiben()) << "a refused write leaves the card as it was";
        }
        // Write permission is given back so the next case can remove and replace the file.
        QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // No card in the reader: the write's own code, not a success.
    QFile::remove(pfad);
    Chipkarte::Fabrik_setzen({});
    ASSERT_EQ(Chipkarte::Suchen(1), Kartenleser::Ok);
    EXPECT_EQ(Chipkarte::Schreiben_und_pruefen(neu), Kartenleser::KeineKarte);
}

// A card pulled during a write keeps the blocks written before the pull and its old bytes after
// them. The blocks go from the lowest address, the check number at the record's end last, so
// such a card never passes its check; its next read names it once as the card of that write.
TEST_F(SimulierterLeser, AWriteCutOffLeavesACardThatFailsItsCheckAndIsNamedOnce)
{
    ASSERT_TRUE(QDir().mkpath(ordner));
    const QString pfad = ordner + QStringLiteral("/karte1.bin");
    const QByteArray alt = beispiel().zumSchreiben();
    Chipkartensatz neu = beispiel();
    neu.setText(Feld::NameCC, QStringLiteral("Werkstatt Nord"));
    neu.setText(Feld::typid, QStringLiteral("42"));
    neu.setText(Feld::Kaufdatum, QStringLiteral("02.04.2021"));
    const QByteArray soll = neu.zumSchreiben();
    // The Abbruch object is shared by each reader the factory makes, so setting nachBloecken below
    // reaches the reader that the next write goes through.
    auto abbruch = std::make_shared<SimulatedKartenleser::Abbruch>();
    Chipkarte::Fabrik_setzen([this, abbruch] {
        return std::make_unique<SimulatedKartenleser>(ordner, Clock::current(), abbruch);
    });
    for (int bloecke = 0; bloecke <= 3; ++bloecke) {
        SCOPED_TRACE(bloecke);
        QFile::remove(pfad);
        einlegen(alt);
        ASSERT_EQ(Chipkarte::Suchen(1), Kartenleser::Ok);
        // Each round sets how many blocks reach the card before it is pulled, from none to three.
        abbruch->nachBloecken = bloecke;
        QString grund;
        EXPECT_EQ(Chipkarte::Schreiben_und_pruefen(neu, &grund), Kartenleser::Schreibfehler);
        EXPECT_EQ(grund, QStringLiteral("card could not be written"));
        QByteArray karte;
        ASSERT_EQ(Chipkarte::Lesen(karte), Kartenleser::Ok);
        // After a cut after n blocks, the card holds n times kBlock bytes of the new record and
        // the old bytes from there on; with 0 blocks it is unchanged.
        const qsizetype geschrieben = bloecke * SimulatedKartenleser::kBlock;
        EXPECT_EQ(karte.left(geschrieben), soll.left(geschrieben));
        EXPECT_EQ(karte.mid(geschrieben), alt.mid(geschrieben));
        if (bloecke == 0) {
            // Nothing reached the card: it holds its record whole, and that read forgot the write.
            EXPECT_TRUE(Chipkartensatz::ausBytes(karte).pruefenText());
            EXPECT_FALSE(Chipkarte::Unterbrochener_Satz(soll.left(10) + alt.mid(10)));
            continue;
        }
        EXPECT_FALSE(Chipkartensatz::ausBytes(karte).pruefenText());
        // Unterbrochener_Satz returns the record of the cut-off write for the card it left; a
        // second call on the same bytes returns nothing.
        const auto offen = Chipkarte::Unterbrochener_Satz(karte);
        ASSERT_TRUE(offen);
        EXPECT_EQ(offen->zumSchreiben(), soll);
        EXPECT_FALSE(Chipkarte::Unterbrochener_Satz(karte)) << "named once";
    }
    // Written whole the next time: the card holds the record, and nothing is left to name.
    ASSERT_EQ(Chipkarte::Schreiben_und_pruefen(neu), Kartenleser::Ok);
    QByteArray karte;
    ASSERT_EQ(Chipkarte::Lesen(karte), Kartenleser::Ok);
    EXPECT_EQ(karte, soll);
    // The factory is reset so later tests get the plain simulated reader again.
    Chipkarte::Fabrik_setzen({});
}

// What the user reads of the reader: replies and codes in the interface language, an empty card
// called empty rather than one with a wrong check number.
TEST_F(SimulierterLeser, ReplyCodeAndRefusalTextsFollowTheLanguage)
{
    QByteArray kaputt = beispiel().zumSchreiben();
    // Flipping bit 0 of byte 40 keeps the record non-empty but breaks its check number.
    kaputt[40] = static_cast<char>(kaputt[40] ^ 0x01);
    struct Fall
    {
        const char* sprache;
        QString aktiv, keineKarte, schreibfehler, keinDienst, leer, pruefsumme, unbekannt;
    };
    const Fall faelle[] = {
        {"DE ", QStringLiteral("aktiv"), QStringLiteral("keine Karte"), QStringLiteral("Karte konnte nicht beschrieben werden"),
         QStringLiteral("Chipkartendienst (pcscd) läuft nicht"), QStringLiteral("Die Chipkarte ist leer: Sie trägt noch keinen Datensatz."),
         QStringLiteral("Die Prüfsumme der Chipkarte stimmt nicht. Die Karte wurde nicht übernommen."),
         QStringLiteral("Fehler des Kartenlesers (Code 8010002E)")},
        {"EN ", QStringLiteral("active"), QStringLiteral("no card"), QStringLiteral("card could not be written"),
         QStringLiteral("the chip card service (pcscd) is not running"), QStringLiteral("The chip card is empty: it holds no record yet."),
         QStringLiteral("The check number of the chip card is wrong. The card was not taken over."),
         QStringLiteral("chip card reader error (code 8010002E)")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sprache);
        // Only the language setting changes between rows; statuses and codes map to that language,
        // and an unknown status stays as it stands.
        G().cfg.Sprache = QLatin1String(f.sprache);
        EXPECT_EQ(Chipkarte::Statustext(QStringLiteral("active")), f.aktiv);
        EXPECT_EQ(Chipkarte::Statustext(QStringLiteral("no card")), f.keineKarte);
        EXPECT_EQ(Chipkarte::Statustext(QStringLiteral("reader busy")), QStringLiteral("reader busy")) << "as it stands";
        EXPECT_EQ(Chipkarte::Fehlertext(Kartenleser::Schreibfehler), f.schreibfehler);
        EXPECT_EQ(Chipkarte::Fehlertext(Kartenleser::KeinDienst), f.keinDienst);
        // A code the program has no text for: its own generic text with the code, not the
        // reader's English one.
        EXPECT_EQ(Chipkarte::Fehlertext(static_cast<int32_t>(0x8010002E)), f.unbekannt);
        // Cards of all zero or all FF bytes get the empty-card text, and the altered record gets
        // the check-number text.
        EXPECT_EQ(Chipkarte::Ungueltig_Text(Chipkartensatz::ausBytes(QByteArray(200, '\0'))), f.leer);
        EXPECT_EQ(Chipkarte::Ungueltig_Text(Chipkartensatz::ausBytes(QByteArray(200, '\xff'))), f.leer);
        EXPECT_EQ(Chipkarte::Ungueltig_Text(Chipkartensatz::ausBytes(kaputt)), f.pruefsumme);
    }
}
