// Text on device contexts with the platform's own font: the screen before
// and after the display exists, opaque and transparent, clipped at the edge.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/headless/headless.h"
#include "platform/window.h"
#include "tests/platform/platform_fixture.h"

using namespace platform_test;

namespace {

// The font tests check the glyph bytes themselves; the drawing tests then compare pixels with
// pictures built from those same bytes through Ink, so they prove placement, colour and clipping
// rather than letter shapes. Each glyph row is one byte with its leftmost column in the highest
// bit. Screen text is read back from the last presented frame, surface text from the surface.
// SurfaceText holds a DC from SetUp to TearDown, so a test that releases it to look at pixels must
// take it again before it ends.
int Ink(unsigned char c, int row, int col) {
  return (Font_Glyph(c)[row] >> (7 - col)) & 1;
}

TEST(Font, EveryPrintableCharacterHasItsOwnGlyphInsideTheCell) {
  std::set<std::string> seen;
  for (int c = 32; c <= 126; ++c) {
    const uint8_t* g = Font_Glyph(static_cast<unsigned char>(c));
    int ink = 0;
    for (int row = 0; row < FONT_CELL_HEIGHT; ++row) {
      ink += __builtin_popcount(g[row]);
      EXPECT_EQ(g[row] & 1, 0) << "column 7 is the gap, char " << c;
    }
    // With these rows clear and column 7 empty, neighbouring cells never touch.
    EXPECT_EQ(g[0] | g[1] | g[14] | g[15], 0) << "top and bottom rows stay clear, char " << c;
    if (c == ' ')
      EXPECT_EQ(ink, 0);
    else
      EXPECT_GT(ink, 2) << static_cast<char>(c);
    // The explicit length matters: row 0 is zero in each glyph, so a zero-terminated string would
    // be empty for all of them and look like a repeat.
    EXPECT_TRUE(seen.insert(std::string(reinterpret_cast<const char*>(g), FONT_CELL_HEIGHT)).second)
        << "glyph of " << static_cast<char>(c) << " repeats another";
  }
  // Codes outside 32 to 126 must still yield a full blank cell.
  for (int c : {0, 9, 31, 127, 128, 200, 255})
    for (int row = 0; row < FONT_CELL_HEIGHT; ++row)
      EXPECT_EQ(Font_Glyph(static_cast<unsigned char>(c))[row], 0);
}

TEST(Font, CapitalsSitOnTheBaselineAndDescendersGoBelowIt) {
  // Rows 11 to 13 are enough, since the test above keeps 14 and 15 clear.
  auto below_baseline = [](unsigned char c) {
    return Font_Glyph(c)[11] | Font_Glyph(c)[12] | Font_Glyph(c)[13];
  };
  for (unsigned char c = 'A'; c <= 'Z'; ++c) {
    EXPECT_NE(Font_Glyph(c)[2], 0) << c;   // cap line
    EXPECT_NE(Font_Glyph(c)[10], 0) << c;  // baseline
    // Q may have a tail below the baseline, but is not required to.
    if (c != 'Q') {
      EXPECT_EQ(below_baseline(c), 0) << c;
    }
  }
  for (unsigned char c : {'g', 'j', 'p', 'q', 'y'}) EXPECT_NE(below_baseline(c), 0) << c;
  for (unsigned char c : {'a', 'c', 'e', 'm', 'n', 'o', 'r', 's', 'u', 'v', 'w', 'x', 'z'}) {
    EXPECT_EQ(below_baseline(c), 0) << c;
    EXPECT_EQ(Font_Glyph(c)[2] | Font_Glyph(c)[3] | Font_Glyph(c)[4], 0) << c;  // below the x-height
  }
}

// The fatal error writes on the screen before the display exists: green on
// black shows through the start-up ramps, at once (it waits with the text up).
TEST(ScreenText, BeforeTheDisplayGreenOnBlackShowsThroughTheStartupRamps) {
  Headless_Reset();
  ASSERT_NE(Make_Window(), nullptr);
  HDC_T dc = Gdi_Get_Screen_DC();
  ASSERT_NE(dc, nullptr);
  Gdi_Set_Text_Color(dc, 0x00FF00);
  Gdi_Set_Bk_Color(dc, 0);
  Gdi_Set_Bk_Mode(dc, OPAQUE);
  const char* text = "Hi!";
  ASSERT_NE(Gdi_Text_Out(dc, 0, 0, text, 3), 0);
  ASSERT_GE(Headless_Present_Count(), 1);
  HEADLESS_FRAME f = Headless_Last_Frame();
  EXPECT_EQ(f.width, 1024);
  EXPECT_EQ(f.height, 768);
  // Pixels are palette indices, so the colour is checked in the palette and the index 127 in the
  // loop below.
  EXPECT_EQ(f.palette[127].peGreen, 252);
  EXPECT_EQ(f.palette[127].peRed, 0);
  // For example x = 10 is column 2 of character 1, the 'i'.
  for (int y = 0; y < FONT_CELL_HEIGHT; ++y)
    for (int x = 0; x < 3 * FONT_CELL_WIDTH; ++x)
      EXPECT_EQ(f.pixels[y * f.pitch + x], Ink(text[x / 8], y, x % 8) ? 127 : 0) << x << "," << y;
  EXPECT_NE(Gdi_Release_Screen_DC(dc), 0);
}

TEST_F(DisplayTest, ScreenTextDrawsOnTheVisibleSurfaceInTheNearestColour) {
  ASSERT_EQ(Fill(primary, nullptr, 77), DISPLAY_OK);
  HDC_T dc = Gdi_Get_Screen_DC();
  Gdi_Set_Text_Color(dc, 0x00C8C8C8);  // grey 200: entry 200 of the fixture's grey palette
  Gdi_Set_Bk_Mode(dc, TRANSPARENT);
  // Taken before drawing, so that a rise proves the text call itself presents.
  const int presents = Headless_Present_Count();
  ASSERT_NE(Gdi_Text_Out(dc, 100, 50, "W", 1), 0);
  EXPECT_GT(Headless_Present_Count(), presents);
  HEADLESS_FRAME f = Headless_Last_Frame();
  int ink = 0;
  for (int y = 0; y < FONT_CELL_HEIGHT; ++y)
    for (int x = 0; x < FONT_CELL_WIDTH; ++x) {
      const uint8_t p = f.pixels[(50 + y) * f.pitch + 100 + x];
      EXPECT_EQ(p, Ink('W', y, x) ? 200 : 77) << x << "," << y;
      // Guards against a blank glyph, which would satisfy the comparison above.
      ink += p == 200;
    }
  EXPECT_GT(ink, 10);
  Gdi_Release_Screen_DC(dc);
}

class SurfaceText : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    s = Make_Surface(display, 40, 20);
    ASSERT_EQ(Fill(s, nullptr, 9), DISPLAY_OK);
    ASSERT_EQ(Surface_Get_DC(s, &dc), DISPLAY_OK);
    Gdi_Set_Text_Color(dc, 0xFFFFFF);  // entry 255
    Gdi_Set_Bk_Color(dc, 0x000000);    // entry 0
  }
  void TearDown() override {
    EXPECT_EQ(Surface_Release_DC(s, dc), DISPLAY_OK);
    if (s) Surface_Release(s);
    DisplayTest::TearDown();
  }
  // The picture as it must be: text at (x, y) over a field of 9.
  std::vector<uint8_t> Expected(const char* text, int x0, int y0, int opaque) {
    // 9 marks untouched pixels, distinct from ink 255 and background 0.
    std::vector<uint8_t> e(40 * 20, 9);
    for (int i = 0; text[i]; ++i)
      for (int row = 0; row < FONT_CELL_HEIGHT; ++row)
        for (int col = 0; col < FONT_CELL_WIDTH; ++col) {
          const int x = x0 + i * 8 + col, y = y0 + row;
          // Clips pixel by pixel: at x0 = -3 the first character loses columns 0 to 2, and column
          // 3 lands at x = 0.
          if (x < 0 || x >= 40 || y < 0 || y >= 20) continue;
          if (Ink(text[i], row, col))
            e[y * 40 + x] = 255;
          else if (opaque)
            e[y * 40 + x] = 0;
        }
    return e;
  }
  SURFACE* s = nullptr;
  HDC_T dc = nullptr;
};

