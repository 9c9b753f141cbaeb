// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The platform services the program is given: main() wires the terminal ones,
// tests wire fakes. One small interface per service.
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/screen.h"

namespace kw::platform {

// Keys as the program expects them: an ordinary key is one character, an
// extended key (arrows, page and function keys, Alt-letters) is two, a NUL
// followed by the PC scan code.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits (blocking, no busy loop) until a key is available and returns it.
  virtual std::string ReadKey() = 0;
  // Returns a waiting key at once, or an empty text when none is waiting.
  virtual std::string PollKey() = 0;
};

// PC timer ticks: 18.2 a second, about 55 ms each.
inline constexpr double kTicksPerSecond = 18.2;

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Tone(int frequencyHz, int ticks) = 0;
};

class Memory {
 public:
  virtual ~Memory() = default;
  // Bytes available for the program's work tables.
  virtual std::int64_t FreeBytes() = 0;
};

// Everything the program runs on. References stay valid for the whole run.
struct Services {
  Screen& screen;
  Keyboard& keyboard;
  Speaker& speaker;
  Clock& clock;
  Memory& memory;
  DosFileSystem& files;  // the DOS view of the host file system
  // Host path of the user's own settings file, kept when there is no
  // KINWEFT.EXE in the current directory (main sets it). Empty: none (no
  // home folder, or tests), and only KINWEFT.EXE counts.
  std::string userSettings = {};
};

}  // namespace kw::platform
