// The effect queues: exhaust puffs, bullet flashes, small and large
// explosions, damage sparks and the warp flash. Each pool is a ring: a start
// overwrites the slot its counter names, whatever it holds, so nothing is
// ever refused or searched for. The drawers move each live entry with the
// view, draw its current frame, advance it and free it after its last frame.
#include "engine/display/display_device.h"
#include "engine/sprites/blitter_objects.h"
#include "game/game.h"
#include "game/state.h"

namespace {

// Animation lengths in frames; an entry is drawn once with each.
constexpr int kExhaustFrames = 19;
constexpr int kBulletflashFrames = 6;
constexpr int kExplode1Frames = 34;
constexpr int kExplode2Frames = 44;
constexpr int kDamageFrames = 26;
constexpr int kWarpFrames = 16;

// Entries hold offsets from the ship, which sits at the screen centre.
inline void Draw_Effect(BOB_TYP* bob) {
  Draw_BOBXY(bob, lpddsback, static_cast<int>(halfwidth + bob->x), static_cast<int>(halfheight + bob->y));
}

// Frame + 1; after the last frame the slot is free again and starts at 0.
inline void Advance_Effect(BOB_TYP* bob, int frames) {
  if (++bob->curr_frame == frames) {
    bob->curr_frame = 0;
    bob->state = 0;
  }
}

}  // namespace

// ---- Starting entries --------------------------------------------------------
// A start leaves curr_frame alone: a slot taken over while still running
// continues its animation at the new place.

void Start_Bullet_Flash(float x, float y) {
  BOB_TYP* flash = &bulletflash[BulletflashQueueCounter];
  flash->state = 1;
  flash->x = x;
  flash->y = y;
  if (++BulletflashQueueCounter == MAX_BULLETFLASH) BulletflashQueueCounter = 0;
}

void Start_Explode1(float x, float y) {
  BOB_TYP* explosion = &explode1[Explode1QueueCounter];
  explosion->state = 1;
  explosion->x = x;
  explosion->y = y;
  if (++Explode1QueueCounter == MAX_EXPLODE1) Explode1QueueCounter = 0;
}

void Start_Explode2(float x, float y, float xv, float yv) {
  BOB_TYP* explosion = &explode2[Explode2QueueCounter];
  explosion->state = 1;
  explosion->x = x;
  explosion->y = y;
  explosion->xv = xv;
  explosion->yv = yv;
  if (++Explode2QueueCounter == MAX_EXPLODE2) Explode2QueueCounter = 0;
}

void Start_Damage(float x, float y, float xv, float yv) {
  BOB_TYP* spark = &damage[DamageQueueCounter];
  spark->state = 1;
  spark->x = x;
  spark->y = y;
  spark->xv = xv;
  spark->yv = yv;
  if (++DamageQueueCounter == MAX_DAMAGE) DamageQueueCounter = 0;
}

// ---- Drawers -------------------------------------------------------------------

// Pairs k, k + 1 were started together; slot k alone says whether the pair
// lives. Puffs drift against the thrust that made them.
void Draw_Exhaust() {
  const float shipxv = corvane.xv, shipyv = corvane.yv;
  for (int k = 0; k < MAX_EXHAUST; k += 2) {
    BOB_TYP* left = &exhaust[k];
    if (left->state != 1) continue;
    BOB_TYP* right = &exhaust[k + 1];
    if (left->curr_frame != 0) {
      left->x = (left->x - left->xv) - shipxv;
      left->y = (left->y - left->yv) - shipyv;
      right->x = (right->x - right->xv) - shipxv;
      right->y = (right->y - right->yv) - shipyv;
    }
    Draw_Effect(left);
    Draw_Effect(right);
    ++left->curr_frame;
    ++right->curr_frame;
    if (left->curr_frame == kExhaustFrames) {
      left->curr_frame = left->state = 0;
      right->curr_frame = right->state = 0;
    }
  }
}

// Flashes stay where the bullet struck; they start moving with the view
// from their second frame.
void Draw_Bullet_Flash() {
  const float shipxv = corvane.xv, shipyv = corvane.yv;
  for (int i = 0; i < MAX_BULLETFLASH; ++i) {
    BOB_TYP* flash = &bulletflash[i];
    if (flash->state != 1) continue;
    if (flash->curr_frame != 0) {
      flash->x -= shipxv;
      flash->y -= shipyv;
    }
    Draw_Effect(flash);
    Advance_Effect(flash, kBulletflashFrames);
  }
}

void Draw_Explode1() {
  const float shipxv = corvane.xv, shipyv = corvane.yv;
  for (int i = 0; i < MAX_EXPLODE1; ++i) {
    BOB_TYP* explosion = &explode1[i];
    if (explosion->state != 1) continue;
    if (explosion->curr_frame != 0) {
      explosion->x -= shipxv;
      explosion->y -= shipyv;
    }
    Draw_Effect(explosion);
    Advance_Effect(explosion, kExplode1Frames);
  }
}

// The ship's explosion drifts on with the momentum the ship had.
void Draw_Explode2() {
  const float shipxv = corvane.xv, shipyv = corvane.yv;
  for (int i = 0; i < MAX_EXPLODE2; ++i) {
    BOB_TYP* explosion = &explode2[i];
    if (explosion->state != 1) continue;
    if (explosion->curr_frame != 0) {
      explosion->x = (explosion->x - shipxv) + explosion->xv;
      explosion->y = (explosion->y - shipyv) + explosion->yv;
    }
    Draw_Effect(explosion);
    Advance_Effect(explosion, kExplode2Frames);
  }
}

// Sparks fly on with the destroyed rock's velocity from their first frame.
void Draw_Damage() {
  const float shipxv = corvane.xv, shipyv = corvane.yv;
  for (int i = 0; i < MAX_DAMAGE; ++i) {
    BOB_TYP* spark = &damage[i];
    if (spark->state != 1) continue;
    spark->x = (spark->x - shipxv) + spark->xv;
    spark->y = (spark->y - shipyv) + spark->yv;
    Draw_Effect(spark);
    Advance_Effect(spark, kDamageFrames);
  }
}

// The frame loop calls this only while the warp flash runs.
void Draw_Warp() {
  Draw_BOBXY(&warp, lpddsback, halfwidth, halfheight);
  Advance_Effect(&warp, kWarpFrames);
}
