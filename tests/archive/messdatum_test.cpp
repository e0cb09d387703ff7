// The date of a recording is the moment the window keeps, under every regional setting and in
// every time zone: the save stores it in the row's Datum, the new buffer file's header and the
// regulator's inspection date, and never reads it back from the window's date label.
#include "archive/Archivbefehle.h"
#include "archive/Bufferoeffnen.h"
#include "core/Bufferdatei.h"
#include "core/Datenbank.h"
#include "core/Messbilder.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/messfenster_fixture.h"
#include "support/Kanalwahl.h"
#include "support/Ortszeit.h"
#include "support/Testbufferdatei.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlQuery>

namespace {

constexpr double kRegler = 123456000002.0;

struct Region
{
    const char* name;
    QLocale locale;
    const char* sprache; // the interface language, which C takes its forms from
};

void PrintTo(const Region& r, std::ostream* os)
{
    *os << r.name;
}

// Every locale the recording's date must survive: day-first and month-first, dotted, slashed
// and year-first short dates, with and without a four-digit year, native digits.
const Region kRegionen[] = {
    {"de_DE", QLocale(QLocale::German, QLocale::Germany), "DE "},
    {"de_CH", QLocale(QLocale::German, QLocale::Switzerland), "DE "},
    {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "EN "},
    {"en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom), "EN "},
    {"en_AU", QLocale(QLocale::English, QLocale::Australia), "EN "},
    {"fr_FR", QLocale(QLocale::French, QLocale::France), "EN "},
    {"it_IT", QLocale(QLocale::Italian, QLocale::Italy), "EN "},
    {"es_ES", QLocale(QLocale::Spanish, QLocale::Spain), "EN "},
    {"nl_NL", QLocale(QLocale::Dutch, QLocale::Netherlands), "EN "},
    {"el_GR", QLocale(QLocale::Greek, QLocale::Greece), "EN "},
    {"ja_JP", QLocale(QLocale::Japanese, QLocale::Japan), "EN "},
    {"ko_KR", QLocale(QLocale::Korean, QLocale::SouthKorea), "EN "},
    {"ar_EG", QLocale(QLocale::Arabic, QLocale::Egypt), "EN "},
    {"C_German", QLocale::c(), "DE "},
    {"C_English", QLocale::c(), "EN "},
};

const Region& region(const char* name)
{
    for (const Region& r : kRegionen)
        if (qstrcmp(r.name, name) == 0)
            return r;
    return kRegionen[0];
}

// 4 March: a day that is a month too, so a date read with day and month swapped shows.
QDateTime vierterMaerz()
{
    return QDateTime(QDate(2026, 3, 4), QTime(9, 30, 41));
}

// The save's own time, later than any recording here: a date that came from the clock shows.
QDateTime spaeter()
{
    return QDateTime(QDate(2026, 5, 20), QTime(17, 45, 12));
}

} // namespace

class Messdatum : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        Archiv_anbinden(*haupt);
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        G().benutzer.Benutzername = QStringLiteral("tester");
        G().mess.GWL = 0;
        sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, ChipID, SerienNr, geprueft, benachrichtigt) VALUES (?, ?, ?, ?, 1)"),
            {kRegler, QStringLiteral("TW1234"), QStringLiteral("SN-2"), QStringLiteral("2026-01-10 08:00:00")});
        daten = home.path() + QStringLiteral("/daten");
        QDir().mkpath(daten);
        G().cfg.Pufferverzeichnis = daten;
        G().ident.Stationsnummer = QStringLiteral("000042");
        // A converter bench without a bench row, as the test-signal generator and the imports
        // need it.
        einstellungen(0, QStringLiteral("[Kalib]\nt1=4.847\nt2=6.463\nt3=0.088\nt4=6.021\nt5=1.885\nt6=8.149\n"
                                        "t7=-10\nt8=15\nt9=0\nt10=9.4\nt11=0\nt12=210\n"));
        QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.replace(QStringLiteral("BankID=2"), QStringLiteral("BankID=0")));
        G().cfg.BankID = 0;
        haupt->resize(1280, 1024);
        haupt->show();
    }

    void speichern(Messfenster& w)
    {
        w.reglerSetzen(QStringLiteral("123456000002"));
        w.txtRegChipkarte->setText(QStringLiteral("TW1234"));
        w.txtRegSerienNr->setText(QStringLiteral("SN-2"));
        int16_t fehler = 0;
        w.Speichern(QString(), fehler);
    }

    /// What the save stored: Datum of the row, the date of the new buffer file's last channel
    /// header, the regulator's geprueft.
    struct Gespeichert
    {
        QString Datum;
        std::optional<Wandzeit> kopf;
        QString geprueft;
    };
    Gespeichert gespeichert(const Messfenster& w)
    {
        Gespeichert g;
        QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
        q.prepare(QStringLiteral("select m.Datum, g.geprueft from Messung m join Geraete g on g.GeraeteID = m.GeraeteID "
                                 "where m.MessID = ?"));
        q.addBindValue(static_cast<qint64>(w.Messid));
        EXPECT_TRUE(q.exec() && q.next());
        g.Datum = q.value(0).toString();
        g.geprueft = q.value(1).toString();
        QFile f(Messdatei_Pfad(daten, static_cast<qint64>(w.Messid), false));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QByteArray b = f.readAll();
        const auto r = Bufferdatei::lesen(std::span(reinterpret_cast<const uint8_t*>(b.constData()), static_cast<size_t>(b.size())));
        if (r.inhalt && !r.inhalt->kanaele.empty())
            g.kopf = Bufferdatei::Aufnahmezeitpunkt(r.inhalt->kanaele.back().kopf);
        return g;
    }

    QString daten;
};

