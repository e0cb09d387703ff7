/*
 * Tests Bufferdatei_oeffnen and the commands built on it, which read buffer files into a
 * stored-measurement window. Three roads are covered: a chosen or given file that goes through the
 * channel picker, a path passed directly with no picker, and a stored measurement loaded by its
 * id. The tests check channel mapping, unit conversion, the reasons for refused files, silent
 * cancels, long files and the cracking point. The fixture gives rights 3 and 6 and German, and
 * binds the archive commands to the main window. One timer answers each picker from a queue. Files
 * are either copied from fixtures or written with Bufferdatei::schreiben.
 */
#include "archive/Archivbefehle.h"
#include "archive/Bufferoeffnen.h"

#include "archive/BI.h"
#include "archive/Pufferlesen.h"
#include "core/Bufferdatei.h"
#include "core/Format.h"
#include "core/Sprache.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/messfenster_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

// A four-channel file whose fourth channel is the volume.
const char* kVierKanaele = "vier_kanaele_vol.BFS";

// If the file will not open, the failure is recorded under its name and an empty array is
// returned.
QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(ZEMBRA_FIXTURES "/archive/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

void ablegen(const QString& pfad, const QByteArray& daten)
{
    // A fresh home lacks the folder for the file, such as the maker folder, so the folder is
    // created first.
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(daten);
}

/// Value of sample i (1-based) of channel k (1-based) of the four-channel fixture.
float fixturwert(int k, int i)
{
    // Channel k runs from lo to hi in steps of (hi − lo) / 65536, and sample i sits 3277·(i − 1)
    // steps up. For example, channel 1, sample 20: −8 + 62263 · 16 / 65536 ≈ 7.2.
    const float lo[] = {-8, 8, 100, 0};
    const float hi[] = {8, 12, 200, 2};
    const float schritt = (hi[k - 1] - lo[k - 1]) / 65536.0f;
    return lo[k - 1] + static_cast<float>((i - 1) * 3277) * schritt;
}

} // namespace

class Bufferoeffnen : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        Archiv_anbinden(*haupt);
        G().benutzer.Rechte = QStringLiteral("#3#6#");
        G().mess.GWL = 0;
        // The language code has three characters, with a trailing space.
        G().cfg.Sprache = QStringLiteral("DE ");
    }

    void TearDown() override
    {
        // The picker timer has no parent, so it is deleted here, before the base teardown.
        delete m_picker;
        MessfensterTest::TearDown();
    }

    /// Answers the next channel picker that shows; counts every picker shown.
    void imPicker(std::function<void(BI&)> antwort)
    {
        // Answers are used in the order the pickers appear. The first call alone creates the
        // timer.
        m_antworten.push_back(std::move(antwort));
        if (m_picker)
            return;
        m_picker = new QTimer;
        m_picker->setInterval(5);
        QObject::connect(m_picker, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* bi = qobject_cast<BI*>(w);
                // The mark stops a picker that is still visible while its answer runs from being
                // answered again.
                if (!bi || !bi->isVisible() || bi->property("beantwortet").toBool())
                    continue;
                bi->setProperty("beantwortet", true);
                ++gezeigtePicker;
                // An empty queue or an empty answer rejects the picker, like Cancel. An empty
                // answer is used up, while an empty queue rejects every later picker too.
                if (m_antworten.empty() || !m_antworten.front()) {
                    if (!m_antworten.empty())
                        m_antworten.pop_front();
                    bi->reject();
                } else {
                    auto a = std::move(m_antworten.front());
                    m_antworten.pop_front();
                    // The answer runs inside the picker's modal loop.
                    a(*bi);
                }
            }
        });
        m_picker->start();
    }

    static void klicken(BI& bi, int eintrag)
    {
        QListWidget* l = bi.List1;
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(eintrag)).center());
    }

    static void lesen(BI& bi) { QTest::mouseClick(bi.Command1, Qt::LeftButton); }

    /// A new stored-measurement window as the import prepares it.
    QPointer<Messung> neuesFenster()
    {
        // The window is found by number, as the one counted last.
        EXPECT_TRUE(Messfenster_oeffnen());
        QPointer<Messung> w = qobject_cast<Messung*>(Messfenster_Nr(G().fenster.MessFensterAnzahl));
        EXPECT_TRUE(w);
        double typ = 0;
        w->Grenzlinien_setzen(typ);
        w->mess_init();
        // A QPointer, so tests can see the window deleted after a refusal.
        return w;
    }

    QString log() const { return QString::fromUtf8(home.read(QStringLiteral("Zembra.Log"))); }

    int gezeigtePicker = 0;

