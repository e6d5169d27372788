/*
 * Converts the settings and paths to native bytes for naming::destinationFor and its answer back
 * to a QString.
 */
#include "OutputPlace.h"

#include "FileNames.h"
#include "NamePattern.h"

using platform::FileNames::fromNative;
using platform::FileNames::toNative;

QString plannedMp3(const OutputSettings &settings, const QString &source, const QString &subfolder)
{
    // Beside the WAV is passed as an empty folder, and an empty pattern becomes the naming
    // default.
    const naming::OutputPlace place{
        settings.toFolder ? toNative(settings.folder).toStdString() : std::string(), settings.keepStructure,
        settings.pattern.isEmpty() ? std::string(naming::defaultPattern) : toNative(settings.pattern).toStdString()};
    return fromNative(QByteArray::fromStdString(
        naming::destinationFor(place, toNative(source).toStdString(), toNative(subfolder).toStdString())));
}
