// Opening, saving, the card block, the table and the chip card window work on any window of the
// measurement family, here the minimal Kleinfenster, not only on the ordinary window.
#include "analysis/Analyse.h"
#include "analysis/Tabelle.h"
#include "app/Menuebefehle.h"
#include "archive/Archivbefehle.h"
#include "archive/Bufferoeffnen.h"
#include "archive/Messungspeichern.h"
#include "archive/Speichern.h"
#include "core/Bufferdatei.h"
#include "core/Format.h"
#include "core/Messbilder.h"
#include "core/Twips.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "measure/kleinfenster.h"
#include "measure/messfenster_fixture.h"
#include "platform/Clock.h"
#include "platform/SimulatedKartenleser.h"
#include "regulators/chipcard.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>

#include <cmath>

namespace {

using Feld = Chipkartensatz::Feld;

class Familienfenster : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        Archiv_anbinden(*haupt);
        Dialoge::skripten(true);
        Dialoge::leeren();
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        G().mess.GWL = 0;
        G().cfg.Banktyp = 0;
        G().ident.Stationsnummer = QStringLiteral("000042");
        daten = home.path() + QStringLiteral("/daten");
        QDir().mkpath(daten);
        G().cfg.Pufferverzeichnis = daten;
        sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, ChipID, SerienNr, geprueft, benachrichtigt) "
                           "VALUES (?, ?, ?, ?, 1)"),
            {123456000002.0, QStringLiteral("TW1234"), QStringLiteral("SN-2"), QStringLiteral("2001-01-01 00:00:00")});

        // A card of the regulator in the simulated reader.
        karten = home.path() + QStringLiteral("/karten");
        QDir().mkpath(karten);
        Chipkarte::Fabrik_setzen([this] { return std::make_unique<SimulatedKartenleser>(karten, Clock::current()); });
        G().cfg.Chipkarte_aktiv = true;
        Chipkartensatz s;
        s.setText(Feld::OEM, QStringLiteral("TW"));
        s.setText(Feld::Chipnummer, QStringLiteral("1234"));
        QFile kf(karten + QStringLiteral("/k.bin"));
        ASSERT_TRUE(kf.open(QIODevice::WriteOnly));
        kf.write(s.zumSchreiben());
    }

    /// A buffer file of three channels, 400 samples at 1 ms.
    QString dreiKanaele()
    {
        for (int i = 0; i < 400; ++i) {
            a.push_back(static_cast<float>(5.0 * std::sin(i / 30.0)));
            b.push_back(9.5f);
            c.push_back(static_cast<float>(150 + i % 7));
        }
        const std::vector<Bufferdatei::Schreibkanal> k{{QStringLiteral("Atemweg"), QStringLiteral("mbar"), a},
                                                        {QStringLiteral("Mittel"), QStringLiteral("bar"), b},
                                                        {QStringLiteral("Hochdruck"), QStringLiteral("bar"), c}};
        const QString pfad = home.path() + QStringLiteral("/drei.BFS");
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bufferdatei::schreiben(k, 400, 0.001f, Wandzeit{QDate(2026, 5, 6), QTime(7, 8)}));
        return pfad;
    }

    /// The window as live window 1 of the family, with its third sensor and regulator.
    QPointer<Kleinfenster> fenster()
    {
        QPointer<Kleinfenster> w = new Kleinfenster;
        G().fenster.MessFenster[1] = w.data();
        G().fenster.MessFensterAnzahl = 1;
        G().fenster.MessFensterNr = 1;
        w->nummerSetzen(1);
        w->Sensor3Setzen(QStringLiteral("Hochdruck"), QStringLiteral("bar"));
        w->imax = w->iv = 400;
        return w;
    }

    static Bufferdatei::Inhalt gelesen(const QString& pfad)
    {
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        auto r = Bufferdatei::lesen(std::span(reinterpret_cast<const uint8_t*>(b.constData()), b.size()));
        EXPECT_TRUE(r.inhalt);
        return r.inhalt ? *r.inhalt : Bufferdatei::Inhalt{};
    }

    QVariantList zeile(const QString& spalten)
    {
        QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
        EXPECT_TRUE(q.exec(QStringLiteral("select %1 from Messung").arg(spalten)));
        QVariantList l;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                l << q.value(i);
        return l;
    }

    QString daten;
    QString karten;
    std::vector<float> a, b, c;
};

