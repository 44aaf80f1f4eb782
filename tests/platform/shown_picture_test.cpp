// The present skip: when nothing was drawn and the palette is the same, the
// host is not called at all; every write (even one that leaves the pixels
// as they were) and every palette change is handed over. What the player
// sees is checked against the truth, the visible surface through its
// palette.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/overlay.h"
#include "platform/platform_internal.h"
#include "tests/platform/platform_fixture.h"

using namespace platform_test;

namespace {

class ShownPicture : public DisplayTest {
 protected:
  // A small desktop mode keeps the pixel-by-pixel checks quick.
  void SetUp() override {
    Open(640, 480);
    Headless_Set_Desktop_Mode(64, 48);
    Set_Mode(64, 48);
  }

  // A mode change as the game makes one: the flip chain released, the mode
  // set, a new chain made and the palette attached (which presents).
  void Set_Mode(int width, int height) {
    Surface_Release(back);
    Surface_Release(primary);
    ASSERT_EQ(Display_Set_Mode(display, width, height, 8), DISPLAY_OK);
    ASSERT_NO_FATAL_FAILURE(Make_Flip_Chain());
    ASSERT_EQ(Surface_Set_Palette(primary, palette), DISPLAY_OK);
  }

  // The screen shows the visible surface through its palette, pixel for pixel.
  ::testing::AssertionResult Screen_Shows_Visible() {
    const HEADLESS_FRAME f = Headless_Last_Frame();
    if (!f.pixels) return ::testing::AssertionFailure() << "nothing shown";
    if (f.width != primary->width || f.height != primary->height)
      return ::testing::AssertionFailure() << "shown " << f.width << "x" << f.height;
    PALETTE_ENTRY entries[256];
    Palette_Get_Entries(palette, 0, 0, 256, entries);
    if (std::memcmp(f.palette, entries, sizeof entries) != 0)
      return ::testing::AssertionFailure() << "the palette shown is not the visible one";
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x)
        if (f.pixels[y * f.pitch + x] != primary->pixels[y * primary->pitch + x])
          return ::testing::AssertionFailure()
                 << "pixel " << x << "," << y << " shows " << int(f.pixels[y * f.pitch + x]) << " instead of "
                 << int(primary->pixels[y * primary->pitch + x]);
    return ::testing::AssertionSuccess();
  }

  void Put(SURFACE* s, int x, int y, uint8_t colour) {
    int pitch = 0;
    uint8_t* p = Lock(s, &pitch);
    ASSERT_NE(p, nullptr);
    p[y * pitch + x] = colour;
    ASSERT_EQ(Surface_Unlock(s, p), DISPLAY_OK);
  }

  // Both buffers black, the grey ramp of the fixture, shown.
  void Black_Screen() {
    PALETTE_ENTRY entries[256];
    for (int i = 0; i < 256; ++i) {
      const uint8_t v = static_cast<uint8_t>(i);
      entries[i] = PALETTE_ENTRY{v, v, v, PC_NOCOLLAPSE};
    }
    ASSERT_EQ(Palette_Set_Entries(palette, 0, 0, 256, entries), DISPLAY_OK);
    ASSERT_EQ(Fill(back, nullptr, 0), DISPLAY_OK);
    ASSERT_EQ(Fill(primary, nullptr, 0), DISPLAY_OK);
  }

  void Text(HDC_T dc, const char* text) {
    Gdi_Set_Text_Color(dc, 0x00FFFFFF);
    Gdi_Set_Bk_Mode(dc, TRANSPARENT);
    ASSERT_TRUE(Gdi_Text_Out(dc, 8, 8, text, static_cast<int>(std::strlen(text))));
  }
};

struct Change {
  const char* name;
  std::function<void()> make;
};

