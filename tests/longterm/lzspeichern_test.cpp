// Saving a long-term sweep through the one save: the row marked as long-term, the file at the
// sweep's own sample period with the window's channels, the pictures of its own chart and
// analysis, and the card block.
#include <algorithm>
#include <QPushButton>
#include <QApplication>
#include <QTimer>
#include "archive/Archivbefehle.h"
#include "core/Format.h"
#include "archive/BI.h"
#include "archive/Bufferoeffnen.h"
#include "archive/Speichern.h"
#include "core/Bufferdatei.h"
#include "core/Einstellungsdatei.h"
#include "core/Messbilder.h"
#include "core/Sprache.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "devices/Messpuffer.h"
#include "longterm/frmLZMessung.h"
#include "measure/Messfensterregister.h"
#include "measure/messfenster_fixture.h"
#include "platform/Clock.h"
#include "platform/SimulatedKartenleser.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSqlRecord>

#include <cmath>

namespace {

using F = Chipkartensatz::Feld;

class LzSpeichern : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        Archiv_anbinden(*haupt);
        LzFenster_Fabrik_setzen(frmLZMessung_erzeugen);
        G().fenster.Langzeitmodus = -1;
        G().cfg.Sprache = QStringLiteral("EN ");
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        Dialoge::skripten(true);
        Dialoge::leeren();
        // Ten minutes at 100 ms, a breathing cycle of 3 s, in memory enough for them.
        Speicher_verfuegbar_setzen(1'000'000'000);
        einstellungen(0, QStringLiteral("[LzMessung]\niv=600000\ntiv=3000\nsr=100\n"));
        G().cfg.Banktyp = 0;
        sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, ChipID, SerienNr, geprueft, benachrichtigt) VALUES (?, ?, ?, ?, 1)"),
            {123456000002.0, QStringLiteral("TW1234"), QStringLiteral("SN-2"), QStringLiteral("2001-01-01 00:00:00")});
        daten = home.path() + QStringLiteral("/daten");
        QDir().mkpath(daten);
        G().cfg.Pufferverzeichnis = daten;
        G().ident.Stationsnummer = QStringLiteral("000042");
    }

    void TearDown() override
    {
        MessfensterTest::TearDown();
        Speicher_verfuegbar_setzen(std::nullopt);
    }

    /// Live window 1 holding a recorded sweep of 4,000 samples at 100 ms: breathing pressure and
    /// volume swinging by 1,000 samples (the analysis of such a sweep steps by 100 samples), a
    /// rising third sensor.
    frmLZMessung* aufgenommen()
    {
        Neue_Messung_starten(0, 0);
        auto* w = qobject_cast<frmLZMessung*>(G().fenster.LzMessFenster.value(1).data());
        EXPECT_TRUE(w);
        if (!w)
            return nullptr;
        G().ablauf.Liveanzeige_aktiv = 0;
        G().ablauf.Messschleife_aktiv = 0;
        EXPECT_EQ(w->sr, 100);
        Messpuffer p;
        w->Messpuffer_uebergeben(p);
        const int n = 4000;
        EXPECT_GE(p.obergrenze(), n);
        if (p.obergrenze() < n)
            return nullptr;
        for (int k = 1; k <= n; ++k) {
            const auto i = static_cast<size_t>(k);
            const double phase = 2 * M_PI * (k % 1000) / 1000.0;
            p.ti[i] = 100 * k;
            p.a[i] = static_cast<float>(-6 * std::sin(phase));
            p.b[i] = 9.5f;
            p.c[i] = static_cast<float>(k);
            p.v[i] = static_cast<float>(1 - std::cos(phase));
        }
        w->Messpuffer_uebernehmen(p);
        w->t_max = n;
        w->Zustand(Zustand_Gemessen);
        w->messdatumSetzen(Wandzeit{QDate(2026, 3, 4), QTime(9, 30)});
        // The extremes as the recording found them, with their captions.
        w->amin = -6;
        w->amax = 6;
        w->bmin = w->bmax = 9.5f;
        w->ergebnisBeschriften(Ergebnisfeld::ATU, -6.0, QStringLiteral("-6,0"));
        w->ergebnisBeschriften(Ergebnisfeld::AtO, 6.0, QStringLiteral("6,0"));
        w->ergebnisBeschriften(Ergebnisfeld::Miu, 9.5, QStringLiteral("9,5"));
        w->ergebnisBeschriften(Ergebnisfeld::Mio, 9.5, QStringLiteral("9,5"));
        w->ergebnisBeschriften(Ergebnisfeld::cp, 2.5, QStringLiteral("CP: 2,5*"));
        w->ergebnisBeschriften(Ergebnisfeld::Temp, 29.0, QStringLiteral("29"));
        w->ergebnisFestlegen();
        w->reglerSetzen(QStringLiteral("123456000002"));
        w->txtRegChipkarte->setText(QStringLiteral("TW1234"));
        w->txtBemerkungen->setPlainText(QStringLiteral("it's long"));
        G().fenster.LzMessFensterNr = 1;
        return w;
    }

    QVariantList zeile(const QString& spalten)
    {
        QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
        EXPECT_TRUE(q.exec(QStringLiteral("select %1 from Messung order by MessID desc").arg(spalten)));
        QVariantList l;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                l << q.value(i);
        return l;
    }

    QByteArray datei(const QString& name) const
    {
        QFile f(daten + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static Bufferdatei::Leseergebnis lesen(const QByteArray& b)
    {
        return Bufferdatei::lesen(std::span(reinterpret_cast<const uint8_t*>(b.constData()), b.size()));
    }

    static uint16_t probe(const Bufferdatei::Kanal& k, size_t i)
    {
        return static_cast<uint16_t>(k.proben[2 * i] << 8 | k.proben[2 * i + 1]);
    }

    QString daten;
};

TEST_F(LzSpeichern, SweepIsStoredAsRecordedWithItsOwnPicturesAndUpdatedOnASecondSave)
{
    frmLZMessung* w = aufgenommen();
    ASSERT_TRUE(w);
    // A loop picture an earlier analysis left under the name: the save's own analysis replaces it.
    const QString schleife = Messbild_Pfad(Messbild_Name(G().benutzer.BenutzerID, 1)) + QStringLiteral(".jpg");
    QDir().mkpath(QFileInfo(schleife).absolutePath());
    {
        QFile alt(schleife);
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write("stale");
    }
    ASSERT_TRUE(G().fenster.LzAnalyseFenster.value(1).isNull());

    int16_t fehler = 0;
    w->Speichern(QString(), fehler);
    EXPECT_EQ(fehler, 0);
    ASSERT_EQ(w->Messid, 42000001.0) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(zeile(QStringLiteral("LzMessung, typid_SNr1, Bemerkungen, cpoint")),
              (QVariantList{1, QStringLiteral("3000"), QStringLiteral("it's long"), QStringLiteral("2.5")}));

    // The analysis was opened on the window and the work it shows is the one stored.
    QPointer<QWidget> analyse = G().fenster.LzAnalyseFenster.value(1);
    ASSERT_TRUE(analyse);
    EXPECT_EQ(analyse->objectName(), QStringLiteral("frmLzAnalyse"));
    const QString gesamt = analyse->findChild<QLabel*>(QStringLiteral("Label12"))->text();
    const QVariantList arbeit = zeile(QStringLiteral("Atemarbeit"));
    ASSERT_FALSE(gesamt.isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(arbeit.value(0).toDouble(), QString(gesamt).replace(u',', u'.').toDouble());

    // The file: every sample as recorded, at 0.1 s.
    const QByteArray b = datei(QStringLiteral("/Messungen/M42000001.BFS"));
    const auto gelesen = lesen(b);
    ASSERT_TRUE(gelesen.inhalt);
    EXPECT_EQ(gelesen.inhalt->kopf.Punktzahl, 4000);
    ASSERT_EQ(gelesen.inhalt->kanaele.size(), 2u); // converter bench, Vol., third sensor hidden
    for (const auto& k : gelesen.inhalt->kanaele) {
        EXPECT_FLOAT_EQ(k.kopf.xSchritt, 0.1f);
        EXPECT_EQ(k.kopf.Punktzahl, 4000);
    }
    const auto& atem = gelesen.inhalt->kanaele[0];
    uint16_t kleinste = 65535, groesste = 0;
    for (size_t i = 0; i < 4000; ++i) {
        kleinste = std::min(kleinste, probe(atem, i));
        groesste = std::max(groesste, probe(atem, i));
    }
    EXPECT_EQ(kleinste, 0);
    EXPECT_EQ(groesste, 65535);
    EXPECT_EQ(w->sr, 100) << "the window's sweep was resampled";
    EXPECT_EQ(w->t_max, 4000);

    // Both pictures are real JPEGs: the chart's and the loop of this window's new analysis.
    EXPECT_FALSE(QImage::fromData(datei(QStringLiteral("/Messbilder/A42000001.jpg")), "JPG").isNull());
    EXPECT_FALSE(QImage::fromData(datei(QStringLiteral("/Messbilder/M42000001.jpg")), "JPG").isNull());
    EXPECT_FALSE(QFile::exists(schleife));

    // A second save updates only remarks and regulator.
    Dialoge::leeren();
    w->txtBemerkungen->setPlainText(QStringLiteral("second"));
    w->Speichern(QString(), fehler);
    EXPECT_EQ(zeile(QStringLiteral("count(*), max(Bemerkungen)")), (QVariantList{1, QStringLiteral("second")}));
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Msgbox7"))});
}

TEST_F(LzSpeichern, ChannelsByBenchFourthChannelAndThirdSensor)
{
    struct Fall
    {
        const char* name;
        int16_t banktyp;
        const char* vInfo;
        bool sensor3;
        size_t kanaele;
        const char* einheit4;
    } const faelle[] = {
        {"Tornavix bench", 1, "Vol.", false, 4, "ltr."},
        {"drive position", 0, "CDPos.", false, 4, "bit"},
        {"third sensor shown", 0, "Vol.", true, 3, nullptr},
        {"neither", 0, "Vol.", false, 2, nullptr},
    };
    frmLZMessung* w = aufgenommen();
    ASSERT_TRUE(w);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        w->Messid = 0;
        G().cfg.Banktyp = f.banktyp;
        w->vInfo = QString::fromLatin1(f.vInfo);
        w->Frame3->setVisible(f.sensor3);
        int16_t fehler = 0;
        w->Speichern(QString(), fehler);
        ASSERT_GT(w->Messid, 0.0) << meldungen().join(u'|').toStdString();
        const QByteArray b = datei(QStringLiteral("/Messungen/M%1.BFS").arg(static_cast<qint64>(w->Messid)));
        const auto gelesen = lesen(b);
        ASSERT_TRUE(gelesen.inhalt);
        ASSERT_EQ(gelesen.inhalt->kanaele.size(), f.kanaele);
        if (f.kanaele >= 3) {
            EXPECT_EQ(gelesen.inhalt->kanaele[2].kopf.Kanalname, w->Frame3->title());
        }
        if (f.einheit4) {
            EXPECT_EQ(gelesen.inhalt->kanaele[3].kopf.Einheit, QString::fromLatin1(f.einheit4));
            EXPECT_EQ(gelesen.inhalt->kanaele[3].kopf.Kanalname, QString::fromLatin1(f.vInfo));
        }
    }
}

// The third sensor in psi: the row keeps the unit as shown, file and card say bar, and the card
// takes the block of a long-term save.
TEST_F(LzSpeichern, ThirdSensorInPsiAndTheCardBlock)
{
    const QString karten = home.path() + QStringLiteral("/karten");
    QDir().mkpath(karten);
    Chipkarte::Fabrik_setzen([karten] { return std::make_unique<SimulatedKartenleser>(karten, Clock::current()); });
    G().cfg.Chipkarte_aktiv = true;
    Chipkartensatz vorher;
    vorher.setText(F::OEM, QStringLiteral("TW"));
    vorher.setText(F::NameCC, QStringLiteral("Feuerwehr Nord"));
    vorher.setText(F::Chipnummer, QStringLiteral("1234"));
    vorher.setRoh(F::Kaufdatum, QByteArray("  01.02.20"));
    {
        QFile kf(karten + QStringLiteral("/k.bin"));
        ASSERT_TRUE(kf.open(QIODevice::WriteOnly));
        kf.write(vorher.zumSchreiben().leftJustified(SimulatedKartenleser::kGroesse, '\0', true));
    }

    frmLZMessung* w = aufgenommen();
    ASSERT_TRUE(w);
    G().mess.Sensor3Einheit = QStringLiteral("psi");
    G().cfg.Einheitenfaktor = 14.5f;
    w->Frame3->setVisible(true);
    w->Sensor3Setzen(QStringLiteral("Bottle"), QStringLiteral("psi"));
    w->ergebnisFestlegen(); // the evaluation under these settings
    int16_t fehler = 0;
    w->Speichern(QString(), fehler);
    ASSERT_EQ(w->Messid, 42000001.0) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(zeile(QStringLiteral("Flaschendruck, Sensor3bez, Sensor3Einheit")),
              (QVariantList{QStringLiteral("2"), QStringLiteral("Bottle"), QStringLiteral("psi")}));
    const auto gelesen = lesen(datei(QStringLiteral("/Messungen/M42000001.BFS")));
    ASSERT_TRUE(gelesen.inhalt);
    ASSERT_EQ(gelesen.inhalt->kanaele.size(), 3u);
    EXPECT_EQ(gelesen.inhalt->kanaele[2].kopf.Einheit, QStringLiteral("bar"));

    QFile kf(karten + QStringLiteral("/k.bin"));
    ASSERT_TRUE(kf.open(QIODevice::ReadOnly));
    const Chipkartensatz nachher = Chipkartensatz::ausBytes(kf.readAll());
    EXPECT_TRUE(nachher.pruefenText());
    EXPECT_EQ(nachher.bytes().left(61), vorher.bytes().left(61));
    EXPECT_EQ(nachher.bytes().mid(120, 50), vorher.bytes().mid(120, 50));
    EXPECT_EQ(nachher.roh(F::Sensor3Einheit), "bar ");
    EXPECT_EQ(nachher.roh(F::Sensor3bez), "Bottle       ");
    EXPECT_EQ(nachher.roh(F::Flasche), "2     ");
    EXPECT_EQ(nachher.roh(F::Cpoint), "0,2   "); // 2.5 / 14.5
    EXPECT_EQ(nachher.text(F::Arbeit), QString(G().mess.AtemarbeitErgebnis).replace(u'.', u','));
    EXPECT_FALSE(nachher.text(F::Arbeit).isEmpty());
}

// A recording shows its values "#,##0.0", and the stored results were read back from those
// captions: a third sensor of "1,500.0" bar was stored as 0. The row holds the value the label
// shows, that of the last sample (not the sweep's greatest, 3999).
TEST_F(LzSpeichern, ResultsOfAThousandAndMoreAreStoredAsShown)
{
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    frmLZMessung* w = aufgenommen();
    ASSERT_TRUE(w);
    G().cfg.Banktyp = 1; // the electronics' samples stay as recorded
    w->tem = -1;
    w->Frame3->setVisible(true);
    Messpuffer p;
    w->Messpuffer_uebergeben(p);
    p.c[4000] = 1500.04f;
    w->Messpuffer_uebernehmen(p);
    w->t = 4000;
    w->Sweep_abschliessen(0);
    EXPECT_EQ(w->Temp->text(), QStringLiteral("1,500.0"));
    int16_t fehler = 0;
    w->Speichern(QString(), fehler);
    ASSERT_GT(w->Messid, 0.0) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(zeile(QStringLiteral("Flaschendruck, Atemweg_min, Atemweg_max")),
              (QVariantList{QStringLiteral("1500"), QStringLiteral("-6"), QStringLiteral("6")}));
    QLocale::setDefault(vorher);
}

// A save the database refuses leaves neither row nor file nor pictures, and the window keeps
// its sweep unsaved.
TEST_F(LzSpeichern, RefusedRowLeavesNothing)
{
    sql(QStringLiteral("CREATE TRIGGER voll BEFORE INSERT ON Messung BEGIN SELECT raise(abort, 'disk full'); END"));
    frmLZMessung* w = aufgenommen();
    ASSERT_TRUE(w);
    int16_t fehler = 0;
    w->Speichern(QString(), fehler);
    EXPECT_EQ(w->Messid, 0.0);
    EXPECT_EQ(zeile(QStringLiteral("count(*)")), QVariantList{0});
    EXPECT_TRUE(QDir(daten + QStringLiteral("/Messungen")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(daten + QStringLiteral("/Messbilder")).entryList({QStringLiteral("*42000001*")}).isEmpty());
    ASSERT_FALSE(meldungen().isEmpty());
    EXPECT_TRUE(meldungen().last().startsWith(Sprachtext(QStringLiteral("Mess_Speicherfehler"))));
}

} // namespace

// Saved, then opened again from the register: a long-term window of its own showing the same
// samples within one 16-bit step, the last one kept, the stored state and id.
TEST_F(LzSpeichern, SavedSweepOpensAgainInALongTermWindowOfItsOwn)
{
    frmLZMessung* w = aufgenommen();
    ASSERT_TRUE(w);
    int16_t fehler = 0;
    w->Speichern(QString(), fehler);
    ASSERT_EQ(w->Messid, 42000001.0) << meldungen().join(u'|').toStdString();
    const int n = w->t_max;
    std::vector<float> a(w->puffer().a.begin() + 1, w->puffer().a.begin() + 1 + n);
    std::vector<float> b(w->puffer().b.begin() + 1, w->puffer().b.begin() + 1 + n);

    // The channel picker is read with its lines as offered.
    QTimer leser;
    leser.setInterval(5);
    QObject::connect(&leser, &QTimer::timeout, [] {
        for (QWidget* x : QApplication::topLevelWidgets())
            if (auto* bi = qobject_cast<BI*>(x); bi && bi->isVisible())
                bi->Command1->click();
    });
    leser.start();
    Dialoge::leeren();
    Messung_laden(42000001.0);
    leser.stop();

    auto* neu = qobject_cast<frmLZMessung*>(G().fenster.LzMessFenster.value(G().fenster.LzMessFensterAnzahl).data());
    ASSERT_TRUE(neu);
    ASSERT_NE(neu, w) << "a window of its own, live window 1 untouched";
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(neu->Messid, 42000001.0);
    EXPECT_EQ(neu->propZustand, Zustand_Geladen_Auswahl);
    EXPECT_EQ(neu->txtRegSerienNr->text(), QStringLiteral("SN-2"));
    ASSERT_EQ(neu->imax, n);
    // One step of a channel's 16 bits over the range its header gives. The file is written in
    // 65,535 steps and read in 65,536, as files of the older system are, so a value near the top
    // of its range can come back one step more off: two steps are allowed.
    const QByteArray datei_ = datei(QStringLiteral("/Messungen/M42000001.BFS"));
    const auto gelesen = lesen(datei_);
    ASSERT_TRUE(gelesen.inhalt);
    const auto schritt = [&](size_t k) {
        const auto& kopf = gelesen.inhalt->kanaele[k].kopf;
        return 2.0f * (kopf.Wertmaximum - kopf.Wertminimum) / 65535.0f + 1e-6f;
    };
    const float sa = schritt(0), sb = schritt(1);
    for (int i = 1; i <= n; ++i) {
        const auto j = static_cast<size_t>(i);
        ASSERT_NEAR(neu->puffer().a[j], a[j - 1], sa) << i;
        ASSERT_NEAR(neu->puffer().b[j], b[j - 1], sb) << i;
        ASSERT_EQ(neu->puffer().ti[j], 100 * i) << i;
    }
    EXPECT_EQ(neu->Atem->text(), Format(neu->puffer().a[static_cast<size_t>(n)], QStringLiteral("#0.0")))
        << "the last sample is shown";
}