TEST_F(Familienfenster, OpensSavesAndWritesTheCardOfAnyFamilyWindow)
{
    QPointer<Kleinfenster> w = fenster();
    w->show();
    int16_t fehler = 0;
    QString datei = dreiKanaele();
    Bufferdatei_oeffnen(*w, 0, datei, fehler);
    ASSERT_EQ(fehler, 0);
    ASSERT_TRUE(w);
    EXPECT_GE(w->t_max, 399);
    EXPECT_NEAR(w->puffer().a[100], a[99], 0.01);
    EXPECT_FALSE(w->AtO->text().isEmpty());
    EXPECT_FALSE(w->Atem->text().isEmpty()); // a family control the ordinary window alone had before
    w->Messung_anzeigen_aus_buffer();

    // A loop picture that an analysis of an earlier sweep left under the window's number.
    const QString schleife = Messbild_Pfad(Messbild_Name(G().benutzer.BenutzerID, 1)) + QStringLiteral(".jpg");
    QDir().mkpath(QFileInfo(schleife).path());
    QImage bild(40, 30, QImage::Format_RGB32);
    bild.fill(Qt::red);
    ASSERT_TRUE(bild.save(schleife, "JPG"));
    QFile sf(schleife);
    ASSERT_TRUE(sf.open(QIODevice::ReadOnly));
    const QByteArray schleifenbild = sf.readAll();
    sf.close();

    w->Import = 0;
    w->reglerSetzen(QStringLiteral("123456000002"));
    w->txtRegChipkarte->setText(QStringLiteral("TW1234"));
    w->txtBemerkungen->setPlainText(QStringLiteral("family"));
    Messung_speichern(*w, {}, fehler);
    ASSERT_EQ(fehler, 0) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(w->Messid, 42000001.0);
    EXPECT_EQ(zeile(QStringLiteral("MessID, GeraeteID, Bemerkungen, Sensor3bez, Sensor3Einheit")),
              (QVariantList{42000001LL, 123456000002LL, QStringLiteral("family"), QStringLiteral("Hochdruck"),
                            QStringLiteral("bar")}));

    // The buffer file holds the three channels it showed, the third under its sensor's name.
    const Bufferdatei::Inhalt inhalt = gelesen(Messdatei_Pfad(daten, 42000001, false));
    ASSERT_EQ(inhalt.kanaele.size(), 3u);
    EXPECT_EQ(inhalt.kanaele[2].kopf.Kanalname, QStringLiteral("Hochdruck"));
    EXPECT_EQ(inhalt.kopf.Punktzahl, w->t_max);

    // Both pictures: the window's curve picture, and the loop picture drawn from the sweep it
    // holds; the earlier sweep's picture is not taken, and goes.
    QImage kurve;
    ASSERT_TRUE(kurve.load(daten + QStringLiteral("/Messbilder/A42000001.jpg")));
    EXPECT_EQ(kurve.size(), w->Kurvenbild().size());
    QFile mf(daten + QStringLiteral("/Messbilder/M42000001.jpg"));
    ASSERT_TRUE(mf.open(QIODevice::ReadOnly));
    const QByteArray gespeichert = mf.readAll();
    EXPECT_NE(gespeichert, schleifenbild);
    EXPECT_EQ(QImage::fromData(gespeichert).size(), Schleifenbild(*w, w->puffer()).size());
    EXPECT_FALSE(QFile::exists(schleife));

    // The card block carries the window's third sensor.
    QFile kf(karten + QStringLiteral("/k.bin"));
    ASSERT_TRUE(kf.open(QIODevice::ReadOnly));
    const Chipkartensatz karte = Chipkartensatz::ausBytes(kf.readAll());
    EXPECT_EQ(karte.roh(Feld::Sensor3bez).trimmed(), "Hochdruck");
    EXPECT_EQ(karte.roh(Feld::Sensor3Einheit).trimmed(), "bar");
    EXPECT_EQ(karte.roh(Feld::Atemmax).trimmed(), "5"); // the sweep's maximum of 5 mbar
    delete w.data();
}

TEST_F(Familienfenster, TableAndChipCardWindowReadAnyFamilyWindow)
{
    QPointer<Kleinfenster> w = fenster();
    int16_t fehler = 0;
    QString datei = dreiKanaele();
    Bufferdatei_oeffnen(*w, 0, datei, fehler);
    ASSERT_EQ(fehler, 0);
    w->txtReglertyp->setText(QStringLiteral("TW 300"));

    Tabelle_anzeigen();
    auto* t = qobject_cast<Tabelle*>(G().fenster.TabellenFenster.value(1).data());
    ASSERT_TRUE(t);
    const QString ziel = home.file(QStringLiteral("export.txt"));
    Dialoge::naechsteDatei(ziel);
    t->cmdexport->click();
    QFile f(ziel);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> zeilen = f.readAll().split('\n');
    ASSERT_GT(zeilen.size(), 6);
    EXPECT_EQ(zeilen[0], QByteArray("Typ\tTW 300\r"));
    EXPECT_TRUE(zeilen[5].contains("Hochdruck")) << zeilen[5].toStdString();
    delete t;

    w->ergebnisBeschriften(Ergebnisfeld::ATU, -4.5, QStringLiteral("-4,5"));
    w->ergebnisBeschriften(Ergebnisfeld::Temp, 180.0, QStringLiteral("180"));
    chipcard* k = chipcard_zeigen();
    ASSERT_TRUE(k);
    k->CmdGetData->click();
    EXPECT_EQ(k->Atemmin->text(), QStringLiteral("-4,5"));
    EXPECT_EQ(k->Flasche->text(), QStringLiteral("180"));
    EXPECT_EQ(k->lblSensor3Einheit->text(), QStringLiteral("bar"));
    EXPECT_TRUE(k->lblSensor3bez->text().startsWith(QStringLiteral("Hochdruck"))) << k->lblSensor3bez->text().toStdString();
    delete k;
    delete w.data();
}

