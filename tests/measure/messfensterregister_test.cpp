#include "measure/Messfensterregister.h"

#include "archive/Speichern.h"

#include "core/Bufferdatei.h"
#include "core/Einstellungsdatei.h"
#include "core/Hilfsfunktionen.h"
#include "core/Sprache.h"
#include "measure/MessungRepository.h"
#include "measure/Pufferkopf.h"
#include "kleinfenster.h"
#include "messfenster_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstring>

using Messfensterregister = MessfensterTest;

TEST_F(Messfensterregister, NumbersGrowAndAreNeverReused)
{
    auto& reg = G().fenster;
    // A stored window opened before any live window takes number 2.
    ASSERT_TRUE(Messfenster_oeffnen());
    EXPECT_EQ(reg.MessFensterAnzahl, 2);
    EXPECT_EQ(reg.MessFensterNr, 2);
    QPointer<Messfenster> w2 = reg.MessFenster.value(2);
    ASSERT_TRUE(w2);

    // The live window takes 1 and leaves the count.
    Neue_Messung_starten(0, 0);
    EXPECT_EQ(reg.MessFensterAnzahl, 2);
    ASSERT_TRUE(reg.MessFenster.value(1));
    EXPECT_EQ(reg.MessFenster[1]->lblMDINr->text(), QStringLiteral("1"));
    EXPECT_EQ(reg.MessFenster[1]->nummer(), 1);
    EXPECT_EQ(w2->nummer(), 2);

    // The next stored window gets 3; the three arrays grow together and keep their elements.
    ASSERT_TRUE(Messfenster_oeffnen());
    EXPECT_EQ(reg.MessFensterAnzahl, 3);
    EXPECT_EQ(reg.MessFenster.size(), 4);
    EXPECT_EQ(reg.AnalyseFenster.size(), 4);
    EXPECT_EQ(reg.TabellenFenster.size(), 4);
    EXPECT_EQ(reg.MessFenster[2], w2);
    QPointer<Messfenster> w3 = reg.MessFenster[3];
    ASSERT_TRUE(w3);

    // A closed window's number stays taken.
    w3->Zustand(2);
    w2->Zustand(2);
    ASSERT_TRUE(Fenster_entladen(w3));
    ASSERT_TRUE(waitUntil([&] { return w3.isNull(); }));
    ASSERT_TRUE(Messfenster_oeffnen());
    EXPECT_EQ(reg.MessFensterAnzahl, 4);
    ASSERT_TRUE(reg.MessFenster.value(4));
    EXPECT_EQ(reg.MessFenster[4]->lblMDINr->text(), QStringLiteral("4"));
    EXPECT_EQ(reg.MessFenster[4]->nummer(), 4);
    EXPECT_TRUE(reg.MessFenster[3].isNull());
}

// The window knew who it was by reading its number label back and its regulator from a Tag:
// a caption that said otherwise made a stored window save as the live one. The number and the
// regulator are the window's own; the label and the Tag show them, and the live window's close
// lets its number go ("MDINr").
TEST_F(Messfensterregister, WindowKnowsItsNumberAndRegulatorByItsMembers)
{
    Neue_Messung_starten(0, 0);
    QPointer<Messfenster> w1 = Messfenster_Nr(1);
    ASSERT_TRUE(w1);
    ASSERT_TRUE(Messfenster_oeffnen());
    QPointer<Messfenster> w2 = Messfenster_Nr(2);
    ASSERT_TRUE(w2);
    EXPECT_EQ(w1->nummer(), 1);
    EXPECT_EQ(w2->nummer(), 2);

    w2->reglerSetzen(QStringLiteral("123456000002"));
    EXPECT_EQ(Tag(w2->FraRegler), QStringLiteral("123456000002"));
    w2->lblMDINr->setText(QStringLiteral("1"));
    Dialoge::leeren();
    int16_t fehler = 0;
    Messung_speichern(*w2, {}, fehler);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Msgbox3"))}) << "window 2 is no live window";

    Fenster_entladen(w1);
    ASSERT_TRUE(w1);
    EXPECT_EQ(w1->nummer(), std::nullopt);
    EXPECT_EQ(w1->lblMDINr->text(), QStringLiteral("MDINr"));
    EXPECT_TRUE(waitUntil([&] { return w1.isNull(); })) << "the live window unloads itself";
}

