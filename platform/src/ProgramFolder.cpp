#include "ProgramFolder.h"

#include "FileNames.h"

#include <QCoreApplication>

#include <filesystem>
#include <system_error>

namespace platform {

QString programFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without /proc (some containers) Qt finds the program its own way.
    if (error)
        return QCoreApplication::applicationDirPath() + u'/';
    // The link is the file system's bytes, maybe no UTF-8; the folder ends
    // at the last "/" (a replaced program's link ends in " (deleted)").
    const QString path = FileNames::fromNative(QByteArray::fromStdString(program.native()));
    return path.left(path.lastIndexOf(u'/') + 1);
}

}  // namespace platform
