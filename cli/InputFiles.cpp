#include "InputFiles.h"

#include <QDir>
#include <QFileInfo>

QStringList expandInputFiles(const QStringList &arguments)
{
    QStringList files;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("-") || !QFileInfo(argument).isDir()) {
            files << argument;
            continue;
        }
        const QDir folder(argument);
        const QStringList names = folder.entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
        for (const QString &name : names)
            files << folder.filePath(name);
    }
    return files;
}
