// The frame clock on the headless host's virtual tick, which advances 1 ms
// at every reading.
#include "engine/display/frame_clock.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"

namespace {

TEST(FrameClockTest, StartClockReturnsWhatItStored) {
  Headless_Reset();
  Headless_Set_Ticks(5000);
  uint32_t started = Start_Clock();
  EXPECT_EQ(started, start_clock_count);
  EXPECT_GE(started, 5000u);
  EXPECT_LE(started, 5001u);
  EXPECT_EQ(Get_Clock() - started, 1u);
}

struct WaitCase {
  const char* name;
  uint32_t start;  // tick at Start_Clock
  uint32_t now;    // tick when the wait begins
  uint32_t count;
  uint32_t slept;  // ms the wait sleeps: to the deadline from the tick after its reading
};

class WaitClockTest : public ::testing::TestWithParam<WaitCase> {};

// Three readings (where it stands, the one that finds the deadline reached,
// the one it returns) and one sleep to the deadline's tick, so a frame costs
// the host one sleep and no watching of the tick. (Each reading moves the
// virtual clock on a millisecond.)
TEST_P(WaitClockTest, SleepsToTheDeadlineThenEndsThere) {
  const WaitCase& c = GetParam();
  Headless_Reset();
  Headless_Set_Ticks(c.start);
  Start_Clock();
  Headless_Set_Ticks(c.now);
  uint32_t before = Headless_Peek_Ticks();
  uint32_t returned = Wait_Clock(c.count);
  uint32_t after = Headless_Peek_Ticks();
  EXPECT_EQ(Headless_Slept_Ms(), c.slept);
  EXPECT_EQ(after - before, c.slept + 3);
  // The result is the reading after the one that ended the wait.
  EXPECT_EQ(Get_Clock() - returned, 1u);
  EXPECT_GE(returned - start_clock_count, c.count);
  // Not a millisecond beyond the deadline: the loop's reading was the first
  // at or past it.
  if (c.slept > 0) {
    EXPECT_EQ(returned - start_clock_count, c.count + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitClockTest,
                         ::testing::Values(WaitCase{"ZeroStillSleepsForNoTime", 100, 101, 0, 0},
                                           WaitCase{"WorkTookLonger", 1000, 1100, 30, 0},
                                           WaitCase{"LastMillisecondIsWatched", 1000, 1029, 30, 0},
                                           // The reading finds 1001: sleep from 1002 to 1030.
                                           WaitCase{"WaitsOutTheRest", 1000, 1001, 30, 28},
                                           // 2^32 - 16 to 16 across the wrap is 32 ms.
                                           WaitCase{"WrapCountsAsElapsed", 0xFFFFFFF0u, 16, 30, 0},
                                           WaitCase{"WrapThenWaits", 0xFFFFFFF0u, 16, 40, 7}),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

}  // namespace
