/*
 * Turns input files into jobs that hold a destination and the reasons not to run. planConversions
 * builds the list, and the other two functions update it in place. markUpToDate belongs before
 * makeDestinationFolders, which asks needsEncode() and would otherwise create folders for jobs
 * with nothing to do.
 */
#include "ConversionJobs.h"

#include "NamePattern.h"
#include "NativeFiles.h"

#include "FileNames.h"

#include <QSet>

using platform::FileNames::fromNative;
using platform::FileNames::toNative;

QList<ConversionJob> planConversions(const QList<InputFile> &files, const OutputChoice &output)
{
    const naming::OutputPlace place{toNative(output.folder).toStdString(), true,
                                    toNative(output.pattern).toStdString()};
    // Lives across the whole loop, so claims are made in list order and a clash refuses the later
    // file.
    naming::BatchDestinations made(output.ifExists);
    QList<ConversionJob> jobs;
    for (const InputFile &file : files) {
        if (file.path == QLatin1String("-")) {
            jobs.append({file.path, output.folder, {}, false, false});
            continue;
        }
        const std::string source = toNative(file.path).toStdString();
        const naming::Claim claim =
            made.claim(source, naming::destinationFor(place, source, toNative(file.subfolder).toStdString()));
        ConversionJob job{file.path, fromNative(QByteArray::fromStdString(claim.path)), {}, false, false};
        if (claim.kind == naming::Claim::Clash)
            job.refusal = QStringLiteral("%1 would replace the MP3 made from %2")
                              .arg(job.destination, fromNative(QByteArray::fromStdString(claim.earlierSource)));
        job.exists = claim.kind == naming::Claim::Skip;
        jobs.append(job);
    }
    return jobs;
}

void markUpToDate(QList<ConversionJob> &jobs)
{
    for (ConversionJob &job : jobs)
        job.upToDate = job.refusal.isEmpty() && !job.exists && NativeFiles::isAtLeastAsNew(job.destination, job.source);
}

void makeDestinationFolders(QList<ConversionJob> &jobs)
{
    QSet<QString> made;
    for (ConversionJob &job : jobs) {
        const qsizetype slash = job.destination.lastIndexOf(QLatin1Char('/'));
        // The index is -1 without a slash and 0 for /x.mp3, so there is no folder to make;
        // out/a/x.mp3 gives 5 and out/a.
        if (!job.needsEncode() || slash <= 0)
            continue;
        const QString folder = job.destination.left(slash);
        if (made.contains(folder))
            continue;
        // Only success is remembered: a folder that fails is tried again for the next job in it.
        if (NativeFiles::makeFolders(folder))
            made.insert(folder);
        else
            job.refusal = QStringLiteral("cannot create the folder %1").arg(folder);
    }
}