TEST_F(SurfaceText, OpaqueAndTransparentBackgrounds) {
  Gdi_Set_Bk_Mode(dc, OPAQUE);
  ASSERT_NE(Gdi_Text_Out(dc, 2, 1, "Ab", 2), 0);
  Surface_Release_DC(s, dc);
  EXPECT_EQ(Pixels(s), Expected("Ab", 2, 1, 1));
  ASSERT_EQ(Fill(s, nullptr, 9), DISPLAY_OK);
  ASSERT_EQ(Surface_Get_DC(s, &dc), DISPLAY_OK);
  Gdi_Set_Text_Color(dc, 0xFFFFFF);
  // The setter returns the mode it replaces, so the newly taken DC must have been opaque.
  EXPECT_EQ(Gdi_Set_Bk_Mode(dc, TRANSPARENT), OPAQUE);
  ASSERT_NE(Gdi_Text_Out(dc, 2, 1, "Ab", 2), 0);
  Surface_Release_DC(s, dc);
  EXPECT_EQ(Pixels(s), Expected("Ab", 2, 1, 0));
  // TearDown expects a successful release, so it needs a held DC.
  ASSERT_EQ(Surface_Get_DC(s, &dc), DISPLAY_OK);
}

TEST_F(SurfaceText, ClippedAtEveryEdgeOneLineNoWrap) {
  Gdi_Set_Bk_Mode(dc, OPAQUE);
  const char* text = "Vortrel ends here";  // far wider than the surface
  ASSERT_NE(Gdi_Text_Out(dc, -3, 12, text, static_cast<int>(std::strlen(text))), 0);
  // Only rows 9 to 15 of the M's first four columns show, at y 0 to 6; the g starts at x = 44,
  // wholly outside.
  ASSERT_NE(Gdi_Text_Out(dc, 36, -9, "Mg", 2), 0);
  Surface_Release_DC(s, dc);
  std::vector<uint8_t> e = Expected(text, -3, 12, 1);
  std::vector<uint8_t> e2 = Expected("Mg", 36, -9, 1);
  // Opaque text writes only 0 or 255, so anything but 9 belongs to the second text.
  for (size_t i = 0; i < e.size(); ++i)
    if (e2[i] != 9) e[i] = e2[i];
  EXPECT_EQ(Pixels(s), e);
  // Nothing beyond the right edge, in the pitch padding.
  int pitch = 0;
  uint8_t* p = Lock(s, &pitch);
  for (int y = 0; y < 20; ++y)
    for (int x = 40; x < pitch; ++x) EXPECT_EQ(p[y * pitch + x], 0) << x << "," << y;
  Surface_Unlock(s, p);
  ASSERT_EQ(Surface_Get_DC(s, &dc), DISPLAY_OK);
  // Null text is refused, while an empty string counts as success.
  EXPECT_EQ(Gdi_Text_Out(dc, 0, 0, nullptr, 3), 0);
  EXPECT_NE(Gdi_Text_Out(dc, 0, 0, "", 0), 0);
}

}  // namespace
