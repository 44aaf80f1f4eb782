// Bombs: flight, lifetime and animation, and the blast on the ship and on
// each rock class.
#include <algorithm>
#include <climits>

#include "tests/simulation/simulation_fixture.h"

namespace sim {
namespace {

// Launched far from any rock, a bomb moves and ages for 200 frames, the
// launch frame included, and is freed in the next, without a sound.
TEST_F(SimulationTest, UnusedBombLivesTwoHundredFrames) {
  corvane.xv = 0.5f;
  Add_Bomb(2, 0, -16, 1, 0, 0, 0.75f, -0.25f);
  for (int f = 1; f <= 200; f++) {
    Frame();
    ASSERT_EQ(bomb[2].state, 1) << "frame " << f;
  }
  EXPECT_EQ(bomb[2].anim_index, 200);
  EXPECT_FLOAT_EQ(bomb[2].x, 200 * 0.25f);
  EXPECT_FLOAT_EQ(bomb[2].y, -16 - 200 * 0.25f);
  Frame();
  EXPECT_EQ(bomb[2].state, 0);
  EXPECT_EQ(numberofbombs, 0);
  EXPECT_FALSE(Playing(explode0_id));
  EXPECT_FALSE(Playing(explode1_id));
  EXPECT_EQ(explode1[0].state, 0);
}

// On screen (within 3 pixels of the edge) a bomb steps its frame and is
// drawn; off screen it keeps its frame but still moves and ages.
TEST_F(SimulationTest, BombAnimatesOnlyOnScreen) {
  struct Case {
    float x, y;
    int frame_before, frame_after;
  } cases[] = {{100, 0, 0, 1}, {322.5, 0, 9, 0}, {323, 0, 4, 4}, {0, -243, 4, 4}, {0, 242.5, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at (" << c.x << ", " << c.y << ")");
    Add_Bomb(0, c.x, c.y, 1, 0, 10, 0, 0);
    bomb[0].curr_frame = c.frame_before;
    Draw_Bombs();
    EXPECT_EQ(bomb[0].curr_frame, c.frame_after);
    EXPECT_EQ(bomb[0].anim_index, 11);
  }
  DD_Fill_Surface(lpddsback, 0);
  Add_Bomb(0, 100.9f, -20, 1);  // drawn centred on (420, 220)
  Draw_Bombs();
  EXPECT_EQ(Back_Pixel(416, 216), BOMB_COLOUR);
  EXPECT_EQ(Back_Pixel(422, 222), BOMB_COLOUR);
  EXPECT_EQ(Back_Pixel(415, 216), 0);
  EXPECT_EQ(Back_Pixel(423, 222), 0);
}

struct LossRange {
  int low, high;
};

// Many blasts of one bomb at a fixed offset from one rock of a class; the
// least and greatest hit-point loss seen.
LossRange Rock_Losses(int rock_class, float rock_x, float rock_y, float bomb_x, float bomb_y, int trials) {
  LossRange seen{INT_MAX, INT_MIN};
  for (int n = 0; n < trials; n++) {
    numberofbigrocks = numberofmediumrocks = numberofsmallrocks = 0;
    SimulationTest::Add_Rock(rock_class, rock_x, rock_y);
    SimulationTest::Add_Bomb(0, bomb_x, bomb_y, 2);
    Draw_Bombs();
    int loss = 1000000 - Pool(rock_class).hp[0];
    seen.low = std::min(seen.low, loss);
    seen.high = std::max(seen.high, loss);
  }
  return seen;
}

// Strength 950 within the class's edge offset, falling by 15.8333... per
// pixel beyond it, with a spread below a fifth; nothing at the reach.
TEST_F(SimulationTest, BlastStrengthSpreadAndReachOnRocks) {
  struct Case {
    int rock_class;
    float rock_x, rock_y, dx, dy;
    int low, high;
  } cases[] = {
      {BIG, 100, 0, 0, 0, 761, 1139},
      {BIG, 100, 0, 32, 0, 761, 1139},
      {BIG, 100, 0, 0, 62, 381, 569},   // (60 - 30) x 15.8333 = 475, t = 95
      {BIG, 100, 0, 36, 48, 407, 607},  // d = 60: 506.66, t = 101, losses rounded up
      {BIG, 100, 0, 91.5, 0, 8, 8},     // 7.9166, t = 1: no spread
      {BIG, 100, 0, 0, 91.875, 2, 2},   // 1.979, t of 0 becomes 1
      {BIG, 100, 0, 92, 0, 0, 0},
      {MEDIUM, 0, 100, 16, 0, 761, 1139},
      {MEDIUM, 0, 100, 0, 46, 381, 569},
      {MEDIUM, 0, 100, 76, 0, 0, 0},
      {SMALL, -150, -50, 0, -8, 761, 1139},
      {SMALL, -150, -50, 38, 0, 381, 569},
      {SMALL, -150, -50, 0, 68, 0, 0},
      {BIG, 900, -900, 10, 0, 761, 1139},  // off screen, blasted all the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.rock_class << " offset (" << c.dx << ", " << c.dy
                                    << ")");
    LossRange seen = Rock_Losses(c.rock_class, c.rock_x, c.rock_y, c.rock_x + c.dx, c.rock_y + c.dy, 4000);
    EXPECT_EQ(seen.low, c.low);
    EXPECT_EQ(seen.high, c.high);
  }
  EXPECT_EQ(numberofbombs, 0);    // every blast retires its bomb
  EXPECT_EQ(energy, MAX_ENERGY);  // all far from the ship
}

// Under 60 pixels the ship takes (60 - d) x 15.8333... plus or minus a spread,
// truncated; a blast too weak for a fifth of it to reach 1 does nothing.
TEST_F(SimulationTest, BlastDamageToTheShip) {
  struct Case {
    float x, y;
    int low, high;
  } cases[] = {{59, 0, 13, 17}, {0, -59.8f, 0, 0}, {0, 0, 761, 1139}, {18, -24, 381, 569}, {60, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bomb at (" << c.x << ", " << c.y << ")");
    int low = INT_MAX, high = INT_MIN;
    for (int n = 0; n < 4000; n++) {
      energy = 100000;
      Add_Bomb(1, c.x, c.y, 2);
      Draw_Bombs();
      low = std::min(low, 100000 - energy);
      high = std::max(high, 100000 - energy);
    }
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
    EXPECT_EQ(playerdead, 0);
  }
}

// A lost ship is out of reach: damage taken while it waits would carry over
// to the next ship and could take lives below -1, where the game never ends.
TEST_F(SimulationTest, BlastSparesALostShip) {
  lives = 0;
  energy = 50;
  Add_Bomb(0, 0, 0, 2);
  Add_Bomb(1, 5, 5, 2);
  Draw_Bombs();  // the first blast destroys the ship, the second finds it lost
  EXPECT_EQ(lives, -1);
  EXPECT_EQ(playerdead, 1);
  EXPECT_EQ(energy, MAX_ENERGY);
  Add_Bomb(2, 0, 0, 2);
  Draw_Bombs();
  EXPECT_EQ(lives, -1);
  EXPECT_EQ(energy, MAX_ENERGY);
}

// What a blast leaves behind, per class: fragments, a spark for medium and
// small rocks, points, and the explosion sound.
TEST_F(SimulationTest, DestructionByABlastByClass) {
  struct Case {
    int rock_class, fragment_class;
    bool spark;
    int points;
  } cases[] = {{BIG, MEDIUM, false, 40}, {MEDIUM, SMALL, true, 80}, {SMALL, -1, true, 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.rock_class);
    numberofbigrocks = numberofmediumrocks = numberofsmallrocks = 0;
    score = 0;
    DamageQueueCounter = 0;
    damage[0].state = 0;
    Stop_Sound(explode1_id);
    Add_Rock(c.rock_class, 200, 100, 1.5f, -2, 1);
    Add_Bomb(0, 210, 100, 2);
    Draw_Bombs();
    EXPECT_EQ(*Pool(c.rock_class).count, 0);
    EXPECT_EQ(score, c.points);
    EXPECT_TRUE(Playing(explode1_id));
    EXPECT_FALSE(Playing(explode0_id));
    EXPECT_EQ(damage[0].state, c.spark ? 1 : 0);
    if (c.spark) {
      EXPECT_EQ(damage[0].x, 200);
      EXPECT_EQ(damage[0].xv, 1.5f);
      EXPECT_EQ(damage[0].yv, -2);
    }
    if (c.fragment_class >= 0) {
      RockPool f = Pool(c.fragment_class);
      ASSERT_EQ(*f.count, 2);
      EXPECT_EQ(f.rocks[1].x, 200);  // not moved: the rock pass has already run
      EXPECT_EQ(f.rocks[1].y, 100);
    }
  }
}

// Two bombs in one frame both blast, and each sound starts at most once per
// frame. The thrust sound is aliased to the sound under test: the second
// bomb destroys the ship, whose loss stops the thrust sound, so the sound is
// still playing afterwards only if the second bomb started it again.
TEST_F(SimulationTest, BlastSoundsStartAtMostOncePerFrame) {
  struct Case {
    int* sound;
    int hp;  // 1: destroyed (explode1), large: only damaged (explode0)
  } cases[] = {{&explode1_id, 1}, {&explode0_id, 1000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp == 1 ? "explode1" : "explode0");
    Stop_Sound(explode0_id);
    Stop_Sound(explode1_id);
    numberofsmallrocks = 0;
    playerdead = 0;
    lives = 3;
    energy = 1;
    rev_id = *c.sound;
    thrustsoundplaying = 1;
    Add_Rock(SMALL, 300, 0, 0, 0, c.hp);  // hit by the first bomb only
    Add_Rock(SMALL, 0, 30, 0, 0, c.hp);   // hit by the second bomb only
    Add_Bomb(0, 300, 0, 2);
    Add_Bomb(1, 0, 0, 2);
    Draw_Bombs();
    EXPECT_EQ(playerdead, 1);
    if (c.hp == 1) {
      EXPECT_EQ(numberofsmallrocks, 0);
      EXPECT_EQ(score, 0 + 2 * SMALL_ROCK_POINTS);
      score = 0;
    } else {
      EXPECT_LT(rockhp.small[0], c.hp);
      EXPECT_LT(rockhp.small[1], c.hp);
    }
    EXPECT_FALSE(Playing(*c.sound));

    // The next frame may play it again.
    numberofsmallrocks = 0;
    Add_Rock(SMALL, 300, 0, 0, 0, c.hp);
    Add_Bomb(0, 300, 0, 2);
    Draw_Bombs();
    EXPECT_TRUE(Playing(*c.sound));
    score = 0;
  }
}

// Medium and small rocks appended by this frame's blasts lie beyond the
// counts noted at entry and are normally spared. A destroyed rock's slot is
// visited again while the count differs from the entry count, so the last
// fragment, moved into that slot, is blasted; the other one is not.
TEST_F(SimulationTest, BlastSparesFragmentsMadeInTheSameFrame) {
  MEDIUM_ROCK_HP = 2000;  // fresh fragments 1800 .. 2199; a blast leaves 661 .. 1438
  Add_Rock(BIG, 100, 100, 0, 0, 1);
  Add_Rock(MEDIUM, 100, 100, 0, 0, 1000000);
  Add_Rock(MEDIUM, 105, 100, 0, 0, 1);  // destroyed: its small fragments are spared
  Add_Rock(SMALL, 100, 105, 0, 0, 1000000);
  Add_Bomb(0, 100, 100, 2);
  Draw_Bombs();
  ASSERT_EQ(numberofbigrocks, 0);
  ASSERT_EQ(numberofmediumrocks, 3);
  EXPECT_LT(rockhp.medium[0], 1000000 - 700);
  EXPECT_LT(rockhp.medium[1], 1800);  // the last fragment, moved into the freed slot
  EXPECT_GE(rockhp.medium[2], 1800);  // the other fragment
  ASSERT_EQ(numberofsmallrocks, 3);
  EXPECT_LT(rockhp.small[0], 1000000 - 700);
  EXPECT_GE(rockhp.small[1], 315);
  EXPECT_GE(rockhp.small[2], 315);
}

// After a destruction the slot is visited again when the count is no longer
// the one at entry, so a row of rocks all at the blast goes down together;
// with exactly one new fragment beyond the entry count, the fragment that
// fills the slot is spared.
TEST_F(SimulationTest, BlastRevisitsSlotsUnlessOnlyANewFragmentFillsThem) {
  Add_Rock(MEDIUM, 0, 200, 0, 0, 1);
  Add_Rock(MEDIUM, 2, 200, 0, 0, 1);
  Add_Rock(MEDIUM, 4, 200, 0, 0, 1);
  Add_Bomb(0, 0, 200, 2);
  Draw_Bombs();
  EXPECT_EQ(numberofmediumrocks, 0);
  EXPECT_EQ(score, 3 * MEDIUM_ROCK_POINTS);

  BIG_ROCK_BREAK = 1;
  Add_Rock(BIG, 0, 200, 0, 0, 1);
  Add_Rock(MEDIUM, 0, 200, 0, 0, 1);
  Add_Bomb(0, 0, 200, 2);
  Draw_Bombs();
  ASSERT_EQ(numberofmediumrocks, 1);
  EXPECT_GE(rockhp.medium[0], 765);
}

// A bomb that comes within 32 pixels of an on-screen big rock goes off in
// that frame, and the blast follows in the same frame.
TEST_F(SimulationTest, BombGoesOffAndBlastsInTheSameFrame) {
  Add_Rock(BIG, 150, 0);
  Add_Bomb(0, 0, 0, 1, 0, 0, 120, 0);
  Frame();  // the fuse test saw the bomb 150 pixels away; then it moved to 120
  ASSERT_EQ(bomb[0].state, 1);
  EXPECT_EQ(explode1[0].state, 0);
  Frame();
  EXPECT_EQ(bomb[0].state, 0);
  EXPECT_EQ(numberofbombs, 0);
  EXPECT_EQ(explode1[0].state, 1);
  EXPECT_EQ(explode1[0].x, 120);
  int loss = 1000000 - rockhp.big[0];
  EXPECT_GE(loss, 761);
  EXPECT_LE(loss, 1139);
  EXPECT_EQ(energy, MAX_ENERGY);
}

}  // namespace
}  // namespace sim
