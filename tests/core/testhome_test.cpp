#include "core/Dialoge.h"

#include "support/TestHome.h"

#include <gtest/gtest.h>

// A fixture that switches scripted dialogs off must not leave a later test in the same process
// blocking on a real dialog.
TEST(TestHome, EveryTestRunsWithScriptedDialogs)
{
    {
        TestHome vorher;
        Dialoge::skripten(false);
    }
    EXPECT_TRUE(Dialoge::geskriptet()) << "after the test's folder went";
    Dialoge::skripten(false);
    TestHome naechster;
    EXPECT_TRUE(Dialoge::geskriptet()) << "when the next test's folder is made";
}
