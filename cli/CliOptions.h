#pragma once

// The command line of wavforge-cli: which files to convert and how.

#include "GogoTea.h"
#include "OutputPolicy.h"
#include "Shard.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

struct CliOptions {
    // The processors this machine has, 1 to 64.
    static int allProcessors();

    // Settings of the encoder component; unset ones keep its defaults.
    std::optional<int> bitRate;
    std::optional<int> maxBitRate;
    std::optional<TGogoTea::TEncodeType> encodeType;
    std::optional<TGogoTea::TEmphasis> emphasis;
    std::optional<int> vbrLevel;
    bool psychoAcoustics = false;
    bool lowPass = false;
    std::optional<std::pair<int, int>> extFilter;
    std::optional<std::pair<int, int>> msSetting;
    std::optional<TGogoTea::TSetOfUseUnit> units;
    std::optional<TThreadPriority> priority;  // unset: normal, a terminal tool's own
    std::optional<TGogoTea::TEncodeFormat> format;
    int processors = allProcessors();  // the batch runs on this many
    bool copyTags = true;
    bool replayGain = true;
    std::map<int, QString> tagFields;  // GOGO_TAG_* to text, as lame's --tt and the like
    bool preserveTime = false;         // the MP3 gets the WAV's modification time

    QString output;  // -o: a folder for files, the file for standard input, "-" for standard output
    QString namePattern =
        QString::fromUtf8(naming::defaultPattern.data(), qsizetype(naming::defaultPattern.size()));  // --name
    naming::IfExists ifExists = naming::IfExists::Replace;
    QStringList files;           // "-" stands for standard input
    QString filesFrom;           // a list of more files, "-" for standard input
    bool nullSeparated = false;  // the list's names end with NUL, not a newline
    std::optional<Shard> shard;
    QString base;               // --base: files below it (named, listed or found) are mirrored under -o
    bool update = false;        // skip files whose MP3 is at least as new
    bool quiet = false;         // errors only
    bool jsonProgress = false;  // JSON lines instead of the view for people
    bool worker = false;        // a worker process of a batch (internal)
    bool showHelp = false;
    bool showVersion = false;

    // `-o -`: the MP3 goes to standard output.
    bool toStandardOutput() const { return output == QLatin1String("-"); }

    // Applies the settings through the component's setters.
    void applyTo(TGogoTea &encoder) const;
};

struct CliParseResult {
    CliOptions options;
    QString error;  // empty on success
};

CliParseResult parseCommandLine(const QStringList &arguments);
QString usageText();
