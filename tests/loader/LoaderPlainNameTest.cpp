// This executable's RUNPATH holds the plain-name stand-in library.
#include "LoaderFixture.h"

using GogoLoaderPlainName = GogoLoader;

TEST_F(GogoLoaderPlainName, PlainNameWinsOverTheRegistry)
{
    setInstallPath(NoVersionLibrary);

    ASSERT_TRUE(GogoDefs::LoadGogoLibrary());
    EXPECT_EQ(GogoDefs::GogoLoadCount, 1);
    // The install path stays empty after a plain-name load, which tells the two routes apart. With
    // the registry route, the value set above would show up here.
    EXPECT_TRUE(GogoDefs::GogoInstallPath.isEmpty());
    EXPECT_TRUE(isLoaded(PlainLibrary));
    EXPECT_FALSE(isLoaded(NoVersionLibrary));
    EXPECT_EQ(reportedVersion(), StubVersionCode);

    GogoDefs::UnloadGogoLibrary();
    EXPECT_FALSE(isLoaded(PlainLibrary));
}
