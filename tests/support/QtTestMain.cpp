#include <QCoreApplication>

#include <gtest/gtest.h>

// Posted events and queued notices need an application object on this thread.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
