// A write whose rename is made is a write made: the folder's sync failing
// after it is told on standard error, not raised. A binary of its own, since
// it stands in for fsync.
#include "Registry.h"
#include "SyncStandIns.h"
#include "TemporaryHive.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QStringList warnings;

void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
}

using RegistrySync = TemporaryHive;

TEST_F(RegistrySync, AFolderSyncFailingAfterTheRenameKeepsTheWriteAndSaysSo)
{
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    synctest::failFolderSyncs(true);
    platform::Registry registry;
    EXPECT_NO_THROW(registry.writeInteger(QStringLiteral("bps"), 192));
    synctest::failFolderSyncs(false);
    qInstallMessageHandler(previous);

    EXPECT_EQ(platform::Registry().readInteger(QStringLiteral("bps")), 192);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(hivePath())) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("could not be synced"))) << warnings[0].toStdString();
}

// The first write makes the hive: its content is on disk before the folder's
// sync makes the name that points at it durable, and both before the write
// returns.
TEST_F(RegistrySync, TheFirstWriteSyncsTheFileBeforeTheFolderThatNamesIt)
{
    synctest::takeEvents();
    platform::Registry().writeInteger(QStringLiteral("bps"), 192);
    const std::vector<synctest::FileEvent> events = synctest::takeEvents();

    const auto onThisThread = [](const synctest::FileEvent &e) { return e.thread == std::this_thread::get_id(); };
    const auto folderSync = std::find_if(events.begin(), events.end(), [&](const synctest::FileEvent &e) {
        return e.kind == synctest::FileEvent::SyncFolder && onThisThread(e);
    });
    ASSERT_NE(folderSync, events.end());
    EXPECT_TRUE(std::any_of(events.begin(), folderSync, [&](const synctest::FileEvent &e) {
        return e.kind == synctest::FileEvent::SyncFile && onThisThread(e);
    })) << "the file's data first";
}

}  // namespace
