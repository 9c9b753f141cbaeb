// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

// The system services wired by main(): the memory probe and the clock.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <ctime>

namespace kw::platform {
namespace {

// Checks the memory probe first with fixed figures, then on the running machine, and compares the
// clock's date with the C library's local time. In the table kNone marks a limit or figure that is
// absent, and the smallest room left wins: an address limit of 5,000,000 with 4,900,000 used
// leaves 100,000, though 8,000,000 are available. A limit already passed gives 0, not a negative
// number.
TEST(SystemMemory, FreeBytesIsTheTightestLimit) {
  constexpr std::int64_t kNone = -1;
  const struct {
    const char* what;
    std::int64_t available, addressLimit, addressUsed, dataLimit, dataUsed, expected;
  } cases[] = {
      {"no limits", 8'000'000, kNone, 0, kNone, 0, 8'000'000},
      {"address limit", 8'000'000, 5'000'000, 4'900'000, kNone, 0, 100'000},
      {"data limit", 8'000'000, kNone, 0, 3'000'000, 2'000'000, 1'000'000},
      {"limit already passed", 8'000'000, 1'000'000, 2'000'000, kNone, 0, 0},
      {"system figure unknown", kNone, 10'000'000, 1'000'000, kNone, 0, 9'000'000},
      {"low system memory", 100'000, kNone, 0, kNone, 0, 100'000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FreeBytesWithin(c.available, c.addressLimit, c.addressUsed, c.dataLimit, c.dataUsed),
              c.expected)
        << c.what;
  }
}

TEST(SystemMemory, ReadsMemAvailable) {
  EXPECT_EQ(ParseMemAvailable("MemTotal:       16000000 kB\nMemFree:  100 kB\n"
                              "MemAvailable:    2000 kB\nBuffers: 5 kB\n"),
            2000 * 1024);
  // Without a MemAvailable line the answer is -1, the same mark for an unknown figure as in the
  // table above.
  EXPECT_EQ(ParseMemAvailable("MemTotal: 1 kB\nHugePages_Total: 0\n"), -1);
  EXPECT_EQ(ParseMemAvailable(""), -1);
}

TEST(SystemMemory, ThisMachineHasRoomForTheWorkTables) {
  SystemMemory memory;
  EXPECT_GE(memory.FreeBytes(), 128000);
}

TEST(SystemClock, TodayIsTheLocalDate) {
  SystemClock clock;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const Date d = clock.Today();
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  EXPECT_EQ(d.year, local.tm_year + 1900);
  EXPECT_EQ(d.month, local.tm_mon + 1);
  EXPECT_EQ(d.day, local.tm_mday);
  EXPECT_GE(d.year, 2000);
}

}  // namespace
}  // namespace kw::platform
