// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Holds the calling thread to one processor for a scope: the program's
// helper thread (the write-behind output) then does not start, and all of
// the work is done in turn on this thread, as on a machine of one
// processor.
#include <sched.h>

namespace kw::test {

class OneProcessor {
 public:
  OneProcessor() {
    if (::sched_getaffinity(0, sizeof old_, &old_) != 0) return;
    int cpu = ::sched_getcpu();
    if (cpu < 0 || !CPU_ISSET(cpu, &old_)) {
      for (cpu = 0; cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &old_); ++cpu) {
      }
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    held_ = ::sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneProcessor() {
    if (held_) ::sched_setaffinity(0, sizeof old_, &old_);
  }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

  // Whether the thread is held to one processor now.
  bool Held() const { return held_; }

 private:
  cpu_set_t old_{};
  bool held_ = false;
};

}  // namespace kw::test
