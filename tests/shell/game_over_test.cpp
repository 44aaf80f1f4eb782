// The game-over screen over test pictures of flat colours: which score it
// shows, where its digits go, and which rank picture goes with it.
#include <climits>
#include <cstring>

#include "engine/display/display_device.h"
#include "game/data_files.h"
#include "game/game.h"
#include "game/state.h"
#include "tests/shell/shell_support.h"

namespace shell {
namespace {

// Each picture is one flat colour, so a single pixel tells which picture was drawn there. Digit d
// has colour 10 + d, and the four rank colours run on from LAMER in skill order. None is 0, which
// counts as transparent.
enum { DIGIT_BASE = 10, LAMER = 50, DUELER = 51, HUNTER = 52, VOSSAR = 53, DEAD = 60 };

class GameOverScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless_Reset();
    ASSERT_NO_FATAL_FAILURE(Open_Program_Window());
    ASSERT_EQ(DD_Init(1024, 768, 8), 1);
    width = 1024;
    height = 768;
    // The positions given to the pictures below are worked out from these halves, so they must be
    // set first: the digits' top is 384 - 25 = 359.
    halfwidth = 512;
    halfheight = 384;
    for (int d = 0; d < 10; d++) Make(&numbers[d], 0, halfheight - 25, 16, 24, DIGIT_BASE + d);
    BITMAP_IMAGE_TYP* ranks[4] = {&lamer_graphic, &dueler_graphic, &hunter_graphic, &vossar_graphic};
    for (int i = 0; i < 4; i++) Make(ranks[i], halfwidth - 20, halfheight + 15, 40, 10, LAMER + i);
    Make(&dead, 0, 0, 8, 8, DEAD);  // out of the way of the rest
  }

  static void Make(BITMAP_IMAGE_TYP* image, int x, int y, int w, int h, int colour) {
    ASSERT_EQ(Create_Bitmap(image, x, y, w, h), 1);
    // One byte is one pixel, so this fills the whole picture. No file is read, which is why the
    // loaded flag is set by hand.
    std::memset(image->buffer, colour, image->num_bytes);
    image->attr |= BITMAP_ATTR_LOADED;
  }

  // Left edges and digits of the runs of digit colour along a digits' row:
  // the best score's (top at the middle - 25) or this game's.
  static std::vector<std::pair<int, int>> Digits_Drawn(int top = halfheight - 25) {
    std::vector<std::pair<int, int>> runs;
    unsigned char* pixels = DD_Lock_Back_Surface();
    // The middle of a digit 24 pixels high.
    int row = top + 12;
    for (int x = 0; x < width; x++) {
      int p = pixels[row * back_lpitch + x];
      int before = x > 0 ? pixels[row * back_lpitch + x - 1] : 0;
      // A run starts where the colour differs from the pixel to its left. Digits are 16 wide and
      // 20 apart, so the gap of 4 keeps equal neighbours apart: 500 gives starts at 485, 505 and
      // 525.
      if (p >= DIGIT_BASE && p < DIGIT_BASE + 10 && p != before) runs.push_back({x, p - DIGIT_BASE});
    }
    DD_Unlock_Back_Surface();
    return runs;
  }

  static int Back_Pixel(int x, int y) {
    unsigned char* pixels = DD_Lock_Back_Surface();
    // The pixel is copied out before the unlock. Rows are back_lpitch bytes apart, which need not
    // equal the width.
    int p = pixels[y * back_lpitch + x];
    DD_Unlock_Back_Surface();
    return p;
  }
};

// The index into best is the skill level, and rank is the colour expected where the rank picture
// goes.
struct GameOverCase {
  const char* name;
  int score, skill;
  int best[4];
  std::vector<std::pair<int, int>> digits;  // left edge, digit
  int rank;
  std::vector<std::pair<int, int>> your_digits;  // this game's score
};

TEST_F(GameOverScreen, ShowsTheHighestScoreWithItsRank) {
  // A number of n digits starts at 512 - 9n and steps by 20, so one digit starts at 503 and seven
  // at 449.
  const GameOverCase cases[] = {
      {"nothing scored anywhere: this game's rank", 0, 1, {0, 0, 0, 0}, {{503, 0}}, DUELER, {{503, 0}}},
      {"this game wins a tie with a stored best",
       500,
       2,
       {500, 0, 0, 0},
       {{485, 5}, {505, 0}, {525, 0}},
       HUNTER,
       {{485, 5}, {505, 0}, {525, 0}}},
      {"equal stored bests: the lower skill",
       100,
       0,
       {0, 900, 0, 900},
       {{485, 9}, {505, 0}, {525, 0}},
       DUELER,
       {{485, 1}, {505, 0}, {525, 0}}},
      {"a stored best above this game",
       10,
       0,
       {0, 0, 0, 20},
       {{494, 2}, {514, 0}},
       VOSSAR,
       {{494, 1}, {514, 0}}},
      {"nothing scored under a best of 936",
       0,
       0,
       {936, 0, 0, 0},
       {{485, 9}, {505, 3}, {525, 6}},
       LAMER,
       {{503, 0}}},
      {"this game above every best",
       1234567,
       3,
       {5, 6, 7, 8},
       {{449, 1}, {469, 2}, {489, 3}, {509, 4}, {529, 5}, {549, 6}, {569, 7}},
       VOSSAR,
       {{449, 1}, {469, 2}, {489, 3}, {509, 4}, {529, 5}, {549, 6}, {569, 7}}},
      {"negative stored bests never win", 0, 0, {-5, INT_MIN, -1, -100}, {{503, 0}}, LAMER, {{503, 0}}},
  };
  for (const GameOverCase& c : cases) {
    SCOPED_TRACE(c.name);
    score = c.score;
    skilllevel = c.skill;
    std::memcpy(highscore, c.best, sizeof highscore);
    // Without this, digits of a longer number from the case before would still be found in the
    // row.
    DD_Fill_Surface(lpddsback, 0);
    Dead();
    EXPECT_EQ(back_buffer, nullptr) << "the back buffer is unlocked again";
    EXPECT_EQ(Digits_Drawn(), c.digits);
    EXPECT_EQ(Digits_Drawn(halfheight + DEAD_YOUR_SCORE_ROW), c.your_digits) << "this game's score";
    EXPECT_EQ(numbers[0].y, halfheight - 25) << "the digits keep the best score's row";
    // The point (512, 404) lies inside the rank picture, which covers x 492 to 531 and y 399 to
    // 408.
    EXPECT_EQ(Back_Pixel(halfwidth, halfheight + 20), c.rank);
    EXPECT_EQ(Back_Pixel(4, 4), DEAD);
    EXPECT_EQ(std::vector<int>(highscore, highscore + 4), std::vector<int>(c.best, c.best + 4))
        << "the screen only reads the bests";
  }
}

// Drawn with colour 0 transparent: what lies beneath stays where the
// pictures have holes.
TEST_F(GameOverScreen, DrawsOverTheFieldWithHoles) {
  numbers[0].buffer[0] = 0;  // top-left pixel of the digit 0
  score = 0;
  skilllevel = 0;
  std::memset(highscore, 0, sizeof highscore);
  // No picture uses 7, and it is not 0, so a hole copied as colour 0 would show.
  DD_Fill_Surface(lpddsback, 7);
  Dead();
  EXPECT_EQ(Back_Pixel(halfwidth - 9, halfheight - 25), 7);
  // The pixel beside the hole proves that the digit was drawn here at all.
  EXPECT_EQ(Back_Pixel(halfwidth - 8, halfheight - 25), DIGIT_BASE);
}

}  // namespace
}  // namespace shell
