// The unscaled colour-keyed blit, which carries every sprite of a frame,
// against a plain loop over each pixel: sprite shapes of every width that
// the row copy treats apart (under 8, under 16, whole and partial sixteens),
// keys, places partly or wholly off the surface, and clippers of several
// rectangles. Every pixel of the destination must come out the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/platform_internal.h"
#include "tests/platform/platform_fixture.h"

using namespace platform_test;

namespace {

enum SHAPE { SHAPE_NOISE, SHAPE_SOLID, SHAPE_EMPTY, SHAPE_DISC, SHAPE_STRIPES, SHAPE_KEY_EDGES };

// Source pixel (x, y) of a w x h sprite of the given shape; key low..high
// marks the transparent range.
uint8_t Shape_Pixel(SHAPE shape, int x, int y, int w, int h, uint32_t low, uint32_t high, std::mt19937& rng) {
  switch (shape) {
    case SHAPE_NOISE:
      return static_cast<uint8_t>(rng() % 4 == 0 ? low : 1 + rng() % 255);
    case SHAPE_SOLID:
      return static_cast<uint8_t>(high >= 255 ? 254 : high + 1);
    case SHAPE_EMPTY:
      return static_cast<uint8_t>(low);
    case SHAPE_DISC: {
      const int dx = 2 * x - w + 1, dy = 2 * y - h + 1;
      return dx * dx + dy * dy <= w * h ? static_cast<uint8_t>(100 + (x + y) % 50)
                                        : static_cast<uint8_t>(low);
    }
    case SHAPE_STRIPES:
      return (x / 3 + y) % 2 ? static_cast<uint8_t>(200) : static_cast<uint8_t>(low);
    case SHAPE_KEY_EDGES:  // indices just inside and just outside the key
    {
      const int choice = static_cast<int>(rng() % 4);
      const int value = choice == 0   ? static_cast<int>(low) - 1
                        : choice == 1 ? static_cast<int>(low)
                        : choice == 2 ? static_cast<int>(high)
                                      : static_cast<int>(high) + 1;
      return static_cast<uint8_t>(std::clamp(value, 0, 255));
    }
  }
  return 0;
}

struct Key {
  uint32_t low, high;
};

struct Placement {
  const char* name;
  int x, y;  // destination top-left; the destination is 80 x 40
};

// The destination's clipper: none, or a list of rectangles.
struct Clip {
  const char* name;
  std::vector<RECT> rects;
  bool none;
};

class KeyedBlit : public DisplayTest {
 protected:
  // What the blit must leave: the destination before it, with the source's
  // pixels outside the key copied wherever the destination rectangle, the
  // surface and one of the clipper's rectangles all hold.
  static std::vector<uint8_t> Expected(const std::vector<uint8_t>& before, int dw, int dh,
                                       const std::vector<uint8_t>& sprite, int sw, const RECT& s,
                                       const RECT& d, const Clip& clip, Key key, bool keyed) {
    std::vector<uint8_t> out = before;
    for (int y = d.top; y < d.bottom; ++y)
      for (int x = d.left; x < d.right; ++x) {
        if (x < 0 || y < 0 || x >= dw || y >= dh) continue;
        bool inside = clip.none;
        for (const RECT& c : clip.rects)
          inside = inside || (x >= c.left && x < c.right && y >= c.top && y < c.bottom);
        if (!inside) continue;
        const uint8_t p = sprite[(s.top + y - d.top) * sw + s.left + x - d.left];
        if (keyed && p >= key.low && p <= key.high) continue;
        out[y * dw + x] = p;
      }
    return out;
  }
};

TEST_F(KeyedBlit, EqualsAPlainLoopOverEveryPixel) {
  const int widths[] = {1, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 64, 70};
  const SHAPE shapes[] = {SHAPE_NOISE, SHAPE_SOLID, SHAPE_EMPTY, SHAPE_DISC, SHAPE_STRIPES, SHAPE_KEY_EDGES};
  const Key keys[] = {{0, 0}, {5, 9}, {0, 254}, {255, 255}, {300, 400}};
  const Placement places[] = {
      {"inside", 5, 3},        {"past the left", -6, 10},  {"past the right", 70, 2},
      {"past the top", 4, -5}, {"past the bottom", 9, 33}, {"corner", -3, -3},
      {"wholly off", 200, 10},
  };
  const Clip clips[] = {
      {"no clipper", {}, true},
      {"the whole surface", {{0, 0, 80, 40}}, false},
      {"two bands and a hole", {{0, 0, 80, 12}, {0, 20, 37, 40}, {41, 20, 80, 40}}, false},
      {"one odd column", {{13, 0, 14, 40}}, false},
  };
  std::mt19937 rng(7);
  SURFACE* dest = Make_Surface(display, 80, 40);
  int checked = 0;
  for (int w : widths)
    for (SHAPE shape : shapes)
      for (const Key& key : keys) {
        const int h = 1 + static_cast<int>(rng() % 9);
        std::vector<uint8_t> sprite(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            sprite[y * w + x] = Shape_Pixel(shape, x, y, w, h, key.low, key.high, rng);
        SURFACE* src = Make_Surface(display, w, h);
        int pitch = 0;
        uint8_t* p = Lock(src, &pitch);
        ASSERT_NE(p, nullptr);
        for (int y = 0; y < h; ++y) std::copy_n(&sprite[y * w], w, p + y * pitch);
        Surface_Unlock(src, p);
        COLOR_KEY color_key{key.low, key.high};
        ASSERT_EQ(Surface_Set_Color_Key(src, DDCKEY_SRCBLT, &color_key), DISPLAY_OK);
        for (const Placement& at : places)
          for (const Clip& clip : clips)
            for (bool keyed : {true, false}) {
              SCOPED_TRACE(std::string("width ") + std::to_string(w) + " shape " + std::to_string(shape) +
                           " key " + std::to_string(key.low) + ".." + std::to_string(key.high) + ", " +
                           at.name + ", " + clip.name + (keyed ? ", keyed" : ", plain"));
              CLIPPER* clipper = nullptr;
              if (!clip.none) {
                ASSERT_EQ(Display_Create_Clipper(display, 0, &clipper), DISPLAY_OK);
                std::vector<uint8_t> region(sizeof(REGION_HEADER) + clip.rects.size() * sizeof(RECT));
                REGION_HEADER header{
                    sizeof(REGION_HEADER), RDH_RECTANGLES, static_cast<uint32_t>(clip.rects.size()),
                    static_cast<uint32_t>(clip.rects.size() * sizeof(RECT)), RECT{0, 0, 80, 40}};
                std::copy_n(reinterpret_cast<const uint8_t*>(&header), sizeof header, region.data());
                std::copy_n(reinterpret_cast<const uint8_t*>(clip.rects.data()),
                            clip.rects.size() * sizeof(RECT), region.data() + sizeof header);
                ASSERT_EQ(
                    Clipper_Set_Clip_List(clipper, reinterpret_cast<const REGION_DATA*>(region.data()), 0),
                    DISPLAY_OK);
              }
              ASSERT_EQ(Surface_Set_Clipper(dest, clipper), DISPLAY_OK);
              if (clipper) Clipper_Release(clipper);
              // A busy destination, so that kept pixels are told from copied ones.
              p = Lock(dest, &pitch);
              ASSERT_NE(p, nullptr);
              std::vector<uint8_t> before(80 * 40);
              for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 80; ++x)
                  p[y * pitch + x] = before[y * 80 + x] = static_cast<uint8_t>(rng());
              Surface_Unlock(dest, p);
              // The sprite's own rectangle less its last column and row when
              // it has them, as the sprites of the game are drawn.
              const RECT s{0, 0, w > 1 ? w - 1 : 1, h > 1 ? h - 1 : 1};
              const RECT d{at.x, at.y, at.x + s.right, at.y + s.bottom};
              ASSERT_EQ(Surface_Blt(dest, &d, src, &s, (keyed ? DDBLT_KEYSRC : 0u) | DDBLT_WAIT, nullptr),
                        DISPLAY_OK);
              const std::vector<uint8_t> want = Expected(before, 80, 40, sprite, w, s, d, clip, key, keyed);
              ASSERT_EQ(Pixels(dest), want);
              ++checked;
            }
        Surface_Release(src);
      }
  Surface_Set_Clipper(dest, nullptr);
  Surface_Release(dest);
  EXPECT_EQ(checked, 14 * 6 * 5 * 7 * 4 * 2);
}

// A keyed blit copies only the part of the source that holds opaque pixels,
// found again after every write to the source and every change of its key:
// each change below must show in the next blit.
TEST_F(KeyedBlit, ASourceChangedAfterABlitIsDrawnAsItIsNow) {
  SURFACE* sprite = Make_Surface(display, 12, 10);
  SURFACE* dest = Make_Surface(display, 20, 20);
  SURFACE* other = Make_Surface(display, 12, 10);
  COLOR_KEY key{0, 0};
  ASSERT_EQ(Surface_Set_Color_Key(sprite, DDCKEY_SRCBLT, &key), DISPLAY_OK);
  auto put = [](SURFACE* s, int x, int y, uint8_t colour) {
    int pitch = 0;
    uint8_t* p = Lock(s, &pitch);
    ASSERT_NE(p, nullptr);
    p[y * pitch + x] = colour;
    Surface_Unlock(s, p);
  };
  // Draws the sprite at (4, 4) onto a cleared destination; the pixels it leaves.
  auto draw = [&]() {
    EXPECT_EQ(Fill(dest, nullptr, 0), DISPLAY_OK);
    RECT d{4, 4, 16, 14};
    EXPECT_EQ(Surface_Blt(dest, &d, sprite, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DISPLAY_OK);
    return Pixels(dest);
  };
  auto at = [](const std::vector<uint8_t>& px, int x, int y) { return px[y * 20 + x]; };

  EXPECT_EQ(draw(), std::vector<uint8_t>(400, 0)) << "an empty sprite draws nothing";
  put(sprite, 2, 2, 7);
  std::vector<uint8_t> px = draw();
  EXPECT_EQ(at(px, 6, 6), 7);
  put(sprite, 11, 8, 9);  // past what was opaque before
  px = draw();
  EXPECT_EQ(at(px, 6, 6), 7);
  EXPECT_EQ(at(px, 15, 12), 9);
  RECT corner{0, 0, 1, 1};
  ASSERT_EQ(Fill(sprite, &corner, 5), DISPLAY_OK);  // a fill into the sprite
  EXPECT_EQ(at(draw(), 4, 4), 5);
  put(other, 11, 0, 3);  // a blit into the sprite
  RECT column{11, 0, 12, 1};
  ASSERT_EQ(Surface_Blt(sprite, &column, other, &column, DDBLT_WAIT, nullptr), DISPLAY_OK);
  EXPECT_EQ(at(draw(), 15, 4), 3);
  HDC_T dc = nullptr;  // text through a device context of the sprite
  ASSERT_EQ(Surface_Get_DC(sprite, &dc), DISPLAY_OK);
  Gdi_Set_Text_Color(dc, 0x00FFFFFF);
  Gdi_Set_Bk_Color(dc, 0x00030303);  // index 3 of the grey ramp
  Gdi_Set_Bk_Mode(dc, OPAQUE);
  Gdi_Text_Out(dc, 3, 0, "#", 1);  // columns 3..10 of every row
  ASSERT_EQ(Surface_Release_DC(sprite, dc), DISPLAY_OK);
  px = draw();
  EXPECT_EQ(at(px, 7, 4), 3) << "the text cell's paper";
  // A key that now takes in colours 0..5 hides the corner and the paper.
  COLOR_KEY wider{0, 5};
  ASSERT_EQ(Surface_Set_Color_Key(sprite, DDCKEY_SRCBLT, &wider), DISPLAY_OK);
  px = draw();
  EXPECT_EQ(at(px, 4, 4), 0);
  EXPECT_EQ(at(px, 7, 4), 0);
  EXPECT_EQ(at(px, 6, 6), 7);
  EXPECT_EQ(at(px, 15, 12), 9);
  // Everything keyed: nothing is drawn.
  COLOR_KEY all{0, 255};
  ASSERT_EQ(Surface_Set_Color_Key(sprite, DDCKEY_SRCBLT, &all), DISPLAY_OK);
  EXPECT_EQ(draw(), std::vector<uint8_t>(400, 0));
  Surface_Release(other);
  Surface_Release(dest);
  Surface_Release(sprite);
}

}  // namespace
