// A write whose rename is made is a write made: the folder's sync failing
// after it is told on standard error, not raised. A binary of its own, since
// it stands in for fsync.
#include "Registry.h"
#include "SyncStandIns.h"
#include "TemporaryHive.h"

#include <QtGlobal>

#include <gtest/gtest.h>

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

}  // namespace
