// Bombs, once per frame after the rock field: flying bombs age, count down
// their fuses, move and are drawn; a bomb that the rock pass set off blasts
// the ship and every rock within reach, on screen or not.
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

const int kBombLifetime = 200;
const int kScreenMargin = 3;
const int kBombFrames = 10;
const double kStrengthPerPixel = 15.833333333333334;  // 950 at the centre, 0 at 60 pixels

// The bombs this frame shows, for drawing between frames.
SpriteShown bomb_shown_items[MAX_BOMBS];
ShownList bomb_shown = {bomb_shown_items, MAX_BOMBS, 0};

bool On_Screen(float x, float y) {
  return fabsf(y) < halfheight + kScreenMargin && fabsf(x) < halfwidth + kScreenMargin;
}

// Each of the two blast sounds starts at most once per call of Draw_Bombs.
struct BlastSounds {
  bool damaged;    // explode0: a rock hurt but not destroyed
  bool destroyed;  // explode1: a rock destroyed
};

// The strength plus or minus a spread below a fifth of it; rand() % 2
// chooses the sign first.
double Spread(double strength, int t) {
  return (rand() % 2 == 0) ? strength + rand() % t : strength - rand() % t;
}

void Blast_Ship(float bx, float by) {
  // A ship that is already lost is not hurt: the damage would carry over to
  // the next ship and could take lives below -1, where the game never ends.
  if (playerdead != 0) return;
  double d = sqrt((double)bx * bx + (double)by * by);
  if (d >= 60) return;
  double strength = (60 - d) * kStrengthPerPixel;
  int t = (int)(0.2 * strength);
  if (t == 0) return;  // too weak to hurt
  Damage_Player((int)Spread(strength, t));
}

// The rocks of one class. Only slots below `limit`, the class's count as
// Draw_Bombs began, are blasted; after a destruction slot i is visited again
// when the count now differs from `limit`, so fragments appended by this
// frame's blasts are normally spared. (The first class gains no fragments,
// so its count only falls and every refilled slot is visited again.)
void Blast_Rocks(int rock_class, float bx, float by, int limit, BlastSounds* sounds) {
  const RockClassInfo& c = rock_classes[rock_class];
  const double reach = c.margin + 60, edge = c.margin;
  for (int i = 0; i < limit && i < *c.count;) {
    const BOB_TYP& rock = c.rocks[i];
    double dx = (double)bx - rock.x, dy = (double)by - rock.y;
    double d = sqrt(dx * dx + dy * dy);
    if (d < reach) {
      double e = d - edge;
      if (e < 0) e = 0;
      double strength = (60 - e) * kStrengthPerPixel;
      int t = (int)(0.2 * strength);
      if (t == 0) t = 1;
      double value = Spread(strength, t);
      c.hp[i] = (int)(c.hp[i] - value);
      if (c.hp[i] > 0) {
        if (!sounds->damaged) {
          Play_Sound(sound_ids[SOUND_EXPLODE0], 0, 0, 0, 0);
          sounds->damaged = true;
        }
      } else {
        const float x = rock.x, y = rock.y, xv = rock.xv, yv = rock.yv;
        if (c.spark_when_shot) Start_Damage(x, y, xv, yv);
        Break_Up_Rock(rock_class, x, y);
        c.remove(i);
        score += *c.points;
        if (!sounds->destroyed) {
          Play_Sound(sound_ids[SOUND_EXPLODE1], 0, 0, 0, 0);
          sounds->destroyed = true;
        }
        if (*c.count != limit) continue;
      }
    }
    i++;
  }
}

void Fly_Bomb(int j) {
  BOB_TYP& b = bomb[j];
  if (b.anim_index >= kBombLifetime) {
    b.state = 0;
    numberofbombs--;
    return;
  }
  b.anim_index++;
  // An armed fuse runs 1 .. 7; past that it disarms and may be armed again.
  if (proxtime[j] != 0) {
    proxtime[j]++;
    if (proxtime[j] > 7) proxtime[j] = 0;
  }
  // Bombs do not wrap at the edge of the field.
  const float x0 = b.x, y0 = b.y;
  b.x = b.x - corvane.xv + b.xv;
  b.y = b.y - corvane.yv + b.yv;
  if (On_Screen(b.x, b.y)) {
    b.curr_frame++;
    if (b.curr_frame >= kBombFrames) b.curr_frame = 0;
    Shown_Add(&bomb_shown, &b, b.curr_frame, x0, y0, b.x, b.y, 1);
  } else if (On_Screen(x0, y0)) {
    Shown_Add(&bomb_shown, &b, b.curr_frame, x0, y0, b.x, b.y, 0);
  }
}

void Blast(int j, const int at_entry[ROCK_CLASSES], BlastSounds* sounds) {
  BOB_TYP& b = bomb[j];
  const float x = b.x, y = b.y;
  Blast_Ship(x, y);
  for (int rock_class = 0; rock_class < ROCK_CLASSES; rock_class++)
    Blast_Rocks(rock_class, x, y, at_entry[rock_class], sounds);
  b.state = 0;
  numberofbombs--;
}

}  // namespace

void Step_Bombs() {
  Shown_Clear(&bomb_shown);
  int at_entry[ROCK_CLASSES];
  for (int rock_class = 0; rock_class < ROCK_CLASSES; rock_class++)
    at_entry[rock_class] = *rock_classes[rock_class].count;
  BlastSounds sounds = {false, false};
  for (int j = 0; j < MAX_BOMBS; j++) {
    if (bomb[j].state == 1)
      Fly_Bomb(j);
    else if (bomb[j].state == 2)
      Blast(j, at_entry, &sounds);
  }
}

void Draw_Bombs_At(float t) {
  Draw_Shown(&bomb_shown, t);
}

void Draw_Bombs() {
  Step_Bombs();
  Draw_Bombs_At(1.0f);
}
