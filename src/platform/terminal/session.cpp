// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/terminal/session.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/replacing_file.h"

namespace kw::platform::terminal {

namespace {

// What a signal handler needs to put the terminal back. A handler can reach
// nothing but static storage, so this one record is kept here; everything in
// it is set once by the session and read by the handlers.
struct SignalState {
  volatile sig_atomic_t active = 0;
  termios saved{};
  int wakeRead = -1;
  int wakeWrite = -1;
  int realStderr = -1;  // the original stderr, while it is held back
  int heldStderr = -1;  // where stderr goes while curses owns the screen
  char restore[256] = {};
  std::size_t restoreLength = 0;
};
SignalState state;

constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
struct sigaction previousEnd[NSIG];  // by signal number
struct sigaction previousCrash[std::size(kCrashSignals)];
struct sigaction previousWinch;
struct sigaction previousPipe;
struct sigaction previousFileSize;
SCREEN* screen = nullptr;

void WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Puts back stderr and writes out what was held. Async-signal-safe.
void ReleaseStderr() {
  if (state.realStderr < 0) return;
  dup2(state.realStderr, STDERR_FILENO);
  if (state.heldStderr >= 0 && lseek(state.heldStderr, 0, SEEK_SET) == 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t r = read(state.heldStderr, buffer, sizeof buffer);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      WriteAll(STDERR_FILENO, buffer, static_cast<std::size_t>(r));
    }
  }
  close(state.realStderr);
  state.realStderr = -1;
  if (state.heldStderr >= 0) close(state.heldStderr);
  state.heldStderr = -1;
}

// The terminal back as it was, from inside a signal handler: no curses, only
// the precomputed reset string and termios. Async-signal-safe.
void RestoreFromSignal() {
  if (!state.active) return;
  state.active = 0;
  WriteAll(STDOUT_FILENO, state.restore, state.restoreLength);
  tcsetattr(STDIN_FILENO, TCSANOW, &state.saved);
  ReleaseStderr();
}

void OnEndSignal(int sig) {
  RemoveTemporaryFilesOnSignal();
  RestoreFromSignal();
  signal(sig, SIG_DFL);
  raise(sig);  // delivered when this handler returns: the program ends as by the signal
}

void OnCrashSignal(int sig, siginfo_t* info, void*) {
  RemoveTemporaryFilesOnSignal();
  RestoreFromSignal();
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (kCrashSignals[i] == sig) sigaction(sig, &previousCrash[i], nullptr);
  }
  // A fault runs again under the previous handler when this one returns; a
  // signal that was sent (kill, abort) is sent again.
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

void OnResize(int) {
  const int saved = errno;
  if (state.wakeWrite >= 0) {
    const char byte = 'w';
    [[maybe_unused]] const ssize_t w = write(state.wakeWrite, &byte, 1);
  }
  errno = saved;
}

void InstallHandlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnResize;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, &previousWinch);

  sa.sa_handler = OnEndSignal;
  sa.sa_flags = 0;
  for (int sig : TerminatingSignals()) sigaction(sig, &sa, &previousEnd[sig]);

  // A write past the file size limit fails as any failed write does (the
  // error box says "Disk full") instead of ending the program; so does one
  // into a closed pipe.
  sa.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &sa, &previousPipe);
  sigaction(SIGXFSZ, &sa, &previousFileSize);

  struct sigaction crash {};
  sigemptyset(&crash.sa_mask);
  crash.sa_sigaction = OnCrashSignal;
  crash.sa_flags = SA_SIGINFO;
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &crash, &previousCrash[i]);
  }
}

void RemoveHandlers() {
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    sigaction(kCrashSignals[i], &previousCrash[i], nullptr);
  }
  for (int sig : TerminatingSignals()) sigaction(sig, &previousEnd[sig], nullptr);
  sigaction(SIGPIPE, &previousPipe, nullptr);
  sigaction(SIGXFSZ, &previousFileSize, nullptr);
  sigaction(SIGWINCH, &previousWinch, nullptr);
}

