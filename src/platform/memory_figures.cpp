// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <limits>
#include <sstream>

#include "platform/system.h"

namespace kw::platform {

// Works out memory figures: one function reads the available bytes from meminfo text, the other
// caps such a figure by what two limits leave. Negative means unknown or unlimited in both, so a
// failed parse can be passed straight on; an overrun limit leaves 0.
std::int64_t FreeBytesWithin(std::int64_t availableBytes, std::int64_t addressLimit,
                             std::int64_t addressUsed, std::int64_t dataLimit,
                             std::int64_t dataUsed) {
  std::int64_t free = availableBytes >= 0 ? availableBytes : std::numeric_limits<std::int64_t>::max();
  if (addressLimit >= 0) free = std::min(free, std::max<std::int64_t>(0, addressLimit - addressUsed));
  if (dataLimit >= 0) free = std::min(free, std::max<std::int64_t>(0, dataLimit - dataUsed));
  return free;
}

std::int64_t ParseMemAvailable(const std::string& meminfo) {
  std::istringstream in(meminfo);
  std::string key;
  std::int64_t value = 0;
  std::string unit;
  while (in >> key >> value) {
    // Drops the rest of the line, so that the next key starts a fresh one.
    std::getline(in, unit);
    if (key == "MemAvailable:") return value * 1024;
  }
  return -1;
}

}  // namespace kw::platform
