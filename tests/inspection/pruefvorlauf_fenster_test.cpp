#include "inspection/frmNeuPruefchipid.h"
#include "inspection/frmPruefKunde.h"
#include "inspection/frmPruefRegler.h"

#include "core/Twips.h"
#include "inspection/pruefablauf_fixture.h"
#include "support/Abgeschnitten.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace {

using Dialoge::Antwort;

// The three wizards and the inspection window as the user meets them in a shown main window, in
// German and English. They opened as collapsed child windows at the top left showing only "C...":
// the child frame took the window's size hint, not its design size.
class Pruefvorlauffenster : public Pruefablauf
{
protected:
    void SetUp() override
    {
        Pruefablauf::SetUp();
        sql("insert into oemmodell (oemid, bez) values (1, 'Alpha')");
        sql("insert into Geraetetypen (typid, oemid, typbez) values (50, 1, 'A-200')");
        const QString karten = home.path() + QStringLiteral("/karten");
        QDir().mkpath(karten);
        Chipkarte::Fabrik_setzen([karten] { return std::make_unique<SimulatedKartenleser>(karten, Clock::current()); });
        haupt->resize(1280, 860);
        haupt->show();
    }

    static QMdiSubWindow* rahmen(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

    /// The window's place in the main window's area.
    QPoint mitte(QWidget* w) const
    {
        const QRect flaeche = haupt->mdiBereich()->viewport()->rect();
        const QSize s = rahmen(w)->size();
        return {std::max(0, (flaeche.width() - s.width()) / 2), std::max(0, (flaeche.height() - s.height()) / 2)};
    }

    /// The frame holds the design size at least; the page shown cuts no text, and no control
    /// sticks out of the window or its page or lies over another one.
    void ganz(QWidget* w, const QString& bildname)
    {
        QMdiSubWindow* r = rahmen(w);
        ASSERT_TRUE(r);
        EXPECT_GE(r->width(), Twips::px(10640));
        EXPECT_GE(r->height(), Twips::px(6765));
        EXPECT_EQ(abgeschnitteneTexte(w), QStringList());
        QList<QWidget*> flaechen{w};
        for (QGroupBox* g : w->findChildren<QGroupBox*>())
            if (g->isVisibleTo(w))
                flaechen << g;
        for (QWidget* eltern : flaechen) {
            QList<QWidget*> kinder;
            for (QWidget* k : eltern->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (k->isVisibleTo(w) && !k->isWindow())
                    kinder << k;
            for (int i = 0; i < kinder.size(); ++i) {
                EXPECT_TRUE(eltern->rect().contains(kinder[i]->geometry()))
                    << kinder[i]->objectName().toStdString() << " in " << eltern->objectName().toStdString();
                for (int j = i + 1; j < kinder.size(); ++j)
                    EXPECT_FALSE(kinder[i]->geometry().intersects(kinder[j]->geometry()))
                        << kinder[i]->objectName().toStdString() << " over " << kinder[j]->objectName().toStdString();
            }
        }
        const QString ordner = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
        if (!ordner.isEmpty())
            r->grab().save(QDir(ordner).filePath(bildname + QStringLiteral(".png")));
    }

    /// Closes a wizard (and the inspection window with it), deleting a run that is going on.
    static void schliessen(QWidget* w)
    {
        Dialoge::naechsteAntwort(Antwort::No);
        Fenster_entladen(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(Pruefvorlauffenster, WizardsAndTheInspectionWindowOpenWholeWhereTheyBelong)
{
    for (const char* sprache : {"DE", "EN"}) {
        SCOPED_TRACE(sprache);
        G().cfg.Sprache = Sprache::code3(QLatin1String(sprache));
        const QString s = QLatin1String(sprache);

        // The regulator wizard, centred; then the inspection window in its place.
        QPointer<frmPruefRegler> regler = frmPruefRegler_zeigen();
        EXPECT_EQ(rahmen(regler)->pos(), mitte(regler));
        EXPECT_EQ(regler->lblBegruessung[0]->text(), text("Pruefvorlauf_Begruessung0"));
        EXPECT_EQ(regler->FraBegruessung->title(), text("Pruefvorlauf_Begruessung"));
        ganz(regler, QStringLiteral("frmPruefRegler_Begruessung_") + s);
        regler->Regler_anzeigen(static_cast<double>(kRegler));
        QTest::mouseClick(regler->CmdWeiter, Qt::LeftButton);
        ASSERT_TRUE(regler->FraRegler->isVisibleTo(regler));
        ganz(regler, QStringLiteral("frmPruefRegler_Regler_") + s);
        const QPoint platz = rahmen(regler)->pos();
        QTest::mouseClick(regler->CmdWeiter, Qt::LeftButton);
        frmPruef* f = frmPruef_offen();
        ASSERT_TRUE(f);
        // Window 1 opened maximized; the area maximized the inspection window after it, which
        // goes back to its own place.
        ASSERT_TRUE(fenster1());
        EXPECT_TRUE(waitUntil([&] { return !rahmen(f)->isMaximized(); }));
        EXPECT_EQ(rahmen(f)->pos(), platz) << "left and top from the wizard";
        ganz(f, QStringLiteral("frmPruef_Schritte_") + s);
        // The verdict column is in view without scrolling.
        QTableView* g = f->DataGrid1;
        EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
        EXPECT_GE(g->columnViewportPosition(9), 0);
        EXPECT_LE(g->columnViewportPosition(9) + g->columnWidth(9), g->viewport()->width());
        f->Access(2);
        ganz(f, QStringLiteral("frmPruef_Abschluss_") + s);
        schliessen(regler);
        ASSERT_TRUE(regler.isNull());

        // The customer wizard, on its customer page.
        QPointer<frmPruefKunde> kunde = frmPruefKunde_zeigen();
        EXPECT_EQ(rahmen(kunde)->pos(), mitte(kunde));
        ganz(kunde, QStringLiteral("frmPruefKunde_Begruessung_") + s);
        kunde->txtfields[17]->setText(QStringLiteral("Eva Meer")); // a customer shown: no search
        QTest::mouseClick(kunde->CmdWeiter, Qt::LeftButton);
        ASSERT_TRUE(kunde->FraAdresse->isVisibleTo(kunde));
        EXPECT_EQ(kunde->FraAdresse->title(), text("frmPruefKunde_Adresse"));
        ganz(kunde, QStringLiteral("frmPruefKunde_Adresse_") + s);
        schliessen(kunde);

        // The chip card wizard, on its card page (no card in the reader).
        QPointer<frmNeuPruefchipid> chip = frmNeuPruefchipid_zeigen();
        EXPECT_EQ(rahmen(chip)->pos(), mitte(chip));
        EXPECT_EQ(chip->lblBegruessung[1]->text(), text("Pruefvorlauf_Chip1"));
        ganz(chip, QStringLiteral("frmNeuPruefchipid_Begruessung_") + s);
        QTest::mouseClick(chip->CmdWeiter, Qt::LeftButton);
        ASSERT_TRUE(chip->FraChipkarte->isVisibleTo(chip));
        EXPECT_EQ(chip->Label12->text(), text("NeupruefChip_Alte_Messung"));
        ganz(chip, QStringLiteral("frmNeuPruefchipid_Karte_") + s);
        schliessen(chip);

        // A resume opens the inspection window without a wizard: centred.
        QPointer<frmPruef> fortsetzen = frmPruef_laden();
        EXPECT_EQ(rahmen(fortsetzen)->pos(), mitte(fortsetzen));
        schliessen(fortsetzen);
    }
}

} // namespace
