// The effect queues: exhaust puffs, bullet flashes, small and large
// explosions, damage sparks and the warp flash. Each pool is a ring: a start
// overwrites the slot its counter names, whatever it holds, so nothing is
// ever refused or searched for. The drawers move each live entry with the
// view, draw its current frame, advance it and free it after its last frame.
#include "engine/display/display_device.h"
#include "engine/sprites/blitter_objects.h"
#include "game/game.h"
#include "game/motion.h"
#include "game/state.h"

namespace {

// Animation lengths in frames; an entry is drawn once with each.
constexpr int kExhaustFrames = 19;
constexpr int kBulletflashFrames = 6;
constexpr int kExplode1Frames = 34;
constexpr int kExplode2Frames = 44;
constexpr int kDamageFrames = 26;
constexpr int kWarpFrames = 16;

// What each pool shows this frame, for drawing between frames. Entries hold
// offsets from the ship, which sits at the screen centre.
SpriteShown exhaust_items[MAX_EXHAUST], bulletflash_items[MAX_BULLETFLASH], explode1_items[MAX_EXPLODE1],
    explode2_items[MAX_EXPLODE2], damage_items[MAX_DAMAGE];
ShownList exhaust_shown = {exhaust_items, MAX_EXHAUST, 0};
ShownList bulletflash_shown = {bulletflash_items, MAX_BULLETFLASH, 0};
ShownList explode1_shown = {explode1_items, MAX_EXPLODE1, 0};
ShownList explode2_shown = {explode2_items, MAX_EXPLODE2, 0};
ShownList damage_shown = {damage_items, MAX_DAMAGE, 0};
int warp_shown_frame = -1;  // the warp flash's frame this frame shows, -1 none

inline void Show_Effect(ShownList* list, const BOB_TYP* bob, float x0, float y0) {
  Shown_Add(list, bob, bob->curr_frame, x0, y0, bob->x, bob->y, 1);
}

// Frame + 1; after the last frame the slot is free again and starts at 0.
inline void Advance_Effect(BOB_TYP* bob, int frames) {
  if (++bob->curr_frame == frames) {
    bob->curr_frame = 0;
    bob->state = 0;
  }
}

// How an entry moves before it is drawn: with the view alone, or also by
// its own velocity; the first two stand still on their first frame.
enum Motion { STILL, DRIFTING, FLYING };

void Play_Effects(BOB_TYP* pool, int count, int frames, Motion motion, ShownList* shown) {
  const float shipxv = corvane.xv, shipyv = corvane.yv;
  Shown_Clear(shown);
  for (int i = 0; i < count; ++i) {
    BOB_TYP* entry = &pool[i];
    if (entry->state != 1) continue;
    const float x0 = entry->x, y0 = entry->y;
    if (motion == FLYING || entry->curr_frame != 0) {
      entry->x -= shipxv;
      entry->y -= shipyv;
      if (motion != STILL) {
        entry->x += entry->xv;
        entry->y += entry->yv;
      }
    }
    Show_Effect(shown, entry, x0, y0);
    Advance_Effect(entry, frames);
  }
}

}  // namespace

// ---- Starting entries --------------------------------------------------------
// A start leaves curr_frame alone: a slot taken over while still running
// continues its animation at the new place.

namespace {

BOB_TYP* Start_Effect(BOB_TYP* pool, int* counter, int capacity, float x, float y) {
  BOB_TYP* entry = &pool[*counter];
  entry->state = 1;
  entry->x = x;
  entry->y = y;
  if (++*counter == capacity) *counter = 0;
  return entry;
}

}  // namespace

void Start_Bullet_Flash(float x, float y) {
  Start_Effect(bulletflash, &BulletflashQueueCounter, MAX_BULLETFLASH, x, y);
}

void Start_Explode1(float x, float y) {
  Start_Effect(explode1, &Explode1QueueCounter, MAX_EXPLODE1, x, y);
}

void Start_Explode2(float x, float y, float xv, float yv) {
  BOB_TYP* explosion = Start_Effect(explode2, &Explode2QueueCounter, MAX_EXPLODE2, x, y);
  explosion->xv = xv;
  explosion->yv = yv;
}

