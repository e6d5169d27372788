#pragma once

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace platform {

// A value of a type this program does not use (hex:, hex(2):, ...), kept as
// the text after '=' so that a rewrite gives it back unchanged.
struct UnknownRegistryData {
    QString text;
    bool operator==(const UnknownRegistryData &) const = default;
};

using RegistryData = std::variant<QString, int32_t, UnknownRegistryData>;

struct RegistryValue {
    QString name;  // empty for the key's default value
    RegistryData data;
};

struct RegistryKey {
    QString path;  // full path, root first: "HKEY_CURRENT_USER\\Software\\..."
    std::vector<RegistryValue> values;
};

// The keys of a hive in file order. Paths and names compare without regard to
// case; the spelling of whoever wrote a key or value first is kept.
class RegistryHive {
public:
    // True when the key is stored, or some stored key lies below it.
    bool hasKey(const QString &path) const;
    const RegistryValue *findValue(const QString &keyPath, const QString &name) const;

    // Both create the key when it is missing.
    RegistryKey &createKey(const QString &path);
    void setValue(const QString &keyPath, const QString &name, RegistryData data);

    const std::vector<RegistryKey> &keys() const { return keys_; }

private:
    const RegistryKey *findKey(const QString &path) const;

    std::vector<RegistryKey> keys_;
};

}  // namespace platform
