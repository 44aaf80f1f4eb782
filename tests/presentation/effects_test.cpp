// The effect rings: starting takes the slot the counter names and wraps;
// each drawer draws an entry once per animation frame, moves it with the
// view (from its second frame, damage sparks from the first) and frees it.
#include <functional>

#include "tests/presentation/presentation_fixture.h"

namespace presentation {
namespace {

// Flat colours of the test sprites' frame 0; frame i is base + i.
enum { FLASH = 10, EXPLODE1 = 20, EXPLODE2 = 60, DAMAGE = 110, EXHAUST = 140, WARP = 160 };

class EffectsTest : public PresentationTest {
 protected:
  void SetUp() override {
    PresentationTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Make_Pool(bulletflash, MAX_BULLETFLASH, 8, 6, FLASH));
    ASSERT_NO_FATAL_FAILURE(Make_Pool(explode1, MAX_EXPLODE1, 8, 34, EXPLODE1));
    ASSERT_NO_FATAL_FAILURE(Make_Pool(explode2, MAX_EXPLODE2, 8, 44, EXPLODE2));
    ASSERT_NO_FATAL_FAILURE(Make_Pool(damage, MAX_DAMAGE, 8, 26, DAMAGE));
    ASSERT_NO_FATAL_FAILURE(Make_Pool(exhaust, MAX_EXHAUST, 8, 19, EXHAUST));
    ASSERT_NO_FATAL_FAILURE(Make_Sprite(&warp, 8, 16, WARP));
    for (BOB_TYP* pool : {bulletflash, explode1, explode2, damage, exhaust}) pool[0].state = 0;
    warp.state = 0;
    corvane.xv = 2;
    corvane.yv = -1;
  }

