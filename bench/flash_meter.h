// The flash meter: presented pictures in, the general-flash figures out.
// Every presented picture is read through its palette as relative luminance.
//
// The rule applied:
// - A pixel makes a transition when its relative luminance has moved by 0.10
//   or more from its last extreme, against the direction of its previous
//   transition, and the darker of the two is below 0.80. A flash is a pair
//   of opposing transitions.
// - The field: a 10-degree visual field is 341 x 256 pixels of a 1024 x 768
//   screen seen from the usual distance, a third of the screen's width and
//   height. Every mode fills the screen, so the field is a third of the
//   picture's width and height (213 x 160 at 640 x 480), placed anywhere
//   (every 4 pixels).
// - A frame makes an area transition upward (or downward) when some field has
//   at least 25% of its pixels making an upward (downward) transition in that
//   frame. The fields of two frames need not be the same, which counts at
//   least as many flashes as a fixed field would.
// - The flashes of a one-second window (by the game's clock) are the pairs of
//   opposing area transitions in it: runs of one direction count once, and n
//   runs make n / 2 flashes. More than three is over the threshold.
#pragma once

#include <cstdint>

#include "platform/headless/headless.h"

struct FLASH_REPORT {
  int pictures;
  int width, height;  // of the last picture
  uint32_t first_tick, last_tick;
  int worst_flashes;    // in the worst one-second window
  uint32_t worst_from;  // the tick that window starts at
  int over_windows;     // pictures ending a window of more than three flashes
  float biggest_share;  // the largest share of a field changing one way in one picture
  int biggest_picture;  // which picture (1 the first)
  uint32_t biggest_at;  // its tick
};

void Flash_Meter_Reset();
// One presented picture, shown from `tick` on.
void Flash_Meter_Picture(const HEADLESS_FRAME& frame, uint32_t tick);
FLASH_REPORT Flash_Meter_Report();

// Plays the recorded game in `recording_file` back through the whole program
// (WinMain over the headless host, in the current folder, which holds the
// generated data) with the meter, reset first, on every presented picture.
// Returns 1 and fills *report; 0 when the recording cannot be played. Once
// per process: the program's globals start at zero only once.
int Flash_Meter_Play(const char* recording_file, FLASH_REPORT* report);

// Made-up pictures whose answer is known: 30 a second for two seconds, dark
// grey and white, the whole 640 x 480 picture or a square of `side` pixels
// in its corner, switching every `period` pictures. A field of 640 x 480 is
// 213 x 160: a square of 100 covers 29% of it, one of 82 only 20%. A change
// every picture is 15 flashes a second.
struct FLASH_KNOWN_CASE {
  const char* what;
  int period, side;
  int flashes;  // in the worst second
};
inline constexpr FLASH_KNOWN_CASE FLASH_KNOWN_CASES[] = {
    {"whole picture, 30 changes a second", 1, 640, 15},
    {"whole picture, 10 changes a second", 3, 640, 5},
    {"whole picture, 5 changes a second", 6, 640, 3},
    {"a square of 29% of a field, 30 a second", 1, 100, 15},
    {"a square of 20% of a field, 30 a second", 1, 82, 0},
};
// The meter, reset first, on one case's pictures: the worst second's flashes.
int Flash_Meter_Known_Case(const FLASH_KNOWN_CASE& known);
