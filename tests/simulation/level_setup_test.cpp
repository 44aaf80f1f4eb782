// Game start, level start and single rocks.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/simulation/simulation_fixture.h"

namespace sim {
namespace {

// Score values come from the screen width and the skill level alone. A
// desktop mode between the listed widths takes the row of the listed width
// below it (never the 640 row, which is worth the most).
TEST(RockPoints, FollowScreenWidthAndSkill) {
  struct Case {
    int width, height, skill, big, medium, small;
  } cases[] = {
      {640, 480, 3, 720, 1440, 2880}, {1600, 1200, 0, 10, 20, 40},    {1280, 1024, 1, 36, 72, 144},
      {1024, 768, 2, 135, 270, 540},  {800, 600, 1, 75, 150, 300},    {1920, 1080, 0, 10, 20, 40},
      {1706, 480, 3, 180, 360, 720},  {1440, 900, 0, 12, 24, 48},     {1366, 768, 1, 36, 72, 144},
      {1152, 864, 3, 270, 540, 1080}, {1080, 1920, 2, 135, 270, 540}, {799, 600, 0, 40, 80, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " wide, skill " << c.skill);
    Headless_Reset();
    Headless_Set_Desktop(c.width, c.height);
    Apply_Skill_Preset(c.skill);
    Place_Initial_Images();
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(halfheight, c.height / 2);
    EXPECT_EQ(BIG_ROCK_POINTS, c.big);
    EXPECT_EQ(MEDIUM_ROCK_POINTS, c.medium);
    EXPECT_EQ(SMALL_ROCK_POINTS, c.small);
  }
}

TEST_F(SimulationTest, GameStartResetsTheGameAndScattersStars) {
  numberofstars = MAX_STARS;
  score = 500;
  level = 7;
  playerdead = 1;
  quit = 1;
  energy = 3;
  bullettimer = bombtimer = 5;
  numberofbullets = 4;
  numberofbombs = -2;
  BulletflashQueueCounter = Explode1QueueCounter = Explode2QueueCounter = DamageQueueCounter = 2;
  warp.state = 1;
  corvane.xv = 3;
  corvane.yv = -1;
  corvane.curr_frame = 17;
  explode1[4].state = 1;
  explode1[4].curr_frame = 9;
  explode2[2].state = 1;
  explode2[2].curr_frame = 30;
  bullet[22].state = 1;
  bomb[9].state = 2;
  bulletflash[3].state = 1;  // a flash of the last game plays out
  damage[200].state = 1;
  energybara.width = 101;
  hunter_graphic.width = 60;
  lives = 4;

  Place_Initial_Images();

  EXPECT_EQ(width, 640);
  EXPECT_EQ(halfwidth, 320);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(playerdead, 0);
  EXPECT_EQ(quit, 0);
  EXPECT_EQ(energy, MAX_ENERGY);
  EXPECT_EQ(bullettimer + bombtimer + numberofbullets + numberofbombs, 0);
  EXPECT_EQ(BulletflashQueueCounter + Explode1QueueCounter + Explode2QueueCounter + DamageQueueCounter, 0);
  EXPECT_EQ(warp.state, 0);
  EXPECT_EQ(corvane.xv, 0);
  EXPECT_EQ(corvane.yv, 0);
  EXPECT_EQ(corvane.curr_frame, 0);
  EXPECT_EQ(explode1[4].state + explode1[4].curr_frame + explode2[2].state + explode2[2].curr_frame, 0);
  EXPECT_EQ(bullet[22].state, 0);
  EXPECT_EQ(bomb[9].state, 0);
  EXPECT_EQ(bulletflash[3].state, 1);
  EXPECT_EQ(damage[200].state, 1);
  EXPECT_EQ(lives, 4);
  EXPECT_EQ(energybara.x, 320 - 50);
  EXPECT_EQ(energybara.y, 10);
  EXPECT_EQ(hunter_graphic.x, 290);
  EXPECT_EQ(hunter_graphic.y, 255);
  EXPECT_EQ(numbers[9].y, 22);

  bool whole = true, inside = true;
  float lowest = 0, highest = 0;
  for (int i = 0; i < MAX_STARS; i++) {
    for (float v : {stars[i].x, stars[i].y}) {
      whole &= v == std::floor(v);
      inside &= v >= -1000 && v <= 999;
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
  }
  EXPECT_TRUE(whole);
  EXPECT_TRUE(inside);
  EXPECT_LT(lowest, -900);  // spread over the field, not bunched
  EXPECT_GT(highest, 900);
}

// Counts grow with the level and stop at the pools' sizes; every new rock
// starts outside the ship's 600 x 600 square with whole-number values in range.
TEST_F(SimulationTest, LevelRocksCountsCapsAndPlacement) {
  struct Case {
    int skill, level, big, medium, small;
  } cases[] = {
      {0, 1, 6, 7, 9},       {3, 43, 63, 106, 192}, {3, 44, 64, 108, 196}, {3, 53, 64, 126, 232},
      {3, 54, 64, 128, 236}, {3, 58, 64, 128, 252}, {3, 59, 64, 128, 256}, {3, 300, 64, 128, 256},
      {2, 10, 25, 35, 55},   {1, 20, 30, 50, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "skill " << c.skill << ", level " << c.level);
    Apply_Skill_Preset(c.skill);
    Start_Level(c.level);
    EXPECT_EQ(numberofbigrocks, c.big);
    EXPECT_EQ(numberofmediumrocks, c.medium);
    EXPECT_EQ(numberofsmallrocks, c.small);

    struct ClassLimits {
      int rock_class, speed, hp, anim_low, anim_high;
    } limits[] = {{BIG, BIG_ROCK_BASE_SPEED, BIG_ROCK_HP, 2, 5},
                  {MEDIUM, MEDIUM_ROCK_BASE_SPEED, MEDIUM_ROCK_HP, 1, 4},
                  {SMALL, SMALL_ROCK_BASE_SPEED, SMALL_ROCK_HP, 1, 3}};
    for (const ClassLimits& l : limits) {
      RockPool p = Pool(l.rock_class);
      int bad = 0;
      for (int i = 0; i < *p.count; i++) {
        const BOB_TYP& r = p.rocks[i];
        bool ok = !(std::fabs(r.x) < 300 && std::fabs(r.y) < 300) && r.x >= -999 && r.x <= 1000 &&
                  r.y >= -999 && r.y <= 1000 && r.x == std::floor(r.x) && r.y == std::floor(r.y) &&
                  std::fabs(r.xv) <= l.speed && std::fabs(r.yv) <= l.speed && r.xv == std::floor(r.xv) &&
                  r.yv == std::floor(r.yv) && r.anim_count_max >= l.anim_low &&
                  r.anim_count_max <= l.anim_high && p.hp[i] >= l.hp * 9 / 10 &&
                  p.hp[i] <= l.hp * 9 / 10 + l.hp / 5 - 1;
        bad += !ok;
      }
      EXPECT_EQ(bad, 0) << "class " << l.rock_class;
    }
  }
}

// A seed fixes the field: per rock animation speed, x and y velocity, the
// position draws (repeated inside the square), then the hit points; big
// rocks first, then medium, then small.
TEST_F(SimulationTest, LevelRocksFollowTheSeedsDrawOrder) {
  Apply_Skill_Preset(2);
  srand(4242);
  Start_Level(3);
  srand(4242);
  struct ClassDraws {
    int rock_class, anim_range, anim_base, speed, hp;
  } classes[] = {{BIG, 4, 2, 4, 1500}, {MEDIUM, 4, 1, 6, 1060}, {SMALL, 3, 1, 6, 534}};
  for (const ClassDraws& c : classes) {
    RockPool p = Pool(c.rock_class);
    for (int i = 0; i < *p.count; i++) {
      SCOPED_TRACE(testing::Message() << "class " << c.rock_class << " rock " << i);
      EXPECT_EQ(p.rocks[i].anim_count_max, rand() % c.anim_range + c.anim_base);
      EXPECT_EQ(p.rocks[i].xv, rand() % (2 * c.speed + 1) - c.speed);
      EXPECT_EQ(p.rocks[i].yv, rand() % (2 * c.speed + 1) - c.speed);
      int x, y;
      do {
        x = 1000 - rand() % 2000;
        y = 1000 - rand() % 2000;
      } while (std::abs(x) < 300 && std::abs(y) < 300);
      EXPECT_EQ(p.rocks[i].x, x);
      EXPECT_EQ(p.rocks[i].y, y);
      // Nine tenths (whole part) plus a bonus below a fifth.
      EXPECT_EQ(p.hp[i], c.hp * 9 / 10 + rand() % (c.hp / 5));
    }
  }
}

// Nine tenths of the base plus 0 .. a fifth - 1, with whole tenths kept
// whole: 1000 never gives 899.
TEST_F(SimulationTest, NewRockHitPointRanges) {
  struct Case {
    int rock_class, base, low, high;
  } cases[] = {
      {MEDIUM, 1000, 900, 1099}, {SMALL, 534, 480, 585}, {SMALL, 350, 315, 384}, {MEDIUM, 850, 765, 934}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "base " << c.base);
    MEDIUM_ROCK_HP = SMALL_ROCK_HP = c.base;
    RockPool p = Pool(c.rock_class);
    int lowest = 1 << 30, highest = -1;
    for (int n = 0; n < 6000; n++) {
      *p.count = 0;
      if (c.rock_class == MEDIUM)
        Create_Medium_Rock(0, 0);
      else
        Create_Small_Rock(0, 0);
      lowest = std::min(lowest, p.hp[0]);
      highest = std::max(highest, p.hp[0]);
    }
    EXPECT_EQ(lowest, c.low);
    EXPECT_EQ(highest, c.high);
  }
}

// A fragment appears exactly at the given point with its own random velocity
// and animation speed, at the end of its pool.
TEST_F(SimulationTest, FragmentsAppendAtThePoint) {
  struct Case {
    int rock_class, anim_low, anim_high, speed;
  } cases[] = {{MEDIUM, 2, 5, 4}, {SMALL, 2, 4, 5}};
  for (const Case& c : cases) {
    RockPool p = Pool(c.rock_class);
    *p.count = 3;
    int anim_low = 99, anim_high = 0;
    for (int n = 0; n < 400; n++) {
      *p.count = 3;
      if (c.rock_class == MEDIUM)
        Create_Medium_Rock(12.25f, -7.5f);
      else
        Create_Small_Rock(12.25f, -7.5f);
      ASSERT_EQ(*p.count, 4);
      EXPECT_EQ(p.rocks[3].x, 12.25f);
      EXPECT_EQ(p.rocks[3].y, -7.5f);
      EXPECT_LE(std::fabs(p.rocks[3].xv), c.speed);
      EXPECT_LE(std::fabs(p.rocks[3].yv), c.speed);
      anim_low = std::min(anim_low, p.rocks[3].anim_count_max);
      anim_high = std::max(anim_high, p.rocks[3].anim_count_max);
    }
    EXPECT_EQ(anim_low, c.anim_low);
    EXPECT_EQ(anim_high, c.anim_high);
  }
}

// A full pool drops the fragment without touching a slot or drawing a number.
TEST_F(SimulationTest, FullPoolDropsFragmentWithoutDrawingRandomNumbers) {
  struct Case {
    int rock_class;
  } cases[] = {{MEDIUM}, {SMALL}};
  for (const Case& c : cases) {
    RockPool p = Pool(c.rock_class);
    *p.count = p.capacity;
    BOB_TYP last = p.rocks[p.capacity - 1];
    int last_hp = p.hp[p.capacity - 1];
    srand(77);
    if (c.rock_class == MEDIUM)
      Create_Medium_Rock(5, 5);
    else
      Create_Small_Rock(5, 5);
    int next = rand();
    srand(77);
    EXPECT_EQ(next, rand());
    EXPECT_EQ(*p.count, p.capacity);
    EXPECT_EQ(std::memcmp(&last, &p.rocks[p.capacity - 1], sizeof last), 0);
    EXPECT_EQ(last_hp, p.hp[p.capacity - 1]);
  }
}

}  // namespace
}  // namespace sim
