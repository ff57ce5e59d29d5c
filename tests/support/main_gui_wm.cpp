#include "app/VelboApplication.h"

#include <gtest/gtest.h>

// The tests of window placement and stacking: on a real X server under a
// window manager (see run_under_wm.sh), never offscreen.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    velbo::VelboApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
