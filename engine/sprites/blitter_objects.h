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
  int state;                            // the user's: the game uses 0 free, 1 live, 2 set off
  int anim_state;                       // BOB_STATE_ANIM_DONE after a one-shot sequence
  int attr;                             // BOB_ATTR_* flags
  float x, y;                           // position in pixels (the game: offset from the ship)
  float xv, yv;                         // velocity in pixels per frame
  int width, height;                    // frame size in pixels
  int width_fill;                       // columns added to make the surfaces a multiple of 8 wide
  int curr_frame;                       // the frame the draws show
  int num_frames;                       // frames created
  int curr_animation;                   // the sequence Animate_BOB follows
  int anim_counter;                     // steps since the last frame change
  int anim_index;                       // position in the sequence (the game: a bomb's age)
  int anim_count_max;                   // steps per frame change
  int* animations[MAX_BOB_ANIMATIONS];  // sequences ending in -1, or null
  SURFACE* images[MAX_BOB_FRAMES];      // frame surfaces, shared by copies of the record
};

// Sets up the record at (x, y), stopped, frame 0, with `attr` and num_frames
// (up to 45) off-screen surfaces of width (padded to a multiple of 8) x height,
// keyed on index 0; mem_flags are DDSCAPS_* memory caps. 1; 0 for a null
// record, more than 45 frames or a refused surface (frames made so far stay
// in the record). Writes a line to the error log.
// Called by start-up once per sprite sheet.
int Create_BOB(BOB_TYP* bob, int x, int y, int width, int height, int num_frames, int attr, int mem_flags);
// Releases every frame surface and frees every sequence; the pointers keep
// their old values, so a second call or a call on a copy releases them again.
// 1; 0 for null. The game never calls it.
int Destroy_BOB(BOB_TYP* bob);
// Destroy_BOB for a record without BOB_ATTR_CLONE; a clone only forgets its
// frames (nulls them) and leaves the shared sequences alone. 1; 0 for null.
int Destroy_BOB2(BOB_TYP* bob);
// Copies the whole record, sharing frames and sequences, and marks the copy
// BOB_ATTR_CLONE. 1; 0 for null. (Start-up copies pools by plain assignment.)
int Clone_BOB(BOB_TYP* source, BOB_TYP* dest);
// Copies a width x height cell of an 8-bit file into frame `frame`: cell
// (cx, cy) of a grid in BITMAP_EXTRACT_MODE_CELL, the corner at pixel (cx, cy)
// in BITMAP_EXTRACT_MODE_ABS. 1 and BOB_ATTR_LOADED set; 0 for null records,
// a frame number outside the created frames, a cell that does not lie inside
// the loaded file or a refused lock.
// Called by start-up for each frame of each sprite sheet.
int Load_Frame_BOB(BOB_TYP* bob, BITMAP_FILE_TAG* bitmap, int frame, int cx, int cy, int mode);
// Stores a copy of `sequence` (num_frames >= 1 frame numbers, ended with -1)
// as sequence anim_index (0..15). An earlier sequence there is not freed:
// copies of the record may still use it. 1; 0 for bad arguments or no memory.
int Load_Animation_BOB(BOB_TYP* bob, int anim_index, int num_frames, const int* sequence);
// Follows sequence anim_index (0..15) from its start. 1; 0 for null or a bad index.
int Set_Animation_BOB(BOB_TYP* bob, int anim_index);
// Animate_BOB steps per frame change (anim_count_max). 1; 0 for null.
// Called by start-up (the spare-ship symbols) and by level set-up for each new
// rock and fragment.
int Set_Anim_Speed_BOB(BOB_TYP* bob, int speed);
// One animation step: a single-frame record shows frame 0; a multi-frame one
// moves to the next frame (wrapping) every anim_count_max steps; a
// multi-animation one follows its sequence (index first, then read: element 0
// shows only after a wrap), a one-shot stopping on its last frame with
// BOB_STATE_ANIM_DONE. 1; 0 for null.
// Called each frame by the rock field for each rock on screen and by the
// heads-up display for the spare-ship symbols.
int Animate_BOB(BOB_TYP* bob);
// Sets the position. 1; 0 for null.
// Called by level set-up for each new rock and fragment.
int Set_Pos_BOB(BOB_TYP* bob, float x, float y);
// Sets the velocity, whole pixels per frame. 1; 0 for null.
// Called by level set-up for each new rock and fragment.
int Set_Vel_BOB(BOB_TYP* bob, int xv, int yv);
// Adds the velocity to the position, then wraps at the clip rectangle
// (BOB_ATTR_WRAPAROUND) or turns the velocity at its edges without pulling
// the record back inside (BOB_ATTR_BOUNCE). 1; 0 for null. The game moves its
// sprites itself.
int Move_BOB(BOB_TYP* bob);
int Hide_BOB(BOB_TYP* bob);  // clears BOB_ATTR_VISIBLE: draws then do nothing. 1; 0 for null
int Show_BOB(BOB_TYP* bob);  // sets BOB_ATTR_VISIBLE. 1; 0 for null
// Blits the current frame, keyed on index 0, centred on the record's
// position, onto an unlocked surface through its clipper; the frame's last
// column and row are not shown. 1, also when hidden; 0 for null, no frame or
// a refused blit.
int Draw_BOB(BOB_TYP* bob, SURFACE* dest);
// As Draw_BOB, centred on (x, y); the record's position is ignored. The game
// draws every sprite this way, at (halfwidth + x, halfheight + y).
// Called each frame by the game's sprite drawers (ship, rocks, bombs, effects,
// warp, spare-ship symbols), with the back buffer unlocked.
int Draw_BOBXY(BOB_TYP* bob, SURFACE* dest, int x, int y);
// As Draw_BOBXY, showing `frame` in place of the record's own (which stays as
// it is): drawing that reads the record leaves it alone. 0 for a frame
// outside 0 .. MAX_BOB_FRAMES - 1.
int Draw_BOB_Frame_XY(const BOB_TYP* bob, int frame, SURFACE* dest, int x, int y);
// As Draw_BOB, top-left at the record's position, stretched to swidth x sheight.
int Draw_Scaled_BOB(BOB_TYP* bob, int swidth, int sheight, SURFACE* dest);
// Collision_Test of the two records, their positions taken as top-left
// corners. 1 on overlap; 0 otherwise or for null.
int Collision_BOBS(BOB_TYP* bob1, BOB_TYP* bob2);
int Scroll_BOB();  // does nothing; always 1
