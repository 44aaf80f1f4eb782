// The SDL host's picture. Where no graphics hardware draws (the X11
// framebuffer), each presented 8-bit frame goes through the palette straight
// into the window's own surface, scaled and centred where Layout_Picture
// puts it, and only that rectangle is sent to the screen: no texture, no
// second copy. Elsewhere it goes into a streaming texture, which a renderer
// draws there (whole factors sharp, a shrunk mode filtered) and shows,
// waiting for the display's refresh on graphics hardware. After start-up and
// a mode change a present allocates nothing, and black is filled only into
// the border the picture leaves, once per layout where the surface keeps it.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host.h"
#include "platform/present_convert.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_layout.h"

namespace {

struct Video {
  SDL_Window* window;
  SDL_Renderer* renderer;  // null on the window-surface path
  int window_surface;      // the picture goes straight into the window's surface
  int vsync;               // the renderer's present waits for the display's refresh
  uint64_t synced_at;      // when the last such present ended (0: taken)
  uint64_t presents;       // pictures shown so far
  SDL_Texture* texture;
  Uint32 texture_format;
  int texture_width, texture_height;
  int mode_width, mode_height;
  // The window's surface the layout was made for, and a surface of the
  // picture's own size for a mode shrunk to fit it (filtered down from there).
  SDL_Surface* surface;
  void* surface_pixels;
  SDL_Surface* shrunk;
  int picture_width, picture_height;  // what `layout` was made for
  int drawable_width, drawable_height;
  PICTURE_LAYOUT layout;
  SDL_Rect border[4];  // the black around the picture
  int border_count;
  int keeps_picture;  // the renderer draws on the window's own surface, which keeps what it holds
  int border_stale;   // that surface's border is yet to be filled
  uint32_t table[256];
  // The 8-bit picture the window's surface shows one to one (its last
  // table in `shown_table`), so that the next present converts only what
  // changed; `shown_valid` 0 when the surface may show anything else.
  std::vector<uint8_t> shown;
  uint32_t shown_table[256];
  int shown_valid;
};
Video v;

// SDL's software renderer draws the texture onto the window's own surface
// (kept between frames); in the window's format that needs no conversion
// and no scratch surface inside SDL (the converted pixels are 0xFF RGB,
// right for both 32-bit formats). Other renderers take ARGB as it is.
void Choose_Texture_Format() {
  SDL_RendererInfo info;
  const int known = SDL_GetRendererInfo(v.renderer, &info) == 0;
  v.keeps_picture = known && (info.flags & SDL_RENDERER_SOFTWARE);
  v.vsync = known && (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
  v.texture_format = SDL_PIXELFORMAT_ARGB8888;
  const Uint32 window_format = SDL_GetWindowPixelFormat(v.window);
  if (v.keeps_picture && window_format == SDL_PIXELFORMAT_RGB888)
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
      if (info.texture_formats[i] == window_format) v.texture_format = window_format;
}

// Lays the picture (picture_width x picture_height) out again in a drawable
// of width x height when either size changed since the last time.
void Lay_Out(int width, int height, int picture_width, int picture_height) {
  if (width == v.drawable_width && height == v.drawable_height && picture_width == v.picture_width &&
      picture_height == v.picture_height && v.layout.width > 0)
    return;
  v.drawable_width = width;
  v.drawable_height = height;
  v.picture_width = picture_width;
  v.picture_height = picture_height;
  v.layout = Layout_Picture(width, height, picture_width, picture_height);
  v.shown_valid = 0;
  const PICTURE_LAYOUT& l = v.layout;
  const SDL_Rect bands[4] = {{0, 0, width, l.y},
                             {0, l.y + l.height, width, height - l.y - l.height},
                             {0, l.y, l.x, l.height},
                             {l.x + l.width, l.y, width - l.x - l.width, l.height}};
  v.border_count = 0;
  for (const SDL_Rect& band : bands)
    if (band.w > 0 && band.h > 0) v.border[v.border_count++] = band;
  v.border_stale = 1;
  // Whole factors stay sharp; a mode larger than the window is filtered
  // when shrunk, or one-pixel lines (stars, the radar frame) drop out.
  if (v.texture)
    SDL_SetTextureScaleMode(v.texture, v.layout.factor ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

// The renderer's output as it is now.
void Update_Layout() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(v.renderer, &width, &height);
  Lay_Out(width, height, v.texture_width, v.texture_height);
}

// The window's surface as it is now (SDL makes it anew after a change of the
// window's size); null when there is none. A new one holds nothing certain:
// its border is filled again and the picture is asked for once more.
SDL_Surface* Window_Surface(int* renewed) {
  SDL_Surface* surface = SDL_GetWindowSurface(v.window);
  *renewed = surface != v.surface ||
             (surface && (surface->pixels != v.surface_pixels || surface->w != v.drawable_width ||
                          surface->h != v.drawable_height));
  v.surface = surface;
  v.surface_pixels = surface ? surface->pixels : nullptr;
  if (*renewed) {
    v.layout = PICTURE_LAYOUT{};
    v.drawable_width = v.drawable_height = 0;
    v.shown_valid = 0;
  }
  return surface;
}

// The picture converted into the window's surface where the layout puts it.
void Convert_Into_Surface(SDL_Surface* surface, const uint8_t* pixels, int width, int height, int pitch) {
  const PICTURE_LAYOUT& l = v.layout;
  if (l.width <= 0 || l.height <= 0) return;
  uint8_t* at = static_cast<uint8_t*>(surface->pixels) + static_cast<long>(l.y) * surface->pitch + l.x * 4;
  if (l.factor == 1) {
    // One to one: only what differs from the picture the surface shows.
    const size_t bytes = static_cast<size_t>(width) * height;
    if (v.shown_valid && std::memcmp(v.table, v.shown_table, sizeof v.table) == 0) {
      Present_Convert_Changed(pixels, width, height, pitch, v.shown.data(), width, v.table,
                              reinterpret_cast<uint32_t*>(at), surface->pitch);
      return;
    }
    Present_Convert(pixels, width, height, pitch, v.table, reinterpret_cast<uint32_t*>(at), surface->pitch);
    v.shown_valid = v.shown.size() >= bytes;
    if (v.shown_valid) {
      for (int y = 0; y < height; ++y)
        std::memcpy(v.shown.data() + static_cast<size_t>(y) * width, pixels + static_cast<size_t>(y) * pitch,
                    width);
      std::memcpy(v.shown_table, v.table, sizeof v.table);
    }
    return;
  }
  v.shown_valid = 0;
  if (l.factor >= 1) {
    Present_Convert_Scaled(pixels, width, height, pitch, v.table, l.factor, reinterpret_cast<uint32_t*>(at),
                           surface->pitch);
    return;
  }
  // Shrunk to fit: the picture at its own size, then filtered down as the
  // renderers do it.
  if (v.shrunk && (v.shrunk->w != width || v.shrunk->h != height ||
                   v.shrunk->format->format != surface->format->format)) {
    SDL_FreeSurface(v.shrunk);
    v.shrunk = nullptr;
  }
  if (!v.shrunk) v.shrunk = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, surface->format->format);
  if (!v.shrunk) return;
  Present_Convert(pixels, width, height, pitch, v.table, static_cast<uint32_t*>(v.shrunk->pixels),
                  v.shrunk->pitch);
  SDL_Rect dest{l.x, l.y, l.width, l.height};
  SDL_SoftStretchLinear(v.shrunk, nullptr, surface, &dest);
}

// Black into the border of the window's surface when it is yet to be
// filled; the rectangles to send to the screen (the picture's, and the
// border's when filled) go into `rects`. Returns their count.
int Fill_Surface_Border(SDL_Surface* surface, SDL_Rect rects[5]) {
  int count = 0;
  if (v.border_stale) {
    SDL_FillRects(surface, v.border, v.border_count, SDL_MapRGB(surface->format, 0, 0, 0));
    for (int i = 0; i < v.border_count; ++i) rects[count++] = v.border[i];
    v.border_stale = 0;
  }
  if (v.layout.width > 0 && v.layout.height > 0)
    rects[count++] = SDL_Rect{v.layout.x, v.layout.y, v.layout.width, v.layout.height};
  return count;
}

// Shows the window's surface again (after an exposure, a resize). A surface
// made anew is all black until the platform presents the picture again,
// which it is asked to at once.
void Redraw_Surface() {
  int renewed = 0;
  SDL_Surface* surface = Window_Surface(&renewed);
  if (!surface) return;
  if (!renewed) {
    SDL_UpdateWindowSurface(v.window);
    return;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(v.window);
  if (v.picture_width > 0) Platform_On_Picture_Lost();
}

// Draws the last converted picture again (after a present, an exposure, a
// resize). Black around it: a renderer's back buffer holds nothing certain
// after a present, so it is cleared at every frame that leaves a border;
// the software renderer's surface keeps its border, filled once per layout.
void Redraw() {
  if (v.window_surface) {
    Redraw_Surface();
    return;
  }
  if (!v.renderer) return;
  SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
  if (!v.texture) {
    SDL_RenderClear(v.renderer);
  } else {
    Update_Layout();
    if (v.keeps_picture && v.border_stale) SDL_RenderFillRects(v.renderer, v.border, v.border_count);
    if (!v.keeps_picture && v.border_count) SDL_RenderClear(v.renderer);
    v.border_stale = 0;
    const SDL_Rect dest{v.layout.x, v.layout.y, v.layout.width, v.layout.height};
    SDL_RenderCopy(v.renderer, v.texture, nullptr, &dest);
  }
  SDL_RenderPresent(v.renderer);
  if (v.vsync) v.synced_at = SDL_GetPerformanceCounter();
}

// A texture of the picture's size; 0 when none can be made.
int Size_Texture(int width, int height) {
  if (v.texture && v.texture_width == width && v.texture_height == height) return 1;
  if (v.texture) SDL_DestroyTexture(v.texture);
  v.texture = SDL_CreateTexture(v.renderer, v.texture_format, SDL_TEXTUREACCESS_STREAMING, width, height);
  v.texture_width = v.texture ? width : 0;
  v.texture_height = v.texture ? height : 0;
  v.layout = PICTURE_LAYOUT{};  // laid out again at the next draw
  return v.texture != nullptr;
}

void Present_Into_Surface(const uint8_t* pixels, int width, int height, int pitch,
                          const PALETTE_ENTRY* palette) {
  int renewed = 0;
  SDL_Surface* surface = Window_Surface(&renewed);
  if (!surface) return;
  Lay_Out(surface->w, surface->h, width, height);
  Present_Build_Table(palette, v.table);
  Convert_Into_Surface(surface, pixels, width, height, pitch);
  SDL_Rect rects[5];
  const int count = Fill_Surface_Border(surface, rects);
  if (count > 0) SDL_UpdateWindowSurfaceRects(v.window, rects, count);
}

// Room for the picture the window's surface shows, taken at a mode change so
// that a present allocates nothing.
void Reserve_Shown(int width, int height) {
  const size_t bytes = static_cast<size_t>(width) * height;
  if (v.window_surface && v.shown.size() < bytes) v.shown.resize(bytes);
}

}  // namespace

int Sdl_Video_Open(const char* title) {
  Host_Display_Mode(&v.mode_width, &v.mode_height, nullptr);
  v.window = Sdl_Window_Open(title, v.mode_width, v.mode_height);
  if (!v.window) return 0;
  v.renderer = Sdl_Create_Renderer(v.window, &v.window_surface);
  if (!v.renderer && !v.window_surface) {
    std::fprintf(stderr, "Vortrel: cannot draw in the window: %s\n", SDL_GetError());
    Sdl_Window_Close();
    v.window = nullptr;
    return 0;
  }
  Sdl_X11_Catch_Display_Loss(v.window);
  Sdl_Window_Show();
  if (v.renderer) Choose_Texture_Format();
  Reserve_Shown(v.mode_width, v.mode_height);
  Redraw();
  return 1;
}

void Host_Set_Mode(int width, int height) {
  v.mode_width = width;
  v.mode_height = height;
  Reserve_Shown(width, height);
  Sdl_Window_Mode_Changed(width, height);
}

void Host_Present(const uint8_t* pixels, int width, int height, int pitch, const PALETTE_ENTRY* palette) {
  ++v.presents;
  if (v.window_surface && width > 0 && height > 0) {
    Present_Into_Surface(pixels, width, height, pitch, palette);
    return;
  }
  if (!v.renderer || width <= 0 || height <= 0 || !Size_Texture(width, height)) return;
  void* dest = nullptr;
  int dest_pitch = 0;
  if (SDL_LockTexture(v.texture, nullptr, &dest, &dest_pitch) != 0) return;
  Present_Build_Table(palette, v.table);
  Present_Convert(pixels, width, height, pitch, v.table, static_cast<uint32_t*>(dest), dest_pitch);
  SDL_UnlockTexture(v.texture);
  Redraw();
}

void Sdl_Video_Handle_Window_Event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_RESIZED:  // the player (or the window manager) sized the window
      Sdl_Window_Resized(event.data1, event.data2);
      Redraw();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      Redraw();
      break;
    default:
      break;
  }
}

void Sdl_Video_Toggle_Full_Screen() {
  Sdl_Window_Toggle_Full_Screen();
  Redraw();
}

uint64_t Sdl_Video_Take_Synced_Present() {
  const uint64_t at = v.synced_at;
  v.synced_at = 0;
  return at;
}

uint64_t Sdl_Video_Presents() {
  return v.presents;
}
