// Stars and bullets: what is plotted where in the locked back buffer, what is
// skipped (screen edge, radar), the star wrap, the bullet's lifetime and
// colour cycle, and the cross's arms at the screen's last column and row.
#include <algorithm>
#include <set>

#include "tests/presentation/presentation_fixture.h"

namespace presentation {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels Changed_Set(const Snapshot& before, const Snapshot& after) {
  std::vector<std::pair<int, int>> changed = Changed(before, after);
  return Pixels(changed.begin(), changed.end());
}

class StarsTest : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    numberofstars = 1;
    corvane.xv = corvane.yv = 0;
  }
};

struct StarCase {
  float x, y;
  bool drawn;
  int X, Y;
};

// On 640 x 480 the radar's interior is 430..629 x 270..469; its frame lines
// and everything else inside the screen get stars.
TEST_F(StarsTest, PlotsInsideTheScreenButNotInsideTheRadar) {
  const StarCase cases[] = {
      {500 - 320, 400 - 240, false, 0, 0},     // (500, 400): inside the radar
      {429 - 320, 400 - 240, true, 429, 400},  // on the radar's left frame column
      {500 - 320, 470 - 240, true, 500, 470},  // on the radar's bottom frame row
      {430 - 320, 270 - 240, false, 0, 0},     // the radar's first interior pixel
      {320, 0, false, 0, 0},                   // |x| = halfwidth
      {-320, 0, false, 0, 0},
      {0, 240, false, 0, 0},  // |y| = halfheight
      {319.9f, -239.5f, true, 639, 1},
      {-319.9f, 10, true, 1, 250},
      {-0.9f, 0.9f, true, 320, 240},  // truncation toward zero
  };
  for (const StarCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "star at " << c.x << ", " << c.y);
    stars[0] = {c.x, c.y};
    Clear_Back_Buffer();
    Snapshot before = Back_Buffer();
    Draw_Stars();
    Snapshot after = Back_Buffer();
    const Pixels expected = c.drawn ? Pixels{{c.X, c.Y}} : Pixels{};
    EXPECT_EQ(Changed_Set(before, after), expected);
    if (c.drawn) {
      EXPECT_EQ(after.At(c.X, c.Y), 255);
    }
    // With the ship at rest the star stays put.
    EXPECT_FLOAT_EQ(stars[0].x, c.x);
    EXPECT_FLOAT_EQ(stars[0].y, c.y);
  }
}

struct WrapCase {
  float x, y, shipxv, shipyv, expect_x, expect_y;
};

TEST_F(StarsTest, StarsMoveAgainstTheShipAndMirrorAtTheFieldEdge) {
  const WrapCase cases[] = {
      {999.5f, 0, -0.7f, 0, -(999.5f + 0.7f), 0},  // 1000.2 comes back at -1000.2
      {0, 999.5f, 0, -0.7f, 0, -(999.5f + 0.7f)},
      {-999.5f, 5, 0.7f, 0, 999.5f + 0.7f, 5},
      {999, -999, -1, 1, -1000, 1000},  // exactly 1000 flips too
      {998.5f, 0, -1, 0, 999.5f, 0},
      {10, 20, 3, -4, 7, 24},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "star at " << c.x << ", " << c.y);
    stars[0] = {c.x, c.y};
    corvane.xv = c.shipxv;
    corvane.yv = c.shipyv;
    Draw_Stars();
    EXPECT_FLOAT_EQ(stars[0].x, c.expect_x);
    EXPECT_FLOAT_EQ(stars[0].y, c.expect_y);
  }
}

TEST_F(StarsTest, OnlyTheStarsInUseAreMoved) {
  numberofstars = 2;
  stars[2] = {5, 5};
  corvane.xv = 1;
  Draw_Stars();
  EXPECT_FLOAT_EQ(stars[2].x, 5);
}

