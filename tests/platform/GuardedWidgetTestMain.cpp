// The main of widget suites: a QApplication that keeps exceptions out of the
// event loop, as the window program runs. Always offscreen, also when the
// test list is read before ctest sets the environment.
#include "GuardedApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::GuardedApplication<QApplication> app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
