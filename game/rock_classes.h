// The rock classes: one row per class holds everything about it, and the
// level setup, the fragments, the rock field, the ship collision, the bomb
// blasts, the radar, the state digest and start-up all read their rows. Rows
// are in the order of the passes: a class breaks only into a later one, so
// its fragments are moved in the same frame.
#pragma once

#include "game/state.h"

enum { BIG_ROCK = 0, MEDIUM_ROCK = 1, SMALL_ROCK = 2, ROCK_CLASSES = 3 };

// Screen widths that set the rock values, largest first, in the order of
// points_by_width; a width takes the entry of the largest one not above it,
// and one below them all (640 among them) the last entry.
enum { ROCK_POINT_WIDTHS = 4 };
extern const int rock_point_widths[ROCK_POINT_WIDTHS];

struct RockClassInfo {
  const char* name;  // "big", in start-up's messages
  // The packed pool: live rocks in slots 0 .. *count - 1, hit points beside.
  BOB_TYP* rocks;
  int capacity;
  int* count;
  int* hp;
  // A level starts with level_factor * level + STARTING_ROCKS of the class,
  // at most capacity.
  int level_factor;
  // Per skill preset (F2..F5): base hit points, speed bound per axis and the
  // number of fragments, which Apply_Skill_Preset copies into the tuning
  // variables that the simulation reads (base_hp, base_speed, fragments).
  int skill_hp[4];
  int skill_speed[4];
  int skill_fragments[4];
  int* base_hp;
  int* base_speed;
  int* fragments;      // null when the class breaks into nothing
  int fragment_class;  // the class of its fragments, -1 none
  // Animation speed: rand() % anim_range + level_anim_base for a rock of a
  // new level, + fragment_anim_base for a fragment.
  int anim_range, level_anim_base, fragment_anim_base;
  // Score: points_by_width (by rock_point_widths, then narrower widths) times
  // the skill factor, stored in *points as a game starts.
  int points_by_width[ROCK_POINT_WIDTHS + 1];
  int* points;
  int margin;                      // half the sprite: on-screen margin, inner fuse radius, blast edge offset
  int box_right;                   // bullet hit box reaches x - margin .. x + box_right
  int box_bottom;                  // and y - margin .. y + box_bottom
  int contact;                     // collision half-size with the ship
  double mass;                     // rock mass in the elastic exchange
  unsigned char radar_color;       // palette index of its dot on the radar
  unsigned char safe_radar_color;  // the same with radar = safe
  int sheet;                       // its sprite sheet: SHEET_* of game/data_files.h
  // Whether a damage spark marks its destruction by a shot or a blast, and
  // by a crash with the ship.
  bool spark_when_shot, spark_when_crashed;
  void (*remove)(int i);
};

extern const RockClassInfo rock_classes[ROCK_CLASSES];  // by BIG_ROCK, MEDIUM_ROCK, SMALL_ROCK

// Appends one fragment of the class at (x, y) to the end of its pool, with
// a new animation speed, velocity and hit points (in that rand() order); a
// full pool drops it.
void Append_Rock(int rock_class, float x, float y);

// Appends the fragments of a destroyed rock at (x, y): *fragments rocks of
// its fragment class (none for a class without). A full pool drops the rest.
void Break_Up_Rock(int rock_class, float x, float y);

// The collision of rock i of the class with the ship, after this frame's
// move. Returns 1 when the crash destroyed the rock; it has then been removed
// and slot i holds the rock that was last.
int Ship_Collision_Step(int rock_class, int i);
