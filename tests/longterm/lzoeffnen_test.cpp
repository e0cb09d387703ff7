// A stored long-term measurement opened in a long-term window through the one buffer-file
// opener: the picker's channels into the buffers, every sample of the file kept, the last one
// shown, the curves drawn and the failures that discard the window.
#include "archive/Archivbefehle.h"
#include "longterm/frmLZMessung.h"

#include "archive/BI.h"
#include "archive/Bufferoeffnen.h"
#include "core/Bufferdatei.h"
#include "core/Format.h"
#include "core/Messbilder.h"
#include "core/Sprache.h"
#include "core/Zeichenflaeche.h"
#include "devices/Messpuffer.h"
#include "measure/Messfensterregister.h"
#include "measure/messfenster_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>

namespace {

frmLZMessung* lz(int nr)
{
    return qobject_cast<frmLZMessung*>(G().fenster.LzMessFenster.value(nr).data());
}

void ablegen(const QString& pfad, const QByteArray& daten)
{
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(daten);
}

/// Sample i (0-based) of channel k (1-based): each channel in its own band, rising.
float probe(int k, int i)
{
    return static_cast<float>(10 * k) + static_cast<float>(i % 50) * 0.1f;
}

} // namespace

class LzOeffnen : public MessfensterTest
{
protected:
    void SetUp() override
    {
        MessfensterTest::SetUp();
        LzFenster_Fabrik_setzen(frmLZMessung_erzeugen);
        Archiv_anbinden(*haupt);
        G().fenster.Langzeitmodus = -1;
        G().cfg.Sprache = QStringLiteral("EN ");
        Dialoge::skripten(true);
        Dialoge::leeren();
        einstellungen(0);
        G().cfg.Banktyp = 0;
    }

    void TearDown() override
    {
        delete m_picker;
        MessfensterTest::TearDown();
    }

    /// Answers the next channel picker: the entries clicked (0-based), then Read; nullptr cancels.
    void imPicker(std::optional<std::vector<int>> klicks)
    {
        m_antworten.push_back(std::move(klicks));
        if (m_picker)
            return;
        m_picker = new QTimer;
        m_picker->setInterval(5);
        QObject::connect(m_picker, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* bi = qobject_cast<BI*>(w);
                if (!bi || !bi->isVisible() || bi->property("beantwortet").toBool())
                    continue;
                bi->setProperty("beantwortet", true);
                const auto a = m_antworten.empty() ? std::nullopt : m_antworten.front();
                if (!m_antworten.empty())
                    m_antworten.pop_front();
                if (!a) {
                    bi->reject();
                    continue;
                }
                for (int e : *a) {
                    QListWidget* l = bi->List1;
                    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(e)).center());
                }
                QTest::mouseClick(bi->Command1, Qt::LeftButton);
            }
        });
        m_picker->start();
    }

    /// A stored long-term measurement with its buffer file of the given channels.
    void ablegenMessung(double id, const std::vector<std::pair<QString, QString>>& kanaele, int m, float xSchritt)
    {
        gespeicherteMessung(id, 1);
        m_werte.assign(kanaele.size(), std::vector<float>(static_cast<size_t>(m)));
        std::vector<Bufferdatei::Schreibkanal> k;
        for (size_t c = 0; c < kanaele.size(); ++c) {
            for (int i = 0; i < m; ++i)
                m_werte[c][static_cast<size_t>(i)] = probe(static_cast<int>(c) + 1, i);
            k.push_back({kanaele[c].first, kanaele[c].second, m_werte[c]});
        }
        ablegen(Messdatei_Pfad(G().cfg.Pufferverzeichnis, static_cast<qint64>(id), true),
                Bufferdatei::schreiben(k, m, xSchritt, Wandzeit{QDate(2026, 12, 1), QTime(8, 15)}));
    }

    QString log() const { return QString::fromUtf8(home.read(QStringLiteral("Zembra.Log"))); }

    std::vector<std::vector<float>> m_werte;

private:
    QTimer* m_picker = nullptr;
    std::deque<std::optional<std::vector<int>>> m_antworten;
};

