// The display's refresh rate as the platform reports it, and the headless
// host's refreshes on its virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/host.h"

namespace {

TEST(RefreshRate, NoneReportedPacesAt60) {
  Headless_Reset();
  EXPECT_EQ(Display_Reported_Refresh_Rate(), 0);
  EXPECT_EQ(Display_Refresh_Rate(), 60);
  Headless_Set_Refresh_Rate(144);
  EXPECT_EQ(Display_Reported_Refresh_Rate(), 144);
  EXPECT_EQ(Display_Refresh_Rate(), 144);
  Headless_Set_Refresh_Rate(-5);
  EXPECT_EQ(Display_Refresh_Rate(), 60);
}

// Each wait ends on the next boundary of the rate (k * 1000 / hz, rounded up
// to the tick), also from just before one or exactly on one; without a rate
// it moves the clock 16 ms, as it always did.
TEST(RefreshRate, HeadlessRefreshesFallOnTheRatesBoundaries) {
  struct Case {
    int hz;
    uint32_t start;
    std::vector<uint32_t> ends;
  };
  const Case cases[] = {
      {60, 0, {17, 34, 50, 67, 84, 100}},
      {120, 0, {9, 17, 25, 34, 42, 50}},
      {144, 0, {7, 14, 21, 28, 35, 42, 49, 56, 63, 70}},
      {60, 49, {50, 67}},
      {60, 50, {67}},
      {0, 5, {21, 37}},
      {60, 4294967290u, {4, 17}},  // across the tick's wrap; the boundaries start again from 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hz << " Hz from " << c.start);
    Headless_Reset();
    Headless_Set_Refresh_Rate(c.hz);
    Headless_Set_Ticks(c.start);
    for (uint32_t end : c.ends) {
      Host_Wait_Vertical_Blank();
      EXPECT_EQ(Headless_Peek_Ticks(), end);
    }
  }
}

}  // namespace
