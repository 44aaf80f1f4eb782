// The heads-up display at 640 x 480: the radar frame and the mapping of rock
// offsets onto it, the energy bar's background, colours, lengths and
// read-out, the score digits' places and the lives icons.
#include "app/options.h"
#include "tests/presentation/presentation_fixture.h"

namespace presentation {
namespace {

// Counts the pixels of one colour in a half-open rectangle: x1 and y1 are excluded, so 0, 0, 640,
// 480 covers the whole screen. Snapshot::At does not check bounds, so callers must stay inside the
// buffer.
int Count(const Snapshot& shot, unsigned char color, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += shot.At(x, y) == color;
  return n;
}

class RadarTest : public PresentationTest {
 protected:
  // The base set-up has to come first because it creates the display whose back buffer is cleared
  // here. The rock counts are globals, so zeroing them keeps rocks left by an earlier test off the
  // radar.
  void SetUp() override {
    PresentationTest::SetUp();
    numberofbigrocks = numberofmediumrocks = numberofsmallrocks = 0;
    Clear_Back_Buffer();
  }
};

TEST_F(RadarTest, FrameSpansColumns429To630AndRows269To470) {
  Draw_Radar();
  Snapshot shot = Back_Buffer();
  // Columns 429 to 630 and rows 269 to 470 are 202 pixels each. The two columns add only 200
  // apiece because the rows already count the corners, which makes 804.
  EXPECT_EQ(Count(shot, 255, 0, 0, 640, 480), 2 * 202 + 2 * 200);
  for (int x = 429; x <= 630; ++x) {
    EXPECT_EQ(shot.At(x, 269), 255) << x;
    EXPECT_EQ(shot.At(x, 470), 255) << x;
  }
  for (int y = 269; y <= 470; ++y) {
    EXPECT_EQ(shot.At(429, y), 255) << y;
    EXPECT_EQ(shot.At(630, y), 255) << y;
  }
  // The ship is the centre pixel, and nothing else is drawn.
  EXPECT_EQ(shot.At(530, 370), 109);
  EXPECT_EQ(Count(shot, 0, 0, 0, 640, 480), 640 * 480 - 804 - 1);
}

// One rock and the dot it should leave: x and y are its offset in game units, X and Y the expected
// pixel on the screen.
struct RockCase {
  int rock_class;  // 0 big, 1 medium, 2 small
  float x, y;
  int X, Y;
  unsigned char color;
};

TEST_F(RadarTest, RocksMapOntoTheFrameAtOnePixelPerTenUnits) {
  // A dot lands at (530 + x / 10, 370 + y / 10), truncated after the sum: 500, -250 gives 580,
  // 345. For x = -1000.5 the sum is 429.95, so the dot falls on column 429, whereas truncating the
  // quotient first would give 430.
  const RockCase cases[] = {
      {0, -1000, -1000, 430, 270, 46},  // the frame's interior corner
      {1, 500, -250, 580, 345, 169},   {2, 999, 999, 629, 469, 134}, {0, -990, 0, 431, 370, 46},
      {2, -1000.5f, 0, 429, 370, 134},  // just past the wrap: on the frame column
      {1, 0, 0, 530, 370, 109},         // under the ship's own pixel, drawn last
  };
  for (const RockCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "rock at " << c.x << ", " << c.y);
    numberofbigrocks = numberofmediumrocks = numberofsmallrocks = 0;
    // Both arrays are indexed by rock_class, so their order must stay big, medium, small.
    BOB_TYP* pools[] = {bigrocks, mediumrocks, smallrocks};
    int* counts[] = {&numberofbigrocks, &numberofmediumrocks, &numberofsmallrocks};
    pools[c.rock_class][0].x = c.x;
    pools[c.rock_class][0].y = c.y;
    *counts[c.rock_class] = 1;
    Clear_Back_Buffer();
    Draw_Radar();
    Snapshot shot = Back_Buffer();
    EXPECT_EQ(shot.At(c.X, c.Y), c.color);
    // Exactly one pixel may have the colour, which rules out a second dot or a larger one. In the
    // last case the colour is the ship's, because its pixel replaces the rock's 169.
    EXPECT_EQ(Count(shot, c.color, 0, 0, 640, 480), 1);
  }
}

TEST_F(RadarTest, OnlyLiveRocksArePlotted) {
  bigrocks[0].x = bigrocks[0].y = -500;
  bigrocks[1].x = bigrocks[1].y = 500;
  // Slot 1 holds a valid position but lies beyond the count, so its pixel at 580, 420 must stay
  // empty.
  numberofbigrocks = 1;
  Draw_Radar();
  Snapshot shot = Back_Buffer();
  EXPECT_EQ(shot.At(480, 320), 46);
  EXPECT_EQ(shot.At(580, 420), 0);
}

// radar = safe: the same dots in the safe colours (the small rocks' differs),
// the frame and the ship as before.
TEST_F(RadarTest, SafeColoursPlotTheSameDots) {
  settings_now.radar_safe = 1;
  bigrocks[0].x = bigrocks[0].y = -500;
  mediumrocks[0].x = 500, mediumrocks[0].y = -250;
  smallrocks[0].x = smallrocks[0].y = 999;
  numberofbigrocks = numberofmediumrocks = numberofsmallrocks = 1;
  Draw_Radar();
  Snapshot shot = Back_Buffer();
  EXPECT_EQ(shot.At(480, 320), 46);
  EXPECT_EQ(shot.At(580, 345), 169);
  EXPECT_EQ(shot.At(629, 469), 226);
  // 134 is the small rocks' ordinary colour; it must be gone entirely, not merely joined by 226.
  EXPECT_EQ(Count(shot, 134, 0, 0, 640, 480), 0);
  EXPECT_EQ(shot.At(530, 370), 109);
  EXPECT_EQ(Count(shot, 255, 0, 0, 640, 480), 2 * 202 + 2 * 200);
}

class EnergyBarTest : public PresentationTest {
 protected:
  // These values are both the flat fill of the two background images and the numbers in
  // EnergyCase::background, so one pixel shows which image was drawn.
  enum { ABOVE_HALF = 1, AT_OR_BELOW_HALF = 2 };
  void SetUp() override {
    PresentationTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Make_Image(&energybara, 300, 10, 40, 8, ABOVE_HALF));
    ASSERT_NO_FATAL_FAILURE(Make_Image(&energybarb, 300, 10, 40, 8, AT_OR_BELOW_HALF));
    // Fixes the scale for every case below: half is 1000, a quarter is 500, and a full bar is 160
    // long.
    MAX_ENERGY = 2000;
  }
};

