// Game start, level start and the spawning of single rocks. The order of the
// rand() calls is fixed: it decides which field a seed produces.
#include <cstdlib>

#include "engine/sprites/blitter_objects.h"
#include "game/game.h"
#include "game/rock_classes.h"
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

// Rock i of a new level: never inside the 600 x 600 square around the
// ship, so a level never opens with a crash.
void Place_Level_Rock(const RockClassInfo& c, int i) {
  BOB_TYP* rock = &c.rocks[i];
  Set_Anim_Speed_BOB(rock, rand() % c.anim_range + c.level_anim_base);
  Random_Velocity(rock, *c.base_speed);
  int x, y;
  do {
    x = 1000 - rand() % 2000;
    y = 1000 - rand() % 2000;
  } while (abs(x) < 300 && abs(y) < 300);
  c.hp[i] = Rock_Hit_Points(*c.base_hp);
  Set_Pos_BOB(rock, (float)x, (float)y);
}

// The entry of points_by_width for the display width: that of the largest
// listed width not above it (rock_point_widths falls), so a desktop mode
// such as 1920 or 1440 wide is worth what the nearest narrower mode is, not
// what 640 is; below 800 (640, 540), the last entry.
int Points_Column(int screen_width) {
  for (int w = 0; w < ROCK_POINT_WIDTHS; w++)
    if (screen_width >= rock_point_widths[w]) return w;
  return ROCK_POINT_WIDTHS;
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
  const int column = Points_Column(width);
  for (const RockClassInfo& c : rock_classes) *c.points = c.points_by_width[column] * factor;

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
  for (const RockClassInfo& c : rock_classes) {
    *c.count = c.level_factor * level + STARTING_ROCKS;
    if (*c.count >= c.capacity) *c.count = c.capacity;
  }
  // Class by class, each rock's draws together: the order decides the field.
  for (const RockClassInfo& c : rock_classes)
    for (int i = 0; i < *c.count; i++) Place_Level_Rock(c, i);
}

void Append_Rock(int rock_class, float x, float y) {
  const RockClassInfo& c = rock_classes[rock_class];
  if (*c.count >= c.capacity) return;
  const int n = *c.count;
  Set_Anim_Speed_BOB(&c.rocks[n], rand() % c.anim_range + c.fragment_anim_base);
  Random_Velocity(&c.rocks[n], *c.base_speed);
  c.hp[n] = Rock_Hit_Points(*c.base_hp);
  Set_Pos_BOB(&c.rocks[n], x, y);
  ++*c.count;
}

void Create_Medium_Rock(float x, float y) {
  Append_Rock(MEDIUM_ROCK, x, y);
}

void Create_Small_Rock(float x, float y) {
  Append_Rock(SMALL_ROCK, x, y);
}
