// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// The terminal while the program runs on it: raw 8-bit input, curses output
// on stdscr, stderr held back so that nothing scribbles over the screen, and
// signal handlers that put the terminal back however the program ends.
// There is one session per process; the presenter, keyboard and speaker use
// it.
#include <cstdint>

namespace kw::platform::terminal {

// True when the terminal's terminfo entry has the string capability `name`.
bool HasCapability(const char* name);

class TerminalSession {
 public:
  // Sets the terminal up. Throws std::runtime_error, naming TERM, when curses
  // cannot start on it.
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Puts the terminal back as it was (cursor shown, modes reset, the shell's
  // screen back) and writes out what went to stderr meanwhile. Safe to call
  // more than once.
  void Restore() noexcept;

  int InputFd() const;
  // Readable after the window size changed.
  int ResizeFd() const;
  // True, once, after the window size changed.
  bool TakeResize() noexcept;

  // The terminal's erase character (termios VERASE), and whether the
  // locale's characters are UTF-8.
  std::uint8_t EraseByte() const { return eraseByte_; }
  bool Utf8() const { return utf8_; }

 private:
  std::uint8_t eraseByte_ = 127;
  bool utf8_ = false;
};

}  // namespace kw::platform::terminal
