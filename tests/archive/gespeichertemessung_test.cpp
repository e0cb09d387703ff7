// What the measurement windows store on fixed inputs: the Messung row, the buffer file, the two
// pictures, the chip card record and the texts an inspection's measurement step receives. The
// expected values were taken from the program as it stood before the windows were rebuilt on one
// base, so that the rebuild keeps every stored byte; the recorded sweeps have since moved to a
// converter bench with a bench row, where a sweep is measured (without a bench it is a
// demonstration curve, which is not stored), and their values follow from the stand-in's fixed
// voltages and the calibration. Only what the clock puts in is left out:
// the save's own time stamps, the date in the file's channel headers and on the card (and the
// card's check number over it), and the save's time in the inspection's first box.
#include "analysis/Analyse.h"
#include "archive/Archivbefehle.h"
#include "archive/Bufferoeffnen.h"
#include "archive/Messungspeichern.h"
#include "archive/Speichern.h"
#include "core/Bufferdatei.h"
#include "core/Format.h"
#include "core/Messbilder.h"
#include "core/Pruefungslauf.h"
#include "core/Sprache.h"
#include "devices/Chipkarte.h"
#include "devices/Chipkartensatz.h"
#include "longterm/frmLZMessung.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/messfenster_fixture.h"
#include "measure/synthetischer_sweep.h"
#include "platform/Clock.h"
#include "platform/SimulatedKartenleser.h"
#include "support/ManualClock.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>

#include <map>

namespace {

using F = Chipkartensatz::Feld;



// A running measurement step that keeps what the save hands over.
class Messschrittlauf final : public Pruefungslauf
{
public:
    // Answers the method id column with the fixed text "4" whatever was set; every other column
    // comes from spalten, and a column never set reads as an empty string.
    QString Spalte(int n) const override { return n == Pruefung::kMethodenid ? QStringLiteral("4") : spalten.value(n); }
    // Setting goes through Spalten_anzeigen and always reports success, so the test sees columns
    // the save sets and columns it only shows in the same map.
    bool Spalten_setzen(const Spaltenwerte& werte) override
    {
        Spalten_anzeigen(werte);
        return true;
    }
    // Storing the columns in a database does nothing here and still reports success, so a save
    // never fails at this step.
    bool Spalten_ablegen(QSqlDatabase&, const Spaltenwerte&) const override { return true; }
    // Merges into the map: a column written again takes the newer text, and columns not in werte
    // keep what they had.
    void Spalten_anzeigen(const Spaltenwerte& werte) override
    {
        for (const auto& [n, text] : werte)
            spalten[n] = text;
    }
    // Boxes live in a map keyed by number; gespeichert lists every box but box 1.
    QString Messungsbox(int n) const override { return boxen.value(n); }
    void Messungsbox_setzen(int n, const QString& text) override { boxen[n] = text; }
    QString Sensor3Bez() const override { return bez; }
    QString Sensor3Einheit() const override { return einheit; }
    // Keeps the third sensor's name and unit; gespeichert adds a sensor3 line only when a name was
    // set.
    void Sensor3_setzen(const QString& b, const QString& e) override
    {
        bez = b;
        einheit = e;
    }
    // Counts each move to the next row; the inspection test expects exactly one per save.
    void Datagrid_Naechste_Zeile() override { ++weiter; }

    // spalten is cleared in TearDown; boxen, bez and weiter start empty because each test gets a
    // new fixture.
    QMap<int, QString> spalten, boxen;
    QString bez, einheit;
    int weiter = 0;
};

// Lowercase hex MD5 of the bytes, used as a fingerprint so the expected lists can pin a whole file
// in one short text.
QString md5(const QByteArray& b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
}

class GespeicherteMessung : public MessfensterTest
{
protected:
    // The base setup runs first; the archive is then bound to its main window, and the analysis
    // and long-term window factories are registered before any test opens a window.
    void SetUp() override
    {
        MessfensterTest::SetUp();
        Archiv_anbinden(*haupt);
        Nachbardienste::registriert().Analyse_erzeugen = Analyse_erzeugen;
        LzFenster_Fabrik_setzen(frmLZMessung_erzeugen);
        G().cfg.Sprache = QStringLiteral("EN ");
        // The user name set here is what the expected rows show as SNr1=tester.
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        G().benutzer.Benutzername = QStringLiteral("tester");
        // The device row whose GeraeteID, ChipID and serial number reglerWaehlen later picks; the
        // card's OEM "TW" and chip number "1234" together give the same ChipID TW1234.
        sql(QStringLiteral("INSERT INTO Geraete (GeraeteID, ChipID, SerienNr, geprueft, benachrichtigt) VALUES (?, ?, ?, ?, 1)"),
            {123456000002.0, QStringLiteral("TW1234"), QStringLiteral("SN-2"), QStringLiteral("2001-01-01 00:00:00")});
        // Data and card folders sit under the test's home folder; speichern points the buffer
        // folder at daten, and karteEinlegen writes k.bin into karten.
        daten = home.path() + QStringLiteral("/daten");
        QDir().mkpath(daten);
        karten = home.path() + QStringLiteral("/karten");
        QDir().mkpath(karten);
        // The main window gets a fixed size and is shown before any measurement window is opened.
        haupt->resize(1280, 1024);
        haupt->show();
    }

