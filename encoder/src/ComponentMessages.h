#pragma once

// The texts the encoder component raises, as its users know them.

namespace ComponentMessages {

inline constexpr const char *Busy = "エンコード中に設定は変更できません.";
inline constexpr const char *OutOfRange = "値が範囲外です.";
inline constexpr const char *SettingsRejected = "設定に誤りがあります.";
inline constexpr const char *InitializeFailed = "FPU error";
inline constexpr const char *LoadFailed = "Error loading GOGO.DLL";

}  // namespace ComponentMessages
