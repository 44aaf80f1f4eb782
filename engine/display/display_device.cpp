// The display device: mode, flip chain, start-up palette, clipper, off-screen
// surfaces, fills and the locks that hand raw pixels to the drawing code.
#include "engine/display/display_device.h"

#include <cstdlib>
#include <cstring>

#include "engine/display/palette.h"

DISPLAY* lpdd = nullptr;
SURFACE* lpddsprimary = nullptr;
SURFACE* lpddsback = nullptr;
PALETTE_OBJ* lpddpal = nullptr;
CLIPPER* lpddclipper = nullptr;
unsigned char* primary_buffer = nullptr;
unsigned char* back_buffer = nullptr;
int primary_lpitch = 0;
int back_lpitch = 0;
int screen_width = 640, screen_height = 480, screen_bpp = 8;
int min_clip_x = 0, max_clip_x = 640 - 1, min_clip_y = 0, max_clip_y = 480 - 1;
SURFACE_DESC ddsd;
uint32_t ddscaps = 0;
HWND_T main_window_handle = nullptr;
HINSTANCE_T main_instance = nullptr;

namespace {

// A flip that the platform refuses is asked again; in one thread nothing can
// unlock a surface meanwhile, so a refusal this persistent means the surfaces
// are gone and the frame is dropped rather than the program hung.
constexpr int kFlipAttempts = 64;

}  // namespace

void DD_Create_Flip_Chain() {
  memset(&ddsd, 0, sizeof(ddsd));
  ddsd.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  ddsd.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  ddsd.back_buffer_count = 1;
  Display_Create_Surface(lpdd, &ddsd, &lpddsprimary);

  ddscaps = DDSCAPS_BACKBUFFER;
  Surface_Get_Attached(lpddsprimary, ddscaps, &lpddsback);
}

int DD_Init(int width, int height, int bpp) {
  if (Display_Create(&lpdd) != DISPLAY_OK) return 0;
  if (Display_Set_Cooperative_Level(
          lpdd, main_window_handle,
          DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX) != DISPLAY_OK)
    return 0;
  if (Display_Set_Mode(lpdd, width, height, bpp) != DISPLAY_OK) return 0;

  screen_width = width;
  screen_height = height;
  screen_bpp = bpp;

  DD_Create_Flip_Chain();

  // Red, green, blue and grey ramps of 64 steps each until the artwork's
  // palette replaces them.
  memset(palette, 0, sizeof(palette));
  for (int index = 0; index < 256; index++) {
    uint8_t level = static_cast<uint8_t>(4 * (index % 64));
    PALETTE_ENTRY& entry = palette[index];
    if (index < 64) {
      entry.peRed = level;
    } else if (index < 128) {
      entry.peGreen = level;
    } else if (index < 192) {
      entry.peBlue = level;
    } else {
      entry.peRed = entry.peGreen = entry.peBlue = level;
    }
    entry.peFlags = PC_NOCOLLAPSE;
  }

  if (Display_Create_Palette(lpdd, DDPCAPS_8BIT | DDPCAPS_INITIALIZE | DDPCAPS_ALLOW256, palette, &lpddpal) !=
      DISPLAY_OK)
    return 0;
  if (Surface_Set_Palette(lpddsprimary, lpddpal) != DISPLAY_OK) return 0;

  DD_Fill_Surface(lpddsprimary, 0);
  DD_Fill_Surface(lpddsback, 0);
  return 1;
}

int DD_Shutdown() {
  if (lpddclipper) Clipper_Release(lpddclipper);
  if (lpddpal) Palette_Release(lpddpal);
  if (lpddsback) Surface_Release(lpddsback);
  if (lpddsprimary) Surface_Release(lpddsprimary);
  if (lpdd) Display_Release(lpdd);
  return 1;
}

void DD_Fill_Clip_Region(REGION_DATA* region, int num_rects, const RECT* clip_list) {
  size_t rect_bytes = sizeof(RECT) * static_cast<size_t>(num_rects);
  if (rect_bytes)
    memcpy(reinterpret_cast<unsigned char*>(region) + sizeof(REGION_HEADER), clip_list, rect_bytes);

  REGION_HEADER& header = region->header;
  header.size = sizeof(REGION_HEADER);
  header.type = RDH_RECTANGLES;
  header.count = static_cast<uint32_t>(num_rects);
  header.rect_bytes = static_cast<uint32_t>(rect_bytes);
  // Grown from an inside-out rectangle: an empty list leaves it inside out.
  header.bound = {64000, 64000, -64000, -64000};
  for (int index = 0; index < num_rects; index++) {
    const RECT& rect = clip_list[index];
    if (rect.left < header.bound.left) header.bound.left = rect.left;
    if (rect.right > header.bound.right) header.bound.right = rect.right;
    if (rect.top < header.bound.top) header.bound.top = rect.top;
    if (rect.bottom > header.bound.bottom) header.bound.bottom = rect.bottom;
  }
}

