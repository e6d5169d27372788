#pragma once

// Helpers for the component tests against the scripted library double.

#include "GogoTea.h"
#include "gogo_double.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace encodertest {

std::vector<GogoDoubleCall> loggedCalls();
std::vector<GogoDoubleCall> callsTo(const std::string &entry);
int countCalls(const std::string &entry);

// One MPGE_setConfigure call; the address of a file name or descriptor is
// left out, since it differs from run to run.
struct ConfigItem {
    uint32_t item;
    uint32_t value1;
    uint32_t value2 = 0;
    bool operator==(const ConfigItem &) const = default;
};
void PrintTo(const ConfigItem &item, std::ostream *out);
std::vector<ConfigItem> configuredItems();
std::vector<uint32_t> configuredItemNumbers();

// Spins the event loop until `done` holds; the 10 s deadline only guards
// against a hang. Returns done().
bool waitUntil(const std::function<bool()> &done);

// The events of one component, as text: "progress 100/1000", "error 5",
// "finish true".
class EventLog {
public:
    explicit EventLog(TGogoTea &component);
    const std::vector<std::string> &events() const { return FEvents; }
    bool finished() const;
    bool waitForFinish() const;

private:
    std::vector<std::string> FEvents;
};

// The events of an encode of `total` frames that completes, with progress
// every `interval` frames.
std::vector<std::string> completedEncode(int total, int interval);

class EncoderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An encode that runs until aborted or destroyed.
    void startEndlessEncode();

    std::unique_ptr<TGogoTea> gogo;
};

// Runs `action` and expects EGogoTeaError with `message`.
void expectGogoError(const std::function<void()> &action, const char *message);

inline constexpr const char *BusyMessage = "エンコード中に設定は変更できません.";
inline constexpr const char *OutOfRangeMessage = "値が範囲外です.";
inline constexpr const char *SettingsRejectedMessage = "設定に誤りがあります.";

}  // namespace encodertest
