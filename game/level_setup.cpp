// Game start, level start and the spawning of single rocks. The order of the
// rand() calls is fixed: it decides which field a seed produces.
#include <cstdlib>

#include "engine/sprites/blitter_objects.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/window.h"

namespace {

// Nine tenths of the base value plus a bonus below a fifth of it, summed in
// doubles so that whole tenths stay whole (1000 gives 900 .. 1099).
int Rock_Hit_Points(int base_hp) {
  int t = (int)(0.2 * base_hp);
  int r = rand() % t;
  return (int)(base_hp - 0.1 * base_hp + r);
}

// A whole-number velocity from -bound to +bound on each axis, x drawn first.
void Random_Velocity(BOB_TYP* rock, int bound) {
  int xv = rand() % (2 * bound + 1) - bound;
  int yv = rand() % (2 * bound + 1) - bound;
  Set_Vel_BOB(rock, xv, yv);
}

// One rock of a new level: never inside the 600 x 600 square around the
// ship, so a level never opens with a crash.
void Place_Level_Rock(BOB_TYP* rock, int* hp, int anim_range, int anim_base, int speed, int base_hp) {
  Set_Anim_Speed_BOB(rock, rand() % anim_range + anim_base);
  Random_Velocity(rock, speed);
  int x, y;
  do {
    x = 1000 - rand() % 2000;
    y = 1000 - rand() % 2000;
  } while (abs(x) < 300 && abs(y) < 300);
  *hp = Rock_Hit_Points(base_hp);
  Set_Pos_BOB(rock, (float)x, (float)y);
}

// A fragment joins the end of its pool at (x, y); a full pool drops it.
void Append_Fragment(BOB_TYP* pool, int* hp, int* count, int capacity, int anim_range, int speed, int base_hp,
                     float x, float y) {
  if (*count >= capacity) return;
  const int n = *count;
  Set_Anim_Speed_BOB(&pool[n], rand() % anim_range + 2);
  Random_Velocity(&pool[n], speed);
  hp[n] = Rock_Hit_Points(base_hp);
  Set_Pos_BOB(&pool[n], x, y);
  ++*count;
}

// Rock values for the display width; 640, and any width the table does not
// know, get the last row.
int Points_Base(int screen_width, int rock_class) {
  static const int kWidths[4] = {1600, 1280, 1024, 800};
  static const int kBase[5][3] = {{10, 20, 40}, {12, 24, 48}, {15, 30, 60}, {25, 50, 100}, {40, 80, 160}};
  int row = 4;
  for (int r = 0; r < 4; r++)
    if (screen_width == kWidths[r]) row = r;
  return kBase[row][rock_class];
}

}  // namespace

void Place_Initial_Images() {
  width = Win_Get_System_Metrics(SM_CXSCREEN);
  height = Win_Get_System_Metrics(SM_CYSCREEN);
  halfwidth = width >> 1;
  halfheight = height >> 1;

  quit = 0;

  // The smaller the screen, the more a rock is worth; skill multiplies it.
  static const int kSkillFactor[4] = {1, 3, 9, 18};
  int factor = (skilllevel >= 0 && skilllevel <= 2) ? kSkillFactor[skilllevel] : kSkillFactor[3];
  BIG_ROCK_POINTS = Points_Base(width, 0) * factor;
  MEDIUM_ROCK_POINTS = Points_Base(width, 1) * factor;
  SMALL_ROCK_POINTS = Points_Base(width, 2) * factor;

  energybara.x = halfwidth - energybara.width / 2;
  energybarb.x = halfwidth - energybarb.width / 2;
  BITMAP_IMAGE_TYP* ranks[4] = {&lamer_graphic, &dueler_graphic, &hunter_graphic, &vossar_graphic};
  for (BITMAP_IMAGE_TYP* rank : ranks) {
    rank->x = halfwidth - rank->width / 2;
    rank->y = halfheight + 15;
  }
  energybara.y = 10;
  energybarb.y = 10;
  for (BITMAP_IMAGE_TYP& digit : numbers) digit.y = 22;

  Ready_New_Ship();

  BulletflashQueueCounter = 0;
  Explode1QueueCounter = 0;
  Explode2QueueCounter = 0;
  DamageQueueCounter = 0;
  playerdead = 0;
  level = 1;
  score = 0;

  // Flashes, sparks and exhaust of the last game are left to play out.
  for (BOB_TYP& e : explode1) {
    e.state = 0;
    e.curr_frame = 0;
  }
  for (BOB_TYP& e : explode2) {
    e.state = 0;
    e.curr_frame = 0;
  }
  for (BulletStruct& b : bullet) b.state = 0;
  for (BOB_TYP& b : bomb) b.state = 0;

  for (int i = 0; i < numberofstars; i++) {
    stars[i].x = (float)(rand() % 2000 - 1000);
    stars[i].y = (float)(rand() % 2000 - 1000);
  }
}

void Start_Level(int level) {
  numberofbigrocks = level + STARTING_ROCKS;
  if (numberofbigrocks >= MAX_BIG_ROCKS) numberofbigrocks = MAX_BIG_ROCKS;
  numberofmediumrocks = 2 * level + STARTING_ROCKS;
  if (numberofmediumrocks >= MAX_MEDIUM_ROCKS) numberofmediumrocks = MAX_MEDIUM_ROCKS;
  numberofsmallrocks = 4 * level + STARTING_ROCKS;
  if (numberofsmallrocks >= MAX_SMALL_ROCKS) numberofsmallrocks = MAX_SMALL_ROCKS;

  for (int i = 0; i < numberofbigrocks; i++)
    Place_Level_Rock(&bigrocks[i], &rockhp.big[i], 4, 2, BIG_ROCK_BASE_SPEED, BIG_ROCK_HP);
  for (int i = 0; i < numberofmediumrocks; i++)
    Place_Level_Rock(&mediumrocks[i], &rockhp.medium[i], 4, 1, MEDIUM_ROCK_BASE_SPEED, MEDIUM_ROCK_HP);
  for (int i = 0; i < numberofsmallrocks; i++)
    Place_Level_Rock(&smallrocks[i], &rockhp.small[i], 3, 1, SMALL_ROCK_BASE_SPEED, SMALL_ROCK_HP);
}

void Create_Medium_Rock(float x, float y) {
  Append_Fragment(mediumrocks, rockhp.medium, &numberofmediumrocks, MAX_MEDIUM_ROCKS, 4,
                  MEDIUM_ROCK_BASE_SPEED, MEDIUM_ROCK_HP, x, y);
}

void Create_Small_Rock(float x, float y) {
  Append_Fragment(smallrocks, rockhp.small, &numberofsmallrocks, MAX_SMALL_ROCKS, 3, SMALL_ROCK_BASE_SPEED,
                  SMALL_ROCK_HP, x, y);
}
