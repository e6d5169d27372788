/*
 * Gives access to keys and typed values kept in one hive file. An object is tied to one root and
 * may have a current key; values are read and written there, or at the root while no key is open.
 * Nothing from the hive is cached here: reading a value fetches the hive from the store, and a
 * change goes through the store's update(). openKey turns a RegistryError into false plus
 * openFailure(), while value reads and writes let it through.
 */
#include "Registry.h"

#include "RegistryFormat.h"
#include "RegistryStore.h"

#include <QDir>

#include <optional>

namespace platform {

namespace {

QString rootName(RegistryRoot root)
{
    return QLatin1StringView(root == RegistryRoot::ClassesRoot ? regformat::ClassesRoot : regformat::CurrentUserRoot);
}

[[noreturn]] void raiseWrongType(const QString &name, const char *expected)
{
    // Both texts go in with one arg() call, so a "%2" inside the name is not taken for a
    // placeholder.
    throw RegistryError(
        QStringLiteral("The registry value \"%1\" is not %2").arg(name, QLatin1StringView(expected)).toStdString());
}

}  // namespace

struct Registry::Impl {
    RegistryStore store;
    QString root;
    std::optional<QString> currentKey;  // full path
    QString openFailure;

    // Empty for a path no key can have.
    QString fullPath(const QString &keyPath) const
    {
        // Handled first, because isStorableKeyPath() refuses an empty path, which here means the
        // root itself.
        if (keyPath.isEmpty())
            return root;
        return regformat::isStorableKeyPath(keyPath) ? root + QLatin1Char('\\') + keyPath : QString();
    }
    const QString &valueKey() const { return currentKey ? *currentKey : root; }
    std::optional<RegistryData> readValue(const QString &name) const
    {
        const RegistryHive hive = store.read();
        const RegistryValue *value = hive.findValue(valueKey(), name);
        // Copied out, because value points into the local hive, which ends with this function.
        return value ? std::optional(value->data) : std::nullopt;
    }
    void writeValue(const QString &name, RegistryData data) const
    {
        store.update([&](RegistryHive &hive) { hive.setValue(valueKey(), name, data); });
    }
};

Registry::Registry(RegistryRoot root) : d(new Impl{RegistryStore(hivePath()), rootName(root), std::nullopt, {}})
{}

Registry::~Registry() = default;

bool Registry::openKey(const QString &keyPath, bool canCreate)
{
    d->openFailure.clear();
    const QString path = d->fullPath(keyPath);
    if (path.isEmpty())
        return false;
    try {
        // The root needs no lookup, so opening it does not touch the store.
        if (path != d->root && !d->store.read().hasKey(path)) {
            if (!canCreate)
                return false;
            d->store.update([&](RegistryHive &hive) { hive.createKey(path); });
        }
    } catch (const RegistryError &error) {
        // The caller's answer to a hive that cannot be read or written is
        // the same as to a missing key; openFailure() says which it was.
        d->openFailure = QString::fromUtf8(error.what());
        return false;
    }
    // Set on success alone: after a failed openKey the key opened before stays current.
    d->currentKey = path;
    return true;
}

const QString &Registry::openFailure() const
{
    return d->openFailure;
}

void Registry::closeKey()
{
    // Values are read and written at the root from now on.
    d->currentKey.reset();
}

bool Registry::hasCurrentKey() const
{
    return d->currentKey.has_value();
}

bool Registry::keyExists(const QString &keyPath) const
{
    const QString path = d->fullPath(keyPath);
    // The root counts as existing without a look into the hive, and a path no key can have is
    // simply absent.
    return path == d->root || (!path.isEmpty() && d->store.read().hasKey(path));
}

bool Registry::valueExists(const QString &name) const
{
    return d->readValue(name).has_value();
}

QString Registry::readString(const QString &name) const
{
    const std::optional<RegistryData> data = d->readValue(name);
    // A missing value reads as an empty text, so valueExists() is needed to tell the two apart.
    // readInteger throws instead, since any number could be a real value.
    if (!data)
        return QString();
    if (const auto *text = std::get_if<QString>(&*data))
        return *text;
    raiseWrongType(name, "text");
}

int32_t Registry::readInteger(const QString &name) const
{
    const std::optional<RegistryData> data = d->readValue(name);
    if (!data)
        throw RegistryError(QStringLiteral("The registry value \"%1\" does not exist").arg(name).toStdString());
    if (const auto *number = std::get_if<int32_t>(&*data))
        return *number;
    raiseWrongType(name, "a number");
}

void Registry::writeString(const QString &name, const QString &value)
{
    d->writeValue(name, value);
}

void Registry::writeInteger(const QString &name, int32_t value)
{
    d->writeValue(name, value);
}

QString Registry::hivePath()
{
    // This variable names the whole file and wins; XDG_CONFIG_HOME gives just the folder in which
    // wavforge/registry.reg lies.
    const QString explicitPath = qEnvironmentVariable("WAVFORGE_REGISTRY");
    if (!explicitPath.isEmpty())
        return explicitPath;
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Relative values are to be ignored, as for every XDG variable.
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::homePath() + QLatin1String("/.config");
    return configHome + QLatin1String("/wavforge/registry.reg");
}

}  // namespace platform