// Appends a terminfo string, without its padding marks ($<5>).
void AppendCapability(std::string& out, const char* name) {
  if (!HasCapability(name)) return;
  const char* cap = tigetstr(const_cast<char*>(name));
  for (const char* p = cap; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
}

void HoldStderr() {
  std::FILE* held = std::tmpfile();
  if (held == nullptr) return;  // stderr stays where it is
  state.heldStderr = dup(fileno(held));
  std::fclose(held);
  state.realStderr = dup(STDERR_FILENO);
  if (state.heldStderr < 0 || state.realStderr < 0 ||
      dup2(state.heldStderr, STDERR_FILENO) < 0) {
    if (state.heldStderr >= 0) close(state.heldStderr);
    if (state.realStderr >= 0) close(state.realStderr);
    state.heldStderr = state.realStderr = -1;
  }
}

}  // namespace

bool HasCapability(const char* name) {
  const char* cap = tigetstr(const_cast<char*>(name));
  return cap != nullptr && cap != reinterpret_cast<char*>(-1);
}

TerminalSession::TerminalSession() {
  if (screen != nullptr) throw std::runtime_error("the terminal is already in use");
  if (tcgetattr(STDIN_FILENO, &state.saved) != 0) {
    throw std::runtime_error("standard input is not a terminal");
  }
  eraseByte_ = static_cast<std::uint8_t>(state.saved.c_cc[VERASE]);
  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;

  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("cannot set up the terminal: ") + std::strerror(errno));
  }
  state.wakeRead = wake[0];
  state.wakeWrite = wake[1];
  // Before curses starts, so that it leaves these signals to us.
  InstallHandlers();

  screen = newterm(nullptr, stdout, stdin);
  // A terminal that cannot put the cursor anywhere cannot show the screen.
  if (screen != nullptr && !HasCapability("cup")) {
    endwin();
    delscreen(screen);
    screen = nullptr;
  }
  if (screen == nullptr) {
    RemoveHandlers();
    close(state.wakeRead);
    close(state.wakeWrite);
    state.wakeRead = state.wakeWrite = -1;
    tcsetattr(STDIN_FILENO, TCSANOW, &state.saved);
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal (TERM is '") +
                             (term ? term : "") + "')");
  }
  set_term(screen);
  raw();
  noecho();
  nonl();
  meta(stdscr, TRUE);
  keypad(stdscr, FALSE);  // keys are read and decoded by the keyboard itself
  intrflush(stdscr, FALSE);
  typeahead(-1);          // never cut a screen update short for waiting input
  if (has_colors()) start_color();

  std::string restore;
  AppendCapability(restore, "sgr0");
  AppendCapability(restore, "cnorm");
  if (HasCapability("rmcup")) {
    AppendCapability(restore, "rmcup");
  } else {
    AppendCapability(restore, "clear");  // no screen of the shell's to go back to
  }
  restore.resize(std::min(restore.size(), sizeof state.restore));
  std::memcpy(state.restore, restore.data(), restore.size());
  state.restoreLength = restore.size();

  HoldStderr();
  state.active = 1;
}

TerminalSession::~TerminalSession() { Restore(); }

void TerminalSession::Restore() noexcept {
  if (screen == nullptr) return;
  if (state.active) {
    state.active = 0;
    curs_set(1);
    endwin();
    tcsetattr(STDIN_FILENO, TCSANOW, &state.saved);
    ReleaseStderr();
  }
  RemoveHandlers();
  delscreen(screen);
  screen = nullptr;
  close(state.wakeRead);
  close(state.wakeWrite);
  state.wakeRead = state.wakeWrite = -1;
}

int TerminalSession::InputFd() const { return STDIN_FILENO; }

int TerminalSession::ResizeFd() const { return state.wakeRead; }

bool TerminalSession::TakeResize() noexcept {
  if (state.wakeRead < 0) return false;
  bool resized = false;
  char buffer[64];
  while (read(state.wakeRead, buffer, sizeof buffer) > 0) resized = true;
  return resized;
}

}  // namespace kw::platform::terminal
