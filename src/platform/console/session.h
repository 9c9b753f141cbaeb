// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The Windows console while the program runs on it: a screen buffer of the
// program's own made active (the one the program was started in comes back
// at the end, as it was), key events without line editing, echo or Ctrl-C
// processing, and a handler that puts the console back when Ctrl-Break or
// the window's close ends the program.
#include <cstdint>

namespace kw::platform::console {

class ConsoleSession {
 public:
  // Throws std::runtime_error when standard input is not a console.
  ConsoleSession();
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // The console as it was; safe to call more than once.
  void Restore() noexcept;

  void* Input() const { return input_; }
  void* Output() const { return buffer_; }

  // The size of the console window (its visible part of the buffer), and
  // makes the buffer at least 80 x 25 and at least the window.
  void WindowSize(int& rows, int& columns, int& top, int& left);

 private:
  void* input_ = nullptr;
  void* original_ = nullptr;
  void* buffer_ = nullptr;
  std::uint32_t savedInputMode_ = 0;
  bool active_ = false;
};

}  // namespace kw::platform::console