    void TearDown() override
    {
        // lauf is a fixture member and dies with the fixture, so a step still registered as the
        // running inspection is unhooked here instead of being left behind as a dangling pointer.
        lauf.spalten.clear();
        if (Pruefung::fPruefung() == &lauf)
            Pruefung::fPruefung_setzen(nullptr);
        // InspectionMeasurementStep sets PruefStatus to 1; the global settings outlive the test,
        // so it is reset before the next one.
        G().ablauf.PruefStatus = 0;
        MessfensterTest::TearDown();
    }

    /// The settings of a converter bench without a bench row (BankID 0), as the test-signal
    /// generator and the imports need them: a recording would be the demonstration curve.
    void wandlerbank(const QString& weitere = {})
    {
        // Writes calibration points t1 to t12 and Cpoint; any extra sections in weitere are
        // appended, as LongTermTestCurve does with its [LzMessung] section.
        einstellungen(0, QStringLiteral("[Kalib]\nt1=4.847\nt2=6.463\nt3=0.088\nt4=6.021\nt5=1.885\nt6=8.149\n"
                                        "t7=-10\nt8=15\nt9=0\nt10=9.4\nt11=0\nt12=210\n[Desktop]\nCpoint=True\n")
                             + weitere);
        // The written file is edited as text: BankID 2 becomes 0 and tem=0 becomes tem=-1, then
        // carriage returns are removed so the text written back has plain line feeds.
        QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
        ini.replace(QStringLiteral("BankID=2"), QStringLiteral("BankID=0"));
        ini.replace(QStringLiteral("tem=0"), QStringLiteral("tem=-1"));
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.remove(u'\r'));
        // The settings in memory are set to the same values the file now holds.
        G().cfg.BankID = 0;
        G().cfg.Cpoint = true;
    }