struct EnergyCase {
  int energy;
  unsigned char background;
  unsigned char color;
  bool number;
  int len;
};

TEST_F(EnergyBarTest, BackgroundColourNumberAndLengthFollowTheThresholds) {
  // The length is energy * 160 / 2000, rounded down: 999 gives 79.92, hence 79. The cases sit on
  // both sides of each threshold. At exactly 1000 the background has already changed, while the
  // colour and the missing read-out still belong to the upper level; both change at 999.
  const EnergyCase cases[] = {
      {2000, 1, 184, false, 160}, {1001, 1, 184, false, 80}, {1000, 2, 184, false, 80},
      {999, 2, 109, true, 79},    {500, 2, 109, true, 40},   {499, 2, 41, true, 39},
      {0, 2, 41, true, 0},
  };
  for (const EnergyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "energy " << c.energy);
    energy = c.energy;
    Clear_Back_Buffer();
    Draw_Energy_Bar();
    Snapshot shot = Back_Buffer();
    EXPECT_EQ(shot.At(320, 12), c.background);
    // Left bar: columns 309 - len .. 310; right bar: 329 .. 330 + len (rows 20..27).
    for (int y : {20, 27}) {
      EXPECT_EQ(shot.At(309 - c.len, y), c.color);
      EXPECT_EQ(shot.At(310, y), c.color);
      EXPECT_EQ(shot.At(329, y), c.color);
      EXPECT_EQ(shot.At(330 + c.len, y), c.color);
    }
    // Row 20 is left out because the baselines share it, leaving seven rows. Each bar is len + 2
    // wide, so at zero energy two columns per side remain, 28 pixels in all.
    EXPECT_EQ(Count(shot, c.color, 0, 21, 640, 28), 7 * 2 * (c.len + 2));
    EXPECT_EQ(shot.At(320, 24), 0);
    EXPECT_EQ(shot.At(310, 28), 0);
    // The baselines on row 20 run from 150 and from 490 to the bars.
    // (At full energy each bar is exactly one pixel longer than its baseline.)
    EXPECT_EQ(shot.At(150, 20), 184);
    // Only the full bar reaches this column: 309 - 160 = 149.
    EXPECT_EQ(shot.At(149, 20), c.len == 160 ? 184 : 0);
    EXPECT_EQ(shot.At(490, 20), 184);
    EXPECT_EQ(shot.At(491, 20), 0);
    // A bar shorter than 100 stops well right of column 200 (len 80 ends at 229), so this pixel
    // shows the bare baseline, which keeps 184 whatever the bar's colour.
    if (c.len < 100) {
      EXPECT_EQ(shot.At(200, 20), 184);
    }
    // The read-out beside the ship, in the bar's colour.
    const int text = Count(shot, c.color, 336, 256, 336 + 8 * 5, 256 + 16);
    if (c.number) {
      EXPECT_GT(text, 0);
    } else {
      EXPECT_EQ(Count(shot, 0, 336, 256, 336 + 8 * 5, 256 + 16), 8 * 5 * 16);
    }
  }
}

