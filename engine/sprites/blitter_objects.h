// Blitter objects: sprites of up to 45 equal frames held as off-screen 8-bit
// surfaces (index 0 transparent), with position, velocity, attribute flags
// and animation state. Copies of a record share its frames.
#pragma once

#include "engine/sprites/bmp_loader.h"
#include "platform/display.h"

enum { MAX_BOB_FRAMES = 45, MAX_BOB_ANIMATIONS = 16 };

enum {
  BOB_ATTR_SINGLE_FRAME = 1,
  BOB_ATTR_MULTI_FRAME = 2,
  BOB_ATTR_MULTI_ANIM = 4,
  BOB_ATTR_ANIM_ONE_SHOT = 8,
  BOB_ATTR_VISIBLE = 16,
  BOB_ATTR_BOUNCE = 32,
  BOB_ATTR_WRAPAROUND = 64,
  BOB_ATTR_LOADED = 128,
  BOB_ATTR_CLONE = 256,
};
enum { BOB_STATE_ANIM_DONE = 1 };
enum { BITMAP_EXTRACT_MODE_CELL = 0, BITMAP_EXTRACT_MODE_ABS = 1 };

struct BOB_TYP {
  int state;
  int anim_state;
  int attr;
  float x, y;
  float xv, yv;
  int width, height;
  int width_fill;
  int curr_frame;
  int num_frames;
  int curr_animation;
  int anim_counter;
  int anim_index;
  int anim_count_max;
  int* animations[MAX_BOB_ANIMATIONS];
  SURFACE* images[MAX_BOB_FRAMES];
};

int Create_BOB(BOB_TYP* bob, int x, int y, int width, int height, int num_frames, int attr, int mem_flags);
int Destroy_BOB(BOB_TYP* bob);
int Destroy_BOB2(BOB_TYP* bob);
int Clone_BOB(BOB_TYP* source, BOB_TYP* dest);
// Refuses (0) a frame number outside the created frames or a cell that does
// not lie inside the loaded file.
int Load_Frame_BOB(BOB_TYP* bob, BITMAP_FILE_TAG* bitmap, int frame, int cx, int cy, int mode);
int Load_Animation_BOB(BOB_TYP* bob, int anim_index, int num_frames, const int* sequence);
int Set_Animation_BOB(BOB_TYP* bob, int anim_index);
int Set_Anim_Speed_BOB(BOB_TYP* bob, int speed);
int Animate_BOB(BOB_TYP* bob);
int Set_Pos_BOB(BOB_TYP* bob, float x, float y);
int Set_Vel_BOB(BOB_TYP* bob, int xv, int yv);
int Move_BOB(BOB_TYP* bob);
int Hide_BOB(BOB_TYP* bob);
int Show_BOB(BOB_TYP* bob);
// Centred on the record's position.
int Draw_BOB(BOB_TYP* bob, SURFACE* dest);
// Centred on (x, y); the record's position is ignored.
int Draw_BOBXY(BOB_TYP* bob, SURFACE* dest, int x, int y);
// Top-left at the record's position, stretched to swidth x sheight.
int Draw_Scaled_BOB(BOB_TYP* bob, int swidth, int sheight, SURFACE* dest);
int Collision_BOBS(BOB_TYP* bob1, BOB_TYP* bob2);
int Scroll_BOB();