class BulletsTest : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    corvane.xv = corvane.yv = 0;
  }
  static BulletStruct* Fire(float x, float y, float xv, float yv) {
    bullet[0] = {x, y, xv, yv, 0, 1, 207};
    numberofbullets = 1;
    return &bullet[0];
  }
};

TEST_F(BulletsTest, LastFlightFrameIsDrawnThenTheBulletIsRemoved) {
  BulletStruct* b = Fire(0, 0, 1, 0);
  b->lifetime = 199;
  Clear_Back_Buffer();
  Draw_Bullets();
  EXPECT_EQ(b->lifetime, 200);
  EXPECT_EQ(b->state, 1);
  EXPECT_FLOAT_EQ(b->x, 1);
  EXPECT_EQ(Back_Buffer().At(321, 240), 207);

  Clear_Back_Buffer();
  Snapshot before = Back_Buffer();
  Draw_Bullets();
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(numberofbullets, 0);
  EXPECT_FLOAT_EQ(b->x, 1);  // not moved
  EXPECT_TRUE(Changed(before, Back_Buffer()).empty());
}

TEST_F(BulletsTest, MovesByItsOwnVelocityMinusTheShips) {
  BulletStruct* b = Fire(10, 20, 3, -2);
  corvane.xv = 1;
  corvane.yv = 4;
  Draw_Bullets();
  EXPECT_FLOAT_EQ(b->x, 12);
  EXPECT_FLOAT_EQ(b->y, 14);
  EXPECT_EQ(b->lifetime, 1);
}

TEST_F(BulletsTest, ColourCyclesOnlyOnFramesItIsDrawn) {
  BulletStruct* b = Fire(0, 0, 0, 0);
  for (int n = 0; n < 14; ++n) {
    Clear_Back_Buffer();
    Draw_Bullets();
    EXPECT_EQ(Back_Buffer().At(320, 240), n < 13 ? 207 + n : 207) << "frame " << n;
  }
  EXPECT_EQ(b->color, 208);

  // Off screen (|x| = halfwidth): flown but not drawn, so the colour holds.
  b->x = 320;
  Clear_Back_Buffer();
  Snapshot before = Back_Buffer();
  Draw_Bullets();
  EXPECT_EQ(b->color, 208);
  EXPECT_EQ(b->lifetime, 15);
  EXPECT_TRUE(Changed(before, Back_Buffer()).empty());
}

struct CrossCase {
  float x, y;
  Pixels pixels;
};

// The cross is five pixels; at the last column or row the arm beyond the
// screen is dropped, and nothing lands in the pitch padding right of a row.
TEST_F(BulletsTest, PlotsAFivePixelCrossAndDropsArmsOffTheScreen) {
  const CrossCase cases[] = {
      {10.7f, -5.3f, {{329, 235}, {330, 235}, {331, 235}, {330, 236}, {330, 234}}},
      {-0.9f, 0.9f, {{319, 240}, {320, 240}, {321, 240}, {320, 241}, {320, 239}}},
      {319.5f, 0, {{638, 240}, {639, 240}, {639, 241}, {639, 239}}},
      {0, 239.5f, {{319, 479}, {320, 479}, {321, 479}, {320, 478}}},
      {319.5f, 239.5f, {{638, 479}, {639, 479}, {639, 478}}},
      {-319.5f, -239.5f, {{0, 1}, {1, 1}, {2, 1}, {1, 2}, {1, 0}}},
  };
  Snapshot probe = Back_Buffer();
  ASSERT_GT(probe.pitch, 640) << "the padding must exist for this test to see it";
  for (const CrossCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "bullet at " << c.x << ", " << c.y);
    Fire(c.x, c.y, 0, 0);
    Clear_Back_Buffer();
    Snapshot before = Back_Buffer();
    Draw_Bullets();
    Snapshot after = Back_Buffer();
    EXPECT_EQ(Changed_Set(before, after), c.pixels);
    for (const auto& p : c.pixels) EXPECT_EQ(after.At(p.first, p.second), 207);
  }
}

}  // namespace
}  // namespace presentation
