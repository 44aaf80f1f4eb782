// The about picture with the bindings in force: where the settings give an
// action other keys or buttons than the picture names, a cap naming them is
// drawn over the picture's own as the screen opens (into the picture in
// memory, never the file), and a toggled fire says so beside its key. With
// the default bindings the picture is left as it is.
#include <cstdio>
#include <cstring>

#include "app/shell.h"
#include "engine/display/palette.h"
#include "engine/sprites/bitmap_images.h"
#include "game/game.h"
#include "platform/window.h"

namespace {

// Where the about picture has its controls (its own pixels): the keyboard's
// caps one row each (turn, thrust, reverse, fire, bomb, warp, next ship,
// pause), the fire row's words, and the gamepad's slots of fire, bomb, warp
// and next ship (a cap and its words), two to a row.
constexpr int kKeyLeft = 40, kKeyTop = 110, kKeyStep = 26, kKeyWidth = 112, kKeyHeight = 21;
constexpr int kWordsLeft = 160, kWordsWidth = 208;
constexpr int kPadLeft[2] = {380, 498}, kPadTop = 133, kPadStep = 23, kPadWidth = 114, kPadHeight = 19;
constexpr int kFireRow = 3;

int Nearest(int r, int g, int b) {
  int best = 0, best_distance = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const int dr = palette[i].peRed - r, dg = palette[i].peGreen - g, db = palette[i].peBlue - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) best_distance = distance, best = i;
  }
  return best;
}

void Fill(BITMAP_IMAGE_TYP* picture, int x, int y, int w, int h, int colour) {
  for (int row = y < 0 ? 0 : y; row < y + h && row < picture->height; ++row)
    for (int column = x < 0 ? 0 : x; column < x + w && column < picture->width; ++column)
      picture->buffer[row * picture->width + column] = static_cast<unsigned char>(colour);
}

// `text` in capitals, cut to the characters that fit in `w`, centred there.
void Write(BITMAP_IMAGE_TYP* picture, int x, int y, int w, const char* text, int colour, int centred) {
  char shown[64];
  int n = 0;
  for (; text[n] && n < static_cast<int>(sizeof shown) - 1 && (n + 1) * FONT_CELL_WIDTH <= w; ++n)
    shown[n] = text[n] >= 'a' && text[n] <= 'z' ? static_cast<char>(text[n] - 'a' + 'A') : text[n];
  shown[n] = 0;
  if (centred) x += (w - n * FONT_CELL_WIDTH) / 2;
  for (int i = 0; i < n; ++i) {
    const uint8_t* glyph = Font_Glyph(static_cast<unsigned char>(shown[i]));
    for (int row = 0; row < FONT_CELL_HEIGHT; ++row)
      for (int bit = 0; bit < FONT_CELL_WIDTH; ++bit)
        if (glyph[row] & (0x80 >> bit)) Fill(picture, x + i * FONT_CELL_WIDTH + bit, y + row, 1, 1, colour);
  }
}

struct Colours {
  int edge, face, text;
};

// A list of names ("Z, LeftCtrl") with `after` behind it, as many whole names
// as fit `chars` characters, "+" behind them when some did not.
void Fit_Names(const char* names, const char* after, int chars, char* out, size_t capacity) {
  char list[96];
  std::snprintf(list, sizeof list, "%s", names);
  out[0] = 0;
  const int after_length = static_cast<int>(std::strlen(after));
  int used = 0, shown = 0;
  for (char* name = std::strtok(list, ", "); name; name = std::strtok(nullptr, ", ")) {
    const int length = static_cast<int>(std::strlen(name)) + (shown ? 1 : 0);
    if (used + length + after_length + 1 > chars) {
      std::snprintf(out + std::strlen(out), capacity - std::strlen(out), "+");
      break;
    }
    std::snprintf(out + std::strlen(out), capacity - std::strlen(out), "%s%s", shown ? " " : "", name);
    used += length;
    ++shown;
  }
  std::snprintf(out + std::strlen(out), capacity - std::strlen(out), "%s", after);
}

void Cap(BITMAP_IMAGE_TYP* picture, const Colours& c, int x, int y, int w, int h, const char* names,
         const char* after) {
  char text[96];
  Fit_Names(names, after, (w - 6) / FONT_CELL_WIDTH, text, sizeof text);
  Fill(picture, x, y, w, h, c.edge);
  Fill(picture, x + 1, y + 1, w - 2, h - 2, c.face);
  Write(picture, x + 3, y + (h - FONT_CELL_HEIGHT) / 2, w - 6, text, c.text, 1);
}

}  // namespace

void Draw_Bindings_Into_About(BITMAP_IMAGE_TYP* about) {
  if (!about || !about->buffer || about->width < 640 || about->height < 480) return;
  const Colours c = {Nearest(120, 150, 210), Nearest(20, 28, 56), Nearest(236, 240, 250)};
  char text[96];
  // Turning is one row for both actions (each text lasts until the next call).
  if (Action_Keys_Text(0) || Action_Keys_Text(1)) {
    const char* left = Action_Keys_Text(0);
    std::snprintf(text, sizeof text, "%s, ", left ? left : "Left");
    const char* right = Action_Keys_Text(1);
    std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "%s", right ? right : "Right");
    Cap(about, c, kKeyLeft, kKeyTop, kKeyWidth, kKeyHeight, text, "");
  }
  for (int action = 2; action <= 8; ++action) {
    const char* keys = Action_Keys_Text(action);
    // The Pause key pauses whatever the settings bind.
    if (keys)
      Cap(about, c, kKeyLeft, kKeyTop + (action - 1) * kKeyStep, kKeyWidth, kKeyHeight, keys,
          action == 8 ? " PAUSE" : "");
  }
  if (Fire_Toggled()) {
    const int y = kKeyTop + kFireRow * kKeyStep;
    Fill(about, kWordsLeft, y, kWordsWidth, kKeyHeight, c.face);
    Write(about, kWordsLeft + 4, y + (kKeyHeight - FONT_CELL_HEIGHT) / 2, kWordsWidth - 4,
          "FIRE: PRESS ON, PRESS OFF", c.text, 0);
  }
  static const char* const kPadWords[4] = {": FIRE", ": BOMB", ": WARP", ": NEXT"};
  for (int pad = 0; pad < 4; ++pad) {
    const char* buttons = Pad_Action_Text(pad);
    if (buttons)
      Cap(about, c, kPadLeft[pad % 2], kPadTop + (pad / 2) * kPadStep, kPadWidth, kPadHeight, buttons,
          kPadWords[pad]);
  }
}
