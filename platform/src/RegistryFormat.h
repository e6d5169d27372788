#pragma once

#include "RegistryHive.h"

#include <QByteArray>
#include <QString>

namespace platform::regformat {

inline constexpr char HeaderLine[] = "Windows Registry Editor Version 5.00";
inline constexpr char CurrentUserRoot[] = "HKEY_CURRENT_USER";
inline constexpr char ClassesRoot[] = "HKEY_CLASSES_ROOT";

struct ParsedHive {
    RegistryHive hive;
    // Why the text cannot be read as a hive, with its line; empty when it can.
    QString problem;
};

// An empty file is an empty hive. docs/registry.md lists what else parses.
ParsedHive parse(const QByteArray &bytes);
QByteArray serialize(const RegistryHive &hive);

// True for a key name below a root that a section line can carry: no empty
// component and no line break.
bool isStorableKeyPath(const QString &path);

}  // namespace platform::regformat
