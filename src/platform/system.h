// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The real clock and memory probe of the host (the terminal-independent
// services main() wires).
#include <cstdint>
#include <string>

#include "platform/services.h"

namespace kw::platform {

// Today's date from the system clock, in local time.
class SystemClock : public Clock {
 public:
  Date Today() override;
};

// Memory the program could still take for its work tables: what the system
// has available, less what the process limits (ulimit -v, -d) leave.
class SystemMemory : public Memory {
 public:
  std::int64_t FreeBytes() override;
};

// The host path of the running executable (/proc/self/exe; on Windows the
// module file name, in UTF-8), or an empty
// text when it cannot be told.
std::string RunningProgramPath();

// The per-user file of the settings record: "kinweft/settings" in the XDG
// configuration folder ($XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config, the home folder from $HOME or the password file); on Windows
// in %APPDATA%. Empty when no such folder can be told.
std::string UserSettingsPath();
// The same from given figures, for tests (not on Windows).
std::string UserSettingsPathFrom(const char* xdgConfigHome, const char* home);

// True when `path` is a symbolic link whose owner is not the user who runs
// the program (never on Windows).
bool IsOthersSymbolicLink(const std::string& path);
// Makes the folders above `file` that are not there yet, each one for the
// user alone. Throws RunError.
void MakePrivateFoldersFor(const std::string& file);

// The same probe on given figures, for tests: `availableBytes` from the
// system (negative: unknown), the address-space and data limits (negative:
// none) and what the process already uses of each.
std::int64_t FreeBytesWithin(std::int64_t availableBytes, std::int64_t addressLimit,
                             std::int64_t addressUsed, std::int64_t dataLimit,
                             std::int64_t dataUsed);

// Reads "MemAvailable:" (in kB) from text in the form of /proc/meminfo; -1
// when it is not there.
std::int64_t ParseMemAvailable(const std::string& meminfo);

}  // namespace kw::platform
