// The program folder is the folder of the running program file, whatever
// the current folder is.
#include "ProgramFolder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(ProgramFolder, IsTheTestExecutablesFolderFromAnyCurrentFolder)
{
    const QString expected = QStringLiteral(WAVFORGE_TEST_EXECUTABLE_DIR "/");
    EXPECT_EQ(platform::programFolder(), expected);

    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QDir::rootPath()));
    EXPECT_EQ(platform::programFolder(), expected);
    QDir::setCurrent(before);
}

}  // namespace