// radar = safe: each level's bar, baseline and read-out in its safe colour.
TEST_F(EnergyBarTest, SafeColoursFollowTheSameThresholds) {
  settings_now.radar_safe = 1;
  const struct {
    int energy;
    unsigned char color;
  } cases[] = {{2000, 166}, {999, 117}, {499, 41}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "energy " << c.energy);
    energy = c.energy;
    Clear_Back_Buffer();
    Draw_Energy_Bar();
    Snapshot shot = Back_Buffer();
    EXPECT_EQ(shot.At(310, 24), c.color);
    EXPECT_EQ(shot.At(150, 20), 166);
    // The ordinary colours of the upper two levels must not appear anywhere. 41 is not checked
    // this way because the lowest level uses it in both schemes.
    EXPECT_EQ(Count(shot, 184, 0, 0, 640, 480), 0);
    EXPECT_EQ(Count(shot, 109, 0, 0, 640, 480), 0);
    // 166 marks the level above the read-out's threshold, where no number is drawn.
    if (c.color != 166) {
      EXPECT_GT(Count(shot, c.color, 336, 256, 336 + 8 * 5, 256 + 16), 0);
    }
  }
}

TEST_F(EnergyBarTest, ReadOutShowsTheEnergyInDecimal) {
  // 7 and 77 are both below 500, so both are drawn in 41 and differ only in their digits. Glyph
  // cells are 8 wide from column 336, which puts the second at 344 to 351.
  energy = 7;
  Clear_Back_Buffer();
  Draw_Energy_Bar();
  EXPECT_STREQ(buffer, "7");
  Snapshot one_digit = Back_Buffer();
  energy = 77;
  Clear_Back_Buffer();
  Draw_Energy_Bar();
  EXPECT_STREQ(buffer, "77");
  Snapshot two_digits = Back_Buffer();
  // A second glyph cell right of the first one is used only for 77.
  EXPECT_EQ(Count(one_digit, 41, 344, 256, 352, 272), 0);
  EXPECT_GT(Count(two_digits, 41, 344, 256, 352, 272), 0);
}

class ScoreTest : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    // Digit d is filled with 100 + d, so any pixel of a drawn digit tells which one it is.
    for (int d = 0; d < 10; ++d) ASSERT_NO_FATAL_FAILURE(Make_Image(&numbers[d], 0, 22, 16, 24, 100 + d));
  }
};

struct ScoreCase {
  int score;
  std::vector<int> digits_from_right;
};