    /// Converter bench 2, a bench row: the recording is the converter's readings through the
    /// calibration of wandlerbank(). The stand-in converter answers fixed voltages: channel 1
    /// 5.655 V, 0.808 V above t1 (-10 mbar) at 25 mbar per 1.616 V, is 2.5 mbar; channel 2
    /// 3.0545 V, half way from t3 (0 bar) to t4 (9.4 bar), 4.7 bar; channel 3 5.017 V, half way
    /// from t5 (0) to t6 (210), 105 bar.
    void bankMitZeile()
    {
        // Starts from wandlerbank, which leaves BankID 0 in the file, and turns it back to 2. As a
        // further example on channel 2, (3.0545 - 0.088) / (6.021 - 0.088) = 2.9665 / 5.933 = 0.5
        // of 9.4 bar gives 4.7 bar.
        wandlerbank();
        QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
        ini.replace(QStringLiteral("BankID=0"), QStringLiteral("BankID=2"));
        home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini.remove(u'\r'));
        G().cfg.BankID = 2;
        // INSERT OR IGNORE because RecordedConverterSweep calls this once per case, and a second
        // plain insert of bench 2 would fail on the duplicate.
        sql(QStringLiteral("INSERT OR IGNORE INTO Baenke (bankid, bankbez) VALUES (2, 'Werkbank')"));
        // One voltage per channel, channels 1 to 3 in order.
        spannung = {5.655, 3.0545, 5.017};
    }

    /// The card of the regulator in the simulated reader.
    void karteEinlegen()
    {
        // Each card access gets a simulated reader over the karten folder with the current clock;
        // the lambda reads karten when it is called.
        Chipkarte::Fabrik_setzen([this] { return std::make_unique<SimulatedKartenleser>(karten, Clock::current()); });
        G().cfg.Chipkarte_aktiv = true;
        // Only OEM, card holder name and chip number are filled, so the measurement fields start
        // blank; RecordedSweepWithoutABenchIsRefused relies on Atemmin staying blank.
        Chipkartensatz s;
        s.setText(F::OEM, QStringLiteral("TW"));
        s.setText(F::NameCC, QStringLiteral("Feuerwehr Nord"));
        s.setText(F::Chipnummer, QStringLiteral("1234"));
        QFile kf(karten + QStringLiteral("/k.bin"));
        ASSERT_TRUE(kf.open(QIODevice::WriteOnly));
        // The record is padded with zero bytes, or cut, to exactly the reader's size, because
        // leftJustified is called with truncation on.
        kf.write(s.zumSchreiben().leftJustified(SimulatedKartenleser::kGroesse, '\0', true));
    }

    void reglerWaehlen(Messfenster& w)
    {
        // The device ID, chip ID and serial number match the row inserted in SetUp; the remark
        // comes back as Bemerkungen=as found.
        w.reglerSetzen(QStringLiteral("123456000002"));
        w.txtRegChipkarte->setText(QStringLiteral("TW1234"));
        w.txtRegSerienNr->setText(QStringLiteral("SN-2"));
        w.txtBemerkungen->setPlainText(QStringLiteral("as found"));
    }

    /// Ordinary window 1 after one recorded sweep on converter bench 2; psi3: the third sensor's
    /// unit is psi.
    QPointer<Messfenster> gewoehnlichAufgenommen(bool psi, bool psi3 = false)
    {
        bankMitZeile();
        // For psi3 both the "~" suffix of the name and the separate unit key are changed;
        // bankMitZeile has already removed carriage returns, so the text is written back as read.
        if (psi3) {
            QString ini = QString::fromLatin1(home.read(QStringLiteral("ZEMBRA.INI")));
            // The unit comes after "~" in the name.
            ini.replace(QStringLiteral("Sensor3bez=High Pressure~bar"), QStringLiteral("Sensor3bez=High Pressure~psi"));
            ini.replace(QStringLiteral("Sensor3Einheit=bar"), QStringLiteral("Sensor3Einheit=psi"));
            home.writeAnsi(QStringLiteral("ZEMBRA.INI"), ini);
        }
        // Set on every call, including to false, because the loop in RecordedConverterSweep reuses
        // the same main window from one case to the next.
        haupt->mnuOptionenPSI->setChecked(psi);
        // 0 opens an ordinary window; LongTermTestCurve sets -1 for a long-term one.
        G().fenster.Langzeitmodus = 0;
        Neue_Messung_starten(0, 0);
        QPointer<Messfenster> w = Messfenster_Nr(1);
        // A window that did not open comes back as a null pointer, which every caller asserts on.
        if (!w)
            return w;
        w->show();
        // The stepping clock is swapped in only around the pause click that ends the recording,
        // and both objects end when the function returns.
        SchrittUhr uhr(3);
        UhrTausch tausch(&uhr);
        QTest::mouseClick(w->pause, Qt::LeftButton);
        return w;
    }

    /// Saves the window as its Save button does, into the test's data folder.
    void speichern(Messfenster& w)
    {
        // The station number 000042 is what the expected MessID 42000001 and the file names
        // M42000001 and A42000001 begin with.
        G().cfg.Pufferverzeichnis = daten;
        G().ident.Stationsnummer = QStringLiteral("000042");
        int16_t fehler = 0;
        // The error code is not looked at; the tests judge the save by Messid and by the messages
        // shown.
        w.Speichern(QString(), fehler);
    }

    /// What a save stored, one line per item.
    QStringList gespeichert(const Messfenster& w)
    {
        QStringList z;
        // The row is found through the MessID the window holds after the save; with Messid 0 the
        // query finds no row, and no row lines are listed.
        const qint64 id = static_cast<qint64>(w.Messid);
        QSqlQuery q(DB_oeffnen(QStringLiteral("test")));
        q.prepare(QStringLiteral("select * from Messung where MessID = ?"));
        q.addBindValue(id);
        EXPECT_TRUE(q.exec());
        if (q.next()) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) {
                const QString n = r.fieldName(i);
                // The save's own time stamps depend on the clock and are left out.
                if (n == QLatin1String("updated_date") || n == QLatin1String("created_date"))
                    continue;
                if (n == QLatin1String("Datum")) {
                    // The recording's date to the minute, as the window shows it.
                    const auto& datum = w.messdatum();
                    EXPECT_TRUE(datum);
                    if (datum) {
                        EXPECT_EQ(q.value(i).toString(), datum->iso());
                        EXPECT_EQ(w.Label5->text(), Format(*datum, QStringLiteral("Short Date")) + u' '
                                                        + Format(*datum, QStringLiteral("hh:nn")));
                    }
                    continue;
                }
                // Every other column is listed in the table's own column order as name=value, so
                // the expected lists depend on that order.
                z << n + u'=' + q.value(i).toString();
            }
        }
        // entryList sorts by name, so A42000001.jpg comes before M42000001.jpg and the lines come
        // out in a fixed order.
        for (const QString& name : QDir(daten + QStringLiteral("/Messungen")).entryList(QDir::Files)) {
            QFile f(daten + QStringLiteral("/Messungen/") + name);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            QByteArray b = f.readAll();
            const auto kopf = Bufferdatei::Dateikopf_lesen(
                std::span(reinterpret_cast<const uint8_t*>(b.constData()), static_cast<size_t>(b.size())));
            // Only .BFS files whose header reads are patched: for each channel k from 1 on, the
            // four date bytes 11 past the channel header start are zeroed before hashing, so the
            // clock does not change the fingerprint.
            if (kopf && name.endsWith(QLatin1String(".BFS")))
                for (int k = 1; k <= kopf->kanaele; ++k) {
                    const int64_t o = Bufferdatei::Kanalkopf_offset(k, kopf->Punktzahl) + 11;
                    // The bounds check keeps a short or damaged file from being written past its
                    // end; such a file is hashed unpatched.
                    if (o + 4 <= b.size())
                        b.replace(static_cast<int>(o), 4, QByteArray(4, '\0'));
                }
            z << name + u'=' + QString::number(b.size()) + u' ' + md5(b);
        }
        for (const QString& name : QDir(daten + QStringLiteral("/Messbilder")).entryList(QDir::Files)) {
            QFile f(daten + QStringLiteral("/Messbilder/") + name);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray b = f.readAll();
            // The picture is decoded only to report its width and height; a file that does not
            // decode reports 0x0, and the hash still covers the raw bytes.
            const QImage bild = QImage::fromData(b, "JPG");
            z << name + u'=' + QStringLiteral("%1x%2 ").arg(bild.width()).arg(bild.height()) + md5(b);
        }
        QFile kf(karten + QStringLiteral("/k.bin"));
        // Card lines appear only while the card is active and k.bin opens, which is why the
        // refused test filters them out and tests without karteEinlegen have none.
        if (G().cfg.Chipkarte_aktiv && kf.open(QIODevice::ReadOnly)) {
            const Chipkartensatz s = Chipkartensatz::ausBytes(kf.read(Chipkartensatz::kLaenge));
            // Each line is named by the field's number, so card6 to card12, card18 and card19 in
            // the expected lists stand for these fields in this order; the raw text keeps its
            // padding, e.g. "2,5   " filling six places.
            for (F f : {F::Atemmin, F::Atemmax, F::Mittelmin, F::Mittelmax, F::Flasche, F::Arbeit, F::Cpoint,
                        F::Sensor3Einheit, F::Sensor3bez})
                z << QStringLiteral("card%1=").arg(static_cast<int>(f)) + QString::fromLatin1(s.roh(f));
        }
        // Box 1 holds the save's time and is left out; the other boxes follow in key order.
        for (auto it = lauf.boxen.cbegin(); it != lauf.boxen.cend(); ++it)
            if (it.key() != 1)
                z << QStringLiteral("box%1=").arg(it.key()) + it.value();
        if (!lauf.bez.isEmpty())
            z << QStringLiteral("sensor3=") + lauf.bez + u'|' + lauf.einheit;
        return z;
    }

    void vergleichen(const QStringList& ist, const QStringList& soll)
    {
        // The lists are compared as one joined text, so a failure prints both lists whole.
        EXPECT_EQ(ist.join(u'\n').toStdString(), soll.join(u'\n').toStdString());
    }

    QString daten, karten;
    Messschrittlauf lauf;
};

