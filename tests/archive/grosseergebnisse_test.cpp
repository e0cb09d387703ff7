#include "archive/Archivbefehle.h"
#include "archive/Speichern.h"
#include "core/Sprache.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "measure/simulatorfenster_fixture.h"
#include "platform/Clock.h"
#include "platform/SimulatedKartenleser.h"
#include "app/frmMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

using F = Chipkartensatz::Feld;

// A sweep recorded on the electronics and saved with its card: the third sensor is sensor 5,
// whose word the simulator sends as 215 while it streams; its scaling gives the bar.
class GrosseErgebnisse : public SimulatorfensterTest
{
protected:
    void SetUp() override
    {
        SimulatorfensterTest::SetUp();
        Archiv_anbinden(*haupt);
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, ChipID, SerienNr, geprueft, benachrichtigt) VALUES (?, ?, ?, ?, 1)"),
            {123456000002.0, QStringLiteral("TW1234"), QStringLiteral("SN-2"), QStringLiteral("2001-01-01 00:00:00")});
        daten = home.path() + QStringLiteral("/daten");
        QDir().mkpath(daten);
        karten = home.path() + QStringLiteral("/karten");
        QDir().mkpath(karten);
        Chipkarte::Fabrik_setzen([this] { return std::make_unique<SimulatedKartenleser>(karten, Clock::current()); });
        Chipkartensatz s;
        s.setText(F::OEM, QStringLiteral("TW"));
        s.setText(F::Chipnummer, QStringLiteral("1234"));
        QFile kf(karten + QStringLiteral("/k.bin"));
        ASSERT_TRUE(kf.open(QIODevice::WriteOnly));
        kf.write(s.zumSchreiben().leftJustified(SimulatedKartenleser::kGroesse, '\0', true));
    }

    QString daten, karten;
};

// The third sensor's caption of a recording is written "#,##0.0": "1,234.0", or in psi
// "2,900.8". That caption was the stored value's source, and a reader that takes no text with
// both separators gave 0 to the row and to the card.
TEST_F(GrosseErgebnisse, ThirdSensorOfAThousandAndMoreIsStoredAsMeasured)
{
    struct Fall
    {
        const char* name;
        const char* skalierung; // sensor 5: (word - t5b) * t5 bar
        const char* einheit;    // Sensor3Einheit
        bool psi;               // the display in psi
        const char* caption;    // Temp as shown
        const char* flasche;    // Messung.Flaschendruck
        const char* karte;      // the card's bottle pressure
    };
    const Fall faelle[] = {
        // metric: the caption 1,234.0; the result 1234.0 / 1
        {"metric", "t5=2\nt5b=-402\n", "bar", false, "1,234.0", "1234", "1234  "},
        // psi: 200 bar show 200 * 14.5038 = 2900.76 as 2,900.8; the result 2900.8 / 14.5038 = 200.0
        {"psi", "t5=1\nt5b=15\n", "psi", true, "2,900.8", "200", "200   "},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(m_sim.starten(home.file(QStringLiteral("sim.log")), 100));
        einstellungen(1, QStringLiteral("[Ports]\nCOM1=%1\n[Tornavix]\nSensor3=2\n").arg(m_sim.pty()) + QLatin1String(f.skalierung));
        QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
        ini.replace(QStringLiteral("tem=0"), QStringLiteral("tem=-1"));
        // The unit comes after "~" in the name.
        ini.replace(QStringLiteral("~bar"), u'~' + QLatin1String(f.einheit));
        ini.replace(QStringLiteral("Sensor3Einheit=bar"), QStringLiteral("Sensor3Einheit=") + QLatin1String(f.einheit));
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini);
        G().cfg.Banktyp = 1;
        G().cfg.Chipkarte_aktiv = true;
        haupt->mnuOptionenPSI->setChecked(f.psi);
        Neue_Messung_starten(0, 0);
        QPointer<Messung> w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
        ASSERT_TRUE(w);
        ASSERT_TRUE(waitUntil([&] { return w->tvmess != 0; }, 20000)) << "electronics not ready";
        QTest::mouseClick(w->pause, Qt::LeftButton);
        ASSERT_EQ(w->propZustand, Zustand_Gemessen);
        EXPECT_EQ(w->Temp->text(), QLatin1String(f.caption));

        w->reglerSetzen(QStringLiteral("123456000002"));
        w->txtRegChipkarte->setText(QStringLiteral("TW1234"));
        G().cfg.Pufferverzeichnis = daten;
        G().ident.Stationsnummer = QStringLiteral("000042");
        Dialoge::leeren();
        int16_t fehler = 0;
        w->Speichern(QString(), fehler);
        ASSERT_GT(w->Messid, 0) << meldungen().join(u'|').toStdString();
        QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
        ASSERT_TRUE(q.exec(QStringLiteral("select Flaschendruck, Sensor3Einheit from Messung")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QLatin1String(f.flasche));
        EXPECT_EQ(q.value(1).toString(), QLatin1String(f.einheit));
        QFile kf(karten + QStringLiteral("/k.bin"));
        ASSERT_TRUE(kf.open(QIODevice::ReadOnly));
        EXPECT_EQ(Chipkartensatz::ausBytes(kf.read(Chipkartensatz::kLaenge)).roh(F::Flasche), QByteArray(f.karte));

        Fenster_entladen(w);
        ASSERT_TRUE(standbyGesendet());
        ASSERT_TRUE(m_sim.beenden());
        sql(QStringLiteral("DELETE FROM Messung"));
    }
}

} // namespace
