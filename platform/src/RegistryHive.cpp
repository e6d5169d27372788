/*
 * Looks up and edits an in-memory hive; writing a value adds whatever key or name is missing.
 */
#include "RegistryHive.h"

#include <algorithm>

namespace platform {

bool RegistryHive::hasKey(const QString &path) const
{
    if (keys_.find(path))
        return true;
    // The trailing backslash keeps siblings out: "A\Bc" does not lie below "A\B".
    const QString parentOf = path + QLatin1Char('\\');
    return std::ranges::any_of(
        keys_.items(), [&](const RegistryKey &key) { return key.path.startsWith(parentOf, Qt::CaseInsensitive); });
}

const RegistryValue *RegistryHive::findValue(const QString &keyPath, const QString &name) const
{
    const RegistryKey *key = keys_.find(keyPath);
    return key ? key->values.find(name) : nullptr;
}

// The reference points into a vector, so adding another key may invalidate it.
RegistryKey &RegistryHive::createKey(const QString &path)
{
    return keys_.findOrAdd(RegistryKey{path, {}});
}

void RegistryHive::setValue(const QString &keyPath, const QString &name, RegistryData data)
{
    // An already stored value comes back from findOrAdd with its old data, hence the separate
    // assignment.
    createKey(keyPath).values.findOrAdd(RegistryValue{name, {}}).data = std::move(data);
}

}  // namespace platform
