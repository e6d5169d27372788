#pragma once

#include "ConversionJobs.h"

#include <QList>

// One of `count` shares of a batch, so that several machines (or processes)
// split one archive: the files sorted by the bytes of their paths are dealt
// round-robin, the k-th (0-based) to share k mod count + 1.
struct Shard {
    int index = 1;  // 1 to count
    int count = 1;

    // This share's jobs, dealt by their sources, in their order in `jobs`.
    QList<ConversionJob> of(const QList<ConversionJob> &jobs) const;
};
