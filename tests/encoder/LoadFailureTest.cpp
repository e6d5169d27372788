// Without any encoder library to be found, by name or through the registry.

#include "GogoDefs.h"
#include "GogoTea.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(GogoTeaLoadFailure, ConstructionRaisesAndLeavesNothingBehind)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("WAVFORGE_REGISTRY", home.filePath(QStringLiteral("registry.reg")).toLocal8Bit());

    QObject owner;
    try {
        new TGogoTea(&owner);
        ADD_FAILURE() << "construction succeeded";
    } catch (const EGogoTeaError &error) {
        EXPECT_STREQ(error.what(), "Error loading GOGO.DLL");
    }
    EXPECT_TRUE(owner.children().isEmpty());
    // The failed load's reference was given back, as the loader counts it.
    EXPECT_EQ(GogoDefs::GogoLoadCount, -1);
    EXPECT_EQ(GogoDefs::GogoLibraryHandle, nullptr);
}

}  // namespace
