// Drawing between game frames. The steps move the world once per game frame;
// the drawers read what the steps left and a fraction t of the way from the
// previous game frame (0) to the current one (1). Positions are offsets from
// the ship, which stays at the centre, so a straight line between the two
// frames' offsets is the motion relative to the ship. At t = 1 every drawer
// shows exactly the current frame.
#pragma once

#include "engine/sprites/blitter_objects.h"

// The offset shown at t between `previous` and `current`; exactly `current`
// at t = 1.
inline float Between(float previous, float current, float t) {
  return current + (previous - current) * (1.0f - t);
}

// Where a step that wrapped an offset (moved to `wrapped`, having reached
// `moved` from `previous`) keeps the previous offset: the same distance behind
// the new place, so the drawing never sweeps across the field.
inline float Previous_After_Wrap(float previous, float moved, float wrapped) {
  return wrapped == moved ? previous : wrapped - (moved - previous);
}

// A sprite as a step left it for the drawers: the record (for its frames and
// size; slots of a pool share them), the frame it shows, its offsets in the
// previous and the current game frame, and whether the current frame shows it
// (0: only on the way, for a sprite that left the screen in this frame).
struct SpriteShown {
  const BOB_TYP* bob;
  int frame;
  float x0, y0, x1, y1;
  int now;
};

// A fixed list of the sprites one pass shows, in the order it met them.
struct ShownList {
  SpriteShown* items;
  int capacity;
  int count;
};

inline void Shown_Clear(ShownList* list) {
  list->count = 0;
}
// Appends one sprite; a full list drops it.
void Shown_Add(ShownList* list, const BOB_TYP* bob, int frame, float x0, float y0, float x1, float y1,
               int now);
// Every sprite of the list in its order, at the screen centre plus its offset
// at t (those with now = 0 only while t < 1).
void Draw_Shown(const ShownList* list, float t);