CLIPPER* DD_Attach_Clipper(SURFACE* lpdds, int num_rects, const RECT* clip_list) {
  if (num_rects < 0 || (num_rects > 0 && !clip_list)) return nullptr;
  CLIPPER* clipper = nullptr;
  if (Display_Create_Clipper(lpdd, 0, &clipper) != DISPLAY_OK) return nullptr;

  // The region is its header followed by the rectangles, in one block.
  REGION_DATA* region = static_cast<REGION_DATA*>(
      malloc(sizeof(REGION_HEADER) + sizeof(RECT) * static_cast<size_t>(num_rects)));
  bool attached = false;
  if (region) {
    DD_Fill_Clip_Region(region, num_rects, clip_list);
    attached = Clipper_Set_Clip_List(clipper, region, 0) == DISPLAY_OK &&
               Surface_Set_Clipper(lpdds, clipper) == DISPLAY_OK;
    free(region);
  }
  // A clipper that is not attached is nobody's: released, not dropped.
  if (!attached) {
    Clipper_Release(clipper);
    return nullptr;
  }
  return clipper;
}

SURFACE* DD_Create_Surface(int width, int height, int mem_flags) {
  SURFACE_DESC desc;
  memset(&desc, 0, sizeof(desc));
  desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.width = width;
  desc.height = height;
  desc.caps = DDSCAPS_OFFSCREENPLAIN | static_cast<uint32_t>(mem_flags);

  SURFACE* surface = nullptr;
  if (Display_Create_Surface(lpdd, &desc, &surface) != DISPLAY_OK) return nullptr;

  // Index 0 is transparent whenever this surface is the source of a keyed blit.
  COLOR_KEY key = {0, 0};
  Surface_Set_Color_Key(surface, DDCKEY_SRCBLT, &key);
  return surface;
}

int DD_Flip() {
  if (primary_buffer || back_buffer) return 0;
  for (int attempt = 0; attempt < kFlipAttempts; attempt++) {
    if (Surface_Flip(lpddsprimary, nullptr, DDFLIP_WAIT) == DISPLAY_OK) return 1;
  }
  return 0;
}

int DD_Wait_For_Vsync() {
  Display_Wait_For_Vertical_Blank(lpdd, DDWAITVB_BLOCKBEGIN);
  return 1;
}

int DD_Fill_Surface(SURFACE* lpdds, int color) {
  BLT_FX fx;
  memset(&fx, 0, sizeof(fx));
  fx.fill_color = static_cast<uint32_t>(color);
  Surface_Blt(lpdds, nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  return 1;
}

unsigned char* DD_Lock_Surface(SURFACE* lpdds, int* lpitch) {
  if (!lpdds) return nullptr;
  // Cleared first, so a lock that fills nothing reads as a null pointer.
  memset(&ddsd, 0, sizeof(ddsd));
  Surface_Lock(lpdds, nullptr, &ddsd, DDLOCK_WAIT);
  if (lpitch) *lpitch = ddsd.pitch;
  return ddsd.surface;
}

int DD_Unlock_Surface(SURFACE* lpdds, unsigned char* surface_buffer) {
  if (!lpdds) return 0;
  Surface_Unlock(lpdds, surface_buffer);
  return 1;
}

unsigned char* DD_Lock_Primary_Surface() {
  if (primary_buffer) return primary_buffer;
  primary_buffer = DD_Lock_Surface(lpddsprimary, &primary_lpitch);
  return primary_buffer;
}

int DD_Unlock_Primary_Surface() {
  if (!primary_buffer) return 0;
  Surface_Unlock(lpddsprimary, primary_buffer);
  primary_buffer = nullptr;
  primary_lpitch = 0;
  return 1;
}

unsigned char* DD_Lock_Back_Surface() {
  if (back_buffer) return back_buffer;
  back_buffer = DD_Lock_Surface(lpddsback, &back_lpitch);
  return back_buffer;
}

int DD_Unlock_Back_Surface() {
  if (!back_buffer) return 0;
  Surface_Unlock(lpddsback, back_buffer);
  back_buffer = nullptr;
  back_lpitch = 0;
  return 1;
}
