#pragma once

#include <QHash>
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

// Items found by name without regard to case, in the order they were added,
// with the first spelling kept. Hashed: every access re-parses the hive.
template <typename Item, QString Item::*Name>
class FoldedList {
public:
    const std::vector<Item> &items() const { return items_; }
    const Item *find(const QString &name) const
    {
        const auto at = index_.constFind(name.toCaseFolded());
        return at == index_.cend() ? nullptr : &items_[*at];
    }
    Item &findOrAdd(Item item)
    {
        QString folded = (item.*Name).toCaseFolded();
        if (const auto at = index_.constFind(folded); at != index_.cend())
            return items_[*at];
        index_.insert(std::move(folded), items_.size());
        return items_.emplace_back(std::move(item));
    }

private:
    std::vector<Item> items_;
    QHash<QString, size_t> index_;  // folded name -> position in items_
};

struct RegistryKey {
    QString path;  // full path, root first: "HKEY_CURRENT_USER\\Software\\..."
    FoldedList<RegistryValue, &RegistryValue::name> values;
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

    const std::vector<RegistryKey> &keys() const { return keys_.items(); }

private:
    FoldedList<RegistryKey, &RegistryKey::path> keys_;
};

}  // namespace platform
