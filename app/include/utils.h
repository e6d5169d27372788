#pragma once

// The stored settings record and its load and save through the per-user
// registry.

#include <QString>

#include <cstdint>

// Where the window program puts the MP3s: beside each WAV under its own name
// and replacing an MP3 that is there, unless the user chose otherwise.
struct OutputSettings {
    enum IfExists : int32_t { Replace, Skip, KeepBoth };  // stored as these numbers

    bool toFolder = false;                       // stored "outputtofolder"
    QString folder;                              // stored "outputfolder", kept while not used
    bool keepStructure = false;                  // stored "keepfolders"
    QString pattern = QStringLiteral("{name}");  // stored "namepattern"
    IfExists ifExists = Replace;                 // stored "ifexists"

    bool operator==(const OutputSettings &) const = default;
};

struct TSettingsRecord {
    QString path;  // folder the language dialog lists, ending in "/"
    int32_t bps = 0;
    bool mode = false;
    int32_t samplerate = 0;
    int32_t language = 0;    // 999: none chosen
    int32_t processors = 0;  // stored "processors"; 0: none stored, every usable processor
    OutputSettings output{};

    bool operator==(const TSettingsRecord &) const = default;
};

// Fills `config` from the registry. When the hive cannot be read, or its key
// created (say another program keeps its lock), the stored settings read as
// missing (language 999 and the other defaults) and one warning box names
// the settings file. A chosen output folder that no longer exists gives one
// warning box and the MP3s go beside the WAVs.
void LoadSettings(TSettingsRecord &config);
// Writes `config` when the key exists; otherwise writes nothing. A value that
// cannot be written (say the lock stays taken) ends the save with one warning
// box.
void SaveSettings(const TSettingsRecord &config);
