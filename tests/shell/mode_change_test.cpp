// The display mode change of the title screen and the fatal error.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/display/display_device.h"
#include "engine/display/palette.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/window.h"
#include "tests/shell/shell_support.h"

namespace shell {
namespace {

// A 400 x 300 title with a frame of colour 200 around a hole of colour 0
// and a cross of colour 90, so that both its place and its transparency show.
void Write_Fixture_Title() {
  std::vector<unsigned char> pixels(400 * 300, 0);
  for (int y = 0; y < 300; y++)
    for (int x = 0; x < 400; x++) {
      bool border = x < 4 || y < 4 || x >= 396 || y >= 296;
      bool cross = x == 200 || y == 150;
      pixels[y * 400 + x] = border ? 200 : cross ? 90 : 0;
    }
  Write_Bmp8("title.bmp", 400, 300, pixels);
}

class ModeChange : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DATA();
    dir.Link_Data();
    Write_Fixture_Title();
    Headless_Reset();
    ASSERT_NO_FATAL_FAILURE(Open_Program_Window());
    ASSERT_EQ(Game_Init(), 1);
  }

  static void Expect_Screen(int w, int h) {
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    EXPECT_EQ(halfwidth, w / 2);
    EXPECT_EQ(halfheight, h / 2);
    EXPECT_EQ(Win_Get_System_Metrics(SM_CXSCREEN), w);
    int sw = 0, sh = 0, pitch = 0;
    Surface_Get_Size(lpddsback, &sw, &sh, &pitch);
    EXPECT_EQ(sw, w);
    EXPECT_EQ(sh, h);
    Surface_Get_Size(lpddsprimary, &sw, &sh, &pitch);
    EXPECT_EQ(sw, w);
    EXPECT_EQ(sh, h);
    HEADLESS_FRAME frame = Headless_Last_Frame();
    EXPECT_EQ(frame.width, w);
    EXPECT_EQ(frame.height, h);
  }

  WorkDir dir;
};

TEST_F(ModeChange, CentresTitleAndGameOverByTheirOwnSizeInEveryMode) {
  ASSERT_EQ(title.width, 400);
  EXPECT_EQ(title.x, 312);
  EXPECT_EQ(title.y, 234);
  struct Mode {
    int w, h, title_x, title_y;
  } modes[] = {{640, 480, 120, 90},
               {800, 600, 200, 150},
               {1280, 1024, 440, 362},
               {1600, 1200, 600, 450},
               {1024, 768, 312, 234}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.w);
    Change_Resolution(m.w, m.h, nullptr);
    Expect_Screen(m.w, m.h);
    EXPECT_EQ(title.x, m.title_x);
    EXPECT_EQ(title.y, m.title_y);
    EXPECT_EQ(dead.x, m.w / 2 - dead.width / 2);
    EXPECT_EQ(dead.y, m.h / 2 - dead.height / 2);
    // The change ends by showing the title on a black screen, in the
    // artwork's colours.
    EXPECT_TRUE(Frame_Shows(title, false));
    EXPECT_EQ(Frame_Pixel(m.title_x - 1, m.title_y), 0);
    EXPECT_EQ(std::memcmp(Headless_Last_Frame().palette, palette, sizeof palette), 0);
    // Sprites reach the corner of the new back buffer through its new
    // clipper (the old one ended at 1024 x 768).
    ASSERT_NE(lpddclipper, nullptr);
    DD_Fill_Surface(lpddsback, 0);
    Draw_BOBXY(&bigrocks[0], lpddsback, m.w - 20, m.h - 20);
    unsigned char* pixels = DD_Lock_Back_Surface();
    int drawn = 0;
    for (int y = m.h - 50; y < m.h; y++)
      for (int x = m.w - 50; x < m.w; x++) drawn += pixels[y * back_lpitch + x] != 0;
    DD_Unlock_Back_Surface();
    EXPECT_GT(drawn, 0);
  }
  // The display layer's own record keeps the start-up mode.
  EXPECT_EQ(screen_width, 1024);
  EXPECT_EQ(screen_height, 768);
}