private:
    QTimer* m_picker = nullptr;
    std::deque<std::function<void(BI&)>> m_antworten;
};

TEST_F(Bufferoeffnen, FileImportReadsTheChosenChannelsOfAHandBuiltFile)
{
    // The folder name becomes the maker field and the file's base name becomes the serial number.
    const QString pfad = G().cfg.Pufferverzeichnis + QStringLiteral("/Tauchwerk/SN77.BFS");
    ablegen(pfad, fixture(kVierKanaele));
    Dialoge::naechsteDatei(pfad);
    // 3 off then 4 on leaves 1, 2 and 4.
    imPicker([](BI& bi) {
        klicken(bi, 2);
        klicken(bi, 3);
        lesen(bi);
    });
    haupt->Eintrag(QStringLiteral("mnuFileImport"))->trigger();

    // The imported window is number 2 here.
    QPointer<Messung> w = qobject_cast<Messung*>(Messfenster_Nr(2));
    ASSERT_TRUE(w);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(gezeigtePicker, 1);
    EXPECT_EQ(w->propZustand, 2);
    EXPECT_EQ(w->Import, -1);
    EXPECT_EQ(w->Importdatei, pfad);
    EXPECT_EQ(w->txtOEM->text(), QStringLiteral("Tauchwerk"));
    EXPECT_EQ(w->txtRegSerienNr->text(), QStringLiteral("SN77"));
    // Channel 4 reached by skipping goes into c and names the third sensor; vInfo stays.
    EXPECT_EQ(w->Frame3->title(), QStringLiteral("Vol."));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("ltr."));
    EXPECT_TRUE(w->vInfo.isEmpty());
    const Messpuffer& p = w->puffer();
    // Samples are numbered from 1 and ti holds the sample number. Channel 4 goes into c, and v
    // stays 0.
    for (int i : {1, 2, 20}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.ti[static_cast<size_t>(i)], i);
        EXPECT_FLOAT_EQ(p.a[static_cast<size_t>(i)], fixturwert(1, i));
        EXPECT_FLOAT_EQ(p.b[static_cast<size_t>(i)], fixturwert(2, i));
        EXPECT_FLOAT_EQ(p.c[static_cast<size_t>(i)], fixturwert(4, i));
        EXPECT_EQ(p.v[static_cast<size_t>(i)], 0.0f);
    }
    // The last of the fixture's samples is 20, and the largest value of channel 1 is its last one,
    // ≈ 7.2.
    EXPECT_EQ(w->t_max, 20);
    EXPECT_FLOAT_EQ(w->amax, fixturwert(1, 20));
    EXPECT_EQ(w->Atem->text(), Format(fixturwert(1, 1), QStringLiteral("#0.0")));
    EXPECT_EQ(w->AtO->text(), Format(fixturwert(1, 20), QStringLiteral("#0.0")));
    EXPECT_EQ(w->Miu->text(), Format(fixturwert(2, 1), QStringLiteral("#0.0")));
    // The fixture's values rise: each channel's extremes are its first and last sample, and the
    // pressures show them in their own labels.
    const struct
    {
        const char* kanal;
        float min, max;
        int quelle;
        const QLabel *unten, *oben;
    } extreme[] = {{"a", w->amin, w->amax, 1, w->ATU, w->AtO},
                   {"b", w->bmin, w->bmax, 2, w->Miu, w->Mio},
                   {"c", w->cmin, w->cmax, 4, nullptr, nullptr}};
    for (const auto& k : extreme) {
        SCOPED_TRACE(k.kanal);
        EXPECT_FLOAT_EQ(k.min, fixturwert(k.quelle, 1));
        EXPECT_FLOAT_EQ(k.max, fixturwert(k.quelle, 20));
        if (k.unten) {
            EXPECT_EQ(k.unten->text(), Format(k.min, QStringLiteral("#0.0")));
            EXPECT_EQ(k.oben->text(), Format(k.max, QStringLiteral("#0.0")));
        }
    }
    double summe = 0;
    // Temp shows the mean of the c channel: the fourth channel's samples sum to 190 · 6554 / 65536
    // ≈ 19.0, so the mean is ≈ 0.95.
    for (int i = 1; i <= 20; ++i)
        summe += fixturwert(4, i);
    EXPECT_EQ(w->Temp->text(), Format(summe / 20, QStringLiteral("##0.0")));
    // Label5 shows the file's date in short form followed by its hours and minutes.
    EXPECT_EQ(w->Label5->text(), Format(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 20)), QStringLiteral("Short Date"))
                                     + QStringLiteral(" 14:30"));
}

