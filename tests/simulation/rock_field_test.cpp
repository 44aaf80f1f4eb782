// The rock pass: movement and wrap, visibility, drawing, bullet hits,
// destruction and removal, and the bomb fuses.
#include <algorithm>
#include <cstring>
#include <map>

#include "tests/simulation/simulation_fixture.h"

namespace sim {
namespace {

TEST_F(SimulationTest, RocksWrapAtTheFieldEdge) {
  struct Case {
    float x, y, xv, yv, ship_xv, ship_yv, want_x, want_y;
  } cases[] = {
      {999, 0, 2, 0, 0, 0, -1001, 0},        {998, 0, 2, 0, 0, 0, -1000, 0},
      {997, 0, 2, 0, 0, 0, 999, 0},          {-999, 0, 0, 0, 2, 0, 1001, 0},
      {0, 999, 0, 2, 0, 0, 0, -1001},        {5, -998.5, 0, 0, 0, 1.5, 5, 1000},
      {999, -999, 1, -1, 0, 0, -1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from (" << c.x << ", " << c.y << ")");
    numberofbigrocks = 0;
    Add_Rock(BIG, c.x, c.y, c.xv, c.yv);
    corvane.xv = c.ship_xv;
    corvane.yv = c.ship_yv;
    Move_Rocks();
    EXPECT_EQ(bigrocks[0].x, c.want_x);
    EXPECT_EQ(bigrocks[0].y, c.want_y);
  }
}

// Beyond the margin (half the sprite) a rock neither animates nor can be
// hit, even with a bullet inside its box.
TEST_F(SimulationTest, OnlyRocksWithinTheMarginAnimateAndTakeHits) {
  struct Case {
    int rock_class;
    float x, y;
    bool on_screen;
  } cases[] = {
      {BIG, 352, 0, false},     {BIG, 351.5, 0, true},   {BIG, -352, 0, false},
      {BIG, 0, 272, false},     {BIG, 0, -271.5, true},  {MEDIUM, 336, 0, false},
      {MEDIUM, 0, 255.5, true}, {SMALL, 0, -248, false}, {SMALL, 327.5, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.rock_class << " at (" << c.x << ", " << c.y << ")");
    numberofbigrocks = numberofmediumrocks = numberofsmallrocks = numberofbullets = 0;
    Add_Rock(c.rock_class, c.x, c.y);
    Add_Bullet(0, c.x, c.y);
    Move_Rocks();
    EXPECT_EQ(Pool(c.rock_class).rocks[0].curr_frame, c.on_screen ? 1 : 0);
    EXPECT_EQ(bullet[0].state, c.on_screen ? 0 : 1);
  }
}

// The sprite is centred on (halfwidth + x, halfheight + y), each truncated
// toward zero.
TEST_F(SimulationTest, RocksAreDrawnCentredOnTheTruncatedScreenPoint) {
  Add_Rock(BIG, 100.7f, -50.7f);   // centre (420, 189)
  Add_Rock(MEDIUM, -320.5f, 100);  // centre (0, 340): -0.5 truncates to 0
  Move_Rocks();
  EXPECT_EQ(Back_Pixel(388, 157), BIG_COLOUR);
  EXPECT_EQ(Back_Pixel(450, 219), BIG_COLOUR);
  EXPECT_EQ(Back_Pixel(387, 157), 0);
  EXPECT_EQ(Back_Pixel(388, 156), 0);
  EXPECT_EQ(Back_Pixel(451, 200), 0);
  EXPECT_EQ(Back_Pixel(420, 220), 0);
  EXPECT_EQ(Back_Pixel(14, 340), MEDIUM_COLOUR);
  EXPECT_EQ(Back_Pixel(15, 340), 0);
}

// Inclusive boxes: big x-32..x+31 and y-32..y+31; medium and small reach the
// full half-size to the right but one pixel less downwards.
TEST_F(SimulationTest, BulletHitBoxesAtTheirEdges) {
  struct Case {
    int rock_class;
    float dx, dy;
    bool hit;
  } cases[] = {
      {BIG, 31, 0, true},        {BIG, 31.5, 0, false},  {BIG, -32, 0, true},      {BIG, -32.5, 0, false},
      {BIG, 0, 31, true},        {BIG, 0, 31.5, false},  {BIG, 0, -32, true},      {BIG, 0, -32.5, false},
      {BIG, 31, -32, true},      {MEDIUM, 16, 0, true},  {MEDIUM, 16.5, 0, false}, {MEDIUM, -16, 0, true},
      {MEDIUM, -16.5, 0, false}, {MEDIUM, 0, 15, true},  {MEDIUM, 0, 16, false},   {MEDIUM, 0, -16, true},
      {SMALL, 8, 0, true},       {SMALL, 8.5, 0, false}, {SMALL, -8, 0, true},     {SMALL, 0, 7, true},
      {SMALL, 0, 8, false},      {SMALL, 0, -8, true},   {SMALL, 0, -8.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.rock_class << " offset (" << c.dx << ", " << c.dy
                                    << ")");
    numberofbigrocks = numberofmediumrocks = numberofsmallrocks = numberofbullets = 0;
    BulletflashQueueCounter = 0;
    bulletflash[0].state = 0;
    Add_Rock(c.rock_class, 100, 50);
    Add_Bullet(3, 100 + c.dx, 50 + c.dy);
    Move_Rocks();
    int loss = 1000000 - Pool(c.rock_class).hp[0];
    if (c.hit) {
      EXPECT_EQ(bullet[3].state, 0);
      EXPECT_EQ(numberofbullets, 0);
      EXPECT_GE(loss, 265);
      EXPECT_LE(loss, 395);
      EXPECT_EQ(bulletflash[0].state, 1);
      EXPECT_EQ(bulletflash[0].x, 100 + c.dx);
      EXPECT_EQ(bulletflash[0].y, 50 + c.dy);
    } else {
      EXPECT_EQ(bullet[3].state, 1);
      EXPECT_EQ(loss, 0);
      EXPECT_EQ(bulletflash[0].state, 0);
    }
  }
}

// 330 +- (0 .. 65): from 265 to 395, 330 twice as likely as any other.
TEST_F(SimulationTest, BulletDamageRoll) {
  Add_Rock(BIG, 100, 50, 0, 0, 1 << 30);
  std::map<int, int> seen;
  const int shots = 40000;
  for (int n = 0; n < shots; n++) {
    int before = rockhp.big[0];
    Add_Bullet(0, 100, 50);
    Move_Rocks();
    seen[before - rockhp.big[0]]++;
  }
  EXPECT_EQ(seen.begin()->first, 265);
  EXPECT_EQ(seen.rbegin()->first, 395);
  EXPECT_EQ(seen.size(), 131u);
  double other = (shots - seen[330]) / 130.0;
  EXPECT_GT(seen[330], 1.6 * other);
  EXPECT_LT(seen[330], 2.4 * other);
}

// A rock destroyed by a shot is replaced by the last rock, which then gets
// its full turn in that slot: moved once and tested against every bullet
// from bullet 0 again. The bullets after the fatal one are not tested
// against the destroyed rock.
TEST_F(SimulationTest, DestroyedRockIsReplacedByTheLastAndThePassGoesOn) {
  Add_Rock(BIG, 0, -150, 0, 0, 1);        // A, destroyed by bullet 1
  Add_Rock(BIG, -150, 100, 1, 0);         // B
  Add_Rock(BIG, 150, 100, 1, 0, 100000);  // C, last, moves into slot 0
  Add_Bullet(0, 151, 100);                // where C will be after its move
  Add_Bullet(1, 0, -150);
  Add_Bullet(2, -30, -180);  // inside A's box, out of the fragments' reach
  Move_Rocks();

  ASSERT_EQ(numberofbigrocks, 2);
  EXPECT_EQ(bigrocks[0].x, 151);
  EXPECT_EQ(bigrocks[0].y, 100);
  EXPECT_GE(100000 - rockhp.big[0], 265);
  EXPECT_LE(100000 - rockhp.big[0], 395);
  EXPECT_EQ(bigrocks[1].x, -149);
  EXPECT_EQ(rockhp.big[1], 1000000);
  EXPECT_EQ(bullet[0].state + bullet[1].state, 0);
  EXPECT_EQ(bullet[2].state, 1);
  EXPECT_EQ(numberofbullets, 1);
  // The flashes in the order of the hits: A's bullet first, then C's.
  EXPECT_EQ(bulletflash[0].y, -150);
  EXPECT_EQ(bulletflash[1].x, 151);
  EXPECT_EQ(BulletflashQueueCounter, 2);
  EXPECT_EQ(numberofmediumrocks, BIG_ROCK_BREAK);
  EXPECT_EQ(score, BIG_ROCK_POINTS);
  EXPECT_TRUE(Playing(explode1_id));
}

// What a shot leaves behind, per class. Fragments start at the rock's centre
// and are moved once by the later pass of the same frame.
TEST_F(SimulationTest, DestructionByAShotByClass) {
  struct Case {
    int rock_class, fragment_class, fragments;
    bool spark;
    int points;
  } cases[] = {{BIG, MEDIUM, 2, false, 40}, {MEDIUM, SMALL, 2, true, 80}, {SMALL, -1, 0, true, 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.rock_class);
    numberofbigrocks = numberofmediumrocks = numberofsmallrocks = numberofbullets = 0;
    score = 0;
    DamageQueueCounter = 0;
    damage[0].state = 0;
    Stop_Sound(explode1_id);
    corvane.xv = 1;
    corvane.yv = 0.5f;
    // After its move the rock is at (100, 50) with velocity (0.25, -0.75).
    Add_Rock(c.rock_class, 100.75f, 51.25f, 0.25f, -0.75f, 1);
    Add_Bullet(0, 100, 50);
    Move_Rocks();

    EXPECT_EQ(*Pool(c.rock_class).count, 0);
    EXPECT_EQ(score, c.points);
    EXPECT_TRUE(Playing(explode1_id));
    EXPECT_EQ(damage[0].state, c.spark ? 1 : 0);
    if (c.spark) {
      EXPECT_EQ(damage[0].x, 100);
      EXPECT_EQ(damage[0].y, 50);
      EXPECT_EQ(damage[0].xv, 0.25f);
      EXPECT_EQ(damage[0].yv, -0.75f);
    }
    if (c.fragment_class >= 0) {
      RockPool f = Pool(c.fragment_class);
      ASSERT_EQ(*f.count, c.fragments);
      for (int i = 0; i < c.fragments; i++) {
        EXPECT_EQ(f.rocks[i].x, (100.0f - 1.0f) + f.rocks[i].xv);
        EXPECT_EQ(f.rocks[i].y, (50.0f - 0.5f) + f.rocks[i].yv);
      }
    }
  }
}

TEST_F(SimulationTest, RemovalMovesTheLastRockIntoTheHole) {
  Add_Rock(MEDIUM, 1, 1, 0, 0, 11);
  Add_Rock(MEDIUM, 2, 2, 0, 0, 22);
  Add_Rock(MEDIUM, 3, 3, 0.5f, 0, 33);
  mediumrocks[2].curr_frame = 3;
  BOB_TYP last = mediumrocks[2];
  Remove_Medium_Rock(0);
  EXPECT_EQ(numberofmediumrocks, 2);
  EXPECT_EQ(std::memcmp(&mediumrocks[0], &last, sizeof last), 0);
  EXPECT_EQ(rockhp.medium[0], 33);
  Remove_Medium_Rock(1);  // the last one: nothing to copy
  EXPECT_EQ(numberofmediumrocks, 1);
  EXPECT_EQ(mediumrocks[0].x, 3);
  EXPECT_EQ(rockhp.medium[0], 33);
}

// The fuse test of one on-screen rock against one bomb at distance d.
TEST_F(SimulationTest, BombFuseArmsAndSetsOff) {
  struct Case {
    int rock_class;
    float rock_x, d;
    int state, fuse;
    int want_state, want_fuse;
    bool age_reset, explosion;
  } cases[] = {
      {BIG, 100, 60, 1, 0, 1, 1, true, false},
      {BIG, 100, 92, 1, 0, 1, 1, true, false},
      {BIG, 100, 92.5, 1, 0, 1, 0, false, false},
      {BIG, 100, 32, 1, 0, 2, 1, true, true},
      {BIG, 100, 32.5, 1, 0, 1, 1, true, false},
      {BIG, 100, 60, 1, 7, 2, 7, false, true},
      {BIG, 100, 60, 1, 6, 1, 6, false, false},
      {BIG, 100, 10, 2, 0, 2, 1, true, false},
      {BIG, 100, 10, 2, 7, 2, 7, false, false},
      {MEDIUM, 100, 76, 1, 0, 1, 1, true, false},
      {MEDIUM, 100, 76.5, 1, 0, 1, 0, false, false},
      {MEDIUM, 100, 16, 1, 0, 2, 1, true, true},
      {MEDIUM, 100, 16.5, 1, 0, 1, 1, true, false},
      {SMALL, 100, 68, 1, 0, 1, 1, true, false},
      {SMALL, 100, 68.5, 1, 0, 1, 0, false, false},
      {SMALL, 100, 8, 1, 0, 2, 1, true, true},
      {SMALL, 100, 8.5, 1, 0, 1, 1, true, false},
      {BIG, 360, 0, 1, 7, 1, 7, false, false},  // an off-screen rock trips nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.rock_class << ", d " << c.d << ", state " << c.state
                                    << ", fuse " << c.fuse);
    numberofbigrocks = numberofmediumrocks = numberofsmallrocks = 0;
    Explode1QueueCounter = 0;
    explode1[0].state = 0;
    Add_Rock(c.rock_class, c.rock_x, 0);
    Add_Bomb(4, c.rock_x, c.d, c.state, c.fuse, 50);
    Move_Rocks();
    EXPECT_EQ(bomb[4].state, c.want_state);
    EXPECT_EQ(proxtime[4], c.want_fuse);
    EXPECT_EQ(bomb[4].anim_index, c.age_reset ? 0 : 50);
    EXPECT_EQ(explode1[0].state, c.explosion ? 1 : 0);
    if (c.explosion) {
      EXPECT_EQ(explode1[0].x, c.rock_x);
      EXPECT_EQ(explode1[0].y, c.d);
    }
  }
}

// Armed in frame F, the fuse counts through the following frames: a rock
// within reach in frame F + 6 sets the bomb off; with none it falls back to 0
// and the bomb flies on, its age restarted by the arming.
TEST_F(SimulationTest, BombFuseDelayAndReset) {
  struct Case {
    int return_frame;  // the frame after F in which the rock comes back
    bool goes_off_then;
  } cases[] = {{5, false}, {6, true}, {7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rock back in frame F + " << c.return_frame);
    numberofbigrocks = numberofbombs = 0;
    Add_Rock(BIG, 100, 0);
    Add_Bomb(0, 160, 0, 1, 0, 120);
    Frame();  // F: armed, age restarted
    ASSERT_EQ(proxtime[0], 2);
    ASSERT_EQ(bomb[0].anim_index, 1);
    for (int f = 1; f < c.return_frame; f++) {
      bigrocks[0].x = -500;
      Frame();
      ASSERT_EQ(bomb[0].state, 1);
    }
    if (c.return_frame == 7) {
      EXPECT_EQ(proxtime[0], 0);
      EXPECT_EQ(bomb[0].anim_index, 7);
    }
    bigrocks[0].x = 100;
    int hp_before = rockhp.big[0];
    Frame();
    if (c.goes_off_then) {
      EXPECT_EQ(bomb[0].state, 0);
      EXPECT_EQ(numberofbombs, 0);
      EXPECT_LT(rockhp.big[0], hp_before);
    } else {
      EXPECT_EQ(bomb[0].state, 1);
      EXPECT_EQ(rockhp.big[0], hp_before);
      if (c.return_frame == 7) {
        EXPECT_EQ(proxtime[0], 2);  // armed afresh
        EXPECT_EQ(bomb[0].anim_index, 1);
      } else {
        EXPECT_EQ(proxtime[0], 7);
      }
    }
  }
}

}  // namespace
}  // namespace sim
