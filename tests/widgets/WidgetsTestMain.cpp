#include <QApplication>

#include <gtest/gtest.h>

// Widgets need a QApplication; offscreen, so painting is the same everywhere
// (also when the test list is read before ctest sets the environment).
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
