// The SDL host's tick and its sleep to a tick: the sleep never ends before
// the tick it was given, and a tick already reached (or, by the wrap's
// arithmetic, behind) ends it at once rather than a wrap of the counter later.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/host.h"

namespace {

TEST(SdlTickSleepTest, EndsOnTheTickItWasGivenNeverBefore) {
  for (uint32_t ahead : {1u, 2u, 3u, 7u, 16u, 30u}) {
    for (int round = 0; round < 5; ++round) {
      const uint32_t target = Host_Ticks() + ahead;
      Host_Sleep_Until_Tick(target);
      const uint32_t now = Host_Ticks();
      EXPECT_GE(static_cast<int32_t>(now - target), 0) << ahead << " ms ahead woke at " << now << " for " << target;
    }
  }
}

TEST(SdlTickSleepTest, ATickReachedOrBehindReturnsWithoutWaitingForTheWrap) {
  // Taken as ahead, each would be a sleep of days (the test would time out);
  // taken as passed, all of them together take a moment. (A tick 2^31 ms
  // behind or more reads as ahead, so the farthest one here stays well
  // short of that, however long the machine keeps the test waiting.)
  const uint32_t now = Host_Ticks();
  for (uint32_t behind : {0u, 1u, 1000u, 0x40000000u}) Host_Sleep_Until_Tick(now - behind);
  EXPECT_LT(Host_Ticks() - now, 1000u);
}

TEST(SdlTickSleepTest, TicksRiseOneMillisecondAtATime) {
  uint32_t last = Host_Ticks();
  for (int i = 0; i < 20; ++i) {
    Host_Sleep_Until_Tick(last + 1);
    const uint32_t now = Host_Ticks();
    EXPECT_GE(now - last, 1u);
    EXPECT_LT(now - last, 1000u);  // not a jump of a second: ticks are milliseconds
    last = now;
  }
}

}  // namespace
