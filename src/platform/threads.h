// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Helper threads: whether the program may run two at once, and starting one
// that takes no signal.
#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

#include <thread>
#include <utility>

namespace kw::platform {

// Whether the program may use two or more processors (true when that
// cannot be told). Held to one, a helper thread could only take turns with
// the program's own.
bool SeveralProcessors();

// Starts `work` on a thread of its own that takes no signal: they stay with
// the program's own thread, whose handlers restore the terminal. Throws
// std::system_error as std::thread does. (Windows has no signals to hold:
// Ctrl-C comes to a thread of the system's own.)
template <typename Work>
std::thread StartQuietThread(Work&& work) {
#ifdef _WIN32
  return std::thread(std::forward<Work>(work));
#else
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  try {
    std::thread thread(std::forward<Work>(work));
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return thread;
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    throw;
  }
#endif
}

}  // namespace kw::platform