TEST_F(Familienfenster, PsiMenuSwitchesTheUnitsOfAnyFamilyWindow)
{
    QPointer<Kleinfenster> w = fenster();
    G().ablauf.MessFenster_offen = -1;
    G().mess.Sensor3Einheit = QStringLiteral("bar");
    PSI_umschalten(true, DB_oeffnen(QStringLiteral("test")));
    EXPECT_EQ(w->Label4->text(), QStringLiteral("mpsi"));
    EXPECT_EQ(w->Label7->text(), QStringLiteral("mpsi"));
    EXPECT_EQ(w->Label11->text(), QStringLiteral("psi"));
    EXPECT_EQ(w->Label8->text(), QStringLiteral("psi"));
    EXPECT_EQ(w->Sensor3Einheit(), QStringLiteral("psi"));
    PSI_umschalten(false, DB_oeffnen(QStringLiteral("test")));
    EXPECT_EQ(w->Label7->text(), QStringLiteral("mbar"));
    EXPECT_EQ(w->Sensor3Einheit(), QStringLiteral("bar"));
    delete w.data();
}

// A result caption wider than its label used to be cut off on the left ("2.610,7" read ".610,7");
// it is shown whole in a smaller font, and a caption that fits gets the label's own size back.
// Whether a caption fits depends on the font "Arial" resolves to on the machine, so the test
// measures it with the labels' font: "-1.015,3" and "32.000,0" are too wide at 12 pt in any
// common sans font, "-10,0" fits in every one, and "2.610,7" fits in some.
TEST_F(Familienfenster, AResultCaptionWiderThanItsLabelIsShownWholeInASmallerFont)
{
    QPointer<Kleinfenster> w = fenster();
    QFont eigene(QStringLiteral("Arial"));
    eigene.setPointSizeF(12);
    eigene.setBold(true);
    for (Ergebnisfeld f : {Ergebnisfeld::ATU, Ergebnisfeld::Mio, Ergebnisfeld::Temp}) {
        w->ergebnislabel(f)->setFont(eigene);
        w->ergebnislabel(f)->resize(Twips::px(855), Twips::px(270)); // the result labels' design size
    }
    enum class Breite { Passt, ZuBreit, JeNachSchrift };
    struct Fall
    {
        Ergebnisfeld feld;
        double x;
        Breite breite; // at 12 pt in the common sans fonts
    };
    const Fall faelle[] = {
        {Ergebnisfeld::ATU, -10.0, Breite::Passt},
        {Ergebnisfeld::ATU, -1015.3, Breite::ZuBreit},
        {Ergebnisfeld::Mio, 2610.7, Breite::JeNachSchrift},
        {Ergebnisfeld::Temp, 32000.0, Breite::ZuBreit},
        {Ergebnisfeld::ATU, -9.5, Breite::Passt}, // after a smaller one: the own size again
    };
    const QString muster = QStringLiteral("#,##0.0");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.x);
        const QLabel* l = w->ergebnislabel(f.feld);
        const QString caption = Format(f.x, muster);
        // Measured before the caption is set: the label's contents less its margins, at 12 pt.
        const bool zuBreit =
            QFontMetrics(eigene).horizontalAdvance(caption) > l->contentsRect().width() - 2 * l->margin();
        if (f.breite != Breite::JeNachSchrift) {
            ASSERT_EQ(zuBreit, f.breite == Breite::ZuBreit)
                << caption.toStdString() << " in " << QFontInfo(eigene).family().toStdString();
        }
        w->ergebnisZeigen(f.feld, f.x, muster);
        EXPECT_EQ(l->text(), caption) << "the caption stays as written";
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width());
        EXPECT_EQ(l->font().pointSizeF() < 12, zuBreit);
        EXPECT_TRUE(l->font().bold());
    }
    delete w.data();
}

} // namespace