// The picker's choice decides which channel fills which buffer; a fourth channel that holds the
// volume goes to v in its own turn even unchosen. Every sample of the file is kept, the last
// one shown, the times run Int(1000 x step x i).
TEST_F(LzOeffnen, ChosenChannelsFillTheBuffersAndTheLastSampleIsShown)
{
    const std::vector<std::pair<QString, QString>> drei{
        {QStringLiteral("Atem"), QStringLiteral("mbar")}, {QStringLiteral("Mittel"), QStringLiteral("bar")},
        {QStringLiteral("Hochdruck"), QStringLiteral("bar")}};
    auto vier = drei;
    vier.push_back({QStringLiteral("Vol."), QStringLiteral("ltr.")});
    struct Fall
    {
        const char* name;
        std::vector<std::pair<QString, QString>> kanaele;
        std::vector<int> klicks;
        std::array<int, 4> quelle; // channel (1-based) read into a, b, c, v; 0: none
        QString vInfo;
        QString frame3; // the third chosen line's name on the window's own frame; empty: hidden
    };
    const Fall faelle[] = {
        {"three channels", drei, {}, {1, 2, 3, 0}, {}, QStringLiteral("Hochdruck")},
        {"volume not chosen", vier, {}, {1, 2, 3, 4}, QStringLiteral("Vol."), QStringLiteral("Hochdruck")},
        {"line 3 off, line 4 on", vier, {2, 3}, {1, 2, 4, 0}, {}, QStringLiteral("Vol.")},
        {"neither line 3 nor 4", vier, {2}, {1, 2, 0, 0}, {}, {}},
    };
    const int m = 40;
    double id = 123456000100.0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        id += 1;
        Dialoge::leeren();
        ablegenMessung(id, f.kanaele, m, 0.5f);
        imPicker(f.klicks);
        Messung_laden(id);
        frmLZMessung* w = lz(G().fenster.LzMessFensterAnzahl);
        ASSERT_TRUE(w);
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
        EXPECT_EQ(w->propZustand, Zustand_Geladen_Auswahl);
        EXPECT_EQ(w->Messid, id);
        EXPECT_EQ(w->txtRegSerienNr->text(), QStringLiteral("SN-2"));
        EXPECT_EQ(w->vInfo, f.vInfo);
        EXPECT_EQ(w->imax, m);
        EXPECT_EQ(w->t_max, m);
        EXPECT_TRUE(w->cp->text().isEmpty()) << "no cracking point on opening";
        const Messpuffer& p = w->puffer();
        ASSERT_GE(p.obergrenze(), m);
        const std::vector<float>* puffer[] = {&p.a, &p.b, &p.c, &p.v};
        for (int ziel = 0; ziel < 4; ++ziel) {
            for (int i = 1; i <= m; ++i) {
                const auto j = static_cast<size_t>(i);
                const float soll = f.quelle[ziel] ? m_werte[static_cast<size_t>(f.quelle[ziel] - 1)][j - 1] : 0.0f;
                ASSERT_NEAR((*puffer[ziel])[j], soll, 0.001f) << "buffer " << ziel << " slot " << i;
            }
        }
        for (int i = 1; i <= m; ++i)
            ASSERT_EQ(p.ti[static_cast<size_t>(i)], 500 * i) << i;
        // The extremes of each channel read, in the window's own variables.
        const std::pair<float, float> extreme[] = {{w->amin, w->amax}, {w->bmin, w->bmax}, {w->cmin, w->cmax}};
        for (int ziel = 0; ziel < 3; ++ziel) {
            if (!f.quelle[ziel])
                continue;
            const auto [klein, gross] = std::minmax_element(puffer[ziel]->begin() + 1, puffer[ziel]->begin() + m + 1);
            EXPECT_FLOAT_EQ(extreme[ziel].first, *klein) << "buffer " << ziel;
            EXPECT_FLOAT_EQ(extreme[ziel].second, *gross) << "buffer " << ziel;
        }
        // The labels show the last sample, the third sensor too (not the mean).
        EXPECT_EQ(w->Atem->text(), Format(p.a[m], QStringLiteral("#0.0")));
        EXPECT_EQ(w->Mittel->text(), Format(p.b[m], QStringLiteral("#0.0")));
        if (f.quelle[2]) {
            EXPECT_EQ(w->Temp->text(), Format(p.c[m], QStringLiteral("##0.0")));
        }
        if (f.frame3.isEmpty()) {
            EXPECT_TRUE(w->Frame3->isHidden());
        } else {
            EXPECT_EQ(w->Frame3->title(), f.frame3);
        }
    }
}

// Above 12,500 points the start is asked; u = 5000 leaves slots 1..5000 empty and puts sample
// 5001 one step after the start.
TEST_F(LzOeffnen, LongFileAsksForTheStartIndex)
{
    const double id = 123456000200.0;
    ablegenMessung(id, {{QStringLiteral("A"), QStringLiteral("mbar")}, {QStringLiteral("B"), QStringLiteral("bar")}},
                   12501, 0.002f);
    imPicker(std::vector<int>{});
    Dialoge::naechsteEingabe(QStringLiteral("5000"));
    Messung_laden(id);
    frmLZMessung* w = lz(2);
    ASSERT_TRUE(w);
    bool gefragt = false;
    for (const auto& a : Dialoge::aufrufe())
        gefragt = gefragt || (a.art == Dialoge::Aufruf::Eingabe && a.text == Sprachtext(QStringLiteral("Mess_Msgbox19")));
    EXPECT_TRUE(gefragt);
    const Messpuffer& p = w->puffer();
    for (int i : {1, 2500, 5000}) {
        EXPECT_EQ(p.ti[static_cast<size_t>(i)], 0) << i;
        EXPECT_EQ(p.a[static_cast<size_t>(i)], 0.0f) << i;
    }
    EXPECT_EQ(p.ti[5001], 2);
    EXPECT_NEAR(p.a[5001], m_werte[0][5000], 0.001f);
    EXPECT_EQ(p.ti[12501], 2 * 7501);
    EXPECT_EQ(w->imax, 12501);

    // 12,500 points ask nothing.
    Dialoge::leeren();
    ablegenMessung(id + 1, {{QStringLiteral("A"), QStringLiteral("mbar")}, {QStringLiteral("B"), QStringLiteral("bar")}},
                   12500, 0.002f);
    imPicker(std::vector<int>{});
    Messung_laden(id + 1);
    ASSERT_TRUE(lz(3));
    for (const auto& a : Dialoge::aufrufe())
        EXPECT_NE(a.art, Dialoge::Aufruf::Eingabe);
}

