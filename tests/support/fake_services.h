// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Fake platform services for in-process tests: a scripted keyboard, a recording
// speaker, a fixed clock and a memory probe, wired with a screen model nobody
// presents and the host file system.
//
//   kw::test::FakeServices fake;
//   fake.keyboard.Push("x").PushKey(kw::test::kF1).PushFailure(61);
//   kw::shell::AppState state(fake.services);
//   EXPECT_THROW(kw::shell::RunProgram(state, ""), kw::test::KeysExhausted);
//   // ... inspect fake.screen, fake.keyboard.snapshots, state ...
//
// When the script runs out, ReadKey throws KeysExhausted, which is not a
// RunError (nor any std::exception), so it passes every handler of the program
// and stops the run exactly where the next key would have been read.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "platform/error.h"
#include "platform/file.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "support/temp_directory.h"

namespace kw::test {

// Extended keys as the keyboard delivers them: a NUL and the scan code.
inline std::string Extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }
inline const std::string kF1 = Extended(platform::scan::kF1);
inline const std::string kF2 = Extended(platform::scan::kF1 + 1);
inline const std::string kF3 = Extended(platform::scan::kF1 + 2);
inline const std::string kUp = Extended(platform::scan::kUp);
inline const std::string kDown = Extended(platform::scan::kDown);
inline const std::string kPgUp = Extended(platform::scan::kPgUp);
inline const std::string kPgDn = Extended(platform::scan::kPgDn);
inline const std::string kAltT = Extended(platform::scan::kAltT);
inline const std::string kEsc = "\x1b";
inline const std::string kEnter = "\r";
inline const std::string kBackspace = "\b";

// Thrown when the key script is exhausted. Deliberately not derived from
// std::exception.
struct KeysExhausted {
  int keysRead = 0;
};

class ScriptedKeyboard : public platform::Keyboard {
 public:
  // One entry of the script: a key, or a failure (RunError with that code)
  // thrown from the read, as if the keyboard read itself had failed.
  using Entry = std::variant<std::string, int>;

  // Each character of `chars` is one ordinary key.
  ScriptedKeyboard& Type(std::string_view chars) {
    for (char c : chars) script_.emplace_back(std::string(1, c));
    return *this;
  }
  // One key exactly as given (an ordinary key or an extended key).
  ScriptedKeyboard& Push(std::string key) {
    script_.emplace_back(std::move(key));
    return *this;
  }
  ScriptedKeyboard& PushKey(const std::string& key) { return Push(key); }
  ScriptedKeyboard& PushFailure(int code) {
    script_.emplace_back(code);
    return *this;
  }

  // When set, each ReadKey first stores a copy of this screen in `snapshots`:
  // what the user saw while the program waited for that key. FakeServices
  // watches its screen; SnapshotScreen(nullptr) stops it (long scripts).
  void SnapshotScreen(const platform::Screen* screen) { watched_ = screen; }
  // Called before each ReadKey with the number of keys read so far. A test
  // acts from inside the program here, e.g. throws a RunError as a failing
  // key handler would; lastKey tells which key the program took last.
  std::function<void(int)> beforeRead;

  std::string ReadKey() override {
    if (beforeRead) beforeRead(keysRead);
    if (watched_ != nullptr) snapshots.push_back(*watched_);
    if (script_.empty()) throw KeysExhausted{keysRead};
    Entry e = std::move(script_.front());
    script_.pop_front();
    ++keysRead;
    if (const int* code = std::get_if<int>(&e)) {
      lastKey.clear();  // a failed read takes no key
      throw RunError(*code, "injected failure");
    }
    lastKey = std::get<std::string>(e);
    return lastKey;
  }

  // A waiting key, or an empty text when the script is exhausted (or its next
  // entry is a failure, which only a blocking read delivers).
  std::string PollKey() override {
    ++polls;
    if (script_.empty() || std::holds_alternative<int>(script_.front())) return {};
    std::string key = std::get<std::string>(std::move(script_.front()));
    script_.pop_front();
    ++keysRead;
    ++polledKeys;
    lastKey = key;
    return key;
  }

  std::size_t Remaining() const { return script_.size(); }

  int keysRead = 0;
  int polls = 0;
  int polledKeys = 0;  // keys taken by PollKey (no snapshot is kept for them)
  std::string lastKey;
  std::vector<platform::Screen> snapshots;

 private:
  std::deque<Entry> script_;
  const platform::Screen* watched_ = nullptr;
};

struct Tone {
  int frequencyHz = 0;
  int ticks = 0;
  friend bool operator==(const Tone&, const Tone&) = default;
};

class RecordingSpeaker : public platform::Speaker {
 public:
  void Tone(int frequencyHz, int ticks) override { tones.push_back({frequencyHz, ticks}); }
  std::vector<kw::test::Tone> tones;
};

class FixedClock : public platform::Clock {
 public:
  platform::Date Today() override { return date; }
  platform::Date date{22, 12, 2026};
};

class FakeMemory : public platform::Memory {
 public:
  std::int64_t FreeBytes() override { return freeBytes; }
  std::int64_t freeBytes = 512 * 1024;
};

// Everything together. `services` refers to the members above it. To make
// the display refuse palette changes: screen.SetPaletteProgrammable(false).
struct FakeServices {
  FakeServices() { keyboard.SnapshotScreen(&screen); }
  FakeServices(const FakeServices&) = delete;
  FakeServices& operator=(const FakeServices&) = delete;

  platform::Screen screen;
  ScriptedKeyboard keyboard;
  RecordingSpeaker speaker;
  FixedClock clock;
  FakeMemory memory;
  platform::DosFileSystem files;  // follows the working directory
  platform::Services services{screen, keyboard, speaker, clock, memory, files};
};

}  // namespace kw::test
