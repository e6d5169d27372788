#pragma once

#include <cstdint>
#include <string>

namespace gogo {

// Passes the callers' gates for the extended items (26, 30 to 32).
constexpr uint32_t kVersionCode = 0x0230;

// GOGO_UNIT_* flags of the units this processor has.
uint32_t processorUnits();

// Names this library and the LAME inside it.
std::string versionText();

}  // namespace gogo
