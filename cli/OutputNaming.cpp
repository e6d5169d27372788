#include "OutputNaming.h"

#include <QDir>

QString mp3DestinationFor(const QString &source, const QString &folder)
{
    const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = source.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > slash ? source.left(dot) : source;
    const QString destination = stem + QStringLiteral(".mp3");
    if (folder.isEmpty())
        return destination;
    return QDir(folder).filePath(destination.mid(slash + 1));
}
