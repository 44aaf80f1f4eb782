// Smooth motion, run for real under the headless host on a virtual display of
// 60, 120 or 144 Hz: the game frames keep their 30 ms, every refresh gets a
// picture drawn between the last two frames, and what those pictures show
// glides where the original motion shows each frame for one refresh or two.
// Offsets are measured to a tenth of a pixel by drawing ten stars and ten
// rocks a tenth of a pixel apart and averaging where each lands.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/options.h"
#include "app/settings.h"
#include "engine/input/input_devices.h"
#include "game/frame_steps.h"
#include "tests/presentation/presentation_fixture.h"
#include "tests/support/state_digest.h"

namespace presentation {
namespace {

enum { OBJECTS = 10, ROCK_COLOR = 100, ROCK_SIZE = 8, STAR_COLOR = 255 };

// Where the stars and rocks were drawn in one picture, in pixels from the
// screen centre (the mean of the ten), and when it was presented.
struct Shown {
  uint32_t tick;
  double star, rock;
};

// Star i sits on row kStarRow + 4 i, rock i's centre on row kRockRow + 12 i
// (offsets from the centre): clear of the ship, the energy bar and the radar.
constexpr int kStarRow = -40, kRockRow = -200;

// The mean over the ten objects of the first column of `color` in the row
// of object i (first_row + spacing i from the centre), plus `shift`, from
// the screen centre; NAN when one is missing.
double Mean_Offset(const HEADLESS_FRAME& f, int first_row, int spacing, uint8_t color, int shift) {
  double sum = 0;
  for (int i = 0; i < OBJECTS; ++i) {
    const uint8_t* row = f.pixels + (f.height / 2 + first_row + spacing * i) * f.pitch;
    int x = 0;
    while (x < f.width && row[x] != color) ++x;
    if (x == f.width) return NAN;
    sum += x + shift - f.width / 2;
  }
  return sum / OBJECTS;
}

struct GameRun {
  int presents_wanted;
  std::vector<Shown> shown;
  int flips;
};

void On_Present(int, void* context) {
  GameRun* run = static_cast<GameRun*>(context);
  const HEADLESS_FRAME f = Headless_Last_Frame();
  // A rock's centre is half its size right of its first column.
  run->shown.push_back(Shown{Headless_Peek_Ticks(), Mean_Offset(f, kStarRow, 4, STAR_COLOR, 0),
                             Mean_Offset(f, kRockRow, 12, ROCK_COLOR, ROCK_SIZE / 2)});
  if (++run->flips == run->presents_wanted) Headless_Key(DIK_ESCAPE, 1);
  if (run->flips > run->presents_wanted + 200) {
    ADD_FAILURE() << "the game did not end on Esc";
    std::abort();
  }
}

// Mean and coefficient of variation of the differences of a series.
struct Spread {
  double mean, cv;
};
Spread Steps(const std::vector<double>& series) {
  std::vector<double> steps;
  for (size_t i = 1; i < series.size(); ++i) steps.push_back(series[i] - series[i - 1]);
  double mean = 0, square = 0;
  for (double s : steps) mean += s;
  mean /= steps.size();
  for (double s : steps) square += (s - mean) * (s - mean);
  return Spread{mean, std::sqrt(square / steps.size()) / std::fabs(mean)};
}

class SmoothMotionTest : public GameLoopTest {
 protected:
  void SetUp() override {
    GameLoopTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Make_Pool(bigrocks, MAX_BIG_ROCKS, ROCK_SIZE, 1, ROCK_COLOR));
  }
  void TearDown() override { settings_now.motion = SETTINGS_MOTION_AUTO; }

  // The ship drifts left at 9 pixels a frame, so the stars drift right at 9
  // and the rocks (5 of their own) at 14, a tenth of a pixel apart.
  static void Drifting_Field() {
    Place_Initial_Images();
    corvane.xv = -9;
    corvane.yv = 0;
    numberofstars = OBJECTS;
    numberofbigrocks = OBJECTS;
    numberofmediumrocks = numberofsmallrocks = 0;
    for (int i = 0; i < OBJECTS; ++i) {
      stars[i].x = 5 + 0.1f * i;
      stars[i].y = kStarRow + 4 * i;
      bigrocks[i].x = -300 + 0.1f * i;
      bigrocks[i].y = kRockRow + 12 * i;
      bigrocks[i].xv = 5;
      bigrocks[i].yv = 0;
      rockhp.big[i] = 1000;
    }
    quit = 0;
    joystick = 0;
    Headless_Release_All_Keys();
  }

