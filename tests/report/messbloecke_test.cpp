// The measurement blocks of a checklist report on the recording surface: where they go, when a
// page is full, what the counts per page do, and the block's texts.
#include "report/Aufzeichnungsflaeche.h"
#include "report/Messbloecke.h"
#include "support/TestHome.h"

#include <QDir>
#include <QImage>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double mm = Pr::Faktor;

class MessbloeckeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pr.Ansicht = &vorschau;
        pr.Meldung = [this](const QString& t) { meldungen << t; };
        ASSERT_FALSE(pr.Seitengroesse_festlegen(297, 210));
        pr.Seitenraender_einstellen(15, 15, 20, 20);
        z.BloeckeJeSeite.assign(4, 0.f);
        QDir().mkpath(home.file(QStringLiteral("Messbilder")));
    }

    /// Measured steps "01", "02", ... with measurement ids 101, 102, ..., each with a loop
    /// picture 40 pixels high (10.58 mm) unless said otherwise.
    void schritte(int n, bool mitBildern = true)
    {
        for (int i = 1; i <= n; ++i) {
            steps.push_back({QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), 100 + i});
            if (mitBildern) {
                QImage b(60, 40, QImage::Format_RGB32);
                b.fill(Qt::white);
                ASSERT_TRUE(b.save(home.file(QStringLiteral("Messbilder/M%1.jpg").arg(100 + i))));
            }
        }
    }

    Ergebnis seite(int p, float yStart)
    {
        z.lblSeite = QString::number(p);
        vorschau.log.clear();
        return Messbloecke_drucken(pr, yStart, z, 7, home.path(), abfrage);
    }

    /// y in mm of the n-th text line that is exactly `text`; NaN when none.
    double yVon(const QString& text, int n = 0) const
    {
        static const QRegularExpression zeile(QStringLiteral("^Text (\\S+) (\\S+) \"(.*)\""));
        for (const QString& l : vorschau.log) {
            const auto m = zeile.match(l);
            if (m.hasMatch() && m.captured(3) == text && n-- == 0)
                return m.captured(2).toDouble() / mm;
        }
        return std::nan("");
    }
    /// Bottom edge in mm of the n-th picture drawn.
    double bildUnten(int n) const
    {
        static const QRegularExpression zeile(QStringLiteral("^Bild (\\S+) (\\S+) (\\d+)x(\\d+)"));
        for (const QString& l : vorschau.log) {
            const auto m = zeile.match(l);
            if (m.hasMatch() && n-- == 0)
                return (m.captured(2).toDouble() + m.captured(4).toDouble() * 15) / mm;
        }
        return std::nan("");
    }

    TestHome home{false};
    Aufzeichnungsflaeche vorschau{200, 100};
    Pr pr;
    Seitenzustand z;
    QStringList meldungen;
    struct Schritt
    {
        QString name;
        int messid;
    };
    std::vector<Schritt> steps;
    QMap<int, QString> bemerkungen;
    QStringList abfragen;
    Berichtsabfrage abfrage = [this](const QString& sql, const QVariantList& werte) {
        abfragen << sql;
        Abfrageergebnis e;
        if (sql.contains(QStringLiteral("pergschritte"))) {
            EXPECT_EQ(werte, QVariantList{7.0});
            e.spalten = {QStringLiteral("schritt"), QStringLiteral("messid")};
            for (const Schritt& s : steps)
                e.zeilen.push_back({s.name, s.messid});
            return e;
        }
        const int id = werte.value(0).toInt();
        e.spalten = {QStringLiteral("MessID"), QStringLiteral("Datum"), QStringLiteral("Flaschendruck"),
                     QStringLiteral("cpoint"), QStringLiteral("Atemweg_min"), QStringLiteral("Atemweg_max"),
                     QStringLiteral("Mitteldruck_min"), QStringLiteral("Mitteldruck_max"), QStringLiteral("Atemarbeit"),
                     QStringLiteral("Bemerkungen")};
        e.zeilen.push_back({id, QStringLiteral("2026-05-06 07:08:00"), QStringLiteral("190"), QStringLiteral("1,5"),
                            QStringLiteral("-3,1"), QStringLiteral("2,4"), QStringLiteral("9,4"), QStringLiteral("9,9"),
                            QStringLiteral("1,25"), bemerkungen.contains(id) ? QVariant(bemerkungen[id]) : QVariant()});
        return e;
    };
};

} // namespace

