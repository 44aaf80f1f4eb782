// The three rock classes as the simulation's own files see them: one table
// row per class, so the rock pass, the ship collision and the bomb blast
// share one description of the pools instead of three copies of each loop.
#pragma once

#include "game/state.h"

enum { BIG_ROCK = 0, MEDIUM_ROCK = 1, SMALL_ROCK = 2, ROCK_CLASSES = 3 };

struct RockClassInfo {
  BOB_TYP* rocks;  // the packed pool: live rocks in slots 0 .. *count - 1
  int* count;
  int* hp;         // parallel hit points in rockhp
  int margin;      // half the sprite: on-screen margin, inner fuse radius, blast edge offset
  int box_right;   // bullet hit box reaches x - margin .. x + box_right
  int box_bottom;  // and y - margin .. y + box_bottom
  int* points;     // score for destroying one
  int contact;     // collision half-size with the ship
  double mass;     // rock mass in the elastic exchange
  void (*remove)(int i);
};

extern const RockClassInfo rock_classes[ROCK_CLASSES];  // by BIG_ROCK, MEDIUM_ROCK, SMALL_ROCK

// Appends the fragments of a destroyed rock at (x, y): BIG_ROCK_BREAK medium
// rocks for a big one, MEDIUM_ROCK_BREAK small rocks for a medium one, none
// for a small one. A full pool drops the rest.
void Break_Up_Rock(int rock_class, float x, float y);

// The collision of rock i of the class with the ship, after this frame's
// move. Returns 1 when the crash destroyed the rock; it has then been removed
// and slot i holds the rock that was last.
int Ship_Collision_Step(int rock_class, int i);
