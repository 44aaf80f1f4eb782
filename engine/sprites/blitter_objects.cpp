// Blitter objects: frames are off-screen 8-bit surfaces keyed on index 0 and
// blitted whole onto the destination; geometry, animation and movement are
// plain arithmetic on the record. Copies of a record share its frames and
// sequences, so only one member of such a group may release them.
#include "engine/sprites/blitter_objects.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/display/display_device.h"
#include "engine/display/error_log.h"

namespace {

// Float to int toward zero, held inside the int range so that a position far
// off the field cannot turn into undefined behaviour.
int Truncate(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483520.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int>(value);
}

// The frame the draw operations show, or null when curr_frame names none.
SURFACE* Current_Frame(const BOB_TYP* bob) {
  if (bob->curr_frame < 0 || bob->curr_frame >= MAX_BOB_FRAMES) return nullptr;
  return bob->images[bob->curr_frame];
}

int Blit_Image(const BOB_TYP* bob, SURFACE* frame, SURFACE* dest, const RECT& dest_rect) {
  // Right and bottom are exclusive: the last column and row are never shown.
  RECT source_rect{0, 0, bob->width - 1, bob->height - 1};
  if (frame == nullptr || dest == nullptr) return 0;
  return Surface_Blt(dest, &dest_rect, frame, &source_rect, DDBLT_KEYSRC | DDBLT_WAIT, nullptr) == DISPLAY_OK
             ? 1
             : 0;
}

int Blit_Frame(BOB_TYP* bob, SURFACE* dest, const RECT& dest_rect) {
  return Blit_Image(bob, Current_Frame(bob), dest, dest_rect);
}

}  // namespace

int Create_BOB(BOB_TYP* bob, int x, int y, int width, int height, int num_frames, int attr, int mem_flags) {
  if (bob == nullptr) return 0;
  bob->attr = attr;
  bob->x = static_cast<float>(x);
  bob->y = static_cast<float>(y);
  bob->xv = bob->yv = 0;
  bob->width = width;
  bob->height = height;
  bob->state = 1;
  bob->num_frames = num_frames;
  bob->curr_frame = bob->curr_animation = bob->anim_counter = bob->anim_index = bob->anim_count_max = 0;
  for (SURFACE*& image : bob->images) image = nullptr;
  for (int*& sequence : bob->animations) sequence = nullptr;

  // Surfaces are a multiple of 8 wide; the remainder truncates as C's does.
  bob->width_fill = width % 8 == 0 ? 0 : 8 - width % 8;
  Write_Error("\nCreate BOB %d", bob->width_fill);

  // The record holds at most MAX_BOB_FRAMES surfaces.
  if (num_frames > MAX_BOB_FRAMES) return 0;
  for (int frame = 0; frame < num_frames; ++frame) {
    SURFACE_DESC desc{};
    desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.width = width + bob->width_fill;
    desc.height = height;
    desc.caps = static_cast<uint32_t>(mem_flags) | DDSCAPS_OFFSCREENPLAIN;
    SURFACE* surface = nullptr;
    if (Display_Create_Surface(lpdd, &desc, &surface) != DISPLAY_OK || surface == nullptr) return 0;
    bob->images[frame] = surface;
    COLOR_KEY key{0, 0};
    Surface_Set_Color_Key(surface, DDCKEY_SRCBLT, &key);
  }
  return 1;
}

int Destroy_BOB(BOB_TYP* bob) {
  if (bob == nullptr) return 0;
  for (SURFACE* image : bob->images)
    if (image != nullptr) Surface_Release(image);
  for (int* sequence : bob->animations)
    if (sequence != nullptr) free(sequence);
  return 1;
}

int Destroy_BOB2(BOB_TYP* bob) {
  if (bob == nullptr) return 0;
  if (!(bob->attr & BOB_ATTR_CLONE)) return Destroy_BOB(bob);
  // A clone only forgets the frames it shares; their owner releases them.
  for (SURFACE*& image : bob->images) image = nullptr;
  return 1;
}

int Clone_BOB(BOB_TYP* source, BOB_TYP* dest) {
  if (source == nullptr || dest == nullptr) return 0;
  memcpy(dest, source, sizeof(BOB_TYP));
  dest->attr |= BOB_ATTR_CLONE;
  return 1;
}

