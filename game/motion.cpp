// The sprite lists that the steps fill and the drawers read.
#include "game/motion.h"

#include "engine/display/display_device.h"
#include "game/state.h"

void Shown_Add(ShownList* list, const BOB_TYP* bob, int frame, float x0, float y0, float x1, float y1,
               int now) {
  if (list->count >= list->capacity) return;
  // Only the pointer to bob is kept, so its record must still exist when Draw_Shown runs.
  list->items[list->count++] = SpriteShown{bob, frame, x0, y0, x1, y1, now};
}

void Draw_Shown(const ShownList* list, float t) {
  for (int i = 0; i < list->count; ++i) {
    const SpriteShown& s = list->items[i];
    if (!s.now && t >= 1.0f) continue;
    const float x = Between(s.x0, s.x1, t), y = Between(s.y0, s.y1, t);
    // Truncation comes after adding the centre: halfwidth 320 and x -0.5 give column 319, not 320.
    Draw_BOB_Frame_XY(s.bob, s.frame, lpddsback, static_cast<int>(halfwidth + x),
                      static_cast<int>(halfheight + y));
  }
}