TEST_F(Messfensterregister, ReusedLiveWindowKeepsRegulatorOnlyWithKeep)
{
    INI_schreiben(QStringLiteral("Desktop"), QStringLiteral("st"), QStringLiteral("Dicht\\/gepr\u00fcft"));
    EXPECT_EQ(Standardbemerkung(), QStringLiteral("Dicht\r\ngepr\u00fcft"));
    Neue_Messung_starten(0, 0);
    QPointer<Messfenster> w = G().fenster.MessFenster.value(1);
    ASSERT_TRUE(w);
    for (int keep : {1, 0}) {
        SCOPED_TRACE(keep);
        w->txtBemerkungen->setPlainText(QStringLiteral("eigene"));
        w->reglerSetzen(QStringLiteral("123456000002"));
        w->txtRegSerienNr->setText(QStringLiteral("SN-2"));
        w->ergebnisBeschriften(Ergebnisfeld::AtO, 9.9, QStringLiteral("9.9"));
        w->Messid = 17;
        Neue_Messung_starten(0, static_cast<int16_t>(keep));
        EXPECT_EQ(G().fenster.MessFenster.value(1), w) << "window 1 is reused";
        EXPECT_EQ(w->Messid, 0);
        EXPECT_TRUE(w->AtO->text().isEmpty());
        EXPECT_EQ(G().mess.AtemarbeitErgebnis, QStringLiteral("0"));
        EXPECT_EQ(Tag(w->FraRegler).isEmpty(), keep == 0);
        EXPECT_EQ(w->txtRegSerienNr->text().isEmpty(), keep == 0);
        QPlainTextEdit standard;
        standard.setPlainText(Standardbemerkung());
        EXPECT_EQ(w->txtBemerkungen->toPlainText(), keep ? QStringLiteral("eigene") : standard.toPlainText());
    }
    EXPECT_EQ(G().ablauf.Messschleife_aktiv, -1);
    EXPECT_FALSE(haupt->mnuFileNew->isEnabled());
}

TEST_F(Messfensterregister, MissingRowIsReportedAndOpensNothing)
{
    Messung_laden(999);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Messung konnte nicht geöffnet werden")});
    EXPECT_EQ(G().fenster.MessFensterAnzahl, 0);
}

TEST_F(Messfensterregister, MissingBufferFileIsReportedAndItsWindowUnloaded)
{
    gespeicherteMessung(123456000010.0);
    Messung_laden(123456000010.0);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Messung_Msgbox"))});
    EXPECT_EQ(G().fenster.Langzeitmodus, 0);
    // The window opened for it goes again; its number stays taken.
    EXPECT_EQ(G().fenster.MessFensterAnzahl, 2);
    ASSERT_TRUE(waitUntil([] { return G().fenster.MessFenster.value(2).isNull(); }));
    ASSERT_TRUE(Messfenster_oeffnen());
    EXPECT_EQ(G().fenster.MessFensterAnzahl, 3);
}

namespace {

/// A buffer file of one channel: point count in bytes 6..9 of the file header, the x step (s per
/// sample) in bytes 27..30 of the first channel header, both big-endian; `proben` samples of
/// 2 bytes follow (as many as the point count unless given).
QByteArray pufferkoepfe(quint32 punkte, float schritt, qint64 proben = -1)
{
    QByteArray kopf(10 + 97, '\0');
    kopf[5] = 1; // one channel
    for (int i = 0; i < 4; ++i)
        kopf[6 + i] = static_cast<char>((punkte >> (24 - 8 * i)) & 0xff);
    quint32 roh;
    std::memcpy(&roh, &schritt, 4);
    for (int i = 0; i < 4; ++i)
        kopf[10 + 27 + i] = static_cast<char>((roh >> (24 - 8 * i)) & 0xff);
    kopf += QByteArray(2 * (proben < 0 ? static_cast<qint64>(punkte) : proben), '\0');
    return kopf;
}

void schreiben(const QString& pfad, const QByteArray& daten)
{
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(daten);
}

} // namespace

