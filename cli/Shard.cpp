/*
 * Picks one share of the files by their rank in byte order. The same set of distinct paths is
 * split alike whatever order it is given in, so separate runs agree without talking to each other.
 */
#include "Shard.h"

#include "FileNames.h"

#include <algorithm>
#include <numeric>
#include <vector>

QList<InputFile> Shard::of(const QList<InputFile> &files) const
{
    std::vector<QByteArray> paths;
    for (const InputFile &file : files)
        paths.push_back(platform::FileNames::toNative(file.path));
    // Sorts positions, not files, so the share can be collected in the original order.
    std::vector<qsizetype> sorted(files.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    // Stable: a file named twice keeps its two places apart.
    std::stable_sort(sorted.begin(), sorted.end(), [&](qsizetype a, qsizetype b) { return paths[a] < paths[b]; });
    std::vector<bool> mine(files.size());
    // With count 3, ranks 0, 3 and 6 go to index 1, and ranks 1 and 4 to index 2.
    for (std::size_t rank = 0; rank < sorted.size(); ++rank)
        mine[sorted[rank]] = int(rank % std::size_t(count)) == index - 1;
    QList<InputFile> share;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (mine[i])
            share.append(files[i]);
    }
    return share;
}
