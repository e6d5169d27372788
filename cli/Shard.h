#pragma once

#include "InputFiles.h"

#include <QList>

// One of `count` shares of a batch, so that several machines (or processes)
// split one archive: the files sorted by the bytes of their paths are dealt
// round-robin, the k-th (0-based) to share k mod count + 1.
struct Shard {
    int index = 1;  // 1 to count
    int count = 1;

    // This share's files, in their order in `files`.
    QList<InputFile> of(const QList<InputFile> &files) const;
};