  // A game of `presents` pictures (then Esc) on a display of `hz`.
  static GameRun Play(int motion, int hz, int presents) {
    settings_now.motion = motion;
    Headless_Set_Refresh_Rate(hz);
    Drifting_Field();
    GameRun run{presents, {}, 0};
    Headless_Set_Present_Hook(On_Present, &run);
    EXPECT_EQ(Game_Main(), 1);
    Headless_Set_Present_Hook(nullptr, nullptr);
    Headless_Release_All_Keys();
    DI_Read_Keyboard();
    return run;
  }
};

// Stars and rocks stay on screen for 30 game frames (about 270 and 420 pixels).
int Presents_For_30_Frames(int hz) {
  return 30 * 30 * hz / 1000;
}

TEST_F(SmoothMotionTest, EveryRefreshGetsOneEvenlyAdvancedPicture) {
  for (int hz : {60, 120, 144}) {
    SCOPED_TRACE(testing::Message() << hz << " Hz");
    const GameRun run = Play(SETTINGS_MOTION_SMOOTH, hz, Presents_For_30_Frames(hz));
    ASSERT_GE(run.shown.size(), 10u);
    // One present in each refresh, none skipped (the first follows the
    // game's first frame, the last its Esc).
    std::vector<double> stars, rocks;
    for (size_t i = 0; i + 1 < run.shown.size(); ++i) {
      const Shown& s = run.shown[i];
      if (i > 0) {
        const uint64_t refresh = static_cast<uint64_t>(s.tick) * hz / 1000;
        const uint64_t before = static_cast<uint64_t>(run.shown[i - 1].tick) * hz / 1000;
        EXPECT_EQ(refresh, before + 1) << "present " << i << " at " << s.tick << " ms";
      }
      ASSERT_FALSE(std::isnan(s.star)) << "present " << i;
      ASSERT_FALSE(std::isnan(s.rock)) << "present " << i;
      stars.push_back(s.star);
      rocks.push_back(s.rock);
    }
    // The game keeps its pace: 9 and 14 pixels per 30 ms, spread over the refreshes.
    const Spread star = Steps(stars), rock = Steps(rocks);
    EXPECT_NEAR(star.mean, 9.0 * 1000 / 30 / hz, 0.1);
    EXPECT_NEAR(rock.mean, 14.0 * 1000 / 30 / hz, 0.15);
    EXPECT_LT(star.cv, 0.10);
    EXPECT_LT(rock.cv, 0.10);
  }
}

// The original motion, as a 60 Hz display shows it (each refresh the last
// picture presented before it): steps of 0 and a whole frame's 9 pixels.
TEST_F(SmoothMotionTest, OriginalMotionJudders) {
  const int hz = 60;
  const GameRun run = Play(SETTINGS_MOTION_ORIGINAL, hz, 30);
  ASSERT_EQ(run.flips, 31);  // one picture per game frame, Esc's included
  std::vector<double> stars;
  size_t next = 0;
  for (uint64_t k = static_cast<uint64_t>(run.shown[0].tick) * hz / 1000 + 1;
       k * 1000 / hz <= run.shown[run.shown.size() - 2].tick; ++k) {
    while (next + 1 < run.shown.size() && run.shown[next + 1].tick <= k * 1000 / hz) ++next;
    stars.push_back(run.shown[next].star);
  }
  const Spread star = Steps(stars);
  EXPECT_NEAR(star.mean, 9.0 * 1000 / 30 / hz, 0.5);
  EXPECT_GT(star.cv, 0.5);
}

// Original motion presents exactly what the frame loop always drew: one
// picture per game frame, 30 ms apart, the same pictures as smooth motion
// shows at the end of each frame.
TEST_F(SmoothMotionTest, OriginalMotionPresentsOncePerFrame) {
  const GameRun run = Play(SETTINGS_MOTION_ORIGINAL, 144, 20);
  ASSERT_EQ(run.shown.size(), 21u);
  for (size_t i = 1; i < run.shown.size(); ++i) {
    EXPECT_GE(run.shown[i].tick - run.shown[i - 1].tick, 30u);
    EXPECT_LE(run.shown[i].tick - run.shown[i - 1].tick, 40u);
    EXPECT_NEAR(run.shown[i].star - run.shown[i - 1].star, 9.0, 0.1);
  }
}

// ---- Drawing between frames ---------------------------------------------------

class BetweenFramesTest : public SmoothMotionTest {};

// Whether any pixel of the back buffer has `color`.
bool Any_Pixel(unsigned char color) {
  const Snapshot shot = Back_Buffer();
  for (unsigned char b : shot.bytes)
    if (b == color) return true;
  return false;
}

// An object that wraps at the field's edge is drawn on its new side all the
// way: one swept across the field would cross the screen half-way.
TEST_F(BetweenFramesTest, AWrapNeverSweepsAcrossTheField) {
  struct WrapCase {
    const char* what;
    float x, y;  // the offset before the frame; the ship stands still
    float xv, yv;
  };
  const WrapCase cases[] = {
      {"right edge", 995, 0, 14, 0},
      {"left edge", -995, 0, -14, 0},
      {"bottom edge", 0, 995, 0, 14},
      {"top edge", 0, -995, 0, -14},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.what);
    Drifting_Field();
    // The ship moves, so the rock (at rest) and the star drift by (xv, yv).
    corvane.xv = -c.xv;
    corvane.yv = -c.yv;
    numberofbigrocks = 1;
    bigrocks[0].x = c.x;
    bigrocks[0].y = c.y;
    bigrocks[0].xv = bigrocks[0].yv = 0;
    numberofstars = 1;
    stars[0].x = c.x;
    stars[0].y = c.y;
    Step_Stars();
    Step_Rocks();
    ASSERT_GT(std::fabs(bigrocks[0].x) + std::fabs(bigrocks[0].y), 1000) << "the rock wrapped";
    for (float t = 0; t <= 1.0f; t += 0.125f) {
      Clear_Back_Buffer();
      Draw_Stars_At(t);
      Draw_Rocks_At(t);
      EXPECT_FALSE(Any_Pixel(ROCK_COLOR)) << "rock on screen at t = " << t;
      EXPECT_FALSE(Any_Pixel(STAR_COLOR)) << "star on screen at t = " << t;
    }
  }
}

