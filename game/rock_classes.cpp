// The rows of the rock classes. Adding a class is a row here (with its pool,
// count and tuning variables if no other file needs them by name) and its
// sheet in the artwork generator.
#include "game/rock_classes.h"

#include "game/data_files.h"
#include "game/game.h"

const int rock_point_widths[ROCK_POINT_WIDTHS] = {1600, 1280, 1024, 800};

// One line per part of a row, in the order of RockClassInfo's fields.
//
// Sparks: a rock shot or blasted apart throws sparks unless it is big, whose
// medium fragments already fill the spot where it was. Broken by the ship,
// only a small rock sparks: it leaves nothing behind, while the fragments of
// a larger one appear right under the ship.
// Kept as laid out here; clang-format would put every field on a line of its own.
// clang-format off
const RockClassInfo rock_classes[ROCK_CLASSES] = {
    {"big",
     bigrocks, MAX_BIG_ROCKS, &numberofbigrocks, rockhp.big,  // pool
     1,                                                      // level factor
     {1000, 1200, 1500, 2000}, {4, 4, 4, 4}, {2, 2, 2, 3},   // per skill: hit points, speed, fragments
     &BIG_ROCK_HP, &BIG_ROCK_BASE_SPEED, &BIG_ROCK_BREAK,    // what the preset sets
     MEDIUM_ROCK,                                            // breaks into
     4, 2, 2,                                                // animation
     {10, 12, 15, 25, 40}, &BIG_ROCK_POINTS,                 // points
     32, 31, 31, 40, 2700.0,                                 // margin, hit box, contact, mass
     46, 46, SHEET_ROCKA,                                    // radar colour (standard, safe), sheet
     false, false,                                           // sparks when shot, when crashed
     Remove_Big_Rock},
    // Per skill, the medium rocks of F3 are weaker than those of F2.
    {"medium",
     mediumrocks, MAX_MEDIUM_ROCKS, &numberofmediumrocks, rockhp.medium,
     2,
     {850, 800, 1060, 1200}, {4, 5, 6, 6}, {2, 2, 3, 3},
     &MEDIUM_ROCK_HP, &MEDIUM_ROCK_BASE_SPEED, &MEDIUM_ROCK_BREAK,
     SMALL_ROCK,
     4, 1, 2,
     {20, 24, 30, 50, 80}, &MEDIUM_ROCK_POINTS,
     16, 16, 15, 24, 800.0,
     169, 169, SHEET_ROCKB,
     true, false,
     Remove_Medium_Rock},
    {"small",
     smallrocks, MAX_SMALL_ROCKS, &numberofsmallrocks, rockhp.small,
     4,
     {350, 410, 534, 600}, {5, 5, 6, 7}, {0, 0, 0, 0},
     &SMALL_ROCK_HP, &SMALL_ROCK_BASE_SPEED, nullptr,
     -1,
     3, 1, 2,
     {40, 48, 60, 100, 160}, &SMALL_ROCK_POINTS,
     8, 8, 7, 16, 100.0,
     134, 226, SHEET_ROCKC,  // safe: a deeper violet, apart from the blue without red or green
     true, true,
     Remove_Small_Rock},
};
// clang-format on