void Start_Damage(float x, float y, float xv, float yv) {
  BOB_TYP* spark = Start_Effect(damage, &DamageQueueCounter, MAX_DAMAGE, x, y);
  spark->xv = xv;
  spark->yv = yv;
}

// ---- Steps and drawers ----------------------------------------------------------

// Pairs k, k + 1 were started together; slot k alone says whether the pair
// lives. Puffs drift against the thrust that made them.
void Step_Exhaust() {
  const float shipxv = corvane.xv, shipyv = corvane.yv;
  Shown_Clear(&exhaust_shown);
  for (int k = 0; k < MAX_EXHAUST; k += 2) {
    BOB_TYP* left = &exhaust[k];
    if (left->state != 1) continue;
    BOB_TYP* right = &exhaust[k + 1];
    const float lx = left->x, ly = left->y, rx = right->x, ry = right->y;
    if (left->curr_frame != 0) {
      left->x = (left->x - left->xv) - shipxv;
      left->y = (left->y - left->yv) - shipyv;
      right->x = (right->x - right->xv) - shipxv;
      right->y = (right->y - right->yv) - shipyv;
    }
    Show_Effect(&exhaust_shown, left, lx, ly);
    Show_Effect(&exhaust_shown, right, rx, ry);
    ++left->curr_frame;
    ++right->curr_frame;
    if (left->curr_frame == kExhaustFrames) {
      left->curr_frame = left->state = 0;
      right->curr_frame = right->state = 0;
    }
  }
}

// Flashes stay where the bullet struck and small explosions where the bomb
// went off; both start moving with the view from their second frame.
void Step_Bullet_Flash() {
  Play_Effects(bulletflash, MAX_BULLETFLASH, kBulletflashFrames, STILL, &bulletflash_shown);
}

void Step_Explode1() {
  Play_Effects(explode1, MAX_EXPLODE1, kExplode1Frames, STILL, &explode1_shown);
}

// The ship's explosion drifts on with the momentum the ship had.
void Step_Explode2() {
  Play_Effects(explode2, MAX_EXPLODE2, kExplode2Frames, DRIFTING, &explode2_shown);
}

// Sparks fly on with the destroyed rock's velocity from their first frame.
void Step_Damage() {
  Play_Effects(damage, MAX_DAMAGE, kDamageFrames, FLYING, &damage_shown);
}

void Step_Warp() {
  warp_shown_frame = warp.curr_frame;
  Advance_Effect(&warp, kWarpFrames);
}

void No_Warp_Shown() {
  warp_shown_frame = -1;
}

void Draw_Exhaust_At(float t) {
  Draw_Shown(&exhaust_shown, t);
}
void Draw_Bullet_Flash_At(float t) {
  Draw_Shown(&bulletflash_shown, t);
}
void Draw_Explode1_At(float t) {
  Draw_Shown(&explode1_shown, t);
}
void Draw_Explode2_At(float t) {
  Draw_Shown(&explode2_shown, t);
}
void Draw_Damage_At(float t) {
  Draw_Shown(&damage_shown, t);
}
void Draw_Warp_At() {
  if (warp_shown_frame >= 0) Draw_BOB_Frame_XY(&warp, warp_shown_frame, lpddsback, halfwidth, halfheight);
}

// A step and its drawing at the current frame: the pass as one call.
void Draw_Exhaust() {
  Step_Exhaust();
  Draw_Exhaust_At(1.0f);
}
void Draw_Bullet_Flash() {
  Step_Bullet_Flash();
  Draw_Bullet_Flash_At(1.0f);
}
void Draw_Explode1() {
  Step_Explode1();
  Draw_Explode1_At(1.0f);
}
void Draw_Explode2() {
  Step_Explode2();
  Draw_Explode2_At(1.0f);
}
void Draw_Damage() {
  Step_Damage();
  Draw_Damage_At(1.0f);
}
// The frame loop calls this only while the warp flash runs.
void Draw_Warp() {
  Step_Warp();
  Draw_Warp_At();
}
