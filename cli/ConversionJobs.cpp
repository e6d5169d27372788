#include "ConversionJobs.h"

#include "OutputNaming.h"

#include <QFileInfo>
#include <QHash>

QList<ConversionJob> planConversions(const QStringList &files, const QString &output)
{
    QList<ConversionJob> jobs;
    QHash<QString, QString> madeFrom;  // absolute destination -> its source
    for (const QString &file : files) {
        ConversionJob job{file, file == QLatin1String("-") ? output : mp3DestinationFor(file, output), {}};
        const QString key = QFileInfo(job.destination).absoluteFilePath();
        if (const auto earlier = madeFrom.constFind(key); earlier != madeFrom.constEnd())
            job.refusal = QStringLiteral("%1 would replace the MP3 made from %2").arg(job.destination, *earlier);
        else
            madeFrom.insert(key, file);
        jobs.append(job);
    }
    return jobs;
}
