// The state digest: each group hashes its fields in a fixed order; floats by
// their bits, so any change of a result shows.
#include "tests/support/state_digest.h"

#include <cstdlib>
#include <cstring>

#include "game/rock_classes.h"
#include "game/state.h"

const char* const digest_group_names[DIGEST_GROUPS] = {"rocks",   "ship",     "bullets", "bombs",
                                                       "effects", "progress", "random"};

namespace {

struct Hash {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Int(int v) { Bytes(&v, sizeof v); }
  void Float(float v) { Bytes(&v, sizeof v); }
  void Double(double v) { Bytes(&v, sizeof v); }
};

// What of a sprite record moves in the simulation (not its frames).
void Bob(Hash* h, const BOB_TYP& b) {
  h->Int(b.state);
  h->Float(b.x);
  h->Float(b.y);
  h->Float(b.xv);
  h->Float(b.yv);
  h->Int(b.curr_frame);
  h->Int(b.anim_counter);
  h->Int(b.anim_index);
  h->Int(b.anim_count_max);
}

void Rocks(Hash* h, const BOB_TYP* pool, const int* hp, int count) {
  h->Int(count);
  for (int i = 0; i < count; i++) {
    Bob(h, pool[i]);
    h->Int(hp[i]);
  }
}

// Live entries by slot; free slots count only as free.
void Effect_Pool(Hash* h, const BOB_TYP* pool, int count) {
  for (int i = 0; i < count; i++) {
    h->Int(pool[i].state);
    if (pool[i].state) Bob(h, pool[i]);
  }
}

// rand() keeps its position in a state that initstate and setstate hand
// back: switching to a scratch state and straight back leaves the sequence
// where it was, and the handed-back state (its first word records the
// position) can be read in between.
void Random_State(Hash* h) {
  static char scratch[128];
  enum { STATE_BYTES = 128 };  // the default generator's state
  char* state = initstate(1, scratch, sizeof scratch);
  if (state) {
    h->Bytes(state, STATE_BYTES);
    setstate(state);
  }
}

void Ship(Hash* h) {
  Bob(h, corvane);
  h->Int(playerdead);
  Bob(h, warp);
}

void Bullets(Hash* h) {
  h->Int(numberofbullets);
  for (const BulletStruct& b : bullet) {
    h->Int(b.state);
    if (!b.state) continue;
    h->Float(b.x);
    h->Float(b.y);
    h->Float(b.xv);
    h->Float(b.yv);
    h->Int(b.lifetime);
    h->Int(b.color);
  }
}

void Bombs(Hash* h) {
  h->Int(numberofbombs);
  for (int j = 0; j < MAX_BOMBS; j++) {
    h->Int(bomb[j].state);
    if (!bomb[j].state) continue;
    Bob(h, bomb[j]);
    h->Int(proxtime[j]);
  }
}

void Effects(Hash* h) {
  Effect_Pool(h, exhaust, MAX_EXHAUST);
  Effect_Pool(h, bulletflash, MAX_BULLETFLASH);
  Effect_Pool(h, explode1, MAX_EXPLODE1);
  Effect_Pool(h, explode2, MAX_EXPLODE2);
  Effect_Pool(h, damage, MAX_DAMAGE);
  h->Int(BulletflashQueueCounter);
  h->Int(Explode1QueueCounter);
  h->Int(Explode2QueueCounter);
  h->Int(DamageQueueCounter);
  h->Int(numberofstars);
  for (int i = 0; i < numberofstars && i < MAX_STARS; i++) {
    h->Float(stars[i].x);
    h->Float(stars[i].y);
  }
  Bob(h, shield1);
  Bob(h, shield2);
}

void Progress(Hash* h) {
  const int values[] = {score,       energy,    lives,         level,
                        bullettimer, bombtimer, skilllevel,    thrustsoundplaying,
                        width,       height,    STARTING_ROCKS};
  for (int v : values) h->Int(v);
  for (const RockClassInfo& c : rock_classes) h->Int(*c.base_hp);
  for (const RockClassInfo& c : rock_classes) h->Int(*c.base_speed);
  for (const RockClassInfo& c : rock_classes)
    if (c.fragments) h->Int(*c.fragments);
  h->Int(MAX_ENERGY);
  h->Int(CHARGE_RATE);
  for (const RockClassInfo& c : rock_classes) h->Int(*c.points);
  h->Double(CORVANE_MASS);
  h->Double(CRASH_DAMAGE);
}

}  // namespace

void Digest_State(STATE_DIGEST_TYP* out) {
  Hash groups[DIGEST_GROUPS];
  for (const RockClassInfo& c : rock_classes) Rocks(&groups[DIGEST_ROCKS], c.rocks, c.hp, *c.count);
  Ship(&groups[DIGEST_SHIP]);
  Bullets(&groups[DIGEST_BULLETS]);
  Bombs(&groups[DIGEST_BOMBS]);
  Effects(&groups[DIGEST_EFFECTS]);
  Progress(&groups[DIGEST_PROGRESS]);
  Random_State(&groups[DIGEST_RANDOM]);
  for (int g = 0; g < DIGEST_GROUPS; g++) out->group[g] = groups[g].h;
}
