#pragma once

// The class registry's keys that name the browser, stored in the test hive.

#include "Registry.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>

inline const QString testDocumentType = QStringLiteral("WavforgeTest.Document");

// The default value of a key below HKEY_CLASSES_ROOT; without a value the key
// is created empty.
inline void storeClassesDefault(const QString &key, const std::optional<QString> &value)
{
    platform::Registry registry(platform::RegistryRoot::ClassesRoot);
    ASSERT_TRUE(registry.openKey(key, true));
    if (value)
        registry.writeString(QString(), *value);
}

// `command` becomes the open command of ".htm" documents.
inline void registerHtmlOpenCommand(const QString &command)
{
    storeClassesDefault(QStringLiteral(".htm"), testDocumentType);
    storeClassesDefault(testDocumentType + QStringLiteral("\\shell\\open\\command"), command);
}