int Load_Frame_BOB(BOB_TYP* bob, BITMAP_FILE_TAG* bitmap, int frame, int cx, int cy, int mode) {
  if (bob == nullptr || bitmap == nullptr || bitmap->buffer == nullptr) return 0;
  if (frame < 0 || frame >= bob->num_frames || frame >= MAX_BOB_FRAMES) return 0;
  SURFACE* surface = bob->images[frame];
  if (surface == nullptr) return 0;

  const int64_t file_width = bitmap->bitmapinfoheader.biWidth;
  const int64_t file_height = bitmap->bitmapinfoheader.biHeight;
  const int64_t width = bob->width, height = bob->height;
  int64_t left = cx, top = cy;
  if (mode == BITMAP_EXTRACT_MODE_CELL) {
    left *= width;
    top *= height;
  }
  // The cell must lie inside the file's picture.
  if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > file_width ||
      top + height > file_height)
    return 0;
  // And inside the frame surface (a record whose size was changed after Create_BOB).
  int surface_width = 0, surface_height = 0, surface_pitch = 0;
  Surface_Get_Size(surface, &surface_width, &surface_height, &surface_pitch);
  if (width > surface_width || height > surface_height) return 0;

  SURFACE_DESC desc{};
  if (Surface_Lock(surface, nullptr, &desc, DDLOCK_WAIT) != DISPLAY_OK) return 0;
  if (desc.surface == nullptr || desc.pitch < width) {
    Surface_Unlock(surface, desc.surface);
    return 0;
  }
  // Rows go down at the surface's own pitch, which may be wider than the
  // padded frame width.
  const unsigned char* source = bitmap->buffer + top * file_width + left;
  for (int64_t row = 0; row < height; ++row)
    memcpy(desc.surface + row * desc.pitch, source + row * file_width, static_cast<size_t>(width));
  Surface_Unlock(surface, desc.surface);
  bob->attr |= BOB_ATTR_LOADED;
  return 1;
}

int Load_Animation_BOB(BOB_TYP* bob, int anim_index, int num_frames, const int* sequence) {
  if (bob == nullptr || sequence == nullptr) return 0;
  if (anim_index < 0 || anim_index >= MAX_BOB_ANIMATIONS || num_frames < 1) return 0;
  // Any previous sequence is not freed: copies of the record may still use it.
  int* copy = static_cast<int*>(malloc(sizeof(int) * (static_cast<size_t>(num_frames) + 1)));
  bob->animations[anim_index] = copy;
  if (copy == nullptr) return 0;
  memcpy(copy, sequence, sizeof(int) * static_cast<size_t>(num_frames));
  copy[num_frames] = -1;
  return 1;
}

int Set_Animation_BOB(BOB_TYP* bob, int anim_index) {
  if (bob == nullptr || anim_index < 0 || anim_index >= MAX_BOB_ANIMATIONS) return 0;
  bob->curr_animation = anim_index;
  bob->anim_index = 0;
  return 1;
}

int Set_Anim_Speed_BOB(BOB_TYP* bob, int speed) {
  if (bob == nullptr) return 0;
  bob->anim_count_max = speed;
  return 1;
}

int Animate_BOB(BOB_TYP* bob) {
  if (bob == nullptr) return 0;
  if (bob->attr & BOB_ATTR_SINGLE_FRAME) {
    bob->curr_frame = 0;
  } else if (bob->attr & BOB_ATTR_MULTI_FRAME) {
    if (++bob->anim_counter >= bob->anim_count_max) {
      bob->anim_counter = 0;
      if (++bob->curr_frame >= bob->num_frames) bob->curr_frame = 0;
    }
  } else if (bob->attr & BOB_ATTR_MULTI_ANIM) {
    if (bob->curr_animation < 0 || bob->curr_animation >= MAX_BOB_ANIMATIONS) return 1;
    const int* sequence = bob->animations[bob->curr_animation];
    if (sequence == nullptr) return 1;
    if (++bob->anim_counter >= bob->anim_count_max) {
      bob->anim_counter = 0;
      // The index moves before the read, so element 0 shows only after a wrap.
      bob->curr_frame = sequence[++bob->anim_index];
      if (bob->curr_frame == -1) {
        if (bob->attr & BOB_ATTR_ANIM_ONE_SHOT) {
          bob->anim_state = BOB_STATE_ANIM_DONE;
          bob->curr_frame = sequence[--bob->anim_index];
        } else {
          bob->anim_index = 0;
          bob->curr_frame = sequence[0];
        }
      }
    }
  }
  return 1;
}

int Set_Pos_BOB(BOB_TYP* bob, float x, float y) {
  if (bob == nullptr) return 0;
  bob->x = x;
  bob->y = y;
  return 1;
}

int Set_Vel_BOB(BOB_TYP* bob, int xv, int yv) {
  if (bob == nullptr) return 0;
  bob->xv = static_cast<float>(xv);
  bob->yv = static_cast<float>(yv);
  return 1;
}