class MessdatumRegional : public Messdatum, public ::testing::WithParamInterface<Region>
{
};

// The test-signal generator's curve, recorded on 4 March and saved in May: the moment the
// window keeps is stored, to the minute. The date label was read back in the locale's short
// date and came out a month off (it_IT, es_ES, en_AU, el_GR) or not at all, when the save
// took its own time (ko_KR, ar_EG).
TEST_P(MessdatumRegional, TheMomentTheWindowKeepsIsStored)
{
    const RegionGesetzt region(GetParam().locale, QString::fromLatin1(GetParam().sprache));
    GestellteWanduhr uhr(vierterMaerz());
    Neue_Messung_starten(0, 0);
    QPointer<Messfenster> w = Messfenster_Nr(1);
    ASSERT_TRUE(w);
    w->show();
    w->Funktionsgen();
    ASSERT_EQ(w->propZustand, Zustand_Gemessen);
    const Wandzeit aufnahme{QDate(2026, 3, 4), QTime(9, 30)};
    EXPECT_EQ(w->messdatum(), aufnahme);
    uhr.stellen(spaeter());
    speichern(*w);
    ASSERT_GT(w->Messid, 0) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(w->messdatum(), aufnahme);
    const Gespeichert g = gespeichert(*w);
    EXPECT_EQ(g.Datum, QStringLiteral("2026-03-04 09:30:00"));
    EXPECT_EQ(g.kopf, aufnahme);
    EXPECT_EQ(g.geprueft, QStringLiteral("2026-03-04 09:30:00"));
}

INSTANTIATE_TEST_SUITE_P(Regionen, MessdatumRegional, ::testing::ValuesIn(kRegionen),
                         [](const ::testing::TestParamInfo<Region>& i) { return std::string(i.param.name); });

struct Dateifall
{
    const char* name;
    const char* region;
    const char* zone; // nullptr: the zone the process has
    bool picker;      // opened through the channel picker (as a stored measurement opens), else directly
    Wandzeit kopf;    // the buffer file's header date
};

void PrintTo(const Dateifall& f, std::ostream* os)
{
    *os << f.name;
}

const Dateifall kDateifaelle[] = {
    {"it_IT_direct", "it_IT", nullptr, false, {QDate(2026, 3, 4), QTime(9, 30)}},
    {"it_IT_picker", "it_IT", nullptr, true, {QDate(2026, 3, 4), QTime(9, 30)}},
    {"ko_KR_direct", "ko_KR", nullptr, false, {QDate(2026, 3, 4), QTime(9, 30)}},
    {"ko_KR_picker", "ko_KR", nullptr, true, {QDate(2026, 3, 4), QTime(9, 30)}},
    // 02:30 on the day summer time starts is no local time under Berlin: as a local moment the
    // header's date was lost and the save stored its own time everywhere.
    {"spring_gap_direct", "de_DE", "Europe/Berlin", false, {QDate(2026, 3, 29), QTime(2, 30)}},
    {"spring_gap_picker", "de_DE", "Europe/Berlin", true, {QDate(2026, 3, 29), QTime(2, 30)}},
};

class MessdatumAusDatei : public Messdatum, public ::testing::WithParamInterface<Dateifall>
{
};

// A buffer file opened and saved to a regulator with an older inspection date: the header's
// date is the row's, the new file's and the regulator's.
TEST_P(MessdatumAusDatei, TheHeaderDateIsStoredEverywhere)
{
    const Dateifall& fall = GetParam();
    std::optional<ZeitzoneGesetzt> zone;
    if (fall.zone) {
        zone.emplace(fall.zone);
        ASSERT_TRUE(berlinerLueckeGilt()) << "TZ=Europe/Berlin not in effect";
    }
    const Region& r = region(fall.region);
    const RegionGesetzt region(r.locale, QString::fromLatin1(r.sprache));
    GestellteWanduhr uhr(spaeter());
    const QString pfad = daten + QStringLiteral("/Tauchwerk/SN-2.bfs");
    ASSERT_TRUE(Testdatei_ablegen(pfad, Testbufferdatei(fall.kopf)));

    ASSERT_TRUE(Messfenster_oeffnen());
    QPointer<Messung> w = qobject_cast<Messung*>(Messfenster_Nr(G().fenster.MessFensterAnzahl));
    ASSERT_TRUE(w);
    double typ = 0;
    w->Grenzlinien_setzen(typ);
    w->mess_init();
    QString datei = pfad;
    int16_t fehler = 0;
    {
        const Kanalwahl picker({});
        Bufferdatei_oeffnen(*w, fall.picker ? -1 : 0, datei, fehler);
        EXPECT_EQ(picker.beantwortet(), fall.picker ? 1 : 0);
    }
    ASSERT_EQ(fehler, 0) << meldungen().join(u'|').toStdString();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->messdatum(), fall.kopf);
    w->Import = -1;
    speichern(*w);
    ASSERT_GT(w->Messid, 0) << meldungen().join(u'|').toStdString();
    const Gespeichert g = gespeichert(*w);
    EXPECT_EQ(g.Datum, fall.kopf.iso());
    EXPECT_EQ(g.kopf, fall.kopf);
    EXPECT_EQ(g.geprueft, fall.kopf.iso());
}

INSTANTIATE_TEST_SUITE_P(Wege, MessdatumAusDatei, ::testing::ValuesIn(kDateifaelle),
                         [](const ::testing::TestParamInfo<Dateifall>& i) { return std::string(i.param.name); });
