// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#pragma once
// Holds the calling thread to one processor for a scope: the program's
// helper thread (the write-behind output) then does not start, and all of
// the work is done in turn on this thread, as on a machine of one
// processor.
#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace kw::test {

#ifdef _WIN32
// Windows: the whole process, by its affinity mask.
class OneProcessor {
 public:
  OneProcessor() {
    DWORD_PTR system = 0;
    if (!::GetProcessAffinityMask(::GetCurrentProcess(), &old_, &system) || old_ == 0) return;
    held_ = ::SetProcessAffinityMask(::GetCurrentProcess(), old_ & (~old_ + 1)) != 0;
  }
  ~OneProcessor() {
    if (held_) ::SetProcessAffinityMask(::GetCurrentProcess(), old_);
  }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;
  bool Held() const { return held_; }

 private:
  DWORD_PTR old_ = 0;
  bool held_ = false;
};
#else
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
#endif

}  // namespace kw::test
