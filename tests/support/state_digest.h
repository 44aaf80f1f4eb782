// A digest of everything that decides the simulation, in groups, so that two
// runs of a recorded game can be compared frame by frame and a difference
// named by what it touches.
#pragma once

#include <cstdint>

enum {
  DIGEST_ROCKS,     // every live rock of each class: place, speed, frame, animation, hit points, counts
  DIGEST_SHIP,      // the corvane's motion and facing, lost or not, the warp flash
  DIGEST_BULLETS,   // live bullets by slot, the count
  DIGEST_BOMBS,     // live bombs by slot with their fuses, the count
  DIGEST_EFFECTS,   // exhaust, flashes, explosions, sparks, stars, the lives symbols, ring positions
  DIGEST_PROGRESS,  // score, energy, lives, level, timers, skill, tuning, screen size
  DIGEST_RANDOM,    // the state of rand()'s sequence
  DIGEST_GROUPS
};

struct STATE_DIGEST_TYP {
  uint64_t group[DIGEST_GROUPS];  // 64-bit FNV-1a of each group's fields
};

// Names of the groups ("rocks", "ship", ...), by DIGEST_*.
extern const char* const digest_group_names[DIGEST_GROUPS];

// The digest of the game state now. Reading rand()'s state leaves its
// sequence exactly where it was.
void Digest_State(STATE_DIGEST_TYP* out);
