#include "core/Status.h"

#include "support/TestHome.h"

#include <gtest/gtest.h>

// A minimise asked of the progress window is undone: under a window manager minimising it took
// the whole program with it while a long-term sweep ran.
TEST(Status, StaysInViewWhenAMinimiseIsAsked)
{
    Status s;
    s.show();
    s.setWindowState(s.windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(waitUntil([&] { return !s.isMinimized(); }));
    EXPECT_FALSE(s.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}