// What an ordinary sweep on converter bench 2, recorded in metric units, stores: the flat
// pressures of the stand-in's voltages (see bankMitZeile), in the row and on the card; a flat
// sweep has no cracking point and no breathing cycle, so no breathing work.
QStringList gewoehnlichMetrisch()
{
    // The card holds the same values with a decimal comma, each padded to its field width, e.g.
    // Flaschendruck 105 as "105   ".
    return {
        QStringLiteral("MessID=42000001"),
        QStringLiteral("GeraeteID=123456000002"),
        QStringLiteral("LzMessung=0"),
        QStringLiteral("typid_SNr1=2400"),
        QStringLiteral("SNr1=tester"),
        QStringLiteral("Atemweg_min=2.5"),
        QStringLiteral("Atemweg_max=2.5"),
        QStringLiteral("Mitteldruck_min=4.7"),
        QStringLiteral("Mitteldruck_max=4.7"),
        QStringLiteral("Flaschendruck=105"),
        QStringLiteral("cpoint=0"),
        QStringLiteral("Atemarbeit="),
        QStringLiteral("AtemarbeitEin="),
        QStringLiteral("AtemarbeitAus="),
        QStringLiteral("Bemerkungen=as found"),
        QStringLiteral("Sensor3bez=High Pressure"),
        QStringLiteral("Sensor3Einheit=bar"),
        QStringLiteral("M42000001.BFS=72290 8b600d2d1f975712aad19f967f04c38e"),
        QStringLiteral("A42000001.jpg=1102x239 4744dbe4268503daa25b282b57c239cd"),
        QStringLiteral("M42000001.jpg=399x263 451828e0dc9eb6139d7e100307c473eb"),
        QStringLiteral("card6=2,5   "),
        QStringLiteral("card7=2,5   "),
        QStringLiteral("card8=4,7   "),
        QStringLiteral("card9=4,7   "),
        QStringLiteral("card10=105   "),
        QStringLiteral("card11=      "),
        QStringLiteral("card12=0     "),
        QStringLiteral("card18=bar "),
        QStringLiteral("card19=High Pressure")};
}

