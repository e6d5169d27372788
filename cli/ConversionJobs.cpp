#include "ConversionJobs.h"

#include "NativeFiles.h"
#include "OutputNaming.h"

#include <QHash>

QList<ConversionJob> planConversions(const QStringList &files, const QString &output)
{
    QList<ConversionJob> jobs;
    // Keyed by the resolved destination: a folder reached through a symbolic
    // link is the same folder.
    QHash<QString, QString> madeFrom;
    for (const QString &file : files) {
        ConversionJob job{file, file == QLatin1String("-") ? output : mp3DestinationFor(file, output), {}};
        const QString key = NativeFiles::withResolvedFolder(job.destination);
        if (const auto earlier = madeFrom.constFind(key); earlier != madeFrom.constEnd())
            job.refusal = QStringLiteral("%1 would replace the MP3 made from %2").arg(job.destination, *earlier);
        else
            madeFrom.insert(key, file);
        jobs.append(job);
    }
    return jobs;
}