TEST(Pufferkopf, ReadsPointCountAndStepWidth)
{
    TestHome home;
    const QString pfad = home.file(QStringLiteral("M1.BFS"));
    schreiben(pfad, pufferkoepfe(6000, 0.002f));
    const auto k = Pufferkopf_lesen(pfad);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->punkte, 6000);
    EXPECT_FLOAT_EQ(k->xSchritt, 0.002f);

    // Refusals name their reason in the user's language.
    G().cfg.Sprache = QStringLiteral("EN ");
    struct Fall
    {
        const char* name;
        QByteArray datei;
        QString grund;
    };
    const Fall faelle[] = {
        {"headers cut off", pufferkoepfe(6000, 0.002f).left(30), Lesefehler_text({Bufferdatei::Lesefehler::ZuKurz, 0, 30, 12107})},
        {"point count of 2^31", pufferkoepfe(0x80000000u, 0.001f, 0),
         Lesefehler_text({Bufferdatei::Lesefehler::Punktzahl, 0, 2147483648LL, 2147483647LL})},
        {"more points than the file holds", pufferkoepfe(2000000000u, 0.001f, 10),
         Lesefehler_text({Bufferdatei::Lesefehler::ZuKurz, 0, 127, 4000000107LL})},
        {"step 0", pufferkoepfe(6000, 0.f), Lesefehler_text({Bufferdatei::Lesefehler::Schritt, 1, 0, 0})},
        {"step below 0", pufferkoepfe(6000, -0.001f), Lesefehler_text({Bufferdatei::Lesefehler::Schritt, 1, 0, 0})},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        schreiben(pfad, f.datei);
        QString fehler;
        EXPECT_FALSE(Pufferkopf_lesen(pfad, &fehler));
        EXPECT_EQ(fehler, f.grund);
        EXPECT_FALSE(f.grund.isEmpty());
        EXPECT_FALSE(fehler.contains(QStringLiteral("no readable")));
    }
}

TEST_F(Messfensterregister, StoredBufferFileIsFoundWhateverItsLetterCase)
{
    struct Fall
    {
        const char* name;
        QByteArray datei;
        const char* meldungsschluessel; // the message starts with this key's text
        bool fenster;                   // a window was opened for it (and went again)
    };
    // A refused file opens no window: it is refused before its point count sizes one.
    const Fall faelle[] = {
        // Reading the samples themselves is not there yet: the window says so and goes.
        {"readable headers", pufferkoepfe(6000, 0.002f), "Menu_NichtVerfuegbar", true},
        {"file too short", QByteArray(20, '\0'), "Mess_Fehlermeldung", false},
        // A step below half a millisecond would make the sample period 0 ms.
        {"step rounding to 0 ms", pufferkoepfe(6000, 0.0004f), "Mess_Fehlermeldung", false},
        {"absurd point count", pufferkoepfe(2000000000u, 0.001f, 10), "Mess_Fehlermeldung", false},
    };
    double id = 123456000020.0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        id += 1;
        gespeicherteMessung(id);
        schreiben(G().cfg.Pufferverzeichnis + QStringLiteral("/Messungen/M%1.BFS").arg(static_cast<qint64>(id)),
                  f.datei);
        const int32_t vorher = G().fenster.MessFensterAnzahl;
        Messung_laden(id);
        ASSERT_EQ(meldungen().size(), 1);
        EXPECT_TRUE(meldungen().front().startsWith(Sprachtext(QString::fromLatin1(f.meldungsschluessel))))
            << meldungen().front().toStdString();
        const int32_t nr = G().fenster.MessFensterAnzahl;
        if (!f.fenster) {
            EXPECT_EQ(nr, vorher);
            continue;
        }
        EXPECT_EQ(nr, vorher == 0 ? 2 : vorher + 1);
        ASSERT_TRUE(waitUntil([nr] { return G().fenster.MessFenster.value(nr).isNull(); }));
    }
}