// What the same sweep stores with the display in psi: the same values, the pictures drawn on the
// psi scales.
QStringList gewoehnlichPsi()
{
    // Only the two pictures change with the psi display; the row and card keep the bar values, as
    // gewoehnlichMetrisch lists them.
    QStringList l = gewoehnlichMetrisch();
    for (QString& z : l) {
        if (z.startsWith(QLatin1String("A42000001.jpg=")))
            z = QStringLiteral("A42000001.jpg=1102x239 b560ffdfea4bdc4f5db76bae9dc8381c");
        else if (z.startsWith(QLatin1String("M42000001.jpg=")))
            z = QStringLiteral("M42000001.jpg=399x263 39642167fa609695aec233b1f3e78104");
    }
    return l;
}

TEST_F(GespeicherteMessung, RecordedConverterSweep)
{
    struct Fall
    {
        const char* name;
        bool psi;
        bool psi3; // the third sensor in psi too
        QStringList soll;
    };
    // Each case runs on the same fixture and expects MessID 42000001, so the end of the loop
    // clears rows, files and windows before the next.
    const Fall faelle[] = {
        {"metric", false, false, gewoehnlichMetrisch()},
        {"psi", true, false, gewoehnlichPsi()},
        // The third sensor shows 105 bar as 105 * 14.5038 = 1522.899, "1,522.9": such a caption
        // was stored as 0. The row and the card hold 1522.9 / 14.5038 = 105.0, the unit as shown.
        {"psi, third sensor in psi", true, true,
         gewoehnlichPsi().replaceInStrings(QStringLiteral("Sensor3Einheit=bar"), QStringLiteral("Sensor3Einheit=psi"))},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The card file is written again in each case, so each starts with blank measurement
        // fields.
        karteEinlegen();
        QPointer<Messfenster> w = gewoehnlichAufgenommen(f.psi, f.psi3);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->propZustand, Zustand_Gemessen);
        reglerWaehlen(*w);
        // The analysis gives the work and leaves the loop picture.
        QTest::mouseClick(qobject_cast<Messung*>(w.data())->Command1, Qt::LeftButton);
        Dialoge::leeren();
        speichern(*w);
        // A Messid above zero means the save went through; if not, the messages shown are printed.
        ASSERT_GT(w->Messid, 0) << meldungen().join(u'|').toStdString();
        vergleichen(gespeichert(*w), f.soll);
        // The buffer file holds the flat sweep on the 1-ms grid, in base units.
        QFile bfs(daten + QStringLiteral("/Messungen/M42000001.BFS"));
        ASSERT_TRUE(bfs.open(QIODevice::ReadOnly));
        const QByteArray b = bfs.readAll();
        // The buffer file is read back through the same reader so the stored values can be checked
        // apart from its fingerprint.
        const auto gelesen = Bufferdatei::lesen(std::span(reinterpret_cast<const uint8_t*>(b.constData()), b.size()));
        ASSERT_TRUE(gelesen.inhalt);
        ASSERT_GE(gelesen.inhalt->kanaele.size(), 3u);
        // Channel 1's time step of 0.001 s is the 1-ms grid.
        EXPECT_FLOAT_EQ(gelesen.inhalt->kanaele[0].kopf.xSchritt, 0.001f);
        const std::array<float, 3> flach{2.5f, 4.7f, 105.f};
        for (size_t k = 0; k < 3; ++k) {
            const Bufferdatei::Kanal& kanal = gelesen.inhalt->kanaele[k];
            const float schritt = Bufferdatei::Schritt_lesen(kanal.kopf);
            // For each of the three channels, samples up to half of the proben count are turned
            // back into values with the channel's minimum and step, and each must be within 0.001
            // of the flat pressure.
            for (size_t i = 0; i < kanal.proben.size() / 2; ++i)
                ASSERT_NEAR(Bufferdatei::Wert(kanal.kopf.Wertminimum, schritt, Bufferdatei::Rohwert(kanal, i)), flach[k],
                            1e-3)
                    << "channel " << k + 1 << " sample " << i;
        }
        // The analysis windows opened by Command1 and the window's picture under Messbild_Pfad are
        // removed so no earlier case's window or picture is left for the next.
        for (auto& a : G().fenster.AnalyseFenster)
            delete a.data();
        QFile::remove(Messbild_Pfad(Messbild_Name(G().benutzer.BenutzerID, 1)) + QStringLiteral(".jpg"));
        delete w.data();
        // The row is deleted and the data folder emptied so that the next case again gets MessID
        // 42000001 and lists only its own files.
        sql(QStringLiteral("DELETE FROM Messung"));
        QDir(daten).removeRecursively();
        QDir().mkpath(daten);
    }
}