  // The colour at an entry's centre on screen after one drawer call.
  static unsigned char Drawn_At(float x, float y) {
    return Back_Buffer().At(static_cast<int>(halfwidth + x), static_cast<int>(halfheight + y));
  }
};

struct PoolCase {
  const char* name;
  BOB_TYP* pool;
  int* counter;
  int slots;
  int frames;
  int base;
  bool moves_on_first_frame;
  bool own_velocity;
  std::function<void(float, float, float, float)> start;
  std::function<void()> draw;
};

std::vector<PoolCase> Pool_Cases() {
  return {
      {"bulletflash", bulletflash, &BulletflashQueueCounter, MAX_BULLETFLASH, 6, FLASH, false, false,
       [](float x, float y, float, float) { Start_Bullet_Flash(x, y); }, Draw_Bullet_Flash},
      {"explode1", explode1, &Explode1QueueCounter, MAX_EXPLODE1, 34, EXPLODE1, false, false,
       [](float x, float y, float, float) { Start_Explode1(x, y); }, Draw_Explode1},
      {"explode2", explode2, &Explode2QueueCounter, MAX_EXPLODE2, 44, EXPLODE2, false, true, Start_Explode2,
       Draw_Explode2},
      {"damage", damage, &DamageQueueCounter, MAX_DAMAGE, 26, DAMAGE, true, true, Start_Damage, Draw_Damage},
  };
}

// One start, then the drawer until the slot is free: drawn on exactly as
// many frames as the animation has, frame 0 first, each at the position
// that the move rule gives.
TEST_F(EffectsTest, EachPoolDrawsEveryFrameOnceThenFreesTheSlot) {
  for (const PoolCase& c : Pool_Cases()) {
    SCOPED_TRACE(c.name);
    c.start(10, 20, 3, 4);
    BOB_TYP* entry = &c.pool[0];
    ASSERT_EQ(entry->state, 1);
    const float own_xv = c.own_velocity ? 3.0f : 0.0f, own_yv = c.own_velocity ? 4.0f : 0.0f;
    float x = 10, y = 20;
    int drawn = 0;
    while (entry->state == 1 && drawn < 100) {
      if (drawn > 0 || c.moves_on_first_frame) {
        x = (x - corvane.xv) + own_xv;
        y = (y - corvane.yv) + own_yv;
      }
      Clear_Back_Buffer();
      c.draw();
      EXPECT_FLOAT_EQ(entry->x, x) << "frame " << drawn;
      EXPECT_FLOAT_EQ(entry->y, y) << "frame " << drawn;
      EXPECT_EQ(Drawn_At(x, y), c.base + drawn) << "frame " << drawn;
      ++drawn;
    }
    EXPECT_EQ(drawn, c.frames);
    EXPECT_EQ(entry->curr_frame, 0);
    // Free now: the next call draws nothing at all.
    Clear_Back_Buffer();
    Snapshot before = Back_Buffer();
    c.draw();
    EXPECT_TRUE(Changed(before, Back_Buffer()).empty());
  }
}

// The counter wraps at the slot count; the last slot is the one filled.
TEST_F(EffectsTest, CountersWrapAtTheSlotCount) {
  for (const PoolCase& c : Pool_Cases()) {
    SCOPED_TRACE(c.name);
    *c.counter = c.slots - 1;
    c.start(-7, 8, 1, 2);
    EXPECT_EQ(*c.counter, 0);
    EXPECT_EQ(c.pool[c.slots - 1].state, 1);
    EXPECT_FLOAT_EQ(c.pool[c.slots - 1].x, -7);
    EXPECT_FLOAT_EQ(c.pool[c.slots - 1].y, 8);
    if (c.own_velocity) {
      EXPECT_FLOAT_EQ(c.pool[c.slots - 1].xv, 1);
      EXPECT_FLOAT_EQ(c.pool[c.slots - 1].yv, 2);
    }
    c.start(0, 0, 0, 0);
    EXPECT_EQ(*c.counter, 1);
    EXPECT_EQ(c.pool[0].state, 1);
  }
}

// A full ring overwrites its oldest entry, which keeps its animation frame.
TEST_F(EffectsTest, TwentyFourthFlashTakesOverSlotZeroMidAnimation) {
  for (int i = 0; i < MAX_BULLETFLASH; ++i) Start_Bullet_Flash(static_cast<float>(i), 0);
  EXPECT_EQ(BulletflashQueueCounter, 0);
  for (int n = 0; n < 3; ++n) Draw_Bullet_Flash();
  ASSERT_EQ(bulletflash[0].curr_frame, 3);

  Start_Bullet_Flash(-50, -60);
  EXPECT_EQ(BulletflashQueueCounter, 1);
  EXPECT_EQ(bulletflash[0].state, 1);
  EXPECT_EQ(bulletflash[0].curr_frame, 3);
  EXPECT_FLOAT_EQ(bulletflash[0].x, -50);

  Clear_Back_Buffer();
  Draw_Bullet_Flash();
  // Not on its first frame, so it moves with the view at once.
  EXPECT_EQ(Drawn_At(-50 - 2, -60 + 1), FLASH + 3);
  EXPECT_EQ(bulletflash[0].curr_frame, 4);
}

// The warp flash shows its 16 frames at the screen centre, then ends.
TEST_F(EffectsTest, WarpShowsSixteenFramesThenClearsItsState) {
  warp.state = 1;
  for (int n = 0; n < 16; ++n) {
    ASSERT_EQ(warp.state, 1) << "frame " << n;
    Clear_Back_Buffer();
    Draw_Warp();
    EXPECT_EQ(Back_Buffer().At(halfwidth, halfheight), WARP + n);
  }
  EXPECT_EQ(warp.state, 0);
  EXPECT_EQ(warp.curr_frame, 0);
}

// Slot k alone decides for the pair; both move against their own velocity
// and with the view from the second frame, and both are freed together.
TEST_F(EffectsTest, ExhaustPairFollowsTheFirstSlot) {
  BOB_TYP* first = &exhaust[4];
  BOB_TYP* second = &exhaust[5];
  first->state = 1;
  second->state = 0;
  first->x = -5;
  first->y = 6;
  second->x = 5;
  second->y = 6;
  first->xv = second->xv = 1;
  first->yv = second->yv = -2;

  Clear_Back_Buffer();
  Draw_Exhaust();
  EXPECT_FLOAT_EQ(first->x, -5);
  EXPECT_FLOAT_EQ(second->x, 5);
  EXPECT_EQ(Drawn_At(-5, 6), EXHAUST);
  EXPECT_EQ(Drawn_At(5, 6), EXHAUST);
  EXPECT_EQ(second->curr_frame, 1);

  for (int n = 1; n < 19; ++n) {
    ASSERT_EQ(first->state, 1) << "frame " << n;
    Clear_Back_Buffer();
    Draw_Exhaust();
    // x: (x - own xv) - ship xv = x - 3; y: (y + 2) + 1 = y + 3.
    EXPECT_FLOAT_EQ(first->x, -5 - 3.0f * n);
    EXPECT_FLOAT_EQ(second->x, 5 - 3.0f * n);
    EXPECT_FLOAT_EQ(second->y, 6 + 3.0f * n);
    EXPECT_EQ(Drawn_At(second->x, second->y), EXHAUST + n);
  }
  EXPECT_EQ(first->state, 0);
  EXPECT_EQ(second->state, 0);
  EXPECT_EQ(first->curr_frame, 0);
  EXPECT_EQ(second->curr_frame, 0);
}

}  // namespace
}  // namespace presentation
