// Every file of the data folder, in the order start-up reads them, and the
// sound ids: the one list that the generator (assets/), the build (CMake
// reads the quoted file names below), start-up and the tests use. Plain
// tables only, so the generator can include it without the game.
#pragma once

// A sprite sheet or picture: equal cells of cell_width x cell_height,
// `frames` of them in rows of `columns`; frames 0 for a whole picture.
struct DATA_FILE_TYP {
  const char* file;
  int cell_width, cell_height, frames, columns;
};

// The sprite sheets, each loaded into one sprite pool.
enum {
  SHEET_CORVANE,
  SHEET_WARP,
  SHEET_ROCKA,
  SHEET_ROCKB,
  SHEET_ROCKC,
  SHEET_EXHAUST,
  SHEET_BULLETFLASH,
  SHEET_EXPLODE1,
  SHEET_EXPLODE2,
  SHEET_VTSHIELD,
  SHEET_SHIELD,
  SHEET_DAMAGE,
  SHEET_BOMB,
  DATA_SHEETS
};
inline constexpr DATA_FILE_TYP data_sheets[DATA_SHEETS] = {
    {"corvane.bmp", 36, 36, 40, 10},  {"warp.bmp", 48, 48, 16, 6},     {"rocka.bmp", 64, 64, 30, 10},
    {"rockb.bmp", 32, 32, 30, 10},    {"rockc.bmp", 16, 16, 30, 15},   {"exhaust.bmp", 16, 16, 19, 19},
    {"bulletfl.bmp", 8, 8, 6, 6},     {"explode1.bmp", 48, 48, 34, 6}, {"explode2.bmp", 80, 80, 44, 4},
    {"vtshield.bmp", 16, 16, 10, 10}, {"shield.bmp", 16, 16, 10, 10},  {"damage.bmp", 16, 16, 26, 20},
    {"bomb.bmp", 16, 16, 10, 10},
};

// The game-over picture (centred on the screen) shows this game's score
// above the best: its digits' top this far below the screen's middle (the
// best score's is at -25), its label 20 above them.
enum { DEAD_YOUR_SCORE_ROW = -81 };

// The pictures: the digits (a sheet cut into ten images), the energy bars,
// the ranks, game over and title; the about picture is read when shown.
enum {
  PICTURE_NUMBERS,
  PICTURE_EBA,
  PICTURE_EBB,
  PICTURE_LAMER,
  PICTURE_DUELER,
  PICTURE_HUNTER,
  PICTURE_VOSSAR,
  PICTURE_DEAD,
  PICTURE_TITLE,
  PICTURE_ABOUT,
  DATA_PICTURES
};
inline constexpr DATA_FILE_TYP data_pictures[DATA_PICTURES] = {
    {"numbers.bmp", 16, 24, 10, 10}, {"eba.bmp", 0, 0, 0, 0},    {"ebb.bmp", 0, 0, 0, 0},
    {"lamer.bmp", 0, 0, 0, 0},       {"dueler.bmp", 0, 0, 0, 0}, {"hunter.bmp", 0, 0, 0, 0},
    {"vossar.bmp", 0, 0, 0, 0},      {"dead.bmp", 0, 0, 0, 0},   {"title.bmp", 0, 0, 0, 0},
    {"about.bmp", 0, 0, 0, 0},
};

// The sound effects; start-up keeps the id of each in sound_ids (game/state.h).
enum {
  SOUND_BOMB2,      // a bomb launched
  SOUND_EXPLODE0,   // a rock hurt by a blast
  SOUND_EXPLODE1,   // a rock destroyed
  SOUND_EXPLODE2,   // the ship lost
  SOUND_GUN3,       // a shot
  SOUND_REV,        // the engine, looping while thrusting
  SOUND_EXCELLENT,  // a level cleared
  DATA_SOUNDS
};
inline constexpr const char* data_sounds[DATA_SOUNDS] = {
    "bomb2.wav", "explode0.wav", "explode1.wav", "explode2.wav", "gun3.wav", "rev.wav", "excellnt.wav",
};
