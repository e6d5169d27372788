// This executable cannot find the library by its plain name, so the loader
// has to take the registry's INSTPATH.
#include "GogoTea.h"
#include "LoaderFixture.h"

#include <QFileInfo>

#include <functional>

// Guards the premise of these tests: if the plain name resolved, a load would succeed without
// reading the registry, and the failure cases would prove nothing.
class GogoLoaderRegistry : public GogoLoader {
protected:
    void SetUp() override
    {
        GogoLoader::SetUp();
        void *plain = dlopen(GogoDefs::GogoLibraryName, RTLD_NOW);
        if (plain)
            dlclose(plain);
        // A fatal assertion returns from SetUp at once, so the probe handle is closed before it.
        // Afterwards the pointer is compared with null but no longer used.
        ASSERT_EQ(plain, nullptr) << "the plain name is on the search path";
    }

    // Checks the loader's own variables as well as the process. A handle reset to null without a
    // matching dlclose would pass the first check but fail isLoaded.
    static void expectNothingLoaded()
    {
        EXPECT_EQ(GogoDefs::GogoLibraryHandle, nullptr);
        EXPECT_TRUE(GogoDefs::GogoInstallPath.isEmpty());
        EXPECT_FALSE(isLoaded(PlainLibrary));
        EXPECT_FALSE(isLoaded(NoVersionLibrary));
    }
};

TEST_F(GogoLoaderRegistry, LoadsTheFileNamedByInstallPath)
{
    setInstallPath(PlainLibrary);

    ASSERT_TRUE(GogoDefs::LoadGogoLibrary());
    EXPECT_EQ(GogoDefs::GogoLoadCount, 1);
    EXPECT_EQ(GogoDefs::GogoInstallPath, PlainLibrary);
    EXPECT_TRUE(isLoaded(PlainLibrary));
    EXPECT_EQ(reportedVersion(), StubVersionCode);
}

// The label becomes part of the test name, so it has to be unique and made of letters, digits and
// underscores.
struct MissingInstallPath {
    const char *label;
    std::function<void()> prepareRegistry;
};

class GogoLoaderWithoutInstallPath : public GogoLoaderRegistry,
                                     public ::testing::WithParamInterface<MissingInstallPath> {};

TEST_P(GogoLoaderWithoutInstallPath, FailsAndLeavesTheCountAlone)
{
    GetParam().prepareRegistry();
    GogoDefs::UnloadGogoLibrary();  // a count of -1 shows whether a failed load touches it

    EXPECT_FALSE(GogoDefs::LoadGogoLibrary());
    // Without the unload above, a count of 0 could mean either untouched or reset. Starting from
    // -1, the two outcomes differ.
    EXPECT_EQ(GogoDefs::GogoLoadCount, -1);
    expectNothingLoaded();
}

// The cases run from an untouched registry to values that lead to no library: an integer under the
// right name, a path with no file behind it, and the folder that holds the library instead of the
// library itself.
INSTANTIATE_TEST_SUITE_P(
    Registries, GogoLoaderWithoutInstallPath,
    ::testing::Values(
        MissingInstallPath{"no_hive", [] {}},
        MissingInstallPath{
            "only_the_parent_key",
            [] { EXPECT_TRUE(platform::Registry().openKey(QStringLiteral("Software\\MarineCat"), true)); }},
        MissingInstallPath{"key_without_the_value",
                           [] { installKey()->writeString(QStringLiteral("OTHER"), PlainLibrary); }},
        MissingInstallPath{"empty_value", [] { setInstallPath(QString()); }},
        MissingInstallPath{"number_value", [] { installKey()->writeInteger(GogoDefs::GogoRegistryValue, 1); }},
        MissingInstallPath{"file_missing", [] { setInstallPath(PlainLibrary + ".missing"); }},
        MissingInstallPath{"folder_only", [] { setInstallPath(QFileInfo(PlainLibrary).path()); }}),
    [](const auto &info) { return std::string(info.param.label); });

