#include "InputFiles.h"

#include "NativeFiles.h"

#include <algorithm>

QStringList expandInputFiles(const QStringList &arguments)
{
    QStringList files;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("-") || !NativeFiles::isFolder(argument)) {
            files << argument;
            continue;
        }
        QStringList names = NativeFiles::filesIn(argument);
        names.removeIf([](const QString &name) { return !name.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive); });
        std::sort(names.begin(), names.end());
        const QString folder = argument.endsWith(QLatin1Char('/')) ? argument : argument + QLatin1Char('/');
        for (const QString &name : names)
            files << folder + name;
    }
    return files;
}