TEST_F(Bufferoeffnen, StoredMeasurementWrittenByTheProgramOpensThroughThePicker)
{
    const double id = 123456000042.0;
    // The measurement record must exist before Messung_laden can look up its file under
    // Messungen/M<id>.BFS.
    gespeicherteMessung(id);
    const int m = 600;
    std::vector<std::vector<float>> werte(4, std::vector<float>(m));
    for (int i = 0; i < m; ++i) {
        // Four channels: a sine of ±5, a slow rise from 9, a constant 210 and an alternating 0/1.
        werte[0][static_cast<size_t>(i)] = 5.0f * std::sin(static_cast<float>(i) / 100.0f);
        werte[1][static_cast<size_t>(i)] = 9.0f + static_cast<float>(i) / 1000.0f;
        werte[2][static_cast<size_t>(i)] = 210.0f;
        werte[3][static_cast<size_t>(i)] = static_cast<float>(i % 2);
    }
    const std::vector<Bufferdatei::Schreibkanal> kanaele{
        {QStringLiteral("Atemwegsdruck"), QStringLiteral("mbar"), werte[0]},
        {QStringLiteral("Mitteldruck"), QStringLiteral("bar"), werte[1]},
        {QStringLiteral("Hochdruck"), QStringLiteral("bar"), werte[2]},
        {QStringLiteral("CDPos."), QStringLiteral("bit"), werte[3]}};
    ablegen(G().cfg.Pufferverzeichnis + QStringLiteral("/Messungen/M123456000042.BFS"),
            Bufferdatei::schreiben(kanaele, m, 0.001f, Wandzeit{QDate(2026, 12, 1), QTime(8, 15)}));
    // Read keeps the picker's default choice of the first three channels, with the fourth in v.
    imPicker(lesen);
    Messung_laden(id);

    QPointer<Messung> w = qobject_cast<Messung*>(Messfenster_Nr(2));
    ASSERT_TRUE(w);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    EXPECT_EQ(w->propZustand, 3);
    EXPECT_EQ(w->Messid, id);
    EXPECT_EQ(w->imax, m);
    EXPECT_EQ(w->Frame3->title(), QStringLiteral("Hochdruck"));
    EXPECT_EQ(w->vInfo, QStringLiteral("CDPos."));
    const Messpuffer& p = w->puffer();
    // The sample numbered imax is dropped; the constant channel reads back as its constant.
    for (int i = 1; i < m; ++i) {
        const auto j = static_cast<size_t>(i);
        // Each tolerance is two 65535ths of the channel's span: 10 for the sine, about 0.6 for the
        // rise and 1 for the 0/1 channel.
        ASSERT_NEAR(p.a[j], werte[0][j - 1], 2 * 10.0 / 65535) << i;
        ASSERT_NEAR(p.b[j], werte[1][j - 1], 2 * 0.6 / 65535) << i;
        ASSERT_EQ(p.c[j], 210.0f) << i;
        ASSERT_NEAR(p.v[j], werte[3][j - 1], 2 * 1.0 / 65535) << i;
    }
    EXPECT_EQ(p.ti[static_cast<size_t>(m - 1)], m - 1);
    // Slot m stays 0 because that sample is dropped.
    EXPECT_EQ(p.a[static_cast<size_t>(m)], 0.0f);
    EXPECT_EQ(w->Temp->text(), Format(210.0, QStringLiteral("##0.0")));
    EXPECT_EQ(w->Label5->text(), Format(QDateTime(QDate(2026, 12, 1), QTime(8, 15)), QStringLiteral("Short Date"))
                                     + QStringLiteral(" 08:15"));
    const QString bild = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
    if (!bild.isEmpty()) {
        w->resize(900, 700);
        w->grab().save(QDir(bild).filePath(QStringLiteral("Messung_aus_Datei.png")));
    }
}

