#pragma once

#include "GogoDefs.h"
#include "GogoStub.h"
#include "Registry.h"
#include "TemporaryHive.h"

#include <gtest/gtest.h>

#include <memory>

#include <dlfcn.h>

// The stand-in libraries, built beside the tests (paths from the build).
inline const QString PlainLibrary = QStringLiteral(LOADER_PLAIN_LIBRARY);
inline const QString NoVersionLibrary = QStringLiteral(LOADER_NO_VERSION_LIBRARY);

// The library's registry key, opened and created when missing.
inline std::unique_ptr<platform::Registry> installKey()
{
    auto registry = std::make_unique<platform::Registry>();
    EXPECT_TRUE(registry->openKey(GogoDefs::GogoRegistryKey, true));
    return registry;
}

inline void setInstallPath(const QString &value)
{
    installKey()->writeString(GogoDefs::GogoRegistryValue, value);
}

// The loader's state is process-wide: every test starts and ends with the
// library freed, and has a registry of its own.
class GogoLoader : public TemporaryHive {
protected:
    void SetUp() override
    {
        TemporaryHive::SetUp();
        GogoDefs::ShutdownGogoLibrary();
    }
    void TearDown() override { GogoDefs::ShutdownGogoLibrary(); }

    static bool isLoaded(const QString &library)
    {
        void *handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    }

    static uint32_t reportedVersion()
    {
        uint32_t code = 0;
        char text[512] = {};
        EXPECT_EQ(GogoDefs::MPGE_getVersion(&code, text), GOGO_OK);
        return code;
    }
};
