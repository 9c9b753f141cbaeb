// Copyright (c) 2026 The KINWEFT developers
// SPDX-License-Identifier: MIT

#include "platform/terminal/speaker.h"

#include <gtest/gtest.h>

namespace kw::platform::terminal {
namespace {

using std::chrono::milliseconds;

TEST(BellLimiter, AHeldKeyRingsOncePerTone) {
  BellLimiter limiter;
  const auto t0 = BellLimiter::Clock::time_point{} + std::chrono::hours(1);
  // The beep: 2 ticks, about 110 ms.
  EXPECT_TRUE(limiter.ShouldRing(2, t0));
  EXPECT_FALSE(limiter.ShouldRing(2, t0 + milliseconds(30)));  // key repeat
  EXPECT_FALSE(limiter.ShouldRing(2, t0 + milliseconds(100)));
  EXPECT_TRUE(limiter.ShouldRing(2, t0 + milliseconds(110)));
  // A long tone keeps the bell quiet for its length.
  EXPECT_TRUE(limiter.ShouldRing(18, t0 + milliseconds(1000)));
  EXPECT_FALSE(limiter.ShouldRing(2, t0 + milliseconds(1900)));
  EXPECT_TRUE(limiter.ShouldRing(2, t0 + milliseconds(2000)));
  // A tone of no length still leaves the shortest gap.
  EXPECT_TRUE(limiter.ShouldRing(0, t0 + milliseconds(5000)));
  EXPECT_FALSE(limiter.ShouldRing(0, t0 + milliseconds(5050)));
  EXPECT_TRUE(limiter.ShouldRing(0, t0 + milliseconds(5100)));
}

TEST(BellLimiter, TonesOfOneTuneRingOneAfterTheOther) {
  BellLimiter limiter;
  const auto t0 = BellLimiter::Clock::time_point{} + std::chrono::hours(1);
  // "Done": 500 Hz for 1 tick, then at once 400 Hz for 2 ticks.
  EXPECT_EQ(limiter.RingAt(1, t0), t0);
  const auto second = limiter.RingAt(2, t0 + milliseconds(1));
  EXPECT_EQ(second, t0 + milliseconds(100)) << "after the first, which sounds its shortest gap";
  // A key held down asks again while the second is still sounding: dropped.
  EXPECT_EQ(limiter.RingAt(2, second + milliseconds(30)), BellLimiter::Clock::time_point::max());
  EXPECT_EQ(limiter.RingAt(2, second + milliseconds(110)), second + milliseconds(110));
}

}  // namespace
}  // namespace kw::platform::terminal