TEST_F(ModeChange, OddWidthTitleRoundsTowardsTheLeft) {
  Destroy_Bitmap(&title);
  ASSERT_EQ(Create_Bitmap(&title, 0, 0, 401, 301), 1);
  std::memset(title.buffer, 200, title.num_bytes);
  title.attr |= BITMAP_ATTR_LOADED;
  Change_Resolution(640, 480, nullptr);
  EXPECT_EQ(title.x, 120);  // 320 - 200
  EXPECT_EQ(title.y, 90);   // 240 - 150
  EXPECT_TRUE(Frame_Shows(title, false));
}

TEST_F(ModeChange, RefusedModeIsFatal) {
  EXPECT_EXIT(Change_Resolution(1000, 700, nullptr), ::testing::ExitedWithCode(1),
              "^Cannot Support requested resolution!\n$");
}

void Report_Sleep_At_Exit() {
  std::fprintf(stderr, "slept %llu ms\n", static_cast<unsigned long long>(Headless_Slept_Ms()));
}

TEST(FatalError, EmptyTextStillWaitsFiveSecondsAndExitsWithOne) {
  Headless_Reset();
  ASSERT_NO_FATAL_FAILURE(Open_Program_Window());
  EXPECT_EXIT(
      {
        std::atexit(Report_Sleep_At_Exit);
        error("");
      },
      // The test host's clock also moves a millisecond at each reading.
      ::testing::ExitedWithCode(1), "^\nslept (499[5-9]|5000) ms\n$");
}

// What the first picture with the message showed, checked when the program
// ends: green glyph pixels on black at the top-left corner, on one line,
// shown before the 5 seconds began.
struct TextSeen {
  int presents_with_text;
  uint64_t slept_at_first;
  int glyphs_ok;
  int second_line_untouched;
};
TextSeen seen;
const char kMessage[] =
    "Function Load_Bitmap_File Failure when loading about.bmp - and much more text than the screen is wide, "
    "so that a wrapping line would show below the first";

bool Looks_Green(const PALETTE_ENTRY& e) {
  return e.peGreen >= 128 && e.peRed < 96 && e.peBlue < 96;
}
bool Looks_Black(const PALETTE_ENTRY& e) {
  return e.peRed < 32 && e.peGreen < 32 && e.peBlue < 32;
}

void Look_At_Text(int present, void*) {
  HEADLESS_FRAME frame = Headless_Last_Frame();
  int ok = 1, lit = 0;
  for (int c = 0; c < 8; c++) {  // the first eight characters
    const uint8_t* glyph = Font_Glyph(static_cast<unsigned char>(kMessage[c]));
    for (int y = 0; y < FONT_CELL_HEIGHT; y++)
      for (int x = 0; x < FONT_CELL_WIDTH; x++) {
        const PALETTE_ENTRY& e = frame.palette[frame.pixels[y * frame.pitch + c * FONT_CELL_WIDTH + x]];
        bool on = (glyph[y] >> (7 - x)) & 1;
        lit += on;
        ok = ok && (on ? Looks_Green(e) : Looks_Black(e));
      }
  }
  if (!ok || lit == 0) return;
  if (seen.presents_with_text++ == 0) seen.slept_at_first = Headless_Slept_Ms();
  seen.glyphs_ok = 1;
  int untouched = 1;
  for (int y = FONT_CELL_HEIGHT; y < 2 * FONT_CELL_HEIGHT; y++)
    for (int x = 0; x < frame.width; x++) untouched = untouched && frame.pixels[y * frame.pitch + x] == 33;
  seen.second_line_untouched = untouched;
}

void Report_Text_At_Exit() {
  std::fprintf(stderr, "text shown %d, glyphs %d, slept before %llu, one line %d\n",
               seen.presents_with_text > 0, seen.glyphs_ok,
               static_cast<unsigned long long>(seen.slept_at_first), seen.second_line_untouched);
}

TEST_F(ModeChange, ErrorWritesGreenOnBlackAtTheTopLeftOnOneLine) {
  DD_Fill_Surface(lpddsprimary, 33);
  EXPECT_EXIT(
      {
        std::atexit(Report_Text_At_Exit);
        Headless_Set_Present_Hook(Look_At_Text, nullptr);
        error(kMessage);
      },
      ::testing::ExitedWithCode(1), "text shown 1, glyphs 1, slept before 0, one line 1\n$");
}

}  // namespace
}  // namespace shell