// A table ending 250 mm from the paper's top leaves 297 - 230 - 20 = 47 mm: no block on page 1,
// one further page announced; page 2 starts afresh at the top margin and takes what fits.
// The last block that fits announces nothing more; paging back never raises the count.
TEST_F(MessbloeckeTest, PagesFillAsFarAsTheRoomGoesAndAnnounceOnePageAtATime)
{
    schritte(5);
    ASSERT_FALSE(seite(1, 250));
    EXPECT_TRUE(vorschau.texte().isEmpty());
    EXPECT_FALSE(vorschau.log.contains(QStringLiteral("Cls")));
    EXPECT_EQ(z.BloeckeJeSeite[1], 0.f);
    EXPECT_EQ(z.MaxSeite, 2);
    EXPECT_EQ(z.lblMaxSeite, QStringLiteral("2"));

    // Blocks of 52.6 mm: four fit from the top margin (the fourth starts with 119.3 mm left, a
    // fifth would with 66.7 mm).
    ASSERT_FALSE(seite(2, 0));
    EXPECT_EQ(vorschau.log.value(0), QStringLiteral("Cls"));
    EXPECT_NEAR(yVon(QStringLiteral("Messung 01")), 20, 1e-3);
    EXPECT_EQ(vorschau.texte().filter(QStringLiteral("Messung ")),
              (QStringList{"Messung 01", "Messung 02", "Messung 03", "Messung 04"}));
    EXPECT_EQ(z.BloeckeJeSeite[2], 4.f);
    EXPECT_EQ(z.MaxSeite, 3);

    // Page 3 passes over the four blocks of pages 1 and 2 and ends with the last step.
    ASSERT_FALSE(seite(3, 0));
    EXPECT_EQ(vorschau.texte().filter(QStringLiteral("Messung ")), QStringList{"Messung 05"});
    EXPECT_EQ(z.BloeckeJeSeite[3], 1.f);
    EXPECT_EQ(z.MaxSeite, 3);

    // Rendering page 2 again gives the same page; paged back to it, the count stays.
    z.MaxSeite = 2;
    z.Zurueck = true;
    ASSERT_FALSE(seite(2, 0));
    EXPECT_EQ(z.BloeckeJeSeite[2], 4.f);
    EXPECT_EQ(z.MaxSeite, 2);
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(u'|').toStdString();

    // The list of counts grows with the pages.
    z = Seitenzustand();
    z.BloeckeJeSeite.assign(1, 0.f);
    ASSERT_FALSE(seite(3, 0));
    EXPECT_GE(z.BloeckeJeSeite.size(), 4u);
}

// Without a remark the next block starts 10 mm below the picture; a remark goes 2 mm below the
// picture, wrapped at x 30, and the next block 10 mm below its last line. A missing picture is
// reported once and the block is laid out without it.
TEST_F(MessbloeckeTest, BlocksFollowTheirPictureOrRemarkAndAMissingPictureIsReported)
{
    schritte(4);
    bemerkungen[102] = QStringLiteral("Membran getauscht");
    QFile::remove(home.file(QStringLiteral("Messbilder/M103.jpg")));
    ASSERT_FALSE(seite(1, 21));

    EXPECT_NEAR(yVon(QStringLiteral("Messung 01")), 21, 1e-3);
    EXPECT_NEAR(yVon(QStringLiteral("Messung 02")), bildUnten(0) + 10, 1e-3);
    const double bemerkung = yVon(QStringLiteral("Bemerkungen:"));
    EXPECT_NEAR(bemerkung, bildUnten(1) + 2, 1e-3);
    EXPECT_NEAR(yVon(QStringLiteral("Membran getauscht")), bemerkung, 1e-3);
    EXPECT_TRUE(vorschau.log.filter(QStringLiteral("\"Membran getauscht\"")).value(0).startsWith(
        QStringLiteral("Text %1 ").arg(Aufzeichnungsflaeche::zahl((15 + 30) * mm))));
    EXPECT_NEAR(yVon(QStringLiteral("Messung 03")), bemerkung + 200 / mm + 10, 1e-3);
    // Block 3 without its picture: the next one 10 mm below the line after the work value.
    ASSERT_EQ(meldungen.size(), 1);
    const double arbeit = yVon(QStringLiteral("1,25"), 2);
    EXPECT_NEAR(arbeit, yVon(QStringLiteral("Messung 03")) + 46, 1e-3);
    EXPECT_NEAR(yVon(QStringLiteral("Messung 04")), arbeit + 200 / mm + 10, 1e-3);
    EXPECT_EQ(z.BloeckeJeSeite[1], 4.f);
    EXPECT_EQ(z.MaxSeite, 1) << "the last block fitted: no further page";

    // The block's texts in drawing order, units right behind their values.
    const QStringList t = vorschau.texte().mid(0, vorschau.texte().indexOf(QStringLiteral("Messung 02")));
    EXPECT_EQ(t, (QStringList{"Messung 01", "Flaschendruck:", "C-Point:", "Datum:", "190", "bar", "1,5",
                              t.value(7), "Atemwegsdruck", "Mitteldruck", "Atemarbeit", "Min:", "Min:", "Max:", "Max:",
                              "-3,1", " mbar", "9,4", " bar", "2,4", " mbar", "9,9", " bar", "Atemarbeit:", "1,25",
                              " Joule / Liter"}));
    EXPECT_TRUE(t.value(7).contains(QStringLiteral("2026")) && t.value(7).endsWith(QStringLiteral("07:08")))
        << t.value(7).toStdString();
    // The measurement rows are read with their id bound.
    EXPECT_EQ(abfragen.filter(QStringLiteral("from Messung where messid = ?")).size(), 4);
}

// Counts exist only for a checklist report whose count query worked: without them the line fails.
TEST_F(MessbloeckeTest, WithoutBlockCountsTheLineFails)
{
    schritte(1);
    z.BloeckeJeSeite.clear();
    const Ergebnis e = seite(1, 0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Nummer, 9);
    EXPECT_TRUE(abfragen.isEmpty());

    // Messbloecke_keine leaves such a report alone and gives a page of a checklist report none.
    Messbloecke_keine(z);
    EXPECT_TRUE(z.BloeckeJeSeite.empty());
    z.BloeckeJeSeite.assign(2, 5.f);
    z.lblSeite = QStringLiteral("4");
    Messbloecke_keine(z);
    ASSERT_EQ(z.BloeckeJeSeite.size(), 5u);
    EXPECT_EQ(z.BloeckeJeSeite[4], 0.f);
}