// Regression: a stored measurement reopened in psi multiplied its third channel only when the
// program's own third sensor was in psi: a channel stored in bar, listed by the picker as psi,
// showed "200.0 psi" for 200 bar. The picker's "psi" for a stored "bar" converts the value, its
// limit colour and chart 3's range; a channel stored in psi is shown as stored.
TEST_F(Bufferoeffnen, ThirdChannelIsConvertedExactlyWhenThePickerListsItsBarAsPsi)
{
    struct Fall
    {
        const char* name;
        const char* gespeichert; // the channel's unit in the file
        const char* programm;    // the program's own third-sensor unit meanwhile
        double gezeigt;          // the mean shown
    };
    // A channel stored in bar is converted whatever the program's own unit is, so 210 bar shows as
    // 210 · 14.5038. A channel stored in psi shows 210.
    const Fall faelle[] = {{"stored in bar", "bar", "bar", 210.0 * 14.5038f},
                           {"stored in bar, program in psi", "bar", "psi", 210.0 * 14.5038f},
                           {"stored in psi", "psi", "bar", 210.0},
                           {"stored in psi, program in psi", "psi", "psi", 210.0}};
    // The third sensor's limits, 150 .. 250 bar, hold 210 bar.
    G().cfg.Default_c_min = 150;
    G().cfg.Default_c_max = 250;
    G().mess.GWL = -1;
    haupt->mnuOptionenPSI->setChecked(true);
    double id = 123456000050.0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A new id for each case gives each case its own record and file name.
        id += 1;
        gespeicherteMessung(id);
        // The factor and the program's unit are set again before each load.
        G().cfg.Einheitenfaktor = 14.5038f;
        G().mess.Sensor3Einheit = QLatin1String(f.programm);
        const int m = 100;
        std::vector<std::vector<float>> werte(3, std::vector<float>(m));
        for (int i = 0; i < m; ++i) {
            werte[0][static_cast<size_t>(i)] = 1.0f;
            werte[1][static_cast<size_t>(i)] = 9.0f;
            werte[2][static_cast<size_t>(i)] = 210.0f;
        }
        const std::vector<Bufferdatei::Schreibkanal> kanaele{
            {QStringLiteral("Atemwegsdruck"), QStringLiteral("mbar"), werte[0]},
            {QStringLiteral("Mitteldruck"), QStringLiteral("bar"), werte[1]},
            {QStringLiteral("Hochdruck"), QLatin1String(f.gespeichert), werte[2]}};
        ablegen(G().cfg.Pufferverzeichnis + QStringLiteral("/Messungen/M%1.BFS").arg(static_cast<qint64>(id)),
                Bufferdatei::schreiben(kanaele, m, 0.001f, Wandzeit{QDate(2026, 12, 1), QTime(8, 15)}));
        imPicker(lesen);
        Messung_laden(id);

        QPointer<Messung> w = qobject_cast<Messung*>(Messfenster_Nr(G().fenster.MessFensterAnzahl));
        ASSERT_TRUE(w);
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
        EXPECT_EQ(w->Label2->text(), QStringLiteral("psi"));
        EXPECT_EQ(w->Temp->text(), Format(f.gezeigt, QStringLiteral("##0.0")));
        EXPECT_EQ(w->Temp->palette().color(QPalette::WindowText), QColor(0, 128, 0)) << "inside its limits";
        // The case's window is deleted so the next case finds its own window as the last one
        // counted.
        delete w.data();
    }
}

