// The SDL host's picture: each presented 8-bit frame goes through the palette
// straight into a streaming texture, which is drawn where Layout_Picture puts
// it (whole factors sharp, a shrunk mode filtered) and shown. No vsync: the
// game's frame clock sets the pace. After start-up and a mode change, a
// present allocates nothing and fills black only the border the picture leaves.
#include <cstdio>

#include "platform/host.h"
#include "platform/present_convert.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl/sdl_layout.h"

namespace {

struct Video {
  SDL_Window* window;
  SDL_Renderer* renderer;
  SDL_Texture* texture;
  Uint32 texture_format;
  int texture_width, texture_height;
  int mode_width, mode_height;
  int drawable_width, drawable_height;  // what `layout` was made for
  PICTURE_LAYOUT layout;
  SDL_Rect border[4];  // the black around the picture
  int border_count;
  int keeps_picture;  // the renderer draws on the window's own surface, which keeps what it holds
  int border_stale;   // that surface's border is yet to be filled
  uint32_t table[256];
};
Video v;

// SDL's software renderer draws the texture onto the window's own surface
// (kept between frames); in the window's format that needs no conversion
// and no scratch surface inside SDL (the converted pixels are 0xFF RGB,
// right for both 32-bit formats). Other renderers take ARGB as it is.
void Choose_Texture_Format() {
  SDL_RendererInfo info;
  v.keeps_picture = SDL_GetRendererInfo(v.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  v.texture_format = SDL_PIXELFORMAT_ARGB8888;
  const Uint32 window_format = SDL_GetWindowPixelFormat(v.window);
  if (v.keeps_picture && window_format == SDL_PIXELFORMAT_RGB888)
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
      if (info.texture_formats[i] == window_format) v.texture_format = window_format;
}

// Lays the picture out again when the window's real size in pixels or the
// picture's size has changed since the last time.
void Update_Layout() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(v.renderer, &width, &height);
  if (width == v.drawable_width && height == v.drawable_height && v.layout.width > 0) return;
  v.drawable_width = width;
  v.drawable_height = height;
  v.layout = Layout_Picture(width, height, v.texture_width, v.texture_height);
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
  SDL_SetTextureScaleMode(v.texture, v.layout.factor ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

// Draws the last converted picture again (after a present, an exposure, a
// resize). Black around it: a renderer's back buffer holds nothing certain
// after a present, so it is cleared at every frame that leaves a border;
// the software renderer's surface keeps its border, filled once per layout.
void Redraw() {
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

}  // namespace

int Sdl_Video_Open(const char* title) {
  Host_Desktop_Size(&v.mode_width, &v.mode_height);
  v.window = Sdl_Window_Open(title, v.mode_width, v.mode_height);
  if (!v.window) return 0;
  v.renderer = Sdl_Create_Renderer(v.window);
  if (!v.renderer) {
    std::fprintf(stderr, "Vortrel: cannot draw in the window: %s\n", SDL_GetError());
    Sdl_Window_Close();
    v.window = nullptr;
    return 0;
  }
  Sdl_X11_Catch_Display_Loss(v.window);
  Sdl_Window_Show();
  Choose_Texture_Format();
  Redraw();
  return 1;
}

void Host_Set_Mode(int width, int height) {
  v.mode_width = width;
  v.mode_height = height;
  Sdl_Window_Mode_Changed(width, height);
}

void Host_Present(const uint8_t* pixels, int width, int height, int pitch, const PALETTE_ENTRY* palette) {
  if (!v.renderer || width <= 0 || height <= 0 || !Size_Texture(width, height)) return;
  void* dest = nullptr;
  int dest_pitch = 0;
  if (SDL_LockTexture(v.texture, nullptr, &dest, &dest_pitch) != 0) return;
  Present_Build_Table(palette, v.table);
  Present_Convert(pixels, width, height, pitch, v.table, static_cast<uint32_t*>(dest), dest_pitch);
  SDL_UnlockTexture(v.texture);
  Redraw();
}

void Host_Present_Unchanged() {}  // the window keeps its picture; exposure redraws it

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
