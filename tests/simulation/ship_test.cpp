// The ship: collisions with rocks, the angle function they use, and damage.
#include <cmath>

#include "tests/simulation/simulation_fixture.h"

namespace sim {
namespace {

TEST(Arctangent, AngleOfTheScreenPointMeasuredUpwards) {
  const double pi = 3.141592653589793;
  struct Case {
    double x, y, angle;
  } cases[] = {
      {1, 0, 0},           {0, -1, pi / 2},       {-1, 0, pi},     {0, 1, 3 * pi / 2},
      {0, 0, pi / 2},      {-0.0, 3, 3 * pi / 2}, {1, -1, pi / 4}, {-1, -1, 3 * pi / 4},
      {-1, 1, 5 * pi / 4}, {1, 1, 7 * pi / 4},    {-2, -0.0, pi},  {30, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(arctangent(c.x, c.y), c.angle, 1e-12) << "(" << c.x << ", " << c.y << ")";
  }
  EXPECT_EQ(arctangent(0, -5), 1.5707963267948966);
  EXPECT_EQ(arctangent(0, 5), 4.71238898038469);
}

// The two worked collisions under skill level 0 (ship mass 200, crash
// damage 1300), the ship moving right at 5 per frame into a resting rock
// level with it. Both rocks are destroyed by the crash, without score.
TEST_F(SimulationTest, CollisionExamplesToTheUnit) {
  struct Case {
    int rock_class;
    float start_x;  // the rock's position before this frame's move of -5
    int crash;
    double ship_xv, rock_xv;
  } cases[] = {{BIG, 35, 1330, -125.0 / 29, 20.0 / 29}, {SMALL, 15, 476, 5.0 / 3, 20.0 / 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.rock_class);
    numberofbigrocks = numberofmediumrocks = numberofsmallrocks = 0;
    DamageQueueCounter = 0;
    damage[0].state = 0;
    score = 0;
    energy = MAX_ENERGY;
    corvane.xv = 5;
    corvane.yv = 0;
    Add_Rock(c.rock_class, c.start_x, 0, 0, 0, c.rock_class == BIG ? 1099 : 384);
    int other = Add_Rock(c.rock_class, -200, 100);  // moves after the crash, with the new ship velocity
    Move_Rocks();

    EXPECT_EQ(energy, MAX_ENERGY - c.crash);
    EXPECT_EQ(playerdead, 0);
    EXPECT_NEAR(corvane.xv, c.ship_xv, 1e-6);
    EXPECT_EQ(corvane.yv, 0);
    EXPECT_EQ(score, 0);
    EXPECT_FALSE(Playing(explode1_id));
    RockPool p = Pool(c.rock_class);
    ASSERT_EQ(*p.count, 1);
    EXPECT_NEAR(p.rocks[0].x, -200 - c.ship_xv, 1e-4);
    (void)other;
    if (c.rock_class == BIG) {
      EXPECT_EQ(numberofmediumrocks, BIG_ROCK_BREAK);
      EXPECT_EQ(damage[0].state, 0);
    } else {
      // The small rock's spark carries the rock's velocity after the exchange.
      EXPECT_EQ(damage[0].state, 1);
      EXPECT_EQ(damage[0].x, 10);
      EXPECT_EQ(damage[0].y, 0);
      EXPECT_NEAR(damage[0].xv, c.rock_xv, 1e-6);
      EXPECT_EQ(damage[0].yv, 0);
    }
  }
}

// A surviving rock: velocity exchanged on the axis it lies along, the same
// crash taken off the rock, and pushed out of contact.
TEST_F(SimulationTest, CollisionWithASurvivingRockBouncesBoth) {
  corvane.yv = 5;  // moving down into a small rock below
  Add_Rock(SMALL, 0, 15, 0, 0, 1000);
  Move_Rocks();
  EXPECT_EQ(energy, MAX_ENERGY - 476);
  EXPECT_EQ(rockhp.small[0], 1000 - 476);
  EXPECT_NEAR(corvane.yv, 5.0 / 3, 1e-6);
  EXPECT_NEAR(corvane.xv, 0, 1e-6);
  EXPECT_NEAR(smallrocks[0].yv, 20.0 / 3, 1e-6);
  EXPECT_EQ(smallrocks[0].x, 0);
  EXPECT_EQ(smallrocks[0].y, 18);  // 10, then 2 a step down until past 16
}

// Contact needs |x| and |y| within the class's half-size H (40, 24, 16);
// separation then moves the rock 2 pixels a step along the axes it lies on,
// with the direction fixed at the first contact.
TEST_F(SimulationTest, ContactEdgesAndSeparation) {
  struct Case {
    int rock_class;
    float x, y, want_x, want_y;
  } cases[] = {
      {BIG, 40, 0, 42, 0},        {BIG, 40.5, 0, 40.5, 0},    {BIG, 0, -40, 0, -42},
      {BIG, 0, 40.5, 0, 40.5},    {BIG, -40, -40, -42, -42},  {BIG, 0, 0, 0, -42},
      {BIG, 20, -20, 42, -42},    {BIG, -10, 30, -10, 42},    {MEDIUM, 24, 0, 26, 0},
      {MEDIUM, 24.5, 0, 24.5, 0}, {MEDIUM, 20, -20, 26, -26}, {MEDIUM, 0, 0, 0, -26},
      {SMALL, -16, 0, -18, 0},    {SMALL, 0, 16.5, 0, 16.5},  {SMALL, 0, 0, 0, -18},
      {SMALL, 3, 7, 3, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.rock_class << " at (" << c.x << ", " << c.y << ")");
    numberofbigrocks = numberofmediumrocks = numberofsmallrocks = 0;
    Add_Rock(c.rock_class, c.x, c.y);
    Move_Rocks();
    EXPECT_EQ(Pool(c.rock_class).rocks[0].x, c.want_x);
    EXPECT_EQ(Pool(c.rock_class).rocks[0].y, c.want_y);
  }
}

TEST_F(SimulationTest, LostShipTouchesNoRock) {
  playerdead = 1;
  energy = 700;
  Add_Rock(BIG, 0, 0, 3, -1, 50);
  Move_Rocks();
  EXPECT_EQ(bigrocks[0].x, 3);
  EXPECT_EQ(bigrocks[0].y, -1);
  EXPECT_EQ(bigrocks[0].xv, 3);
  EXPECT_EQ(rockhp.big[0], 50);
  EXPECT_EQ(energy, 700);
}

// A crash that destroys the ship leaves a surviving rock where it is.
TEST_F(SimulationTest, CrashThatDestroysTheShipLeavesTheRockInPlace) {
  energy = 100;
  corvane.xv = 5;
  Add_Rock(BIG, 35, 0);
  Move_Rocks();
  EXPECT_EQ(playerdead, 1);
  EXPECT_EQ(lives, 4);
  EXPECT_EQ(energy, MAX_ENERGY);
  EXPECT_EQ(corvane.xv, 0);
  EXPECT_EQ(bigrocks[0].x, 30);
  EXPECT_EQ(bigrocks[0].y, 0);
  EXPECT_NEAR(bigrocks[0].xv, 20.0 / 29, 1e-6);
  EXPECT_EQ(rockhp.big[0], 1000000 - 1330);
}

TEST_F(SimulationTest, DamageEdges) {
  struct Case {
    int energy, dmg;
    bool lost;
    int want_energy;
  } cases[] = {{100, 100, false, 0}, {100, 101, true, 2000}, {100, 0, false, 100}, {0, 1, true, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "energy " << c.energy << ", damage " << c.dmg);
    playerdead = 0;
    lives = 3;
    energy = c.energy;
    Damage_Player(c.dmg);
    EXPECT_EQ(energy, c.want_energy);
    EXPECT_EQ(playerdead, c.lost ? 1 : 0);
    EXPECT_EQ(lives, c.lost ? 2 : 3);
  }
}

// A lost ship: one life gone, the next ship waiting stopped, facing up and
// full, shot counts and timers cleared, the warp flash ended, and a large
// explosion drifting with the ship's last velocity.
TEST_F(SimulationTest, LosingTheShip) {
  lives = 2;
  energy = 10;
  corvane.xv = 3;
  corvane.yv = -2;
  corvane.curr_frame = 25;
  bullettimer = 5;
  bombtimer = 30;
  numberofbullets = 7;
  numberofbombs = 2;
  warp.state = 1;
  Explode2QueueCounter = 2;
  Damage_Player(11);
  EXPECT_EQ(lives, 1);
  EXPECT_EQ(playerdead, 1);
  EXPECT_EQ(corvane.xv, 0);
  EXPECT_EQ(corvane.yv, 0);
  EXPECT_EQ(corvane.curr_frame, 0);
  EXPECT_EQ(energy, MAX_ENERGY);
  EXPECT_EQ(bullettimer + bombtimer + numberofbullets + numberofbombs, 0);
  EXPECT_EQ(warp.state, 0);
  EXPECT_EQ(explode2[2].state, 1);
  EXPECT_EQ(explode2[2].x, 0);
  EXPECT_EQ(explode2[2].y, 0);
  EXPECT_EQ(explode2[2].xv, 3);
  EXPECT_EQ(explode2[2].yv, -2);
  EXPECT_EQ(Explode2QueueCounter, 0);
  EXPECT_TRUE(Playing(explode2_id));
}

// The last ship lost moves the score digits to the middle for the game-over
// screen; any earlier loss leaves them at the top.
TEST_F(SimulationTest, GameOverMovesTheScoreDigits) {
  struct Case {
    int lives, want_lives, want_y;
  } cases[] = {{1, 0, 22}, {0, -1, 240 - 25}};
  for (const Case& c : cases) {
    playerdead = 0;
    lives = c.lives;
    energy = 0;
    Damage_Player(1);
    EXPECT_EQ(lives, c.want_lives);
    for (const BITMAP_IMAGE_TYP& digit : numbers) EXPECT_EQ(digit.y, c.want_y);
  }
}

// The thrust sound is stopped only when it is marked as playing.
TEST_F(SimulationTest, LossStopsTheThrustSoundOnlyWhenPlaying) {
  struct Case {
    int marked;
    bool playing_after;
  } cases[] = {{1, false}, {0, true}};
  for (const Case& c : cases) {
    playerdead = 0;
    Play_Sound(rev_id, DSBPLAY_LOOPING, 0, 0, 0);
    thrustsoundplaying = c.marked;
    energy = 0;
    Damage_Player(1);
    EXPECT_EQ(Playing(rev_id), c.playing_after);
    EXPECT_EQ(thrustsoundplaying, 0);
  }
}

}  // namespace
}  // namespace sim
