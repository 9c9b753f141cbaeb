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

}  // namespace
}  // namespace kw::platform::terminal
