#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace platform {

// Raised when a value is read as a type it does not have, a number that does
// not exist is read, or the hive cannot be read or written (also when another
// program keeps the hive's lock for two seconds).
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class RegistryRoot { CurrentUser, ClassesRoot };

// Per-user registry stand-in: one hive in the .reg text format at
// $WAVFORGE_REGISTRY, else $XDG_CONFIG_HOME/wavforge/registry.reg, else
// ~/.config/wavforge/registry.reg; both roots live in it. Key paths
// ("Software\\Lumiq\\Wavforge\\Settings", below the root) and value names
// compare without regard to case. Each read sees the hive as it is on disk
// now; each write re-reads it under a file lock, merges the one change and
// replaces the file atomically, so two running programs never lose each
// other's values. Until a key is opened, values are those of the root itself.
// One object belongs to one thread; separate objects may be used in parallel.
class Registry {
public:
    explicit Registry(RegistryRoot root = RegistryRoot::CurrentUser);
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    // Opens `keyPath` below the root; with canCreate the key is created (and
    // written to the hive) when it does not exist. False when it does not
    // exist and cannot be created, or the path has an empty part or a line
    // break; the key open before stays open then.
    bool openKey(const QString &keyPath, bool canCreate);
    // Why the last openKey gave false when the hive could not be read or
    // written (the RegistryError's message, naming the file); empty after one
    // that succeeded or found no key.
    const QString &openFailure() const;
    void closeKey();
    bool hasCurrentKey() const;

    // `keyPath` is below the root, like openKey's.
    bool keyExists(const QString &keyPath) const;
    bool valueExists(const QString &name) const;

    // An absent text reads as empty; a value of another type raises.
    QString readString(const QString &name) const;
    // An absent or non-number value raises.
    int32_t readInteger(const QString &name) const;

    // Raise RegistryError when the hive cannot be written.
    void writeString(const QString &name, const QString &value);
    void writeInteger(const QString &name, int32_t value);

    // The hive file in use, from the environment as it is now.
    static QString hivePath();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace platform