// Without a bench (BankID 0) the recording is the demonstration curve: Save refuses it with that
// reason and stores nothing, neither row, files nor card.
TEST_F(GespeicherteMessung, RecordedSweepWithoutABenchIsRefused)
{
    karteEinlegen();
    // wandlerbank alone leaves BankID 0, so the recording made by the pause click is the
    // demonstration curve.
    wandlerbank();
    G().fenster.Langzeitmodus = 0;
    Neue_Messung_starten(0, 0);
    QPointer<Messfenster> w = Messfenster_Nr(1);
    ASSERT_TRUE(w);
    w->show();
    {
        SchrittUhr uhr(3);
        UhrTausch tausch(&uhr);
        QTest::mouseClick(w->pause, Qt::LeftButton);
    }
    ASSERT_EQ(w->propZustand, Zustand_Gemessen);
    reglerWaehlen(*w);
    Dialoge::leeren();
    speichern(*w);
    // Messid stays 0: no row was written.
    EXPECT_EQ(w->Messid, 0);
    // Exactly one message is shown, and it is the demonstration refusal text.
    EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Mess_Demo_nicht_speichern"))});
    QStringList gespeichertOhneKarte;
    // Card lines are dropped because the card file still exists; whether the card was written is
    // checked below on its own field.
    for (const QString& z : gespeichert(*w))
        if (!z.startsWith(QLatin1String("card")))
            gespeichertOhneKarte << z;
    EXPECT_TRUE(gespeichertOhneKarte.isEmpty()) << gespeichertOhneKarte.join(u'|').toStdString();
    // A card file that does not open gives an empty record.
    Chipkartensatz s = Chipkartensatz::ausBytes([this] {
        QFile kf(karten + QStringLiteral("/k.bin"));
        return kf.open(QIODevice::ReadOnly) ? kf.read(Chipkartensatz::kLaenge) : QByteArray();
    }());
    EXPECT_TRUE(s.roh(F::Atemmin).trimmed().isEmpty()) << "the card took the demonstration";
}

TEST_F(GespeicherteMessung, GeneratedTestCurve)
{
    // No bench row here either, but the generator's curve from Funktionsgen is saved, unlike a
    // recording.
    wandlerbank();
    karteEinlegen();
    Neue_Messung_starten(0, 0);
    QPointer<Messfenster> w = Messfenster_Nr(1);
    ASSERT_TRUE(w);
    w->show();
    w->Funktionsgen();
    ASSERT_EQ(w->propZustand, Zustand_Gemessen);
    reglerWaehlen(*w);
    speichern(*w);
    ASSERT_GT(w->Messid, 0) << meldungen().join(u'|').toStdString();
    // The work in the row is the sum of its two parts: 0.41 + (-0.02) = 0.39, stored on the card
    // as "0,39  ".
    vergleichen(gespeichert(*w), {
                QStringLiteral("MessID=42000001"),
                QStringLiteral("GeraeteID=123456000002"),
                QStringLiteral("LzMessung=0"),
                QStringLiteral("typid_SNr1=2400"),
                QStringLiteral("SNr1=tester"),
                QStringLiteral("Atemweg_min=-6"),
                QStringLiteral("Atemweg_max=6"),
                QStringLiteral("Mitteldruck_min=8"),
                QStringLiteral("Mitteldruck_max=8"),
                QStringLiteral("Flaschendruck=1"),
                QStringLiteral("cpoint=0"),
                QStringLiteral("Atemarbeit=0.39"),
                QStringLiteral("AtemarbeitEin=0.41"),
                QStringLiteral("AtemarbeitAus=-0.02"),
                QStringLiteral("Bemerkungen=as found"),
                QStringLiteral("Sensor3bez=High Pressure"),
                QStringLiteral("Sensor3Einheit=bar"),
                QStringLiteral("M42000001.BFS=72248 f68adc44e41b8612de40e8d3611408cc"),
                QStringLiteral("A42000001.jpg=1102x239 f60687a8549c6c00f8867a0a6111676f"),
                QStringLiteral("M42000001.jpg=399x263 ed4485c8628006d283e896cab70d7c5a"),
                QStringLiteral("card6=-6    "),
                QStringLiteral("card7=6     "),
                QStringLiteral("card8=8     "),
                QStringLiteral("card9=8     "),
                QStringLiteral("card10=1     "),
                QStringLiteral("card11=0,39  "),
                QStringLiteral("card12=0     "),
                QStringLiteral("card18=bar "),
                QStringLiteral("card19=High Pressure")});
}

