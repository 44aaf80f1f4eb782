// The rock field, once per frame: every live rock moves and wraps; a rock on
// screen animates, is drawn, meets the ship, takes bullet hits and trips the
// fuses of nearby bombs. Also the removal rule that keeps the pools packed.
#include <cmath>
#include <cstdlib>

#include "engine/display/display_device.h"
#include "engine/sound/sound_effects.h"
#include "engine/sprites/blitter_objects.h"
#include "game/game.h"
#include "game/motion.h"
#include "game/rock_classes.h"
#include "game/state.h"

namespace {

// The rocks this frame's passes showed, in the order they were met: a rock
// destroyed later in the frame is still shown in it, fragments of this
// frame's blasts are not yet.
SpriteShown rock_shown_items[MAX_BIG_ROCKS + MAX_MEDIUM_ROCKS + MAX_SMALL_ROCKS];
ShownList rock_shown = {rock_shown_items, MAX_BIG_ROCKS + MAX_MEDIUM_ROCKS + MAX_SMALL_ROCKS, 0};

bool On_Screen(float x, float y, int margin) {
  return fabsf(y) < halfheight + margin && fabsf(x) < halfwidth + margin;
}

// The last live rock fills the hole, so the live rocks stay in 0 .. n - 1.
void Remove_Rock(BOB_TYP* rocks, int* hp, int* count, int i) {
  int n = --*count;
  if (i != n) {
    rocks[i] = rocks[n];
    hp[i] = hp[n];
  }
}

void Destroy_By_Shot(int rock_class, int i) {
  const RockClassInfo& c = rock_classes[rock_class];
  const BOB_TYP& rock = c.rocks[i];
  float x = rock.x, y = rock.y, xv = rock.xv, yv = rock.yv;
  Break_Up_Rock(rock_class, x, y);
  if (c.spark_when_shot) Start_Damage(x, y, xv, yv);
  c.remove(i);
  score += *c.points;
  Play_Sound(sound_ids[SOUND_EXPLODE1], 0, 0, 0, 0);
}

// Returns true when a bullet destroyed the rock (it has been removed); the
// remaining bullets are then not tested against it.
bool Bullet_Hits(int rock_class, int i) {
  const RockClassInfo& c = rock_classes[rock_class];
  const BOB_TYP& rock = c.rocks[i];
  const float left = rock.x - c.margin, right = rock.x + c.box_right;
  const float top = rock.y - c.margin, bottom = rock.y + c.box_bottom;
  for (int k = 0; k < MAX_BULLETS; k++) {
    BulletStruct& b = bullet[k];
    if (b.state != 1) continue;
    if (b.x < left || b.x > right || b.y < top || b.y > bottom) continue;
    Start_Bullet_Flash(b.x, b.y);
    numberofbullets--;
    b.state = 0;
    // 265 .. 395, with 330 twice as likely as any other value.
    int damage_roll = (rand() % 2 == 0) ? 330 + rand() % 66 : 330 - rand() % 66;
    c.hp[i] -= damage_roll;
    if (c.hp[i] <= 0) {
      Destroy_By_Shot(rock_class, i);
      return true;
    }
  }
  return false;
}

// A rock within the outer radius arms a bomb's fuse; within the inner radius,
// or on an armed fuse that has run its delay, it sets the bomb off. The blast
// itself follows in Draw_Bombs.
void Bomb_Fuses(const RockClassInfo& c, const BOB_TYP& rock) {
  const double inner = c.margin, outer = c.margin + 60;
  for (int j = 0; j < MAX_BOMBS; j++) {
    BOB_TYP& b = bomb[j];
    if (b.state != 1 && b.state != 2) continue;
    double dx = (double)b.x - rock.x, dy = (double)b.y - rock.y;
    double d = sqrt(dx * dx + dy * dy);
    if (d > outer) continue;
    int p = proxtime[j];
    if (b.state == 1 && (d <= inner || p > 6)) {
      Start_Explode1(b.x, b.y);
      b.state = 2;
    }
    if (p == 0) {
      proxtime[j] = 1;
      b.anim_index = 0;  // arming restarts the bomb's age
    }
  }
}

// One pass over a class. The live count is read afresh before every rock: a
// destroyed rock's slot is refilled from the end and visited again.
void Rock_Pass(int rock_class) {
  const RockClassInfo& c = rock_classes[rock_class];
  for (int i = 0; i < *c.count;) {
    BOB_TYP& rock = c.rocks[i];
    float x0 = rock.x, y0 = rock.y;
    // The ship's velocity is read per rock: a collision changes it at once.
    rock.x = rock.x - corvane.xv + rock.xv;
    rock.y = rock.y - corvane.yv + rock.yv;
    // The field is 2000 x 2000 and wraps: leaving one edge enters the other.
    if (fabsf(rock.x) >= 1000) {
      rock.x = -rock.x;
      x0 = Previous_After_Wrap(x0, -rock.x, rock.x);
    }
    if (fabsf(rock.y) >= 1000) {
      rock.y = -rock.y;
      y0 = Previous_After_Wrap(y0, -rock.y, rock.y);
    }

    if (!On_Screen(rock.x, rock.y, c.margin)) {
      // Leaving the screen: shown on its way out between the frames.
      if (On_Screen(x0, y0, c.margin))
        Shown_Add(&rock_shown, &rock, rock.curr_frame, x0, y0, rock.x, rock.y, 0);
      i++;
      continue;
    }
    Animate_BOB(&rock);
    Shown_Add(&rock_shown, &rock, rock.curr_frame, x0, y0, rock.x, rock.y, 1);

    if (Ship_Collision_Step(rock_class, i)) continue;
    if (Bullet_Hits(rock_class, i)) continue;
    Bomb_Fuses(c, rock);
    i++;
  }
}

}  // namespace

void Break_Up_Rock(int rock_class, float x, float y) {
  const RockClassInfo& c = rock_classes[rock_class];
  if (c.fragment_class < 0) return;
  for (int f = 0; f < *c.fragments; f++) Append_Rock(c.fragment_class, x, y);
}

void Remove_Big_Rock(int i) {
  Remove_Rock(bigrocks, rockhp.big, &numberofbigrocks, i);
}
void Remove_Medium_Rock(int i) {
  Remove_Rock(mediumrocks, rockhp.medium, &numberofmediumrocks, i);
}
void Remove_Small_Rock(int i) {
  Remove_Rock(smallrocks, rockhp.small, &numberofsmallrocks, i);
}

void Step_Rocks() {
  // In the order of the rows: the fragments of the big pass are moved and
  // shown in the medium pass of the same frame, and those of the medium pass
  // in the small pass.
  Shown_Clear(&rock_shown);
  for (int rock_class = 0; rock_class < ROCK_CLASSES; rock_class++) Rock_Pass(rock_class);
}

void Draw_Rocks_At(float t) {
  Draw_Shown(&rock_shown, t);
}

void Move_Rocks() {
  Step_Rocks();
  Draw_Rocks_At(1.0f);
}
