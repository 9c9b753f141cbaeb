// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/console/session.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

namespace kw::platform::console {

namespace {

std::atomic<ConsoleSession*> gSession{nullptr};

BOOL WINAPI OnConsoleEnd(DWORD) {
  if (ConsoleSession* session = gSession.load()) session->Restore();
  return FALSE;  // the system's own handler ends the program
}

}  // namespace

ConsoleSession::ConsoleSession() {
  input_ = ::GetStdHandle(STD_INPUT_HANDLE);
  original_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (input_ == INVALID_HANDLE_VALUE || !::GetConsoleMode(input_, &mode))
    throw std::runtime_error("needs a console: standard input is not one");
  savedInputMode_ = mode;
  buffer_ = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (buffer_ == INVALID_HANDLE_VALUE) throw std::runtime_error("the console gives no screen buffer");
  // Resizes arrive as events; no mouse selection, no line editing, no echo,
  // and Ctrl-C is a key like any other.
  ::SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  ::SetConsoleActiveScreenBuffer(buffer_);
  active_ = true;
  gSession.store(this);
  ::SetConsoleCtrlHandler(OnConsoleEnd, TRUE);
}

ConsoleSession::~ConsoleSession() { Restore(); }

void ConsoleSession::Restore() noexcept {
  if (!active_) return;
  active_ = false;
  ::SetConsoleCtrlHandler(OnConsoleEnd, FALSE);
  gSession.store(nullptr);
  ::SetConsoleActiveScreenBuffer(original_);
  ::SetConsoleMode(input_, savedInputMode_);
  ::FlushConsoleInputBuffer(input_);
  ::CloseHandle(buffer_);
}

void ConsoleSession::WindowSize(int& rows, int& columns, int& top, int& left) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  rows = 25;
  columns = 80;
  top = left = 0;
  if (!::GetConsoleScreenBufferInfo(buffer_, &info)) return;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  top = info.srWindow.Top;
  left = info.srWindow.Left;
  const SHORT wantColumns = static_cast<SHORT>(std::max<int>(80, columns));
  const SHORT wantRows = static_cast<SHORT>(std::max<int>(25, rows));
  if (info.dwSize.X != wantColumns || info.dwSize.Y != wantRows) {
    // As large as the window (no scroll bars) and never smaller than the screen.
    ::SetConsoleScreenBufferSize(buffer_, COORD{wantColumns, wantRows});
  }
}

}  // namespace kw::platform::console