TEST_F(Bufferoeffnen, RefusedFilesAreReportedAndLoggedAndNothingReachesTheWindow)
{
    const QByteArray gut = fixture(kVierKanaele);
    // Copies the good file and overwrites 4 bytes at the offset with the given hex.
    const auto mit = [&](int offset, const char* hex) {
        QByteArray d = gut;
        d.replace(offset, 4, QByteArray::fromHex(hex));
        return d;
    };
    using F = Bufferdatei::Lesefehler;
    struct Fall
    {
        const char* name;
        QByteArray datei;
        F fehler;
    };
    // Each expected error holds the kind of refusal, the channel, and the values its text reports.
    const Fall faelle[] = {
        {"cut in the file header", gut.left(6), {F::KeinDateikopf, 0, 6, 10}},
        {"no channel", mit(4, "00000000"), {F::Kanalzahl, 0, 0, 0}},
        {"point count beyond 2^31 - 1", mit(6, "FFFFFFFF"), {F::Punktzahl, 0, 4294967295LL, 2147483647}},
        {"cut in the samples", gut.left(300), {F::ZuKurz, 0, 300, 558}},
        {"maximum of channel 3 not a number", mit(10 + 2 * 137 + 41, "7FC00000"), {F::Kanalkopf, 3, 0, 0}},
        // A step of 0 or below was taken on this road and put every sample at one time.
        {"step 0 in channel 1", mit(10 + 27, "00000000"), {F::Schritt, 1, 0, 0}},
        {"step below 0 in channel 2", mit(10 + 137 + 27, "BA83126F"), {F::Schritt, 2, 0, 0}},
    };
    int nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        const QString pfad = G().cfg.Pufferverzeichnis + QStringLiteral("/Fremd/F%1.BFS").arg(++nr);
        ablegen(pfad, f.datei);
        Dialoge::naechsteDatei(pfad);
        QPointer<Messung> w = neuesFenster();
        QString datei;
        int16_t Fehler = 0;
        // With Neu 0 and an empty name, the file dialog road is taken. It is answered by the
        // queued path, and the refusal comes as a message and a log line with the same reason.
        Bufferdatei_oeffnen(*w, 0, datei, Fehler);
        EXPECT_EQ(Fehler, -1);
        EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Messung_Msgbox")) + QStringLiteral("\n\n")
                                           + Lesefehler_text(f.fehler)});
        EXPECT_TRUE(log().contains(QStringLiteral("Fehler beim öffnen von Datei ") + pfad + QStringLiteral(": ")
                                   + Lesefehler_text(f.fehler)));
        // These files are refused by their headers, before any picker is shown.
        EXPECT_EQ(gezeigtePicker, 0);
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
    }
}

TEST_F(Bufferoeffnen, DirectRoadReadsWithoutPickerAndLeavesErrorsToTheImport)
{
    // Any picker shown here is a failure and is cancelled.
    imPicker([](BI& bi) {
        ADD_FAILURE() << "no picker on the direct road";
        bi.reject();
    });
    // A refused file: no message, the reason for the import, the window gone.
    {
        const QString pfad = G().cfg.Pufferverzeichnis + QStringLiteral("/Tauchwerk/kurz.BFS");
        ablegen(pfad, fixture(kVierKanaele).left(200));
        QPointer<Messung> w = neuesFenster();
        QString datei = pfad;
        QString grund;
        int16_t Fehler = 0;
        // Passing a reason string makes the refusal quiet: the reason comes back instead of a
        // message.
        Bufferdatei_oeffnen(*w, 0, datei, Fehler, &grund);
        EXPECT_EQ(Fehler, -1);
        EXPECT_EQ(grund, Lesefehler_text({Bufferdatei::Lesefehler::ZuKurz, 0, 200, 558}));
        EXPECT_TRUE(meldungen().isEmpty());
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
    }
    // A good one: channels 1 to 3, the volume into v, maker and serial number from the tree.
    const QString pfad = G().cfg.Pufferverzeichnis + QStringLiteral("/Tauchwerk/SN77.bfs");
    ablegen(pfad, fixture(kVierKanaele));
    QPointer<Messung> w = neuesFenster();
    QString datei = pfad;
    int16_t Fehler = 0;
    // A given path with Neu 0 reads directly, with no picker.
    Bufferdatei_oeffnen(*w, 0, datei, Fehler);
    ASSERT_TRUE(w);
    EXPECT_EQ(Fehler, 0);
    EXPECT_EQ(w->propZustand, 2);
    EXPECT_EQ(w->vInfo, QStringLiteral("Vol."));
    EXPECT_EQ(w->txtOEM->text(), QStringLiteral("Tauchwerk"));
    EXPECT_EQ(w->txtRegSerienNr->text(), QStringLiteral("SN77"));
    // Channel 3 fills c and channel 4 fills v.
    EXPECT_FLOAT_EQ(w->puffer().c[5], fixturwert(3, 5));
    EXPECT_FLOAT_EQ(w->puffer().v[5], fixturwert(4, 5));
    EXPECT_EQ(gezeigtePicker, 0);
}

