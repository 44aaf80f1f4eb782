// One fixture for the simulation suites: a 640 x 480 display on the headless
// host, rock and bomb pools whose slots share small solid frames, seven
// loaded sounds (so that playing and stopping can be observed), skill 0 and
// a fixed seed, and an empty field. Tests place rocks, bullets and bombs by
// hand and run the frame's simulation steps.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/display/display_device.h"
#include "engine/sound/sound_effects.h"
#include "engine/sprites/blitter_objects.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/headless/headless.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "tests/support/headless_display.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wav_file.h"

namespace sim {

enum { BIG = 0, MEDIUM = 1, SMALL = 2 };

// Frame colours, so a test can tell which sprite was drawn where.
enum { BIG_COLOUR = 46, MEDIUM_COLOUR = 169, SMALL_COLOUR = 134, BOMB_COLOUR = 200 };

struct RockPool {
  BOB_TYP* rocks;
  int* count;
  int* hp;
  int capacity;
  int size;  // sprite size in pixels
};

inline RockPool Pool(int rock_class) {
  switch (rock_class) {
    case BIG:
      return {bigrocks, &numberofbigrocks, rockhp.big, MAX_BIG_ROCKS, 64};
    case MEDIUM:
      return {mediumrocks, &numberofmediumrocks, rockhp.medium, MAX_MEDIUM_ROCKS, 32};
    default:
      return {smallrocks, &numberofsmallrocks, rockhp.small, MAX_SMALL_ROCKS, 16};
  }
}

// A second of 8-bit mono silence-ish tone, long enough to be still playing
// when a test looks (the headless mixer only advances when pulled).
inline std::string Write_Test_Wav() {
  support::Bytes samples(11025);
  for (size_t i = 0; i < samples.size(); i++) samples[i] = (uint8_t)(128 + ((i / 8) % 2 ? 40 : -40));
  return support::Write_Temp_File("simulation_tone.wav", support::Simple_WAV(samples));
}

class SimulationTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test_support::Open_Headless_Display(640, 480));
    ASSERT_EQ(DSound_Init(), 1);

    std::string wav = Write_Test_Wav();
    int* ids[7] = {&bomb2_id, &explode0_id, &explode1_id, &explode2_id, &gun3_id, &rev_id, &excellent_id};
    for (int* id : ids) {
      *id = Load_WAV(wav.c_str(), DSBCAPS_CTRLDEFAULT);
      ASSERT_GE(*id, 0);
    }
    remove(wav.c_str());

    Make_Pool(bigrocks, MAX_BIG_ROCKS, 64, BIG_COLOUR);
    Make_Pool(mediumrocks, MAX_MEDIUM_ROCKS, 32, MEDIUM_COLOUR);
    Make_Pool(smallrocks, MAX_SMALL_ROCKS, 16, SMALL_COLOUR);
    Make_Pool(bomb, MAX_BOMBS, 8, BOMB_COLOUR, 10);

    Apply_Skill_Preset(0);
    BIG_ROCK_POINTS = 40;
    MEDIUM_ROCK_POINTS = 80;
    SMALL_ROCK_POINTS = 160;
    energy = MAX_ENERGY;
    for (BITMAP_IMAGE_TYP& digit : numbers) digit.y = 22;
    srand(20260101);
  }

  // Slot 0 gets solid frames; every other slot is a copy sharing them.
  static void Make_Pool(BOB_TYP* pool, int slots, int size, int colour, int frames = 4) {
    ASSERT_EQ(Create_BOB(&pool[0], 0, 0, size, size, frames, BOB_ATTR_VISIBLE | BOB_ATTR_MULTI_FRAME,
                         DDSCAPS_SYSTEMMEMORY),
              1);
    for (int f = 0; f < frames; f++) DD_Fill_Surface(pool[0].images[f], colour);
    pool[0].state = 0;
    for (int i = 1; i < slots; i++) pool[i] = pool[0];
  }

  // Appends a rock; its velocity may be fractional, unlike a spawned one.
  static int Add_Rock(int rock_class, float x, float y, float xv = 0, float yv = 0, int hp = 1000000) {
    RockPool p = Pool(rock_class);
    int i = (*p.count)++;
    p.rocks[i].x = x;
    p.rocks[i].y = y;
    p.rocks[i].xv = xv;
    p.rocks[i].yv = yv;
    p.rocks[i].anim_count_max = 1;
    p.rocks[i].anim_counter = 0;
    p.rocks[i].curr_frame = 0;
    p.hp[i] = hp;
    return i;
  }

  static void Add_Bullet(int k, float x, float y) {
    bullet[k] = BulletStruct{x, y, 0, 0, 0, 1, 207};
    numberofbullets++;
  }

  static void Add_Bomb(int j, float x, float y, int state, int fuse = 0, int age = 0, float xv = 0,
                       float yv = 0) {
    bomb[j].state = state;
    bomb[j].x = x;
    bomb[j].y = y;
    bomb[j].xv = xv;
    bomb[j].yv = yv;
    bomb[j].anim_index = age;
    bomb[j].curr_frame = 0;
    proxtime[j] = fuse;
    numberofbombs++;
  }

  static bool Playing(int id) {
    int status = Status_Sound(id);
    return status != -1 && (status & DSBSTATUS_PLAYING) != 0;
  }

  static int Live_Entries(const BOB_TYP* pool, int slots) {
    int n = 0;
    for (int i = 0; i < slots; i++) n += pool[i].state == 1;
    return n;
  }

  static uint8_t Back_Pixel(int x, int y) {
    unsigned char* pixels = DD_Lock_Back_Surface();
    uint8_t value = pixels ? pixels[y * back_lpitch + x] : 0xFF;
    DD_Unlock_Back_Surface();
    return value;
  }

  // The simulation's share of one frame.
  static void Frame() {
    Move_Rocks();
    Draw_Bombs();
  }
};

}  // namespace sim