TEST_F(GespeicherteMessung, ImportedBufferFile)
{
    wandlerbank();
    karteEinlegen();
    // The buffer folder is set before the window opens, since speichern sets it again only at save
    // time.
    G().cfg.Pufferverzeichnis = daten;
    ASSERT_TRUE(Messfenster_oeffnen());
    // The new window is the last one opened, so it is found by the current window count.
    QPointer<Messfenster> w = Messfenster_Nr(G().fenster.MessFensterAnzahl);
    ASSERT_TRUE(w);
    double typ = 0;
    // The limit lines and mess_init are set up before the file is loaded into the window.
    w->Grenzlinien_setzen(typ);
    w->mess_init();
    int16_t fehler = 0;
    QString datei = QStringLiteral(ZEMBRA_FIXTURES "/archive/vier_kanaele_vol.BFS");
    // The fixture file is loaded; a nonzero error code stops the test.
    Bufferdatei_oeffnen(*w, 0, datei, fehler);
    ASSERT_EQ(fehler, 0);
    // Import is set to -1 after loading and before the save.
    w->Import = -1;
    reglerWaehlen(*w);
    speichern(*w);
    ASSERT_GT(w->Messid, 0) << meldungen().join(u'|').toStdString();
    // The third sensor's name comes from the imported file, and card19 pads "Hochdruck" with four
    // spaces to the same thirteen places "High Pressure" fills; no M picture and no work are
    // stored.
    vergleichen(gespeichert(*w), {
                QStringLiteral("MessID=42000001"),
                QStringLiteral("GeraeteID=123456000002"),
                QStringLiteral("LzMessung=0"),
                QStringLiteral("typid_SNr1=2400"),
                QStringLiteral("SNr1=tester"),
                QStringLiteral("Atemweg_min=-8"),
                QStringLiteral("Atemweg_max=7.2"),
                QStringLiteral("Mitteldruck_min=8"),
                QStringLiteral("Mitteldruck_max=11.8"),
                QStringLiteral("Flaschendruck=147.5"),
                QStringLiteral("cpoint=0"),
                QStringLiteral("Atemarbeit="),
                QStringLiteral("AtemarbeitEin="),
                QStringLiteral("AtemarbeitAus="),
                QStringLiteral("Bemerkungen=as found"),
                QStringLiteral("Sensor3bez=Hochdruck"),
                QStringLiteral("Sensor3Einheit=bar"),
                QStringLiteral("M42000001.BFS=422 10670eee20b31677e399a369a684d6c5"),
                QStringLiteral("A42000001.jpg=1102x239 007ea6182e1d2765fb51d36fd187949d"),
                QStringLiteral("card6=-8    "),
                QStringLiteral("card7=7,2   "),
                QStringLiteral("card8=8     "),
                QStringLiteral("card9=11,8  "),
                QStringLiteral("card10=147,5 "),
                QStringLiteral("card11=      "),
                QStringLiteral("card12=0     "),
                QStringLiteral("card18=bar "),
                QStringLiteral("card19=Hochdruck    ")});
}

TEST_F(GespeicherteMessung, CrackingPointEvaluatedAgain)
{
    wandlerbank();
    ASSERT_TRUE(Messfenster_oeffnen());
    QPointer<Messfenster> w = Messfenster_Nr(G().fenster.MessFensterAnzahl);
    ASSERT_TRUE(w);
    // A synthetic sweep from four depths is built and handed to the window by hand instead of
    // being recorded.
    SynthetischerSweep::Form form;
    form.tiefen = {2.5f, 3.25f, 4.0f, 4.75f};
    const SynthetischerSweep::Sweep s = SynthetischerSweep::erzeugen(form);
    // Length and interval are set before the limit lines and mess_init; the buffer and its end
    // time t_max come after, then state 2 before the display.
    w->imax = s.t_max;
    w->iv = s.t_max;
    w->tiv = form.tiv;
    double typ = 0;
    w->Grenzlinien_setzen(typ);
    w->mess_init();
    w->Messpuffer_uebernehmen(s.p);
    w->t_max = s.t_max;
    w->Zustand(2);
    w->Import = -1;
    // A fixed recording date keeps the row's Datum from depending on the clock.
    w->messdatumSetzen(Wandzeit{QDate(2026, 3, 4), QTime(9, 30)});
    // Showing the measurement from the buffer evaluates the cracking point again; the cp caption
    // must not be empty afterwards.
    w->Messung_anzeigen_aus_buffer();
    ASSERT_FALSE(w->cp->text().isEmpty());
    reglerWaehlen(*w);
    speichern(*w);
    ASSERT_GT(w->Messid, 0) << meldungen().join(u'|').toStdString();
    // The row stores the cracking point as cpoint=-4 while the pressures stay 0; no card is
    // inserted here, so no card lines follow.
    vergleichen(gespeichert(*w), {
                QStringLiteral("MessID=42000001"),
                QStringLiteral("GeraeteID=123456000002"),
                QStringLiteral("LzMessung=0"),
                QStringLiteral("typid_SNr1=2400"),
                QStringLiteral("SNr1=tester"),
                QStringLiteral("Atemweg_min=0"),
                QStringLiteral("Atemweg_max=0"),
                QStringLiteral("Mitteldruck_min=0"),
                QStringLiteral("Mitteldruck_max=0"),
                QStringLiteral("Flaschendruck=0"),
                QStringLiteral("cpoint=-4"),
                QStringLiteral("Atemarbeit="),
                QStringLiteral("AtemarbeitEin="),
                QStringLiteral("AtemarbeitAus="),
                QStringLiteral("Bemerkungen=as found"),
                QStringLiteral("Sensor3bez=High Pressure"),
                QStringLiteral("Sensor3Einheit=bar"),
                QStringLiteral("M42000001.BFS=57902 f8f87ec4f2bad3920ab0acb0315d7475"),
                QStringLiteral("A42000001.jpg=1102x239 81105b5469d2350cd330d9900f3b6b12")});
}

