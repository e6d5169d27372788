/*
 * Holds a hive in memory as a flat list of keys, each with its own values, searched from the front
 * without regard to case. Lookups give null for what is missing, while setValue goes through
 * createKey and so adds the key. Pointers and references handed out point into the vectors, so a
 * later insertion can invalidate them.
 */
#include "RegistryHive.h"

#include <algorithm>

namespace platform {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

template <typename Range>
auto findNamed(Range &range, const QString &name, QString std::ranges::range_value_t<Range>::*field)
{
    return std::ranges::find_if(range, [&](const auto &item) { return sameName(item.*field, name); });
}

}  // namespace

bool RegistryHive::hasKey(const QString &path) const
{
    // With the separator, a stored "Software\Foo\Bar" makes "Software\Foo" exist, but
    // "Software\Foobar" does not.
    const QString parentOf = path + QLatin1Char('\\');
    return std::ranges::any_of(keys_, [&](const RegistryKey &key) {
        return sameName(key.path, path) || key.path.startsWith(parentOf, Qt::CaseInsensitive);
    });
}

const RegistryKey *RegistryHive::findKey(const QString &path) const
{
    const auto key = findNamed(keys_, path, &RegistryKey::path);
    return key == keys_.end() ? nullptr : &*key;
}

const RegistryValue *RegistryHive::findValue(const QString &keyPath, const QString &name) const
{
    const RegistryKey *key = findKey(keyPath);
    if (!key)
        return nullptr;
    const auto value = findNamed(key->values, name, &RegistryValue::name);
    return value == key->values.end() ? nullptr : &*value;
}

RegistryKey &RegistryHive::createKey(const QString &path)
{
    const auto key = findNamed(keys_, path, &RegistryKey::path);
    if (key != keys_.end())
        return *key;
    // Parent keys are not added; hasKey infers them from the longer path.
    return keys_.emplace_back(RegistryKey{path, {}});
}

void RegistryHive::setValue(const QString &keyPath, const QString &name, RegistryData data)
{
    std::vector<RegistryValue> &values = createKey(keyPath).values;
    const auto value = findNamed(values, name, &RegistryValue::name);
    if (value != values.end())
        value->data = std::move(data);
    else
        values.push_back(RegistryValue{name, std::move(data)});
}

}  // namespace platform
