#pragma once

#include <QStringList>

// The files named on the command line, with each folder replaced by the WAV
// files directly in it (".wav" in any case), sorted by name.
QStringList expandInputFiles(const QStringList &arguments);
