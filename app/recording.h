// Recorded games: --record FILE keeps the first game of a run as its seed,
// skill, display mode and the input of every frame; --play FILE plays such a
// game back exactly, without the title screen, and ends the program after
// it (any key pressed during playback ends it early). Without either option
// every call here does nothing and the game runs as it always has.
#pragma once

#include <cstddef>
#include <cstdint>

// Input words per recording: about 8.7 hours of play at 30 ms a frame.
enum {
  RECORDING_MAX_INPUTS = 1 << 20,
  RECORDING_VERSION = 2,  // version 1 had no checksum; it is still played
  RECORDING_HEADER_BYTES = 20,
  RECORDING_CHECKSUM_BYTES = 4,
};

// Bits of one input word: what the game's keyboard and joystick reads showed.
enum {
  REC_ESCAPE = 1 << 0,
  REC_SPACE = 1 << 1,
  REC_LEFT = 1 << 2,
  REC_RIGHT = 1 << 3,
  REC_UP = 1 << 4,
  REC_DOWN = 1 << 5,
  REC_FIRE = 1 << 6,      // left Ctrl
  REC_BOMB = 1 << 7,      // Tab
  REC_WARP = 1 << 8,      // Insert
  REC_JOY_LEFT = 1 << 9,  // joystick x below 0
  REC_JOY_RIGHT = 1 << 10,
  REC_JOY_UP = 1 << 11,  // joystick y below 0
  REC_JOY_DOWN = 1 << 12,
  REC_BUTTON0 = 1 << 13,  // buttons 0..3 in bits 13..16
  REC_START = 1 << 17,    // the gamepad's Start on the game-over screen (it leaves it)
  REC_ALL_BITS = (1 << 18) - 1,
};

enum { RECORDING_OFF = 0, RECORDING_WRITE = 1, RECORDING_PLAY = 2 };

struct RECORDING_TYP {
  int skill;                             // 0..3, the preset of F2..F5
  int width, height;                     // the display mode the game was played in
  uint32_t seed;                         // rand() is seeded with it as the game starts
  int inputs;                            // input words held, 0..RECORDING_MAX_INPUTS
  uint32_t input[RECORDING_MAX_INPUTS];  // one per keyboard read of the game
};

// The recording being written or played, what is done with it, and how many
// input words this game has written or played so far (word 0 is the read
// before the first frame, word k the read of frame k).
extern RECORDING_TYP recording;
extern int recording_mode;
extern int recording_position;
// Nonzero: the seed a new recording takes instead of one from the clock, so
// that a tool can record the same game again. 0 unless a tool sets it.
extern uint32_t recording_fixed_seed;

// Reads a recording from `size` bytes (little-endian: "VRCG", version 2 bytes,
// skill, 0, width 2, height 2, seed 4, count 4, then count words of 4 bytes,
// then from version 2 on the CRC-32 of all the bytes before it). Returns 1
// and fills *out; returns 0 and sets *why to a short reason when the bytes
// are not a whole, valid recording of version 1 or 2 (a display mode below
// 640 x 480 or past 8192 a side, a checksum that does not match). Never reads
// past data + size.
int Recording_Parse(const uint8_t* data, size_t size, RECORDING_TYP* out, const char** why);

// The file form (version 2) of *rec into bytes (capacity at least
// RECORDING_HEADER_BYTES + 4 * rec->inputs + RECORDING_CHECKSUM_BYTES);
// returns the byte count.
size_t Recording_Serialize(const RECORDING_TYP* rec, uint8_t* bytes, size_t capacity);

// Called by main before the window opens. --play: loads and checks the file
// (a regular file only, its mode one offered here); returns 0 after printing
// why on standard error when it cannot be played.
// --record: remembers the path (made absolute); the file is written when the
// first game ends. With both, --play wins. Returns 1 when the program may go
// on.
int Recording_Setup(const char* record_file, const char* play_file);