TEST_F(Bufferoeffnen, FilesWithoutAMeasuredSampleAreRefusedOnEveryRoadWithTheirReason)
{
    // Such files filled the window with the extremes' start values (9999 and -9999), which
    // could then be saved as results; a stored one of 0 points was refused as a file that
    // "could not be found or read".
    const std::vector<float> werte(20, 1.5f);
    const std::vector<Bufferdatei::Schreibkanal> zwei{{QStringLiteral("Atem"), QStringLiteral("mbar"), werte},
                                                      {QStringLiteral("Mittel"), QStringLiteral("bar"), werte}};
    const QByteArray gut = Bufferdatei::schreiben(zwei, 20, 0.001f, Wandzeit{});
    QByteArray startDahinter = gut;
    startDahinter.replace(10 + 19, 4, QByteArray::fromHex("00000064")); // channel 1 starts at sample 100
    // A scaling from -3e38 to 3e38: the step overflows single precision, every sample is no number.
    QByteArray platzhalter = gut;
    platzhalter.replace(10 + 37, 8, QByteArray::fromHex("FF61B1E6" "7F61B1E6"));
    const std::vector<Bufferdatei::Schreibkanal> leer{{QStringLiteral("Atem"), QStringLiteral("mbar"), {}},
                                                      {QStringLiteral("Mittel"), QStringLiteral("bar"), {}}};
    struct Fall
    {
        const char* name;
        QByteArray datei;
        QString grund;
        bool kopf; // refused by its headers: the stored road opens no window and no picker
    };
    const Fall faelle[] = {
        {"start index past the points", startDahinter,
         Sprachtext(QStringLiteral("Bfs_Fehler_KeineProben")).arg(1).arg(QStringLiteral("Atem")), false},
        {"a scaling that gives no numbers", platzhalter,
         Sprachtext(QStringLiteral("Bfs_Fehler_Skalierung"))
             .arg(1)
             .arg(QStringLiteral("Atem"))
             .arg(QString::number(-3e38f, 'g', 7))
             .arg(QString::number(3e38f, 'g', 7)),
         false},
        {"a valid header and 0 points", Bufferdatei::schreiben(leer, 0, 0.001f, Wandzeit{}),
         Lesefehler_text({Bufferdatei::Lesefehler::KeineProben, 0, 0, 0}), true},
    };
    int nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_FALSE(f.grund.isEmpty());
        const QString pfad = G().cfg.Pufferverzeichnis + QStringLiteral("/Tauchwerk/L%1.BFS").arg(++nr);
        ablegen(pfad, f.datei);
        // The bulk import's direct road: the reason for the import, no message.
        {
            Dialoge::leeren();
            QPointer<Messung> w = neuesFenster();
            QString datei = pfad;
            QString text;
            int16_t Fehler = 0;
            // The reason must be the file's own text for that case.
            Bufferdatei_oeffnen(*w, 0, datei, Fehler, &text);
            EXPECT_EQ(Fehler, -1);
            EXPECT_EQ(text, f.grund);
            EXPECT_TRUE(meldungen().isEmpty());
            ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
        }
        // File › Import: the message with the reason, as for the other refusals.
        {
            Dialoge::leeren();
            Dialoge::naechsteDatei(pfad);
            imPicker(lesen);
            QPointer<Messung> w = neuesFenster();
            QString datei;
            int16_t Fehler = 0;
            // The queued file answers the dialog, and the picker, if shown, is answered with Read.
            Bufferdatei_oeffnen(*w, 0, datei, Fehler);
            EXPECT_EQ(Fehler, -1);
            EXPECT_EQ(meldungen(), QStringList{Sprachtext(QStringLiteral("Messung_Msgbox")) + QStringLiteral("\n\n") + f.grund});
            ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
        }
        // A stored measurement: its own reason, never "could not be found or read" alone.
        {
            Dialoge::leeren();
            gezeigtePicker = 0;
            const double id = 123456000100.0 + nr;
            gespeicherteMessung(id);
            ablegen(G().cfg.Pufferverzeichnis + QStringLiteral("/Messungen/M%1.BFS").arg(static_cast<qint64>(id)), f.datei);
            // A file refused by its headers shows no picker, so no answer is queued for it.
            if (!f.kopf)
                imPicker(lesen);
            Messung_laden(id);
            ASSERT_EQ(meldungen().size(), 1);
            EXPECT_TRUE(meldungen().front().contains(f.grund)) << meldungen().front().toStdString();
            if (f.kopf) {
                EXPECT_EQ(meldungen().front(), Sprachtext(QStringLiteral("Mess_Fehlermeldung")) + u' ' + f.grund);
                EXPECT_EQ(gezeigtePicker, 0);
            }
            // No window is left with the file.
            ASSERT_TRUE(waitUntil([&] {
                for (QWidget* x : QApplication::allWidgets())
                    if (qobject_cast<Messung*>(x))
                        return false;
                return true;
            }));
        }
    }
}

