#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace platform {

// Raised when a value is read as a type it does not have, or a number that
// does not exist is read.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class RegistryRoot { CurrentUser, ClassesRoot };

// Per-user registry stand-in: one hive in the .reg text format at
// $WAVFORGE_REGISTRY, else $XDG_CONFIG_HOME/wavforge/registry.reg.
// Key paths ("Software\\Lumiq\\Wavforge\\Settings") and value names compare
// without regard to case. Each write re-reads the hive under a file lock,
// merges the one change and replaces the file atomically, so two running
// programs never lose each other's values.
class Registry {
public:
    explicit Registry(RegistryRoot root = RegistryRoot::CurrentUser);
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    // Opens `keyPath` below the root; with canCreate the key is created (and
    // written to the hive) when it does not exist. False when it cannot be.
    bool openKey(const QString &keyPath, bool canCreate);
    void closeKey();
    bool hasCurrentKey() const;

    bool keyExists(const QString &keyPath) const;
    bool valueExists(const QString &name) const;

    // An absent text reads as empty; a value of another type raises.
    QString readString(const QString &name) const;
    // An absent or non-number value raises.
    int32_t readInteger(const QString &name) const;

    // Raise RegistryError when the hive cannot be written.
    void writeString(const QString &name, const QString &value);
    void writeInteger(const QString &name, int32_t value);

    // The hive file in use.
    static QString hivePath();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace platform
