// The game's shared state: every variable, record and pool of the game layer,
// the tuning that the skill presets set, and the direction tables. All of it
// lives for the whole run; nothing is allocated while a game runs.
#pragma once

#include "engine/sprites/bitmap_images.h"
#include "engine/sprites/blitter_objects.h"
#include "engine/sprites/bmp_loader.h"
#include "game/data_files.h"

struct StarStruct {
  float x, y;  // offset from the corvane
};

struct BulletStruct {
  float x, y;    // offset from the corvane
  float xv, yv;  // own velocity
  int lifetime;  // frames flown
  int state;     // 1 flying, 0 free
  int color;     // palette index, cycles 207..219
};

// Pool capacities.
enum {
  MAX_BIG_ROCKS = 64,
  MAX_MEDIUM_ROCKS = 128,
  MAX_SMALL_ROCKS = 256,
  MAX_BULLETS = 23,
  MAX_BOMBS = 10,
  MAX_EXHAUST = 38,
  MAX_BULLETFLASH = 23,
  MAX_EXPLODE1 = 10,
  MAX_EXPLODE2 = 3,
  MAX_DAMAGE = 256,
  MAX_STARS = 160,
  NUM_FACINGS = 40,
};

struct RockHpStruct {
  int big[MAX_BIG_ROCKS];
  int medium[MAX_MEDIUM_ROCKS];
  int small[MAX_SMALL_ROCKS];
};

// ---- Pools and single sprites -------------------------------------------
extern BOB_TYP bigrocks[MAX_BIG_ROCKS];        // packed: live rocks in 0 .. numberofbigrocks - 1
extern BOB_TYP mediumrocks[MAX_MEDIUM_ROCKS];  // packed likewise
extern BOB_TYP smallrocks[MAX_SMALL_ROCKS];    // packed likewise
extern BulletStruct bullet[MAX_BULLETS];       // a ring, filled by firing
extern BOB_TYP bomb[MAX_BOMBS];                // a ring; state 0 free, 1 flying, 2 set off
extern BOB_TYP exhaust[MAX_EXHAUST];           // a ring of puff pairs (k, k + 1)
extern BOB_TYP bulletflash[MAX_BULLETFLASH];   // a ring; state 1 while playing
extern BOB_TYP explode1[MAX_EXPLODE1];         // a ring of bomb explosions
extern BOB_TYP explode2[MAX_EXPLODE2];         // a ring of ship explosions
extern BOB_TYP damage[MAX_DAMAGE];             // a ring of sparks
extern StarStruct stars[MAX_STARS];            // offsets -1000..1000, wrapping
extern int proxtime[MAX_BOMBS];                // fuse per bomb: 0 unarmed, 1..7 armed frames
extern RockHpStruct rockhp;                    // hit points, parallel to the rock pools

extern BOB_TYP corvane;  // the ship: velocity in xv, yv; facing 0..39 in curr_frame
extern BOB_TYP warp;     // the warp flash; state 1 while it plays
extern BOB_TYP shield1;  // five spare ships
extern BOB_TYP shield2;  // one spare ship

extern BITMAP_IMAGE_TYP numbers[10];             // digits 0..9, 16 x 24, moved for each use
extern BITMAP_IMAGE_TYP energybara, energybarb;  // the energy bar frame above / below half energy
extern BITMAP_IMAGE_TYP lamer_graphic, dueler_graphic, hunter_graphic, vossar_graphic;  // ranks, skill 0..3
extern BITMAP_IMAGE_TYP dead;       // the game-over picture, centred
extern BITMAP_IMAGE_TYP title;      // the title picture, centred
extern BITMAP_FILE_TAG bitmap8bit;  // the file being loaded; unloaded between loads

// Effect ring positions that live across frames (reset with each game).
extern int BulletflashQueueCounter, Explode1QueueCounter, Explode2QueueCounter, DamageQueueCounter;

// ---- Screen geometry ------------------------------------------------------
extern int width, height;          // the display mode, in pixels
extern int halfwidth, halfheight;  // the screen centre, where the ship is drawn

