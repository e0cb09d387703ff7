/*
 * Tests the folder picker frmVerzDialog with gtest and QTest, against a temporary home whose Start
 * folder holds three subfolders. Each test sets G().ablauf.VerzStart, then builds and loads the
 * picker through the fixture's laden. It then checks the shown path, the drive box, the listed
 * subfolders and the messages recorded by Dialoge. Dialoge keeps a list of its calls, cleared with
 * leeren and read back through meldungen, and input prompts take answers queued with
 * naechsteEingabe. The modal route runs through sobaldModal and frmVerzDialog_zeigen, and its
 * result is read from G().ablauf.VerzAuswahl.
 */
#include "exchange/frmVerzDialog.h"

#include "core/Dialoge.h"
#include "core/Globals.h"
#include "core/Nachbardienste.h"
#include "core/Sprache.h"
#include "core/Twips.h"

#include "support/Abgeschnitten.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QTest>
#include <QTimer>

#include "support/Modal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Short form for comparing against the language text of a key.
QString T(const char* key)
{
    return Sprachtext(QLatin1String(key));
}

QStringList meldungen()
{
    QStringList m;
    // Only message calls count, so the name prompt recorded when creating a folder is left out;
    // the order of calls is kept.
    for (const Dialoge::Aufruf& a : Dialoge::aufrufe())
        if (a.art == Dialoge::Aufruf::Meldung)
            m << a.text;
    return m;
}

QString systemtext(int e)
{
    // The system's reason text for an errno value, which the picker is expected to show unchanged,
    // e.g. ENOENT for a missing folder.
    return QString::fromLocal8Bit(std::strerror(e));
}

/// The folders listed below the current one.
QStringList unterordner(const Verzeichnisliste& l)
{
    QStringList namen;
    // With no current item the list is empty; only direct children are taken, by their first
    // column.
    if (const QTreeWidgetItem* aktuell = l.currentItem())
        for (int i = 0; i < aktuell->childCount(); ++i)
            namen << aktuell->child(i)->text(0);
    return namen;
}


class VerzDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset for every test because the height test switches the language.
        G().cfg.Sprache = QStringLiteral("DE ");
        // mkpath also creates Start itself; "beta" in lower case checks the case-blind order, and
        // "Vorhanden" is the name the create test expects to collide with.
        QDir(home.path()).mkpath(QStringLiteral("Start/Alpha"));
        QDir(home.path()).mkpath(QStringLiteral("Start/beta"));
        QDir(home.path()).mkpath(QStringLiteral("Start/Vorhanden"));
        start = home.file(QStringLiteral("Start"));
    }

    /// The picker loaded as its caller shows it, not yet shown.
    frmVerzDialog& laden(const QString& VerzStart, const QString& frage = {})
    {
        // Set before the picker is built and loaded, since the start test expects laden to begin
        // there.
        G().ablauf.VerzStart = VerzStart;
        // Replaces and destroys the previous picker; d keeps the last one so a test can still
        // inspect it after its loop.
        d = std::make_unique<frmVerzDialog>();
        // The question is set before laden so that the layout can allow for it.
        d->lblFrage->setText(frage);
        d->laden();
        return *d;
    }

    TestHome home;
    QString start;
    std::unique_ptr<frmVerzDialog> d;
};

