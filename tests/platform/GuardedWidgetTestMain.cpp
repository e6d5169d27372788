// The main of widget suites: a QApplication that keeps exceptions out of the
// event loop, as the window program runs. Run with QT_QPA_PLATFORM=offscreen.
#include "GuardedApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    platform::GuardedApplication<QApplication> app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