// ---- Program and game progress ---------------------------------------------
extern int quit;                            // 1 once the program is to end
extern int skilllevel;                      // 0..3, the preset of this game
extern int highscore[4];                    // best score per skill level
extern int score;                           // this game's points
extern int level;                           // the next level to start, from 1
extern int lives;                           // spare ships; -1 is game over
extern int playerdead;                      // 1 while the ship is lost (until Space)
extern int energy;                          // 0..MAX_ENERGY; below 0 the ship is lost
extern int bullettimer, bombtimer;          // frames until the next shot / bomb may go
extern int numberofbullets, numberofbombs;  // flying now; may go below 0 after a new ship
extern int numberofbigrocks, numberofmediumrocks, numberofsmallrocks;  // live rocks per pool
extern int numberofstars;                                              // stars in use: MAX_STARS
extern int joystick;            // 1 when a joystick was opened at start-up
extern int thrustsoundplaying;  // 1 while the engine sound loops

// ---- Tuning -----------------------------------------------------------------
extern int STARTING_ROCKS;                              // rocks of each class added to every level
extern int BIG_ROCK_HP, MEDIUM_ROCK_HP, SMALL_ROCK_HP;  // base hit points: 0.9 .. 1.1 of it per rock
// The fastest a new rock moves: whole pixels per frame on each axis.
extern int BIG_ROCK_BASE_SPEED, MEDIUM_ROCK_BASE_SPEED, SMALL_ROCK_BASE_SPEED;
extern int BIG_ROCK_BREAK, MEDIUM_ROCK_BREAK;  // fragments of a destroyed big / medium rock
extern int MAX_ENERGY, CHARGE_RATE;            // energy capacity; energy gained per frame
extern double CORVANE_MASS, CRASH_DAMAGE;      // the ship's mass; damage of a jolt as large as its top speed
extern int BIG_ROCK_POINTS, MEDIUM_ROCK_POINTS, SMALL_ROCK_POINTS;  // score per rock, set per game

// ---- Sound identifiers --------------------------------------------------------
// Ids of the loaded sounds (0..63, as Load_WAV gave them), by SOUND_* of
// game/data_files.h; the names below are the same entries.
extern int sound_ids[DATA_SOUNDS];
extern int &bomb2_id, &explode0_id, &explode1_id, &explode2_id, &gun3_id, &rev_id, &excellent_id;

// ---- Text buffer ----------------------------------------------------------------
extern char buffer[80];  // scratch text of the score, energy and high-score code

// ---- Direction tables, by facing (0 up, each next 9 degrees clockwise) ----------
// The y components point up: the frame loop subtracts them from screen y.
extern float Acceleration_vector_x_table[NUM_FACINGS];  // thrust per frame: 0.13 cos
extern float Acceleration_vector_y_table[NUM_FACINGS];  // 0.13 sin
extern float cos_ship_projection_table[NUM_FACINGS];    // the nose, 16 pixels out: 16 cos
extern float sin_ship_projection_table[NUM_FACINGS];    // 16 sin
extern float cos_bullet_projection_table[NUM_FACINGS];  // muzzle velocity: 6 cos
extern float sin_bullet_projection_table[NUM_FACINGS];  // 6 sin
extern float cos_bomb_projection_table[NUM_FACINGS];    // bomb launch velocity: 6 cos
extern float sin_bomb_projection_table[NUM_FACINGS];    // 6 sin

// Fills the eight tables as start-up does: angle 90 - 9 f degrees.
// Called by Game_Init once; tests call it to set the tables up alone.
void Build_Direction_Tables();

// The four skill presets of the title screen's F2..F5 (0..3, not checked):
// sets skilllevel, lives and the tuning above except the rock points, which
// Place_Initial_Images sets for the screen width.
// Called by the title screen's skill keys and pad, and by a played-back
// recording (app/recording) before its game starts.
void Apply_Skill_Preset(int preset);