TEST_F(ScoreTest, DigitsArePlacedFromTheRightTwentyPixelsApart) {
  // 11 and 2880 repeat a digit, so one image has to be drawn at two places; 1205 and 2880 check
  // that zeros inside and at the end are kept.
  const ScoreCase cases[] = {{1205, {5, 0, 2, 1}}, {7, {7}}, {11, {1, 1}}, {2880, {0, 8, 8, 2}}};
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "score " << c.score);
    score = c.score;
    Clear_Back_Buffer();
    Draw_Score();
    Snapshot shot = Back_Buffer();
    const int n = static_cast<int>(c.digits_from_right.size());
    for (int k = 0; k < n; ++k) {
      // The last digit covers columns 620 to 635 and the next 600 to 615, leaving a gap of four
      // columns. The checks below probe opposite corners of each 16 x 24 digit.
      const int x = 640 - 20 - 20 * k;
      EXPECT_EQ(shot.At(x, 22), 100 + c.digits_from_right[k]) << "digit " << k;
      EXPECT_EQ(shot.At(x + 15, 45), 100 + c.digits_from_right[k]) << "digit " << k;
      EXPECT_EQ(shot.At(x - 1, 22), 0) << "gap left of digit " << k;
    }
    // Everything else in the band must be empty, so a leading zero would fail here: for a score of
    // 7 just 384 pixels are set.
    EXPECT_EQ(Count(shot, 0, 0, 22, 640, 46), 640 * 24 - n * 16 * 24);
  }
}

class LivesTest : public PresentationTest {
 protected:
  // Base colours for ten frames each, giving 60 to 69 and 80 to 89. The ranges must not overlap,
  // or a pixel could not tell the two sprites apart.
  enum { SHIELD1 = 60, SHIELD2 = 80 };
  void SetUp() override {
    PresentationTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Make_Sprite(&shield1, 16, 10, SHIELD1));
    ASSERT_NO_FATAL_FAILURE(Make_Sprite(&shield2, 16, 10, SHIELD2));
    Set_Anim_Speed_BOB(&shield1, 3);
    Set_Anim_Speed_BOB(&shield2, 3);
  }
};

struct LivesCase {
  int lives;
  std::vector<int> icons;  // from the right edge leftwards
};

TEST_F(LivesTest, FivesAsShield1ThenOnesAsShield2LeftwardsFromTheEdge) {
  // Each five lives become one SHIELD1 and each remaining one a SHIELD2: 11 is 5 + 5 + 1. A
  // negative count draws nothing.
  const LivesCase cases[] = {
      {7, {SHIELD1, SHIELD2, SHIELD2}},          {5, {SHIELD1}}, {11, {SHIELD1, SHIELD1, SHIELD2}},
      {4, {SHIELD2, SHIELD2, SHIELD2, SHIELD2}}, {-1, {}},
  };
  for (const LivesCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "lives " << c.lives);
    lives = c.lives;
    // Draw_Lives also advances the animation, so both sprites go back to frame 0 for each case; on
    // a later frame the icons would no longer have their base colours.
    shield1.curr_frame = shield2.curr_frame = 0;
    shield1.anim_counter = shield2.anim_counter = 0;
    Clear_Back_Buffer();
    Draw_Lives();
    Snapshot shot = Back_Buffer();
    const int n = static_cast<int>(c.icons.size());
    // An icon centred on (x, 56) covers x - 8 .. x + 6 and rows 48 .. 62.
    for (int i = 0; i < n; ++i) {
      // Icons are 16 apart but 15 wide: the first covers columns 616 to 630, the second 600 to
      // 614.
      const int x = 640 - 16 - 16 * i;
      EXPECT_EQ(shot.At(x - 8, 48), c.icons[i]) << "icon " << i;
      EXPECT_EQ(shot.At(x + 6, 62), c.icons[i]) << "icon " << i;
    }
    EXPECT_EQ(Count(shot, 0, 0, 0, 640, 480), 640 * 480 - n * 15 * 15);
  }
}

TEST_F(LivesTest, IconsAnimateEveryThirdCallWhileThereAreLives) {
  // Six is one five and one single, so both sprites are in use. With a speed of 3 the frame is 0
  // after calls 1 and 2, 1 after calls 3 to 5, and 2 after call 6.
  lives = 6;
  for (int call = 1; call <= 6; ++call) {
    Draw_Lives();
    EXPECT_EQ(shield1.curr_frame, call / 3) << "call " << call;
    EXPECT_EQ(shield2.curr_frame, call / 3) << "call " << call;
  }
  lives = 0;
  Draw_Lives();
  EXPECT_EQ(shield1.curr_frame, 2);
}

}  // namespace
}  // namespace presentation
