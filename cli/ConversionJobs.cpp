/*
 * Plans which MP3 each input file becomes and decides which of these jobs need to run.
 * planConversions makes the list, and the other two functions update it in place through refusal
 * and upToDate. markUpToDate has to come before makeDestinationFolders, which otherwise creates
 * folders for jobs that are then skipped.
 */
#include "ConversionJobs.h"

#include "NativeFiles.h"
#include "OutputNaming.h"

#include <QHash>
#include <QSet>

namespace {

QString folderFor(const InputFile &file, const QString &output)
{
    // Output "out" or "out/" with subfolder "a/b" gives "out/a/b". An empty output stays empty.
    if (output.isEmpty() || file.subfolder.isEmpty())
        return output;
    return output.endsWith(QLatin1Char('/')) ? output + file.subfolder : output + QLatin1Char('/') + file.subfolder;
}

}  // namespace

QList<ConversionJob> planConversions(const QList<InputFile> &files, const QString &output)
{
    QList<ConversionJob> jobs;
    // Keyed by the resolved destination: a folder reached through a symbolic
    // link is the same folder.
    QHash<QString, QString> madeFrom;
    for (const InputFile &file : files) {
        ConversionJob job{file.path,
                          file.path == QLatin1String("-") ? output
                                                          : mp3DestinationFor(file.path, folderFor(file, output)),
                          {},
                          false};
        const QString key = NativeFiles::withResolvedFolder(job.destination);
        // The first job keeps the destination; a refused one is not recorded, so later messages
        // still name the first source.
        if (const auto earlier = madeFrom.constFind(key); earlier != madeFrom.constEnd())
            job.refusal = QStringLiteral("%1 would replace the MP3 made from %2").arg(job.destination, *earlier);
        else
            madeFrom.insert(key, file.path);
        jobs.append(job);
    }
    return jobs;
}

void markUpToDate(QList<ConversionJob> &jobs)
{
    for (ConversionJob &job : jobs)
        job.upToDate = job.refusal.isEmpty() && NativeFiles::isAtLeastAsNew(job.destination, job.source);
}

void makeDestinationFolders(QList<ConversionJob> &jobs)
{
    QSet<QString> made;
    for (ConversionJob &job : jobs) {
        const qsizetype slash = job.destination.lastIndexOf(QLatin1Char('/'));
        // No slash (-1) means the current folder and 0 the root, so there is nothing to create.
        if (!job.needsEncode() || slash <= 0)
            continue;
        const QString folder = job.destination.left(slash);
        if (made.contains(folder))
            continue;
        if (NativeFiles::makeFolders(folder))
            made.insert(folder);
        else
            job.refusal = QStringLiteral("cannot create the folder %1").arg(folder);
    }
}