// Here the library file exists but lacks the version function. The count moves from -1 to 0,
// unlike the cases above, where it stays at -1.
TEST_F(GogoLoaderRegistry, LibraryWithoutGetVersionIsFreedAndCountsZero)
{
    setInstallPath(NoVersionLibrary);
    GogoDefs::UnloadGogoLibrary();

    EXPECT_FALSE(GogoDefs::LoadGogoLibrary());
    EXPECT_EQ(GogoDefs::GogoLoadCount, 0);
    expectNothingLoaded();
}

TEST_F(GogoLoaderRegistry, SecondUserSharesTheLibraryUntilTheLastUnload)
{
    setInstallPath(PlainLibrary);
    ASSERT_TRUE(GogoDefs::LoadGogoLibrary());
    setInstallPath(NoVersionLibrary);  // not read again while loaded

    ASSERT_TRUE(GogoDefs::LoadGogoLibrary());
    EXPECT_EQ(GogoDefs::GogoLoadCount, 2);
    EXPECT_EQ(GogoDefs::GogoInstallPath, PlainLibrary);
    EXPECT_FALSE(isLoaded(NoVersionLibrary));

    // The count goes from 2 to 1 and the library must stay usable, hence the version call. Only
    // the next unload, from 1 to 0, frees it.
    GogoDefs::UnloadGogoLibrary();
    EXPECT_EQ(GogoDefs::GogoLoadCount, 1);
    EXPECT_TRUE(isLoaded(PlainLibrary));
    EXPECT_EQ(reportedVersion(), StubVersionCode);

    GogoDefs::UnloadGogoLibrary();
    EXPECT_EQ(GogoDefs::GogoLoadCount, 0);
    EXPECT_EQ(GogoDefs::GogoLibraryHandle, nullptr);
    EXPECT_FALSE(isLoaded(PlainLibrary));
}

TEST_F(GogoLoaderRegistry, LoadAfterAnUnloadOfAFailedLoadStartsAfresh)
{
    ASSERT_FALSE(GogoDefs::LoadGogoLibrary());
    GogoDefs::UnloadGogoLibrary();
    EXPECT_EQ(GogoDefs::GogoLoadCount, -1);

    setInstallPath(PlainLibrary);
    ASSERT_TRUE(GogoDefs::LoadGogoLibrary());
    // A load that merely added one to -1 would give 0 here, so the first successful load has to
    // set the count to 1.
    EXPECT_EQ(GogoDefs::GogoLoadCount, 1);
    EXPECT_EQ(GogoDefs::GogoInstallPath, PlainLibrary);
    EXPECT_TRUE(isLoaded(PlainLibrary));
}

TEST_F(GogoLoaderRegistry, ShutdownFreesALibraryStillInUse)
{
    setInstallPath(PlainLibrary);
    for (int user = 0; user < 3; ++user)
        ASSERT_TRUE(GogoDefs::LoadGogoLibrary());
    ASSERT_EQ(GogoDefs::GogoLoadCount, 3);

    // One shutdown replaces the three unloads that would otherwise be due.
    GogoDefs::ShutdownGogoLibrary();
    EXPECT_EQ(GogoDefs::GogoLoadCount, 0);
    expectNothingLoaded();
}

TEST_F(GogoLoaderRegistry, ComponentTellsWhereTheLibraryCameFrom)
{
    setInstallPath(PlainLibrary);
    {
        // The inner scope destroys the component before the count is checked below.
        TGogoTea gogo;
        EXPECT_EQ(gogo.DLLPath(), PlainLibrary);
        // Reading by name goes through Qt's property system, so this also covers the property
        // declaration and not just the getter.
        EXPECT_EQ(gogo.property("DLLPath").toString(), PlainLibrary);
    }
    // The component gave its reference back.
    EXPECT_EQ(GogoDefs::GogoLoadCount, 0);
}
