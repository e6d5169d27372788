/*
 * Looks up a key's default value, first in the hive and then, for ClassesRoot alone, in the
 * desktop's associations. The handler id given for .htm leads, with the open-command suffix added,
 * to that program's command line.
 */
#include "ClassRegistry.h"

#include "DesktopAssociations.h"

#include <optional>

namespace platform {

namespace {

const QString OpenCommandSuffix = QStringLiteral("\\shell\\open\\command");

std::optional<KeyDefault> readFromHive(RegistryRoot root, const QString &subKey)
{
    try {
        Registry registry(root);
        if (!registry.keyExists(subKey) || !registry.openKey(subKey, false))
            return std::nullopt;
        // A key without a default value reads as an empty text, as
        // RegQueryValue gives it.
        return KeyDefault{ErrorSuccess, registry.readString(QString())};
    } catch (const RegistryError &) {
        return KeyDefault{ErrorInvalidData, QString()};
    }
}

std::optional<QString> readFromDesktop(const QString &subKey)
{
    if (subKey.compare(QLatin1String(".htm"), Qt::CaseInsensitive) == 0)
        return desktop::defaultHtmlHandler();
    // For example firefox.desktop\shell\open\command is cut to firefox.desktop, the id whose
    // command line is asked for.
    if (subKey.endsWith(OpenCommandSuffix, Qt::CaseInsensitive))
        return desktop::openCommand(subKey.chopped(OpenCommandSuffix.size()));
    return std::nullopt;
}

}  // namespace

KeyDefault readKeyDefault(RegistryRoot root, const QString &subKey)
{
    // An unreadable hive counts as an answer too: its ErrorInvalidData is returned here, and the
    // desktop is not asked in its place.
    if (std::optional<KeyDefault> stored = readFromHive(root, subKey))
        return *stored;
    if (root != RegistryRoot::ClassesRoot)
        return {};
    if (std::optional<QString> found = readFromDesktop(subKey))
        return {ErrorSuccess, *found};
    return {};
}

}  // namespace platform
