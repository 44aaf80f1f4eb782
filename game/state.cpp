/*
 * Gives the game layer's shared variables their storage and holds the two functions that fill part
 * of it. Build_Direction_Tables works out the vectors for each facing once, so that later code
 * only has to index them. Apply_Skill_Preset copies one row of a constant table into the tuning
 * variables, then walks rock_classes and writes the rock tuning through the pointers its rows
 * carry. The plain numbers start at zero, so both must run before code relies on the tables or the
 * tuning.
 */
#include "game/state.h"

#include <cmath>

#include "game/rock_classes.h"

BOB_TYP bigrocks[MAX_BIG_ROCKS];
BOB_TYP mediumrocks[MAX_MEDIUM_ROCKS];
BOB_TYP smallrocks[MAX_SMALL_ROCKS];
BulletStruct bullet[MAX_BULLETS];
BOB_TYP bomb[MAX_BOMBS];
BOB_TYP exhaust[MAX_EXHAUST];
BOB_TYP bulletflash[MAX_BULLETFLASH];
BOB_TYP explode1[MAX_EXPLODE1];
BOB_TYP explode2[MAX_EXPLODE2];
BOB_TYP damage[MAX_DAMAGE];
StarStruct stars[MAX_STARS];
int proxtime[MAX_BOMBS];
RockHpStruct rockhp;

BOB_TYP corvane;
BOB_TYP warp;
BOB_TYP shield1;
BOB_TYP shield2;

BITMAP_IMAGE_TYP numbers[10];
BITMAP_IMAGE_TYP energybara, energybarb;
BITMAP_IMAGE_TYP lamer_graphic, dueler_graphic, hunter_graphic, vossar_graphic;
BITMAP_IMAGE_TYP dead;
BITMAP_IMAGE_TYP title;
BITMAP_FILE_TAG bitmap8bit;

int BulletflashQueueCounter, Explode1QueueCounter, Explode2QueueCounter, DamageQueueCounter;

int width, height;
int halfwidth, halfheight;

int quit;
int skilllevel;
int highscore[4];
int score;
int level;
int lives;
int playerdead;
int energy;
int bullettimer, bombtimer;
int numberofbullets, numberofbombs;
int numberofbigrocks, numberofmediumrocks, numberofsmallrocks;
int numberofstars;
int joystick;
int thrustsoundplaying;

int STARTING_ROCKS;
int BIG_ROCK_HP, MEDIUM_ROCK_HP, SMALL_ROCK_HP;
int BIG_ROCK_BASE_SPEED, MEDIUM_ROCK_BASE_SPEED, SMALL_ROCK_BASE_SPEED;
int BIG_ROCK_BREAK, MEDIUM_ROCK_BREAK;
int MAX_ENERGY, CHARGE_RATE;
double CORVANE_MASS, CRASH_DAMAGE;
int BIG_ROCK_POINTS, MEDIUM_ROCK_POINTS, SMALL_ROCK_POINTS;

// Until sounds are loaded each entry reads 0, which is also a valid id, so 0 does not mark a
// missing sound.
int sound_ids[DATA_SOUNDS];
int& bomb2_id = sound_ids[SOUND_BOMB2];
int& explode0_id = sound_ids[SOUND_EXPLODE0];
int& explode1_id = sound_ids[SOUND_EXPLODE1];
int& explode2_id = sound_ids[SOUND_EXPLODE2];
int& gun3_id = sound_ids[SOUND_GUN3];
int& rev_id = sound_ids[SOUND_REV];
int& excellent_id = sound_ids[SOUND_EXCELLENT];

char buffer[80];

float Acceleration_vector_x_table[NUM_FACINGS];
float Acceleration_vector_y_table[NUM_FACINGS];
float cos_ship_projection_table[NUM_FACINGS];
float sin_ship_projection_table[NUM_FACINGS];
float cos_bullet_projection_table[NUM_FACINGS];
float sin_bullet_projection_table[NUM_FACINGS];
float cos_bomb_projection_table[NUM_FACINGS];
float sin_bomb_projection_table[NUM_FACINGS];

void Build_Direction_Tables() {
  for (int f = 0; f < NUM_FACINGS; f++) {
    // The factor is pi / 180. Facing 0 gives 90 degrees (up), facing 10 gives 0 (right) and facing
    // 20 gives -90 (down).
    double radians = (90 - 9 * f) * 0.017453292519943295;
    double c = cos(radians), s = sin(radians);
    Acceleration_vector_x_table[f] = (float)(0.13 * c);
    Acceleration_vector_y_table[f] = (float)(0.13 * s);
    cos_ship_projection_table[f] = (float)(16 * c);
    sin_ship_projection_table[f] = (float)(16 * s);
    cos_bullet_projection_table[f] = (float)(6 * c);
    sin_bullet_projection_table[f] = (float)(6 * s);
    // The same factor as for bullets, but in separate tables, so either speed can change alone.
    cos_bomb_projection_table[f] = (float)(6 * c);
    sin_bomb_projection_table[f] = (float)(6 * s);
  }
}

namespace {

// What a preset sets besides the rock classes' own tuning, which their rows
// in game/rock_classes.cpp hold.
struct SkillPreset {
  // The rows of kPresets are filled by position, so the order of these fields must match them.
  int lives, starting_rocks;
  int max_energy, charge_rate;
  double mass, crash_damage;
};

// F2, F3, F4, F5. F5 starts without a spare ship.
const SkillPreset kPresets[4] = {
    {5, 5, 2000, 4, 200.0, 1300.0},
    {3, 10, 1700, 3, 100.0, 1500.0},
    {2, 15, 1600, 3, 80.0, 1800.0},
    {0, 20, 1500, 3, 50.0, 2100.0},
};

}  // namespace

void Apply_Skill_Preset(int preset) {
  const SkillPreset& p = kPresets[preset];
  skilllevel = preset;
  lives = p.lives;
  STARTING_ROCKS = p.starting_rocks;
  // Only the capacity is set; energy itself keeps its old value here.
  MAX_ENERGY = p.max_energy;
  CHARGE_RATE = p.charge_rate;
  CORVANE_MASS = p.mass;
  CRASH_DAMAGE = p.crash_damage;
  // The medium rocks of F3 are weaker than those of F2.
  for (const RockClassInfo& c : rock_classes) {
    *c.base_hp = c.skill_hp[preset];
    *c.base_speed = c.skill_speed[preset];
    // A class may have a null fragments pointer; its skill_fragments entry is then not used.
    if (c.fragments) *c.fragments = c.skill_fragments[preset];
  }
}