// Every way the picture on screen changes is handed over, also those that
// change no pixel (a palette entry) or no byte (a mode change).
TEST_F(ShownPicture, EveryChangeIsShown) {
  const Change changes[] = {
      {"palette entry",
       [this] {
         PALETTE_ENTRY red{250, 0, 0, PC_NOCOLLAPSE};
         ASSERT_EQ(Palette_Set_Entries(palette, 0, 0, 1, &red), DISPLAY_OK);
       }},
      {"pixel written through a lock of the visible surface", [this] { Put(primary, 5, 6, 9); }},
      {"fill of part of the visible surface",
       [this] {
         RECT r{60, 44, 64, 48};
         ASSERT_EQ(Fill(primary, &r, 3), DISPLAY_OK);
       }},
      {"keyed blit onto the visible surface",
       [this] {
         SURFACE* sprite = Make_Surface(display, 4, 4);
         Put(sprite, 1, 1, 77);
         COLOR_KEY key{0, 0};
         Surface_Set_Color_Key(sprite, DDCKEY_SRCBLT, &key);
         RECT d{30, 20, 34, 24};
         ASSERT_EQ(Surface_Blt(primary, &d, sprite, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DISPLAY_OK);
         Surface_Release(sprite);
       }},
      {"flip to a back buffer one pixel apart",
       [this] {
         // The back buffer gets the picture on screen, then one pixel more.
         ASSERT_EQ(Surface_Blt(back, nullptr, primary, nullptr, DDBLT_WAIT, nullptr), DISPLAY_OK);
         Put(back, 63, 47, 1);
         ASSERT_EQ(Surface_Flip(primary, nullptr, DDFLIP_WAIT), DISPLAY_OK);
       }},
      {"text on the screen's device context (the fatal message)",
       [this] {
         HDC_T dc = Gdi_Get_Screen_DC();
         Text(dc, "Fatal");
         Gdi_Release_Screen_DC(dc);
       }},
      {"text on a device context of the visible surface",
       [this] {
         HDC_T dc = nullptr;
         ASSERT_EQ(Surface_Get_DC(primary, &dc), DISPLAY_OK);
         Text(dc, "Hello");
         ASSERT_EQ(Surface_Release_DC(primary, dc), DISPLAY_OK);
       }},
      {"same black picture after a mode change to the same size", [this] { Set_Mode(64, 48); }},
      // The layer that draws says what changed; pixels are not compared.
      {"the visible surface drawn over with what it shows", [this] { Put(primary, 10, 10, 0); }},
      {"the same picture drawn into the back buffer and flipped",
       [this] {
         ASSERT_EQ(Fill(back, nullptr, 0), DISPLAY_OK);
         ASSERT_EQ(Surface_Flip(primary, nullptr, DDFLIP_WAIT), DISPLAY_OK);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Black_Screen();
    const int pictures = Headless_Picture_Count(), presents = Headless_Present_Count();
    change.make();
    // (A device context out of the visible surface shows every present.)
    EXPECT_GT(Headless_Picture_Count(), pictures);
    EXPECT_GT(Headless_Present_Count(), presents);
    EXPECT_TRUE(Screen_Shows_Visible());
  }
}

// What draws nothing and leaves the palette as it is does not call the host
// at all (not even the headless host's hook).
TEST_F(ShownPicture, PresentsThatDrawNothingCallNoHost) {
  const Change same[] = {
      {"the same palette again",
       [this] {
         PALETTE_ENTRY entries[256];
         Palette_Get_Entries(palette, 0, 0, 256, entries);
         ASSERT_EQ(Palette_Set_Entries(palette, 0, 0, 256, entries), DISPLAY_OK);
       }},
      {"the palette attached again",
       [this] { ASSERT_EQ(Surface_Set_Palette(primary, palette), DISPLAY_OK); }},
      {"the back buffer drawn on, not flipped", [this] { Put(back, 3, 3, 42); }},
  };
  for (const Change& change : same) {
    SCOPED_TRACE(change.name);
    Black_Screen();
    // Both buffers hold black with pixel (10, 10) at 42; one of them is shown.
    Put(back, 10, 10, 42);
    Put(primary, 10, 10, 42);
    int hooked = 0;
    Headless_Set_Present_Hook([](int, void* count) { ++*static_cast<int*>(count); }, &hooked);
    const int pictures = Headless_Picture_Count(), presents = Headless_Present_Count();
    for (int i = 0; i < 3; ++i) change.make();
    Headless_Set_Present_Hook(nullptr, nullptr);
    EXPECT_EQ(Headless_Picture_Count(), pictures);
    EXPECT_EQ(Headless_Present_Count(), presents);
    EXPECT_EQ(hooked, 0);
    EXPECT_TRUE(Screen_Shows_Visible());
  }
}

// Messages drawn over the picture at presentation are always shown, and so
// is their going, though the surface under them never changed.
TEST_F(ShownPicture, MessagesOverThePictureAreShownAndSoIsTheirGoing) {
  Black_Screen();
  const char* const lines[] = {"PAUSED"};
  int pictures = Headless_Picture_Count();
  Overlay_Set_Banner(lines, 1);
  EXPECT_EQ(Headless_Picture_Count(), ++pictures);
  EXPECT_FALSE(Screen_Shows_Visible()) << "the banner is not on the screen";
  ASSERT_EQ(Fill(primary, nullptr, 0), DISPLAY_OK);  // the same black again, under the banner
  EXPECT_EQ(Headless_Picture_Count(), ++pictures);
  Overlay_Set_Banner(nullptr, 0);
  EXPECT_EQ(Headless_Picture_Count(), ++pictures);
  EXPECT_TRUE(Screen_Shows_Visible());
  ASSERT_EQ(Surface_Set_Palette(primary, palette), DISPLAY_OK);
  EXPECT_EQ(Headless_Picture_Count(), pictures) << "the plain picture again is skipped";
}

// Random drawing, flipping, fading and text, much of it repeating what is on
// screen: after every step the screen shows exactly the visible surface, and
// the skip did happen.
TEST_F(ShownPicture, RandomOperationsNeverLeaveAStalePicture) {
  std::mt19937 rng(2024);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  SURFACE* sprite = Make_Surface(display, 8, 8);
  COLOR_KEY key{0, 0};
  Surface_Set_Color_Key(sprite, DDCKEY_SRCBLT, &key);
  for (int i = 0; i < 8; ++i) Put(sprite, pick(8), pick(8), static_cast<uint8_t>(pick(4)));
  int skipped = 0;  // palette entries set to what they were, the host not called
  for (int step = 0; step < 4000; ++step) {
    const int presents = Headless_Present_Count();
    bool palette_step = false;
    SURFACE* target = pick(4) == 0 ? primary : back;
    // Few colours and places, so that many draws repeat what is there.
    const uint8_t colour = static_cast<uint8_t>(pick(3));
    switch (pick(7)) {
      case 0:
        Put(target, pick(4), pick(4), colour);
        break;
      case 1: {
        RECT r{pick(60), pick(44), 0, 0};
        r.right = r.left + 1 + pick(4);
        r.bottom = r.top + 1 + pick(4);
        Fill(target, &r, colour);
        break;
      }
      case 2: {
        RECT d{pick(56), pick(40), 0, 0};
        d.right = d.left + 8;
        d.bottom = d.top + 8;
        Surface_Blt(target, &d, sprite, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
        break;
      }
      case 3:
      case 4:
        Surface_Flip(primary, nullptr, DDFLIP_WAIT);
        break;
      case 5: {
        PALETTE_ENTRY entry{static_cast<uint8_t>(pick(2) * 200), 0, 0, PC_NOCOLLAPSE};
        Palette_Set_Entries(palette, 0, pick(3), 1, &entry);
        palette_step = true;
        break;
      }
      case 6: {
        HDC_T dc = Gdi_Get_Screen_DC();
        Gdi_Set_Text_Color(dc, pick(2) ? 0x00FFFFFF : 0);
        Gdi_Set_Bk_Mode(dc, TRANSPARENT);
        Gdi_Text_Out(dc, pick(8), pick(8), "ab", 2);
        Gdi_Release_Screen_DC(dc);
        break;
      }
    }
    if (palette_step && Headless_Present_Count() == presents) ++skipped;
    ASSERT_TRUE(Screen_Shows_Visible()) << "step " << step;
  }
  Surface_Release(sprite);
  EXPECT_GT(Headless_Picture_Count(), 100);
  EXPECT_GT(skipped, 100) << "nothing was skipped";
}

}  // namespace
