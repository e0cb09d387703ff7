#include "core/Eingabesperre.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with a button and a text box, and a second button outside it in the same top level.
struct Fixture
{
    QWidget haupt;
    QWidget* fenster = new QWidget(&haupt);
    QPushButton* knopf = new QPushButton(QStringLiteral("Close"), fenster);
    QLineEdit* feld = new QLineEdit(fenster);
    QPushButton* draussen = new QPushButton(QStringLiteral("Outside"), &haupt);

    Fixture()
    {
        auto* l = new QVBoxLayout(fenster);
        l->addWidget(knopf);
        l->addWidget(feld);
        auto* h = new QVBoxLayout(&haupt);
        h->addWidget(fenster);
        h->addWidget(draussen);
        haupt.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&haupt));
    }
};

// Input that arrives while work runs without processing events: queued, delivered later.
void klickEinreihen(QWidget* w)
{
    const QPointF p = QPointF(w->rect().center());
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}

void tasteEinreihen(QWidget* w, Qt::Key k, const QString& text)
{
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, text));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, k, Qt::NoModifier, text));
}

TEST(Eingabesperre, InputQueuedDuringTheWorkIsDroppedNotReplayed)
{
    Fixture f;
    QSignalSpy geklickt(f.knopf, &QPushButton::clicked);
    f.feld->setFocus();
    {
        Eingabesperre sperre(f.fenster);
        EXPECT_FALSE(f.fenster->isEnabled());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The work: nothing is processed while the user clicks and types.
        klickEinreihen(f.knopf);
        tasteEinreihen(f.feld, Qt::Key_A, QStringLiteral("a"));
        sperre.freigeben();
        EXPECT_TRUE(f.fenster->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        sperre.freigeben(); // a second release changes nothing
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(geklickt.count(), 0);
    EXPECT_TRUE(f.feld->text().isEmpty());

    // Once released, the window takes input again; input outside it was never held back.
    QSignalSpy draussen(f.draussen, &QPushButton::clicked);
    {
        Eingabesperre sperre(f.fenster);
        klickEinreihen(f.draussen);
    }
    klickEinreihen(f.knopf);
    QCoreApplication::processEvents();
    EXPECT_EQ(draussen.count(), 1);
    EXPECT_EQ(geklickt.count(), 1);
}

// Without the lock a disabled window that is enabled again carries the queued click out: the
// fault the lock is there for.
TEST(Eingabesperre, PlainDisablingReplaysTheQueuedClick)
{
    Fixture f;
    QSignalSpy geklickt(f.knopf, &QPushButton::clicked);
    f.fenster->setEnabled(false);
    klickEinreihen(f.knopf);
    f.fenster->setEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(geklickt.count(), 1);
}

TEST(Eingabesperre, WithoutAWindowItDoesNothing)
{
    Eingabesperre sperre(nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    sperre.freigeben();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
