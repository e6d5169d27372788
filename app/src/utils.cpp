#include "utils.h"

#include "FileNames.h"
#include "MessageBoxes.h"
#include "ProgramFolder.h"
#include "Registry.h"
#include "Startup.h"

#include <sys/stat.h>

namespace {

const QString settingsKey = QStringLiteral("Software\\Lumiq\\Wavforge\\Settings");

// A number that is missing or of another type reads as the field's default.
int32_t readNumber(const platform::Registry &registry, const QString &name, int32_t fallback)
{
    try {
        return registry.readInteger(name);
    } catch (const platform::RegistryError &) {
        return fallback;
    }
}

QString readText(const platform::Registry &registry, const QString &name)
{
    try {
        return registry.readString(name);
    } catch (const platform::RegistryError &) {
        return QString();
    }
}

// One box for a settings file that could not be used, with the registry's
// own reason, which names the file.
void warn(const QString &reason, const QString &consequence)
{
    platform::MessageBoxes::current().show(nullptr, reason + QStringLiteral(".\n\n") + consequence, applicationTitle,
                                           platform::MessageIcon::Warning, platform::MessageButtons::Ok);
}

bool isFolder(const QString &path)
{
    struct stat status {};
    return !path.isEmpty() && ::stat(platform::FileNames::toNative(path).constData(), &status) == 0
           && S_ISDIR(status.st_mode);
}

OutputSettings readOutput(const platform::Registry &registry)
{
    OutputSettings output;
    output.toFolder = readNumber(registry, QStringLiteral("outputtofolder"), 0) != 0;
    output.folder = readText(registry, QStringLiteral("outputfolder"));
    output.keepStructure = readNumber(registry, QStringLiteral("keepfolders"), 0) != 0;
    if (registry.valueExists(QStringLiteral("namepattern")))
        output.pattern = readText(registry, QStringLiteral("namepattern"));
    const int32_t ifExists = readNumber(registry, QStringLiteral("ifexists"), OutputSettings::Replace);
    if (ifExists >= OutputSettings::Replace && ifExists <= OutputSettings::KeepBoth)
        output.ifExists = OutputSettings::IfExists(ifExists);
    if (output.pattern.isEmpty())
        output.pattern = OutputSettings().pattern;
    // A folder gone since (an unplugged drive, say): beside the WAVs rather
    // than a batch of failures; the folder stays filled in for the dialog.
    if (output.toFolder && !isFolder(output.folder)) {
        output.toFolder = false;
        platform::MessageBoxes::current().show(
            nullptr,
            QStringLiteral("The output folder \"%1\" does not exist.\n\nThe MP3 files are written beside the WAV "
                           "files until another folder is chosen.")
                .arg(output.folder),
            applicationTitle, platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    }
    return output;
}

void writeOutput(platform::Registry &registry, const OutputSettings &output)
{
    registry.writeInteger(QStringLiteral("outputtofolder"), output.toFolder ? 1 : 0);
    registry.writeString(QStringLiteral("outputfolder"), output.folder);
    registry.writeInteger(QStringLiteral("keepfolders"), output.keepStructure ? 1 : 0);
    registry.writeString(QStringLiteral("namepattern"), output.pattern);
    registry.writeInteger(QStringLiteral("ifexists"), output.ifExists);
}

}  // namespace

void LoadSettings(TSettingsRecord &config)
{
    platform::Registry registry;
    if (!registry.openKey(settingsKey, true)) {
        // A hive that cannot be read, or whose lock another program keeps,
        // reads as one without values.
        config = {platform::programFolder(), 128, true, 44100, 999};
        warn(registry.openFailure(), QStringLiteral("The program starts with its default settings."));
        return;
    }
    // "bps" decides for every field but mode; each one asks anew.
    config.path = registry.valueExists(QStringLiteral("bps")) ? readText(registry, QStringLiteral("Path"))
                                                              : platform::programFolder();
    config.mode =
        registry.valueExists(QStringLiteral("mode")) ? readNumber(registry, QStringLiteral("mode"), 1) != 0 : true;
    config.bps = registry.valueExists(QStringLiteral("bps")) ? readNumber(registry, QStringLiteral("bps"), 128) : 128;
    config.samplerate =
        registry.valueExists(QStringLiteral("bps")) ? readNumber(registry, QStringLiteral("samplerate"), 44100) : 44100;
    config.language =
        registry.valueExists(QStringLiteral("bps")) ? readNumber(registry, QStringLiteral("language"), 999) : 999;
    // Only read: an administrator or a user who wants fewer threads stores it.
    config.processors = readNumber(registry, QStringLiteral("processors"), 0);
    config.output = readOutput(registry);
    registry.closeKey();
}

void SaveSettings(const TSettingsRecord &config)
{
    platform::Registry registry;
    if (!registry.openKey(settingsKey, false))
        return;
    try {
        registry.writeInteger(QStringLiteral("mode"), config.mode ? 1 : 0);
        registry.writeInteger(QStringLiteral("bps"), config.bps);
        registry.writeInteger(QStringLiteral("samplerate"), config.samplerate);
        registry.writeString(QStringLiteral("path"), config.path);
        registry.writeInteger(QStringLiteral("language"), config.language);
        writeOutput(registry, config.output);
    } catch (const platform::RegistryError &error) {
        // The first value that cannot be written ends the save: one box.
        warn(QString::fromUtf8(error.what()), QStringLiteral("The settings were not saved."));
    }
    registry.closeKey();
}
