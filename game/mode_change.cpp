// Switching the display mode from the title screen, and the fatal error that
// writes its message straight onto the screen and ends the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/display/display_device.h"
#include "engine/display/palette.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/display.h"
#include "platform/window.h"

namespace {

void Centre_Image(BITMAP_IMAGE_TYP* image) {
  image->x = halfwidth - image->width / 2;
  image->y = halfheight - image->height / 2;
}

int Colour_Distance_Squared(const PALETTE_ENTRY& a, int red, int green, int blue) {
  const int dr = a.peRed - red, dg = a.peGreen - green, db = a.peBlue - blue;
  return dr * dr + dg * dg + db * db;
}

// The entry that text of this colour is drawn with: the first nearest one.
const PALETTE_ENTRY& Nearest_Entry(int red, int green, int blue) {
  int best = 0;
  for (int i = 1; i < 256; i++)
    if (Colour_Distance_Squared(palette[i], red, green, blue) <
        Colour_Distance_Squared(palette[best], red, green, blue))
      best = i;
  return palette[best];
}

// Green text on black is drawn in the palette's nearest colours, which the
// artwork decides: with a dark or odd palette the message would vanish. Then
// the last entry becomes green and the first black, for the few seconds left.
// Before the display starts the screen shows its own ramps, which hold both.
void Make_Error_Colours_Visible() {
  if (!lpddpal) return;
  const PALETTE_ENTRY& text = Nearest_Entry(0, 255, 0);
  const PALETTE_ENTRY& back = Nearest_Entry(0, 0, 0);
  if (Colour_Distance_Squared(text, back.peRed, back.peGreen, back.peBlue) >= 128 * 128) return;
  const PALETTE_ENTRY green = {0, 255, 0, PC_NOCOLLAPSE}, black = {0, 0, 0, PC_NOCOLLAPSE};
  Set_Palette_Entry(255, &green);
  Set_Palette_Entry(0, &black);
}

}  // namespace

void Change_Resolution(int X, int Y, HDC_T hdc) {
  if (Display_Set_Mode(lpdd, X, Y, 8) != DISPLAY_OK) error("Cannot Support requested resolution!");

  width = Win_Get_System_Metrics(SM_CXSCREEN);
  height = Win_Get_System_Metrics(SM_CYSCREEN);
  halfwidth = width / 2;
  halfheight = height / 2;

  // The flip chain has the old mode's size: build it again.
  if (lpddclipper) Clipper_Release(lpddclipper);
  if (lpddsback) Surface_Release(lpddsback);
  if (lpddsprimary) Surface_Release(lpddsprimary);
  lpddclipper = nullptr;
  lpddsback = nullptr;
  lpddsprimary = nullptr;

  DD_Create_Flip_Chain();
  // Our palette object belongs to the visible surface it is attached to, so
  // the new one takes it over; otherwise the screen would fall back to the
  // start-up ramps instead of the artwork's colours.
  Surface_Set_Palette(lpddsprimary, lpddpal);

  DD_Fill_Surface(lpddsprimary, 0);
  DD_Fill_Surface(lpddsback, 0);

  Centre_Image(&title);
  Centre_Image(&dead);

  RECT screen_rect = {0, 0, width, height};
  lpddclipper = DD_Attach_Clipper(lpddsback, 1, &screen_rect);

  Title();
  DD_Flip();
}

void error(const char* str) {
  if (!str) str = "";
  // A player who started the game from a terminal sees why it ended.
  std::fprintf(stderr, "%s\n", str);
  std::fflush(stderr);

  Make_Error_Colours_Visible();
  HDC_T dc = Gdi_Get_Screen_DC();
  Gdi_Set_Text_Color(dc, 0x00FF00);
  Gdi_Set_Bk_Color(dc, 0);
  Gdi_Set_Bk_Mode(dc, OPAQUE);
  Gdi_Text_Out(dc, 0, 0, str, static_cast<int>(std::strlen(str)));
  Win_Sleep_Seconds(5);
  Gdi_Release_Screen_DC(dc);
  std::exit(1);
}
