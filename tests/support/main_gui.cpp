#include "app/VelboApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's application object: errors leaving a handler reach its
    // error dialog, as in the program.
    velbo::VelboApplication app(argc, argv);
    // Tests close windows without an event loop running; closing the last
    // one must not end the application.
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