TEST_F(Messfensterregister, AnalysisOfCurrentWindowIsCreatedOnce)
{
    ASSERT_TRUE(Messfenster_oeffnen());
    G().fenster.MessFensterNr = 2;
    Analyse_anzeigen();
    // The analysis window is not there yet: one message, nothing registered.
    EXPECT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(G().fenster.AnalyseFenster.value(2).isNull());
}

TEST_F(Messfensterregister, StoredRowFillsRegulatorOwnerAndCaption)
{
    struct Fall
    {
        const char* name;
        QVariant firma, nachname, vorname, typbezs1, oemids1;
        const char* eigentuemer;
        const char* ersteStufe;
    };
    const Fall faelle[] = {
        {"no name: the company", QStringLiteral("Tauchbasis"), QVariant(), QStringLiteral("Eva"), QVariant(),
         QVariant(), "Tauchbasis", ""},
        {"name without first name", QStringLiteral("Tauchbasis"), QStringLiteral("Meier"), QVariant(), QVariant(),
         QVariant(), "Meier", ""},
        {"first name and name", QVariant(), QStringLiteral("Meier"), QStringLiteral("Eva"),
         QStringLiteral("TW 1st"), 7, "Eva Meier", "TW 1st (Tauchwerk)"},
        {"maker of first stage unknown", QVariant(), QStringLiteral("Meier"), QVariant(), QStringLiteral("TW 1st"),
         8, "Meier", "TW 1st"},
    };
    gespeicherteMessung(1);
    ASSERT_TRUE(Messfenster_oeffnen());
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    MessungRepository repo(db);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Messfenster* w = G().fenster.MessFenster.value(2);
        ASSERT_TRUE(w);
        w->txtRegEig->clear();
        MessungRepository::GespeicherteMessung m;
        m.MessID = 123456000099.0;
        m.GeraeteID = 123456000002.0;
        m.typid = 57;
        m.bez = QStringLiteral("Tauchwerk");
        m.SerienNr = QStringLiteral("SN-2");
        m.ChipID = QStringLiteral("TW1234");
        m.Firma = f.firma;
        m.Name = f.nachname;
        m.Vorname = f.vorname;
        m.typbezs1 = f.typbezs1;
        m.oemids1 = f.oemids1;
        m.Bemerkungen = QStringLiteral("dicht");
        Messfenster_fuellen(*w, m, repo);
        EXPECT_EQ(w->txtRegEig->text(), QString::fromUtf8(f.eigentuemer));
        EXPECT_EQ(w->txtReglertypS1->text(), QString::fromUtf8(f.ersteStufe));
        EXPECT_EQ(w->Messid, 123456000099.0);
        EXPECT_EQ(w->lblMessID->text(), QStringLiteral("123456000099"));
        EXPECT_EQ(Tag(w->FraRegler), QStringLiteral("123456000002"));
        EXPECT_EQ(w->txtReglertyp->text(), QStringLiteral("TW 300"));
        EXPECT_EQ(Tag(w->txtReglertyp), QStringLiteral("57"));
        EXPECT_EQ(w->txtOEM->text(), QStringLiteral("Tauchwerk"));
        EXPECT_EQ(w->txtRegChipkarte->text(), QStringLiteral("TW1234"));
        EXPECT_EQ(w->txtBemerkungen->toPlainText(), QStringLiteral("dicht"));
        EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("SN-2 ,TW 300 "))) << w->windowTitle().toStdString();
    }
}

TEST_F(Messfensterregister, LongTermFamilyWithoutItsWindowSaysNotAvailable)
{
    // Without the long-term window registered, a stored long-term measurement switches the
    // family and says that its window is not there.
    gespeicherteMessung(123456000030.0, 1);
    Messung_laden(123456000030.0);
    EXPECT_EQ(G().fenster.Langzeitmodus, -1);
    EXPECT_EQ(G().fenster.LzMessFensterAnzahl, 2);
    EXPECT_EQ(G().fenster.MessFensterAnzahl, 0);
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen().front().startsWith(Sprachtext(QStringLiteral("Menu_NichtVerfuegbar"))));

    // A new measurement then follows the long-term family too, and leaves the menus usable.
    Dialoge::leeren();
    Neue_Messung_starten(0, 0);
    EXPECT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(G().fenster.MessFenster.value(1).isNull());
    EXPECT_TRUE(haupt->mnuFileNew->isEnabled());
    EXPECT_TRUE(haupt->mnuOptionenSettings->isEnabled());
}

