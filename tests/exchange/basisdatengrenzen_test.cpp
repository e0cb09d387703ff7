#include "exchange/Basisdaten.h"

#include "core/Format.h"
#include "core/Zeichenflaeche.h"
#include "measure/Diagramme.h"
#include "measure/Messfensterregister.h"
#include "measure/Messung.h"
#include "measure/messfenster_fixture.h"
#include "platform/Ansi.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The limits of a type come only from the basis data: imported, they must reach the next
// measurement of that type, its limit lines and the colour of its values.
TEST_F(MessfensterTest, ImportedLimitsReachANewMeasurementOfTheType)
{
    QFile f(QStringLiteral(ZEMBRA_FIXTURES "/exchange/ZCBasisDat123456.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Type 5002 gets a middle pressure of 8.5 to 10.5 bar, as the supplier writes it.
    QString text = Ansi::decode(f.readAll());
    const QString alt = QStringLiteral("typid=5002\r\nparamid=2\r\ngrenzwertmin=8,5\r\ngrenzwertmax=10\r\n");
    ASSERT_TRUE(text.contains(alt));
    text.replace(alt, QStringLiteral("typid=5002\r\nparamid=2\r\ngrenzwertmin=8,5\r\ngrenzwertmax=10,5\r\n"));
    QSqlDatabase db = DB_oeffnen(QStringLiteral("test"));
    ASSERT_TRUE(Basisdaten::importieren(db, Basisdaten::Basisdatendatei(text)).erfolg);

    Neue_Messung_starten(5002, 0);
    auto* w = qobject_cast<Messung*>(G().fenster.MessFenster.value(1).data());
    ASSERT_TRUE(w);
    ASSERT_NE(G().mess.GWL, 0) << "the settings switch the limit lines on";
    EXPECT_EQ(w->txtReglertyp->text(), QStringLiteral("AQ Erste"));
    EXPECT_FLOAT_EQ(w->b_min, 8.5f);
    EXPECT_FLOAT_EQ(w->b_max, 10.5f);

    haupt->resize(1000, 700);
    haupt->show();
    ASSERT_TRUE(waitUntil([&] { return w->isVisible() && w->Picture2->width() > 100; }));

    // A sweep whose middle pressure falls to 8.0 bar ends: its lowest value turns red.
    w->amin = -1;
    w->amax = 1;
    w->bmin = 8.0f;
    w->bmax = 9.5f;
    w->t = 1; // the sweep's last sample
    w->mess_init();
    const auto farbe = [](QLabel* l) { return l->palette().color(QPalette::WindowText); };
    EXPECT_EQ(w->Miu->text(), Format(8.0, QStringLiteral("#0.0")));
    EXPECT_EQ(farbe(w->Miu), QColor(255, 0, 0));
    EXPECT_NE(farbe(w->Mio), QColor(255, 0, 0));

    // The chart of the middle pressure carries red lines at 8.5 and 10.5 bar.
    const Zeichenflaeche& p2 = *w->Picture2;
    const QImage bild = p2.bild();
    for (const double bar : {8.5, 10.5}) {
        SCOPED_TRACE(bar);
        const auto y = Diagramm_y(bar, w->sbmin, w->sbmax, p2.ScaleHeight());
        ASSERT_TRUE(y);
        EXPECT_EQ(bild.pixelColor(p2.pixel(0.45 * p2.ScaleWidth(), *y)), kGrenzlinienFarbe);
    }
}

} // namespace
