#pragma once

// Reading a key's default (unnamed) value, the way the Windows registry
// answers: a status, 0 for success, and the text. Keys stored in the hive
// (Registry.h) win. Below HKEY_CLASSES_ROOT a key the hive does not hold is
// looked up in the desktop's application associations instead:
//   ".htm"                         the desktop-file id of the default
//                                  text/html handler ("firefox.desktop");
//   "<id>\shell\open\command"      that entry's Exec line as a Windows
//                                  command line, its URL or file field code
//                                  turned into %1, other field codes removed.

#include "Registry.h"

#include <QString>

#include <cstdint>

namespace platform {

// The Windows status codes these reads give.
inline constexpr int32_t ErrorSuccess = 0;
inline constexpr int32_t ErrorFileNotFound = 2;
inline constexpr int32_t ErrorInvalidData = 13;
inline constexpr int32_t ErrorMoreData = 234;

struct KeyDefault {
    int32_t status = ErrorFileNotFound;
    QString value;  // meaningful only when status is ErrorSuccess
};

// A stored key without a default value reads as an empty text; a default
// value that is not a text, or a hive that cannot be read, gives
// ErrorInvalidData; a key found nowhere gives ErrorFileNotFound. Any length.
KeyDefault readKeyDefault(RegistryRoot root, const QString &subKey);

}  // namespace platform
