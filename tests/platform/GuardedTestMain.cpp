// The main of suites that check what the guarded application object does
// with exceptions escaping a handler: the guarded object is the one
// application of the process.
#include "GuardedApplication.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    platform::GuardedApplication<QCoreApplication> app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