TEST_F(Bufferoeffnen, CancelsAndOtherNamesEndSilently)
{
    const QString gutPfad = G().cfg.Pufferverzeichnis + QStringLiteral("/Tauchwerk/SN77.BFS");
    ablegen(gutPfad, fixture(kVierKanaele));
    struct Fall
    {
        const char* name;
        int16_t Neu;
        QString datei;
        QStringList dateiwahl; // answers of the file dialog, in order
        int picker;            // pickers shown (each cancelled)
        int dateidialoge;
        QStringList meldungen;
    };
    const Fall faelle[] = {
        {"file dialog cancelled", 0, {}, {}, 0, 1, {}},
        {"picker cancelled shows the file dialog again", 0, {}, {gutPfad}, 1, 2, {}},
        {"picker cancelled on the picker road", -1, gutPfad, {}, 1, 0, {}},
        {"not a .bfs name", -1, QStringLiteral("/tmp/x.txt"), {}, 0, 0, {}},
        {"not a .bfs name on the direct road", 0, QStringLiteral("/tmp/x.txt"), {}, 0, 0, {}},
        {"missing file on the picker road", -1, G().cfg.Pufferverzeichnis + QStringLiteral("/fehlt.bfs"), {}, 0, 0,
         {Sprachtext(QStringLiteral("Messung_Msgbox"))}},
    };
    // One empty answer is queued; afterwards the queue stays empty, so every picker is cancelled.
    imPicker({}); // the timer answers every picker with Cancel
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dialoge::leeren();
        gezeigtePicker = 0;
        for (const QString& d : f.dateiwahl)
            Dialoge::naechsteDatei(d);
        QPointer<Messung> w = neuesFenster();
        QString datei = f.datei;
        int16_t Fehler = 0;
        Bufferdatei_oeffnen(*w, f.Neu, datei, Fehler);
        EXPECT_EQ(Fehler, -1);
        EXPECT_EQ(gezeigtePicker, f.picker);
        int dialoge = 0;
        for (const auto& a : Dialoge::aufrufe())
            dialoge += a.art == Dialoge::Aufruf::DateiOeffnen;
        EXPECT_EQ(dialoge, f.dateidialoge);
        EXPECT_EQ(meldungen(), f.meldungen);
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }));
    }
    // Only the missing file is logged; the cancels and wrong names leave no line.
    EXPECT_TRUE(log().contains(QStringLiteral("Fehler beim öffnen von Datei ") + G().cfg.Pufferverzeichnis
                               + QStringLiteral("/fehlt.bfs")));
}