TEST_F(GespeicherteMessung, LongTermTestCurve)
{
    // The extra [LzMessung] section sets iv, tiv and sr for the long-term window; the row then
    // shows typid_SNr1=3000, the tiv given here, where ordinary windows show 2400.
    wandlerbank(QStringLiteral("[LzMessung]\niv=60000\ntiv=3000\nsr=10\n"));
    karteEinlegen();
    G().fenster.Langzeitmodus = -1;
    Neue_Messung_starten(0, 0);
    // The second argument asks for the long-term window number 1.
    QPointer<Messfenster> w = Messfenster_Nr(1, true);
    ASSERT_TRUE(w);
    w->Funktionsgen();
    ASSERT_EQ(w->propZustand, Zustand_Gemessen);
    // The long-term window number is set before the save, which stores the row with LzMessung=1.
    G().fenster.LzMessFensterNr = 1;
    reglerWaehlen(*w);
    speichern(*w);
    ASSERT_GT(w->Messid, 0) << meldungen().join(u'|').toStdString();
    // As with the generated curve, the work is the sum of its parts: 0.01 + (-0.04) = -0.03, on
    // the card as "-0,03 ".
    vergleichen(gespeichert(*w), {
                QStringLiteral("MessID=42000001"),
                QStringLiteral("GeraeteID=123456000002"),
                QStringLiteral("LzMessung=1"),
                QStringLiteral("typid_SNr1=3000"),
                QStringLiteral("SNr1=tester"),
                QStringLiteral("Atemweg_min=-6"),
                QStringLiteral("Atemweg_max=6"),
                QStringLiteral("Mitteldruck_min=8"),
                QStringLiteral("Mitteldruck_max=8"),
                QStringLiteral("Flaschendruck=1"),
                QStringLiteral("cpoint=0"),
                QStringLiteral("Atemarbeit=-0.03"),
                QStringLiteral("AtemarbeitEin=0.01"),
                QStringLiteral("AtemarbeitAus=-0.04"),
                QStringLiteral("Bemerkungen=as found"),
                QStringLiteral("Sensor3bez=High Pressure"),
                QStringLiteral("Sensor3Einheit=bar"),
                QStringLiteral("M42000001.BFS=36302 9a2a059573c1805aaa17606ae5548674"),
                QStringLiteral("A42000001.jpg=423x143 7e4856b9c9b04929c686553743f2ae03"),
                QStringLiteral("M42000001.jpg=399x263 351adb6ef1204ea28c5ce91ccb27ea5a"),
                QStringLiteral("card6=-6    "),
                QStringLiteral("card7=6     "),
                QStringLiteral("card8=8     "),
                QStringLiteral("card9=8     "),
                QStringLiteral("card10=1     "),
                QStringLiteral("card11=-0,03 "),
                QStringLiteral("card12=0     "),
                QStringLiteral("card18=bar "),
                QStringLiteral("card19=High Pressure")});
}

TEST_F(GespeicherteMessung, InspectionMeasurementStep)
{
    // The test's step is registered as the running inspection, so the save hands its results to
    // lauf; TearDown unhooks it.
    Pruefung::fPruefung_setzen(&lauf);
    karteEinlegen();
    QPointer<Messfenster> w = gewoehnlichAufgenommen(false);
    ASSERT_TRUE(w);
    // A measurement step runs; the user calls the recording OK.
    G().ablauf.PruefStatus = 1;
    reglerWaehlen(*w);
    // The next question gets Yes, which the step records as OK in its R1 column.
    Dialoge::naechsteAntwort(Dialoge::Antwort::Yes);
    speichern(*w);
    ASSERT_GT(w->Messid, 0) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(lauf.spalten.value(Pruefung::kR1), QStringLiteral("OK"));
    // The step's Messid column holds the same number as the saved row.
    EXPECT_EQ(lauf.spalten.value(Pruefung::kMessid), QString::number(static_cast<qint64>(w->Messid)));
    // One save moves the step on exactly one row.
    EXPECT_EQ(lauf.weiter, 1);
    // The step's boxes and sensor come after what every save stores.
    vergleichen(gespeichert(*w), gewoehnlichMetrisch() + QStringList{
                QStringLiteral("box2=2.5"),
                QStringLiteral("box3=2.5"),
                QStringLiteral("box4=4.7"),
                QStringLiteral("box5=4.7"),
                QStringLiteral("box6=105.0"),
                QStringLiteral("box7=0"),
                QStringLiteral("box8="),
                QStringLiteral("sensor3=High Pressure [bar]|bar")});
}

} // namespace
