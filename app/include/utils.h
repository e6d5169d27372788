#pragma once

// The stored settings record and its load and save through the per-user
// registry.

#include <QString>

#include <cstdint>

struct TSettingsRecord {
    QString path;  // folder the language dialog lists, ending in "/"
    int32_t bps = 0;
    bool mode = false;
    int32_t samplerate = 0;
    int32_t language = 0;  // 999: none chosen

    bool operator==(const TSettingsRecord &) const = default;
};

// Fills `config` from the registry; fields keep their values when the key can
// be neither opened nor created.
void LoadSettings(TSettingsRecord &config);
// Writes `config` when the key exists; otherwise writes nothing.
void SaveSettings(const TSettingsRecord &config);
