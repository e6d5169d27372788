#pragma once

// The MP3 of a WAV as the output settings place and name it, before the
// batch looks at what exists. Paths in platform::FileNames form.

#include "utils.h"

#include <QString>

// `subfolder`: where the WAV lies below the folder it was added with.
QString plannedMp3(const OutputSettings &settings, const QString &source, const QString &subfolder);
