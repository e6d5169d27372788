/*
 * Ranks the jobs by path bytes and marks those of this share, so that processes given the same
 * list split it without talking to each other.
 */
#include "Shard.h"

#include "FileNames.h"

#include <algorithm>
#include <numeric>
#include <vector>

QList<ConversionJob> Shard::of(const QList<ConversionJob> &jobs) const
{
    std::vector<QByteArray> paths;
    for (const ConversionJob &job : jobs)
        paths.push_back(platform::FileNames::toNative(job.source));
    std::vector<qsizetype> sorted(jobs.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    // Stable: a file named twice keeps its two places apart.
    std::stable_sort(sorted.begin(), sorted.end(), [&](qsizetype a, qsizetype b) { return paths[a] < paths[b]; });
    std::vector<bool> mine(jobs.size());
    // With count 3, ranks 0 to 4 go to shares 1, 2, 3, 1, 2; index 2 takes ranks 1 and 4.
    for (std::size_t rank = 0; rank < sorted.size(); ++rank)
        mine[sorted[rank]] = int(rank % std::size_t(count)) == index - 1;
    QList<ConversionJob> share;
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        if (mine[i])
            share.append(jobs[i]);
    }
    return share;
}