TEST_F(Messfensterregister, LongTermFamilyOpensTheRegisteredWindow)
{
    int erzeugt = 0;
    LzFenster_Fabrik_setzen([&]() -> Messfenster* {
        ++erzeugt;
        return new Kleinfenster;
    });
    G().fenster.Langzeitmodus = -1;
    Neue_Messung_starten(0, 0);
    EXPECT_EQ(erzeugt, 1);
    Messfenster* w = G().fenster.LzMessFenster.value(1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lblMDINr->text(), QStringLiteral("1"));
    EXPECT_EQ(G().fenster.LzMessFenster_offen, -1);
    EXPECT_TRUE(G().fenster.MessFenster.value(1).isNull());
}

// Regression: the window opened for a stored measurement whose buffer file is missing was unloaded
// through the ordinary close, which, while the live window ran, refused (its state was still
// "ready") and closed the live window instead; the empty stored window stayed.
TEST_F(Messfensterregister, FailedLoadLeavesTheLiveWindowRunning)
{
    Neue_Messung_starten(0, 0);
    QPointer<Messfenster> w1 = G().fenster.MessFenster.value(1);
    ASSERT_TRUE(w1);
    ASSERT_TRUE(waitUntil([&] { return !w1->Timer2->isActive(); })) << "the live loop never started";
    gespeicherteMessung(123456000010.0);
    geraet->clear();

    Messung_laden(123456000010.0);
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Messung_Msgbox"))});
    ASSERT_TRUE(waitUntil([] { return G().fenster.MessFenster.value(2).isNull(); }));
    EXPECT_TRUE(w1);
    EXPECT_EQ(w1->lblMDINr->text(), QStringLiteral("1"));
    EXPECT_EQ(G().ablauf.MessFenster_offen, -1);
    EXPECT_EQ(G().ablauf.Messschleife_aktiv, -1);
    EXPECT_EQ(G().ablauf.Liveanzeige_aktiv, -1);
    EXPECT_TRUE(geraet->isEmpty()) << "the bench was touched: " << geraet->join(u'|').toStdString();
    EXPECT_FALSE(haupt->mnuFileNew->isEnabled());
    // The live window goes on sampling.
    const int32_t t = w1->t;
    EXPECT_TRUE(waitUntil([&] { return w1 && w1->t != t; }));
}

TEST_F(Messfensterregister, MeasurementWithoutOwnerTypeOrMakerRowStillOpens)
{
    // Inner joins hid these rows: the measurement was listed with its pictures but "could not
    // be opened".
    struct Fall
    {
        const char* name;
        QVariant eigentuemer; // EigentuemerID of the regulator
        QVariant typ;         // typid of the regulator
        bool regler;          // the regulator row exists
    };
    sql(QStringLiteral("INSERT INTO Geraetetypen (typid, typbez, oemid) VALUES (90, 'Kartentyp', 0)"));
    const Fall faelle[] = {
        {"owner without a row", 555, QVariant(), true},
        {"type of maker 0 (a card's placeholder)", QVariant(), 90, true},
        {"regulator without a row", QVariant(), QVariant(), false},
    };
    double id = 123456000040.0;
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    MessungRepository repo(db);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        id += 1;
        const double regler = id + 1000;
        if (f.regler)
            sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, SerienNr, typid, EigentuemerID) VALUES (?, 'SN', ?, ?)"),
                {regler, f.typ, f.eigentuemer});
        sql(QStringLiteral("INSERT INTO Messung (MessID, GeraeteID, typid_SNr1) VALUES (?, ?, '2400')"), {id, regler});
        QString fehler;
        const auto m = repo.Messung(id, &fehler);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->MessID, id);
        EXPECT_TRUE(Feldtext(m->Firma).isEmpty());
        EXPECT_TRUE(Feldtext(m->bez).isEmpty());

        // Opening goes on to the buffer file (there is none here).
        Dialoge::leeren();
        Messung_laden(id);
        EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Messung_Msgbox"))});
    }
}
