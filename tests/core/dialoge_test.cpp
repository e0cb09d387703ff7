// The dialog service's message box as the technician sees it: shown for real (offscreen), not
// answered from the script.
#include "core/Dialoge.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using Dialoge::Antwort;
using Dialoge::Knoepfe;

/// How the technician tries to get out of the box without clicking a button.
enum class Ausweg { Escape, Schliessen, Schliessfeld };

struct Gezeigt
{
    Antwort antwort = Antwort::Ok;
    bool blieb = false; // the box was still open after the attempt
};

// Shows a real box and, once it is up, tries the way out: Escape typed into it, a close of the
// widget, or the close the window system sends for the title bar's close box. A box still open
// after that is answered by a click on `knopf`.
Gezeigt zeigen(Knoepfe knoepfe, Ausweg ausweg, QMessageBox::StandardButton knopf)
{
    Gezeigt g;
    QTimer wache;
    wache.setInterval(5);
    QObject::connect(&wache, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        wache.stop();
        switch (ausweg) {
        case Ausweg::Escape:
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
            break;
        case Ausweg::Schliessen:
            box->close();
            break;
        case Ausweg::Schliessfeld:
            box->windowHandle()->close();
            break;
        }
        QCoreApplication::processEvents();
        g.blieb = box->isVisible();
        if (!g.blieb)
            return;
        if (QAbstractButton* b = box->button(knopf))
            b->click();
        else
            box->done(0); // the row names a button the box lacks; end the box all the same
    });
    wache.start();
    Dialoge::skripten(false);
    g.antwort = Dialoge::MsgBox(QStringLiteral("Soll diese Messung gespeichert werden?"), knoepfe,
                                Dialoge::Symbol::Frage);
    Dialoge::skripten(true);
    return g;
}

} // namespace

// A question of Yes and No only took No from Escape and from its close box, as Qt does for such a
// box: a key pressed to get out of "save this measurement?" threw the recording away. That box
// now stays open until Yes or No is clicked; a box with Cancel still backs out with Cancel, and a
// message with one button still goes with that button.
TEST(Meldungsbox, EscapeAndCloseAnswerOnlyBoxesThatHaveAWayOut)
{
    struct Fall
    {
        const char* name;
        Knoepfe knoepfe;
        Ausweg ausweg;
        bool bleibt;
        Antwort antwort; // after the attempt, or after the click when the box stayed
    };
    const Fall faelle[] = {
        {"Yes/No, Escape, then Yes", Knoepfe::YesNo, Ausweg::Escape, true, Antwort::Yes},
        {"Yes/No, closed, then No", Knoepfe::YesNo, Ausweg::Schliessen, true, Antwort::No},
        {"Yes/No, close box, then Yes", Knoepfe::YesNo, Ausweg::Schliessfeld, true, Antwort::Yes},
        {"Yes/No, close box, then No", Knoepfe::YesNo, Ausweg::Schliessfeld, true, Antwort::No},
        {"Yes/No/Cancel, Escape", Knoepfe::YesNoCancel, Ausweg::Escape, false, Antwort::Cancel},
        {"Yes/No/Cancel, close box", Knoepfe::YesNoCancel, Ausweg::Schliessfeld, false, Antwort::Cancel},
        {"OK, Escape", Knoepfe::Ok, Ausweg::Escape, false, Antwort::Ok},
        {"OK, close box", Knoepfe::Ok, Ausweg::Schliessfeld, false, Antwort::Ok},
        {"OK/Cancel, Escape", Knoepfe::OkCancel, Ausweg::Escape, false, Antwort::Cancel},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const auto knopf = f.antwort == Antwort::Yes ? QMessageBox::Yes : QMessageBox::No;
        const Gezeigt g = zeigen(f.knoepfe, f.ausweg, knopf);
        EXPECT_EQ(g.blieb, f.bleibt);
        EXPECT_EQ(g.antwort, f.antwort);
    }
}
