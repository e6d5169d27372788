// The program folder is the folder of the running program file, whatever
// the current folder is and whatever link started the program.
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString testFolder = QStringLiteral(WAVFORGE_TEST_EXECUTABLE_DIR "/");

TEST(ProgramFolder, IsTheTestExecutablesFolderFromAnyCurrentFolder)
{
    EXPECT_EQ(platform::programFolder(), testFolder);

    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QDir::rootPath()));
    EXPECT_EQ(platform::programFolder(), testFolder);
    QDir::setCurrent(before);
}

// As an installed program started through its link in <prefix>/bin.
TEST(ProgramFolder, ThroughALinkInAnotherFolderIsTheRealFolder)
{
    const QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const QString link = other.filePath(QStringLiteral("linked_test"));
    ASSERT_TRUE(QFile::link(testFolder + QStringLiteral("platform_program_folder_test"), link));

    QProcess linked;
    linked.setWorkingDirectory(other.path());
    linked.start(link, {QStringLiteral("--gtest_filter=ProgramFolder.IsTheTestExecutablesFolderFromAnyCurrentFolder")});
    ASSERT_TRUE(linked.waitForFinished(-1));
    EXPECT_EQ(linked.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(linked.exitCode(), 0) << linked.readAllStandardOutput().toStdString();
}

}  // namespace
