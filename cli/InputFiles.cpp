#include "InputFiles.h"

#include "FileNames.h"
#include "FolderExpander.h"

#include <string>
#include <vector>

using platform::FileNames::fromNative;

InputFiles expandInputFiles(const QStringList &arguments)
{
    if (arguments == QStringList{QStringLiteral("-")})
        return {arguments, {}};
    std::vector<std::string> names;
    for (const QString &argument : arguments)
        names.push_back(platform::FileNames::toNative(argument).toStdString());
    const platform::ExpandedNames found = platform::expandFolders(names);
    InputFiles input;
    for (const auto &file : found.files)
        input.files << fromNative(QByteArray::fromStdString(file.path));
    for (const std::string &path : found.skipped)
        input.skipped << fromNative(QByteArray::fromStdString(path));
    return input;
}
