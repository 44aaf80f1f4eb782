// The game's shared state: every variable, record and pool of the game layer,
// the tuning that the skill presets set, and the direction tables. All of it
// lives for the whole run; nothing is allocated while a game runs.
#pragma once

#include "engine/sprites/bitmap_images.h"
#include "engine/sprites/blitter_objects.h"
#include "engine/sprites/bmp_loader.h"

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
extern BOB_TYP bigrocks[MAX_BIG_ROCKS];
extern BOB_TYP mediumrocks[MAX_MEDIUM_ROCKS];
extern BOB_TYP smallrocks[MAX_SMALL_ROCKS];
extern BulletStruct bullet[MAX_BULLETS];
extern BOB_TYP bomb[MAX_BOMBS];
extern BOB_TYP exhaust[MAX_EXHAUST];
extern BOB_TYP bulletflash[MAX_BULLETFLASH];
extern BOB_TYP explode1[MAX_EXPLODE1];
extern BOB_TYP explode2[MAX_EXPLODE2];
extern BOB_TYP damage[MAX_DAMAGE];
extern StarStruct stars[MAX_STARS];
extern int proxtime[MAX_BOMBS];
extern RockHpStruct rockhp;

extern BOB_TYP corvane;
extern BOB_TYP warp;
extern BOB_TYP shield1;  // five spare ships
extern BOB_TYP shield2;  // one spare ship

extern BITMAP_IMAGE_TYP numbers[10];
extern BITMAP_IMAGE_TYP energybara, energybarb;
extern BITMAP_IMAGE_TYP lamer_graphic, dueler_graphic, hunter_graphic, vossar_graphic;
extern BITMAP_IMAGE_TYP dead;
extern BITMAP_IMAGE_TYP title;
extern BITMAP_FILE_TAG bitmap8bit;

// Effect ring positions that live across frames (reset with each game).
extern int BulletflashQueueCounter, Explode1QueueCounter, Explode2QueueCounter, DamageQueueCounter;

// ---- Screen geometry ------------------------------------------------------
extern int width, height;
extern int halfwidth, halfheight;

// ---- Program and game progress ---------------------------------------------
extern int quit;
extern int skilllevel;
extern int highscore[4];
extern int score;
extern int level;
extern int lives;
extern int playerdead;
extern int energy;
extern int bullettimer, bombtimer;
extern int numberofbullets, numberofbombs;
extern int numberofbigrocks, numberofmediumrocks, numberofsmallrocks;
extern int numberofstars;
extern int joystick;
extern int thrustsoundplaying;

// ---- Tuning -----------------------------------------------------------------
extern int STARTING_ROCKS;
extern int BIG_ROCK_HP, MEDIUM_ROCK_HP, SMALL_ROCK_HP;
extern int BIG_ROCK_BASE_SPEED, MEDIUM_ROCK_BASE_SPEED, SMALL_ROCK_BASE_SPEED;
extern int BIG_ROCK_BREAK, MEDIUM_ROCK_BREAK;
extern int MAX_ENERGY, CHARGE_RATE;
extern double CORVANE_MASS, CRASH_DAMAGE;
extern int BIG_ROCK_POINTS, MEDIUM_ROCK_POINTS, SMALL_ROCK_POINTS;

// ---- Sound identifiers --------------------------------------------------------
extern int bomb2_id, explode0_id, explode1_id, explode2_id, gun3_id, rev_id, excellent_id;

// ---- Text buffer ----------------------------------------------------------------
extern char buffer[80];

// ---- Direction tables, by facing (0 up, each next 9 degrees clockwise) ----------
extern float Acceleration_vector_x_table[NUM_FACINGS];
extern float Acceleration_vector_y_table[NUM_FACINGS];
extern float cos_ship_projection_table[NUM_FACINGS];
extern float sin_ship_projection_table[NUM_FACINGS];
extern float cos_bullet_projection_table[NUM_FACINGS];
extern float sin_bullet_projection_table[NUM_FACINGS];
extern float cos_bomb_projection_table[NUM_FACINGS];
extern float sin_bomb_projection_table[NUM_FACINGS];

// Fills the eight tables as start-up does: angle 90 - 9 f degrees.
void Build_Direction_Tables();

// The four skill presets of the title screen's F2..F5 (0..3): sets
// skilllevel, lives and the tuning above.
void Apply_Skill_Preset(int preset);