// The curves are drawn while reading: one segment each time the column moved more than 5 units.
TEST_F(LzOeffnen, CurvesAreDrawnInStepsOfMoreThanFiveUnits)
{
    const double id = 123456000300.0;
    const int m = 2000;
    ablegenMessung(id, {{QStringLiteral("A"), QStringLiteral("mbar")}, {QStringLiteral("B"), QStringLiteral("bar")}},
                   m, 0.01f);
    imPicker(std::vector<int>{});
    Messung_laden(id);
    frmLZMessung* w = lz(2);
    ASSERT_TRUE(w);
    // The pen ended at the last column it drew; the next column after it lies more than 5 on.
    const double breite = w->Picture1->ScaleWidth();
    EXPECT_GT(w->axalt, breite - 7);
    EXPECT_LE(w->axalt, breite);
    EXPECT_EQ(w->axalt, w->ax);
    EXPECT_EQ(w->bxalt, w->axalt);

    const QString bilder = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
    if (!bilder.isEmpty()) {
        w->grab().save(QDir(bilder).filePath(QStringLiteral("LzMessung_geoeffnet_EN.png")));
        G().cfg.Sprache = QStringLiteral("DE ");
        imPicker(std::vector<int>{});
        Messung_laden(id);
        ASSERT_TRUE(lz(3));
        lz(3)->grab().save(QDir(bilder).filePath(QStringLiteral("LzMessung_geoeffnet_DE.png")));
    }
}

// Opening fails quietly for a name that is not .bfs and for a cancelled picker, with the message
// and the log line for a missing file; the window goes and its number is given back.
TEST_F(LzOeffnen, FailuresDiscardTheWindowAndGiveItsNumberBack)
{
    // Not a buffer file: the path form ends silently.
    ASSERT_TRUE(Messfenster_oeffnen());
    QPointer<frmLZMessung> w = lz(2);
    ASSERT_TRUE(w);
    int16_t Fehler = 0;
    w->oeffnen(0, QStringLiteral("/tmp/messung.txt"), Fehler);
    EXPECT_EQ(Fehler, -1);
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }));
    EXPECT_TRUE(meldungen().isEmpty());
    EXPECT_EQ(G().fenster.LzMessFensterAnzahl, 1);

    // A row without its file: the message, the log line, no window stays.
    const double id = 123456000400.0;
    gespeicherteMessung(id, 1);
    Messung_laden(id);
    EXPECT_TRUE(waitUntil([] { return lz(2) == nullptr; }));
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen().front().startsWith(Sprachtext(QStringLiteral("Messung_Msgbox"))));
    EXPECT_TRUE(log().contains(QStringLiteral("Fehler beim öffnen von Datei ")));
    EXPECT_EQ(G().fenster.LzMessFensterAnzahl, 1);

    // The picker cancelled: quietly.
    Dialoge::leeren();
    ablegenMessung(id + 1, {{QStringLiteral("A"), QStringLiteral("mbar")}, {QStringLiteral("B"), QStringLiteral("bar")}},
                   10, 0.01f);
    imPicker(std::nullopt);
    Messung_laden(id + 1);
    EXPECT_TRUE(waitUntil([] { return lz(2) == nullptr; }));
    EXPECT_TRUE(meldungen().isEmpty());

    // A single sample at time 0: no slot with a positive time is left, refused with the message.
    Dialoge::leeren();
    ablegenMessung(id + 2, {{QStringLiteral("A"), QStringLiteral("mbar")}, {QStringLiteral("B"), QStringLiteral("bar")}},
                   1, 0.0006f);
    imPicker(std::vector<int>{});
    Messung_laden(id + 2);
    EXPECT_TRUE(waitUntil([] { return lz(2) == nullptr; }));
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen().front().contains(Sprachtext(QStringLiteral("Bfs_Fehler_KeineZeiten"))));

    // A window opened meanwhile with a higher number keeps the count where it is.
    ASSERT_TRUE(Messfenster_oeffnen());
    QPointer<frmLZMessung> zwei = lz(2);
    ASSERT_TRUE(Messfenster_oeffnen());
    ASSERT_TRUE(lz(3));
    Fehler = 0;
    zwei->oeffnen(0, QStringLiteral("x.txt"), Fehler);
    EXPECT_TRUE(waitUntil([&] { return zwei.isNull(); }));
    EXPECT_EQ(G().fenster.LzMessFensterAnzahl, 3);
}
