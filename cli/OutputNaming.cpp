/*
 * Builds the output path by swapping the extension and, if asked, the folder.
 */
#include "OutputNaming.h"

QString mp3DestinationFor(const QString &source, const QString &folder)
{
    const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = source.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder: "a.b/x" becomes "a.b/x.mp3". With neither
    // character both positions are -1 and the whole name is kept.
    const QString stem = dot > slash ? source.left(dot) : source;
    const QString destination = stem + QStringLiteral(".mp3");
    if (folder.isEmpty())
        return destination;
    const QString name = destination.mid(slash + 1);
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}
