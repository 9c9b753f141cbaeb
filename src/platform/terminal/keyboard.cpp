// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/terminal/keyboard.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/terminal/presenter.h"
#include "platform/terminal/session.h"

namespace kw::platform::terminal {

namespace {

KeyDecoder::Millis Now() {
  return std::chrono::duration_cast<KeyDecoder::Millis>(
      std::chrono::steady_clock::now().time_since_epoch());
}

KeyDecoderOptions OptionsFor(const TerminalSession& session) {
  KeyDecoderOptions options;
  options.eraseByte = session.EraseByte();
  options.utf8 = session.Utf8();
  return options;
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(TerminalSession& session, Screen& screen,
                                   CursesPresenter& presenter)
    : session_(session), screen_(screen), presenter_(presenter), keys_(OptionsFor(session)) {}

std::string TerminalKeyboard::ReadKey() {
  for (;;) {
    if (keys_.HasKey()) return keys_.NextKey();
    CheckResize();
    screen_.PresentNow();
    int timeout = -1;
    if (auto deadline = keys_.Deadline()) {
      timeout = static_cast<int>(std::max<long long>(0, (*deadline - Now()).count()));
    }
    Pump(timeout);
  }
}

std::string TerminalKeyboard::PollKey() {
  if (!keys_.HasKey()) {
    CheckResize();
    Pump(0);
    // Bytes that are still becoming a key (a lone Esc, the start of a
    // sequence) are waited for, at most the decoder's short delay: a key
    // typed just before the poll is not taken for none, and so does not
    // fall to the next key wait instead (Esc during the last file of a
    // conversion would close the result window at once).
    while (!keys_.HasKey()) {
      const auto deadline = keys_.Deadline();
      if (!deadline) break;
      Pump(static_cast<int>(std::max<long long>(0, (*deadline - Now()).count())));
    }
  }
  return keys_.NextKey();
}

void TerminalKeyboard::CheckResize() {
  if (session_.TakeResize()) {
    presenter_.Resize();
    screen_.PresentNow();
  }
}

void TerminalKeyboard::Pump(int timeoutMs) {
  pollfd fds[2] = {{session_.InputFd(), POLLIN, 0}, {session_.ResizeFd(), POLLIN, 0}};
  const int n = poll(fds, 2, timeoutMs);
  if (n < 0 && errno != EINTR) raise(SIGHUP);  // no terminal left to read
  // Input first: bytes that were waiting when the window changed size were
  // typed on the window as it was.
  if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) TakeInput();
  if (n > 0 && (fds[1].revents & POLLIN)) CheckResize();
  keys_.Tick(Now(), presenter_.TooSmall());
  AfterKeys();
}

void TerminalKeyboard::AfterKeys() {
  if (keys_.QuitAsked()) raise(SIGINT);  // the session's handler puts the terminal back
  presenter_.ShowIgnoredKeys(keys_.Ignored());
}

void TerminalKeyboard::TakeInput() {
  char buffer[256];
  const ssize_t r = read(session_.InputFd(), buffer, sizeof buffer);
  if (r > 0) {
    keys_.Feed(std::string_view(buffer, static_cast<std::size_t>(r)), Now(), presenter_.TooSmall());
  } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
    // The terminal went away (hang-up): end as a hang-up ends a program.
    raise(SIGHUP);
  }
}

}  // namespace kw::platform::terminal