int Move_BOB(BOB_TYP* bob) {
  if (bob == nullptr) return 0;
  bob->x += bob->xv;
  bob->y += bob->yv;
  const float width = static_cast<float>(bob->width), height = static_cast<float>(bob->height);
  const float left = static_cast<float>(min_clip_x), right = static_cast<float>(max_clip_x);
  const float top = static_cast<float>(min_clip_y), bottom = static_cast<float>(max_clip_y);
  if (bob->attr & BOB_ATTR_WRAPAROUND) {
    if (bob->x > right)
      bob->x = left - width;
    else if (bob->x < left - width)
      bob->x = right;
    if (bob->y > bottom)
      bob->y = top - height;
    else if (bob->y < top - height)
      bob->y = bottom;
  } else if (bob->attr & BOB_ATTR_BOUNCE) {
    // The velocity turns; the position is not pulled back inside.
    if (bob->x > right - width || bob->x < left) bob->xv = -bob->xv;
    if (bob->y > bottom - height || bob->y < top) bob->yv = -bob->yv;
  }
  return 1;
}

int Hide_BOB(BOB_TYP* bob) {
  if (bob == nullptr) return 0;
  bob->attr &= ~BOB_ATTR_VISIBLE;
  return 1;
}

int Show_BOB(BOB_TYP* bob) {
  if (bob == nullptr) return 0;
  bob->attr |= BOB_ATTR_VISIBLE;
  return 1;
}

int Draw_BOB(BOB_TYP* bob, SURFACE* dest) {
  if (bob == nullptr) return 0;
  if (!(bob->attr & BOB_ATTR_VISIBLE)) return 1;
  const float half_width = static_cast<float>(bob->width / 2);
  const float half_height = static_cast<float>(bob->height / 2);
  RECT dest_rect{Truncate(bob->x - half_width), Truncate(bob->y - half_height),
                 Truncate(bob->x - 1 + half_width), Truncate(bob->y - 1 + half_height)};
  return Blit_Frame(bob, dest, dest_rect);
}

int Draw_BOBXY(BOB_TYP* bob, SURFACE* dest, int x, int y) {
  if (bob == nullptr) return 0;
  if (!(bob->attr & BOB_ATTR_VISIBLE)) return 1;
  const int half_width = bob->width >> 1, half_height = bob->height >> 1;
  RECT dest_rect{x - half_width, y - half_height, x + half_width - 1, y + half_height - 1};
  return Blit_Frame(bob, dest, dest_rect);
}

int Draw_BOB_Frame_XY(const BOB_TYP* bob, int frame, SURFACE* dest, int x, int y) {
  if (bob == nullptr) return 0;
  if (!(bob->attr & BOB_ATTR_VISIBLE)) return 1;
  if (frame < 0 || frame >= MAX_BOB_FRAMES) return 0;
  const int half_width = bob->width >> 1, half_height = bob->height >> 1;
  RECT dest_rect{x - half_width, y - half_height, x + half_width - 1, y + half_height - 1};
  return Blit_Image(bob, bob->images[frame], dest, dest_rect);
}

int Draw_Scaled_BOB(BOB_TYP* bob, int swidth, int sheight, SURFACE* dest) {
  if (bob == nullptr) return 0;
  if (!(bob->attr & BOB_ATTR_VISIBLE)) return 1;
  RECT dest_rect{Truncate(bob->x), Truncate(bob->y), Truncate(bob->x + static_cast<float>(swidth) - 1),
                 Truncate(bob->y + static_cast<float>(sheight) - 1)};
  return Blit_Frame(bob, dest, dest_rect);
}

int Collision_BOBS(BOB_TYP* bob1, BOB_TYP* bob2) {
  if (bob1 == nullptr || bob2 == nullptr) return 0;
  // Half-extents shrunk by an eighth, measured from the top-left corner.
  const int64_t w1 = (bob1->width >> 1) - (bob1->width >> 3);
  const int64_t h1 = (bob1->height >> 1) - (bob1->height >> 3);
  const int64_t w2 = (bob2->width >> 1) - (bob2->width >> 3);
  const int64_t h2 = (bob2->height >> 1) - (bob2->height >> 3);
  const int64_t cx1 = Truncate(bob1->x + static_cast<float>(w1));
  const int64_t cy1 = Truncate(bob1->y + static_cast<float>(h1));
  const int64_t cx2 = Truncate(bob2->x + static_cast<float>(w2));
  const int64_t cy2 = Truncate(bob2->y + static_cast<float>(h2));
  return llabs(cx2 - cx1) < w1 + w2 && llabs(cy2 - cy1) < h1 + h2 ? 1 : 0;
}

int Scroll_BOB() {
  return 1;
}