// The same field without the wrap is drawn half-way at t = 1/2, so the test
// above would see a sweep.
TEST_F(BetweenFramesTest, PositionsAreInterpolatedBetweenFrames) {
  Drifting_Field();
  numberofstars = numberofbigrocks = 1;
  stars[0].x = 0;
  stars[0].y = 0;
  bigrocks[0].x = -100;
  bigrocks[0].y = 0;
  Step_Stars();  // star: 0 -> 9
  Step_Rocks();  // rock: -100 -> -86
  for (const float t : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(testing::Message() << "t = " << t);
    Clear_Back_Buffer();
    Draw_Stars_At(t);
    Draw_Rocks_At(t);
    const Snapshot shot = Back_Buffer();
    EXPECT_EQ(shot.At(halfwidth + static_cast<int>(9 * t), halfheight), STAR_COLOR);
    const int rock_centre = halfwidth + static_cast<int>(-100 + 14 * t);
    EXPECT_EQ(shot.At(rock_centre - ROCK_SIZE / 2, halfheight), ROCK_COLOR);
    EXPECT_NE(shot.At(rock_centre - ROCK_SIZE / 2 - 1, halfheight), ROCK_COLOR);
  }
}

// A bullet fired into a slot that last flew elsewhere starts from the ship's
// nose, never from where the slot's old bullet was.
TEST_F(BetweenFramesTest, ObjectsBornInTheFrameAreDrawnWhereTheyExist) {
  Drifting_Field();
  numberofstars = numberofbigrocks = 0;
  corvane.xv = corvane.yv = 0;
  bullet[0] = BulletStruct{-200, -100, 0, 0, 5, 1, 207};
  Step_Bullets();  // the old bullet flies once more: its previous offset is kept
  bullet[0].state = 0;
  Launch_Bullet(&bullet[0], 10);  // facing right: from (16, 0) at 6 a frame
  Step_Bullets();
  Clear_Back_Buffer();
  Draw_Bullets_At(0);
  const Snapshot shot = Back_Buffer();
  EXPECT_EQ(shot.At(halfwidth + 16, halfheight), 207);
  EXPECT_EQ(shot.At(halfwidth - 200, halfheight - 100), 0);
}

// Drawing between frames reads the game and changes nothing of it: not the
// state, not the sequence of rand().
TEST_F(BetweenFramesTest, DrawingChangesNothingOfTheGame) {
  Drifting_Field();
  Start_Explode1(10, 10);
  Start_Damage(-20, 5, 1, 1);
  bullet[0] = BulletStruct{30, 30, 1, 0, 0, 1, 207};
  numberofbullets = 1;
  World_Step();
  STATE_DIGEST_TYP before, after;
  Digest_State(&before);
  for (const float t : {0.0f, 0.3f, 0.7f, 1.0f}) Draw_World(t);
  Digest_State(&after);
  for (int g = 0; g < DIGEST_GROUPS; ++g) EXPECT_EQ(before.group[g], after.group[g]) << digest_group_names[g];
}

}  // namespace
}  // namespace presentation