TEST_F(Bufferoeffnen, LongFileAsksWhereToStart)
{
    // 13,000 samples are more than the window's 12,000 slots, so the load asks where to start.
    const int32_t m = 13000;
    std::vector<float> werte(m);
    for (int32_t i = 0; i < m; ++i)
        werte[static_cast<size_t>(i)] = static_cast<float>(i % 100);
    const std::vector<Bufferdatei::Schreibkanal> kanaele{{QStringLiteral("A"), QStringLiteral("mbar"), werte},
                                                         {QStringLiteral("B"), QStringLiteral("bar"), werte}};
    const QString pfad = G().cfg.Pufferverzeichnis + QStringLiteral("/Lz/lang.BFS");
    ablegen(pfad, Bufferdatei::schreiben(kanaele, m, 0.001f, Wandzeit{}));
    Dialoge::naechsteDatei(pfad);
    // Start after sample 100. The question is the second dialog call, and its default is "0".
    Dialoge::naechsteEingabe(QStringLiteral("100"));
    imPicker(lesen);
    QPointer<Messung> w = neuesFenster();
    // The frame is shown first, so its hidden state afterwards comes from the load.
    w->Frame3->show();
    QString datei;
    int16_t Fehler = 0;
    Bufferdatei_oeffnen(*w, 0, datei, Fehler);
    ASSERT_TRUE(w);
    EXPECT_EQ(Fehler, 0);
    ASSERT_EQ(Dialoge::aufrufe().size(), 2u);
    EXPECT_EQ(Dialoge::aufrufe()[1].art, Dialoge::Aufruf::Eingabe);
    EXPECT_EQ(Dialoge::aufrufe()[1].text, Sprachtext(QStringLiteral("Mess_Msgbox19")));
    EXPECT_EQ(Dialoge::aufrufe()[1].vorgabe, QStringLiteral("0"));
    // Samples 101.. at their own places, from 1 ms on; the window's 12,000 slots end at 11,999.
    const Messpuffer& p = w->puffer();
    EXPECT_EQ(p.ti[100], 0);
    EXPECT_EQ(p.ti[101], 1);
    // Slot 150 holds sample 150: value index 149, and 149 % 100 = 49.
    EXPECT_NEAR(p.a[150], 49.0f, 0.01f);
    EXPECT_EQ(w->t_max, 11999);
    // Two channels: the third sensor's frame is hidden and its value label stays empty.
    EXPECT_TRUE(w->Frame3->isHidden());
    EXPECT_TRUE(w->Temp->text().isEmpty());
}

TEST_F(Bufferoeffnen, LoadedSweepShowsItsCrackingPoint)
{
    // Four 2400-ms cycles on the 1-ms grid. Middle pressure: a slow drift and, 300 ms into each
    // cycle, a fall of 1 bar in 100 ms; respiratory pressure: a dip to -D from 190 to 200 ms. The
    // first cycle only teaches the base, the others give -2.0, -3.0 and -2.5 mbar.
    const int m = 4 * 2400;
    const float tiefen[] = {1.0f, 2.0f, 3.0f, 2.5f};
    std::vector<float> a(m), b(m);
    for (int i = 1; i <= m; ++i) {
        // k is the cycle, 0 to 3, and tauc is the position within it, 1 to 2400.
        const int k = (i - 1) / 2400;
        const int tauc = i - k * 2400;
        const double d = tiefen[k];
        double wa = 0;
        // For example, with d = 2 and tauc = 145: −2 · 45 / 90 = −1.0 mbar on the way down to the
        // dip.
        if (tauc >= 100 && tauc < 190)
            wa = -d * (tauc - 100) / 90.0;
        else if (tauc >= 190 && tauc <= 200)
            wa = -d;
        else if (tauc > 200)
            wa = std::min(0.0, -d + 0.1 * (tauc - 200));
        a[static_cast<size_t>(i - 1)] = static_cast<float>(wa);
        // A drift of 0.0001 bar per sample, 1 bar less for each cycle, and from tauc 300 to 400 a
        // fall of 0.01 bar per ms.
        b[static_cast<size_t>(i - 1)] =
            static_cast<float>(10.0 - 0.0001 * i - k * 1.0 - 0.01 * std::clamp(tauc - 300, 0, 100));
    }
    const std::vector<Bufferdatei::Schreibkanal> kanaele{{QStringLiteral("A"), QStringLiteral("mbar"), a},
                                                         {QStringLiteral("B"), QStringLiteral("bar"), b}};
    const QString pfad = G().cfg.Pufferverzeichnis + QStringLiteral("/Tauchwerk/CP1.BFS");
    ablegen(pfad, Bufferdatei::schreiben(kanaele, m, 0.001f, Wandzeit{}));
    QPointer<Messung> w = neuesFenster();
    // The cracking point has to be on, and the cycle length set, before the load for the label to
    // be filled.
    G().cfg.Cpoint = true;
    w->tiv = 2400;
    QString datei = pfad;
    int16_t Fehler = 0;
    Bufferdatei_oeffnen(*w, 0, datei, Fehler);
    ASSERT_TRUE(w);
    EXPECT_EQ(Fehler, 0);
    // The label shows −2.5 mbar, the depth of the last cycle.
    EXPECT_EQ(w->cp->text(), QStringLiteral("CP: ") + Format(-2.5, QStringLiteral("#0.0")));
}
