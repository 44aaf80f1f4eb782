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
  uint32_t reads;  // readings the wait takes: the loop's, then the one it returns
};

class WaitClockTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitClockTest, EndsAtTheFirstReadingPastTheCountAndReturnsAFreshOne) {
  const WaitCase& c = GetParam();
  Headless_Reset();
  Headless_Set_Ticks(c.start);
  Start_Clock();
  Headless_Set_Ticks(c.now);
  uint32_t before = Headless_Peek_Ticks();
  uint32_t returned = Wait_Clock(c.count);
  uint32_t after = Headless_Peek_Ticks();
  EXPECT_EQ(after - before, c.reads);
  // The result is the reading after the one that ended the loop.
  EXPECT_EQ(Get_Clock() - returned, 1u);
  EXPECT_GE(returned - start_clock_count, c.count);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitClockTest,
                         ::testing::Values(WaitCase{"ZeroReturnsAfterOneReading", 100, 101, 0, 2},
                                           WaitCase{"WorkTookLonger", 1000, 1100, 30, 2},
                                           // The loop reads 1001..1030, then returns 1031.
                                           WaitCase{"WaitsOutTheRest", 1000, 1001, 30, 31},
                                           // 2^32 - 16 to 16 across the wrap is 32 ms.
                                           WaitCase{"WrapCountsAsElapsed", 0xFFFFFFF0u, 16, 30, 2},
                                           WaitCase{"WrapThenWaits", 0xFFFFFFF0u, 16, 40, 10}),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

}  // namespace