TEST_F(VerzDialogTest, StartsAtVerzStartOnItsVolumeOrWhereTheProcessStands)
{
    struct Fall
    {
        const char* name;
        QString VerzStart;
        QString erwartet;
    };
    // An empty start falls back to the process's current folder, and a trailing slash is dropped
    // from the shown path.
    const Fall faelle[] = {
        {"empty", {}, QDir::currentPath()},
        {"existing", home.file(QStringLiteral("Start")), home.file(QStringLiteral("Start"))},
        {"trailing slash", home.file(QStringLiteral("Start/")), home.file(QStringLiteral("Start"))},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Cleared per case so that each load is judged only by its own messages.
        Dialoge::leeren();
        frmVerzDialog& w = laden(f.VerzStart);
        EXPECT_EQ(w.pfad(), f.erwartet);
        // The drive box shows the root of the volume holding the start, e.g. "/" for a path on the
        // root volume.
        EXPECT_EQ(w.Drive1->currentText(), QStorageInfo(f.erwartet).rootPath());
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
        EXPECT_EQ(Verzeichnisliste::pfadVon(w.Dir1->currentItem()), f.erwartet);
    }
    // Listed below the start: its subfolders, by name regardless of case.
    EXPECT_EQ(unterordner(*d->Dir1), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Vorhanden")}));
}

TEST_F(VerzDialogTest, AMissingStartShowsTheReasonAndLeavesTheLists)
{
    frmVerzDialog& w = laden(home.file(QStringLiteral("Start/fehlt")));
    // A missing start gives exactly one message, the ENOENT text, and the picker falls back to the
    // current folder.
    EXPECT_EQ(meldungen(), QStringList{systemtext(ENOENT)});
    EXPECT_EQ(w.pfad(), QDir::currentPath());
    EXPECT_EQ(w.Drive1->currentText(), QStorageInfo(QDir::currentPath()).rootPath());
}

TEST_F(VerzDialogTest, DoubleClickOpensAFolderAndASingleClickOnlySelects)
{
    frmVerzDialog& w = laden(start);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Lets layout settle so the item rectangle used for the click point is final.
    QCoreApplication::processEvents();
    // Alpha is the first child because of the case-blind order.
    QTreeWidgetItem* alpha = w.Dir1->currentItem()->child(0);
    const QPoint mitte = w.Dir1->visualItemRect(alpha).center();
    QTest::mouseClick(w.Dir1->viewport(), Qt::LeftButton, {}, mitte);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.pfad(), start);
    EXPECT_EQ(w.Dir1->currentItem(), alpha);
    QTest::mouseDClick(w.Dir1->viewport(), Qt::LeftButton, {}, mitte);
    // The effect of the double click is polled rather than checked at once.
    EXPECT_TRUE(waitUntil([&] { return w.pfad() == start + QStringLiteral("/Alpha"); }));
    EXPECT_TRUE(unterordner(*w.Dir1).isEmpty());
    // Up again through the chain above the current folder, by keyboard.
    w.Dir1->setCurrentItem(w.Dir1->currentItem()->parent());
    QTest::keyClick(w.Dir1, Qt::Key_Return);
    EXPECT_EQ(w.pfad(), start);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

TEST_F(VerzDialogTest, DriveChangeGoesToTheRootOrKeepsTheListOnFailure)
{
    frmVerzDialog& w = laden(start);
    const int vorher = w.Drive1->currentIndex();
    // A volume that went away after the list was filled.
    w.Drive1->addItem(home.file(QStringLiteral("ausgehaengt")));
    w.Drive1->setCurrentIndex(w.Drive1->count() - 1);
    EXPECT_EQ(meldungen(), QStringList{systemtext(ENOENT)});
    EXPECT_EQ(w.pfad(), start);
    EXPECT_EQ(w.Drive1->currentIndex(), vorher);

    // The test expects the Unix root "/" among the drives.
    const int wurzel = w.Drive1->findText(QStringLiteral("/"));
    ASSERT_GE(wurzel, 0);
    {
        // The start may lie on the root volume itself: the choice below must be a change.
        const QSignalBlocker sperre(w.Drive1);
        // Blocked so that clearing the selection does not run the change handler; the next
        // selection is then a real change and does emit.
        w.Drive1->setCurrentIndex(-1);
    }
    // Drops the ENOENT message left by the first half.
    Dialoge::leeren();
    w.Drive1->setCurrentIndex(wurzel);
    EXPECT_EQ(w.pfad(), QStringLiteral("/"));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

TEST_F(VerzDialogTest, CreateDirectoryAsksForANameAndListsTheNewFolder)
{
    struct Fall
    {
        const char* name;
        std::optional<QString> eingabe;
        QStringList meldungen;
        QStringList danach; // listed below the start afterwards
    };
    const QStringList alt{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Vorhanden")};
    // nullopt is a cancelled prompt and an empty name does nothing; an existing name gives EEXIST,
    // and a new one is listed in order between beta and Vorhanden.
    const Fall faelle[] = {
        {"cancelled", std::nullopt, {}, alt},
        {"empty", QString(), {}, alt},
        {"exists", QStringLiteral("Vorhanden"), {systemtext(EEXIST)}, alt},
        {"new", QStringLiteral("Gamma Neu"), {},
         {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Gamma Neu"), QStringLiteral("Vorhanden")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        frmVerzDialog& w = laden(start);
        Dialoge::leeren();
        // Queues the answer for the name prompt that the button opens.
        Dialoge::naechsteEingabe(f.eingabe);
        QTest::mouseClick(w.CmdVerzerstellen, Qt::LeftButton);
        ASSERT_FALSE(Dialoge::aufrufe().empty());
        // The first recorded call must be the name prompt, titled by its language text and with no
        // body text.
        const Dialoge::Aufruf& frage = Dialoge::aufrufe().front();
        EXPECT_EQ(frage.art, Dialoge::Aufruf::Eingabe);
        EXPECT_EQ(frage.titel, T("VerzDialog_Name"));
        EXPECT_TRUE(frage.text.isEmpty());
        EXPECT_EQ(meldungen(), f.meldungen);
        EXPECT_EQ(w.pfad(), start);
        EXPECT_EQ(unterordner(*w.Dir1), f.danach);
    }
    // Only the "new" case leaves a folder on disk.
    EXPECT_TRUE(QDir(start + QStringLiteral("/Gamma Neu")).exists());
}

// What the caller reads afterwards: OK the folder shown, Cancel an empty text, the close box
// what the last use left.
TEST_F(VerzDialogTest, VerzAuswahlAfterOkCancelAndTheCloseBox)
{
    struct Fall
    {
        const char* name;
        std::function<void(frmVerzDialog&)> tun;
        QString VerzAuswahl;
    };
    const QString alpha = start + QStringLiteral("/Alpha");
    // Order matters: VerzAuswahl carries over between cases, so "close box" expects Start because
    // the previous OK left it, and "close box after cancel" expects empty text.
    const Fall faelle[] = {
        {"ok", [](frmVerzDialog& d) { QTest::mouseClick(d.CmdOk, Qt::LeftButton); }, start},
        {"close box", [](frmVerzDialog& d) { d.close(); }, start},
        {"ok after moving", [&](frmVerzDialog& d) {
             d.Dir1->setPath(alpha);
             QTest::mouseClick(d.CmdOk, Qt::LeftButton);
         }, alpha},
        {"cancel", [](frmVerzDialog& d) { QTest::mouseClick(d.CmdAbbrechen, Qt::LeftButton); }, QString()},
        {"close box after cancel", [](frmVerzDialog& d) { d.close(); }, QString()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        G().ablauf.VerzStart = start;
        bool gezeigt = false;
        // Runs the callback once the picker is shown modally; frmVerzDialog_zeigen returns after
        // it closes.
        sobaldModal<frmVerzDialog>(qApp, [&](frmVerzDialog& d) {
            gezeigt = true;
            // Every showing starts at VerzStart, even after an earlier case moved to Alpha.
            EXPECT_EQ(d.pfad(), start);
            f.tun(d);
        });
        frmVerzDialog_zeigen({});
        EXPECT_TRUE(gezeigt);
        EXPECT_EQ(G().ablauf.VerzAuswahl, f.VerzAuswahl);
    }
}

TEST_F(VerzDialogTest, TheHookSaysNotAvailableUntilTheExchangeRegistersIt)
{
    // A known value proves that the unavailable hook leaves VerzAuswahl untouched.
    G().ablauf.VerzAuswahl = QStringLiteral("vorher");
    Nachbardienste::VerzDialog_zeigen(QStringLiteral("?"));
    ASSERT_EQ(meldungen().size(), 1u);
    EXPECT_TRUE(meldungen().front().startsWith(T("Menu_NichtVerfuegbar")));
    EXPECT_EQ(G().ablauf.VerzAuswahl, QStringLiteral("vorher"));
}

// The question takes the room above the panel; without one the window is the panel. A question
// longer than that room makes the window higher instead of cutting it.
TEST_F(VerzDialogTest, HeightFollowsTheQuestionAndNoTextIsCut)
{
    // When set, pictures of the cases not starting with 'k' are saved into this folder.
    const QString bild = qEnvironmentVariable("ZEMBRA_GRAB_DIR");
    for (const char* sprache : {"DE", "EN"}) {
        G().cfg.Sprache = Sprache::code3(QLatin1String(sprache));
        struct Fall
        {
            const char* name;
            QString frage;
        };
        const Fall faelle[] = {
            {"ohne", {}},
            {"kurz", QStringLiteral("?")},
            {"lang", T("frmMassenimport_Msgbox3")},
        };
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(sprache) + " " + f.name);
            frmVerzDialog& w = laden(start, f.frage);
            EXPECT_EQ(w.windowTitle(), T("VerzDialog_Verzwaehlen"));
            EXPECT_EQ(w.CmdVerzerstellen->text(), T("VerzDialog_Erstellen"));
            EXPECT_EQ(w.CmdAbbrechen->text(), T("VerzDialog_Abbrechen"));
            EXPECT_EQ(w.CmdOk->text(), QStringLiteral("OK"));
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            // The panel is 3735 twips; a question takes 4845 - 4140 = 705 twips more.
            const int panel = Twips::px(3735);
            if (f.frage.isEmpty()) {
                EXPECT_EQ(w.height(), panel);
                EXPECT_FALSE(w.lblFrage->isVisible());
            } else {
                // At least panel plus the question's room; a long question may make it higher.
                EXPECT_GE(w.height(), panel + Twips::px(4845 - 4140));
                EXPECT_TRUE(w.lblFrage->isVisible());
                // The label is at least as tall as its wrapped text needs, so no line is cut.
                EXPECT_GE(w.lblFrage->height(), w.lblFrage->heightForWidth(w.lblFrage->width()));
                EXPECT_LT(w.lblFrage->y(), w.Drive1->mapTo(&w, QPoint()).y());
            }
            // A one-line question fits the room exactly, giving panel plus 705 twips.
            if (QString(QLatin1String(f.name)) == QLatin1String("kurz")) {
                EXPECT_EQ(w.height(), panel + Twips::px(4845 - 4140));
            }
            EXPECT_TRUE(abgeschnitteneTexte(&w).isEmpty()) << abgeschnitteneTexte(&w).join(u'|').toStdString();
            // The bottom edge of OK, in window coordinates, must lie inside the window.
            const QPoint unten = w.CmdOk->mapTo(&w, QPoint(0, w.CmdOk->height()));
            EXPECT_LE(unten.y(), w.height());
            if (!bild.isEmpty() && !QString(QLatin1String(f.name)).startsWith(u'k')) {
                EXPECT_TRUE(w.grab().save(QDir(bild).filePath(
                    QStringLiteral("frmVerzDialog_%1_%2.png").arg(QLatin1String(sprache), QLatin1String(f.name)))));
            }
        }
    }
}

} // namespace
