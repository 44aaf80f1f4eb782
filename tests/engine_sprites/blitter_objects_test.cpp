// Blitter objects on the headless display: frame surfaces, loading cells,
// the draw rectangles and colour key, animation, movement, overlap, and the
// frames shared by clones and pools.
#include "engine/sprites/blitter_objects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/display/display_device.h"
#include "engine/display/error_log.h"
#include "platform/headless/headless.h"
#include "tests/engine_sprites/bmp_fixture.h"
#include "tests/engine_sprites/surface_helpers.h"

using surface_helpers::Pixel;
using surface_helpers::Read_Pixels;

namespace {

// Not 0, so that a transparent pixel wrongly copied as index 0 can be told from untouched
// background.
const int kBackground = 5;

// Cell c of a sheet: index 0 in every column x % 7 == 3, otherwise 1..250.
int Cell_Pixel(int cell, int x, int y) {
  // The cell number shifts the values by 50, so a frame cut from the wrong cell is noticed: pixel
  // (0, 0) is 1 in cell 0 and 51 in cell 1. Columns 3, 10, 17 and so on are transparent.
  return x % 7 == 3 ? 0 : 1 + (x + 3 * y + 50 * cell) % 250;
}

// A sheet of `cells` cells of size x size side by side, loaded top row first.
BITMAP_FILE_TAG Load_Sheet(int size, int cells) {
  int sheet_width = size * cells;
  std::vector<uint8_t> top_first;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < sheet_width; ++x) top_first.push_back(Cell_Pixel(x / size, x % size, y));
  std::string path =
      bmp_fixture::Write_File("sheet.bmp", bmp_fixture::Make_Bmp8_Top_First(sheet_width, size, top_first));
  BITMAP_FILE_TAG sheet{};
  // EXPECT is used because a function that returns a value cannot contain an ASSERT macro.
  EXPECT_EQ(Load_Bitmap_File(&sheet, path.c_str()), 1);
  return sheet;
}

// Gives each test a fresh host, a display and a 200 x 200 destination filled with the background
// index. A test that needs a picture stores it in the sheet member, which TearDown then unloads.
class BlitterObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless_Reset();
    ASSERT_EQ(Display_Create(&lpdd), DISPLAY_OK);
    dest = DD_Create_Surface(200, 200, DDSCAPS_SYSTEMMEMORY);
    ASSERT_NE(dest, nullptr);
    DD_Fill_Surface(dest, kBackground);
  }
  void TearDown() override {
    // Also runs for tests that loaded no sheet, on a record that is still all zero. The
    // destination is released before the display it came from.
    Unload_Bitmap_File(&sheet);
    Surface_Release(dest);
    Display_Release(lpdd);
    lpdd = nullptr;
  }

  SURFACE* dest = nullptr;
  BITMAP_FILE_TAG sheet{};
};

// The fill is what takes the width to the next multiple of 8: 36 needs 4 and 35 needs 5 to reach
// 40, 1 needs 7, and 16 needs none. The height is not padded.
TEST_F(BlitterObjects, CreatePadsSurfacesToMultiplesOfEight) {
  struct CASE {
    int width, fill, surface_width;
  } cases[] = {{36, 4, 40}, {16, 0, 16}, {35, 5, 40}, {1, 7, 8}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.width);
    BOB_TYP bob{};
    ASSERT_EQ(Create_BOB(&bob, 3, 4, c.width, 20, 3, 18, DDSCAPS_SYSTEMMEMORY), 1);
    EXPECT_EQ(bob.width_fill, c.fill);
    EXPECT_EQ(bob.state, 1);
    EXPECT_EQ(bob.num_frames, 3);
    EXPECT_EQ(bob.attr, 18);
    EXPECT_FLOAT_EQ(bob.x, 3);
    EXPECT_FLOAT_EQ(bob.y, 4);
    for (int frame = 0; frame < 3; ++frame) {
      ASSERT_NE(bob.images[frame], nullptr);
      int w = 0, h = 0, pitch = 0;
      Surface_Get_Size(bob.images[frame], &w, &h, &pitch);
      EXPECT_EQ(w, c.surface_width);
      EXPECT_EQ(h, 20);
    }
    // Only three frames were asked for, so the slot after them must stay null.
    EXPECT_EQ(bob.images[3], nullptr);
    Destroy_BOB(&bob);
  }
}

TEST_F(BlitterObjects, CreateLogsThePadding) {
  std::string path = bmp_fixture::Temp_Dir() + "/error.txt";
  ASSERT_EQ(Open_Error_File(path.c_str()), 1);
  BOB_TYP bob{};
  ASSERT_EQ(Create_BOB(&bob, 0, 0, 36, 36, 1, 18, DDSCAPS_SYSTEMMEMORY), 1);
  // Closing the file first makes sure that the logged text is on disk before it is read back.
  Close_Error_File();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // The 4 is the padding added to a width of 36.
  EXPECT_NE(text.str().find("\nCreate BOB 4"), std::string::npos) << text.str();
  Destroy_BOB(&bob);
}

TEST_F(BlitterObjects, CreateFailsWithoutSurfacesOrBeyondTheFrameCapacity) {
  BOB_TYP bob{};
  // One frame too many is refused as a whole: no frame is made, not even those that would have
  // fitted. Exactly MAX_BOB_FRAMES still succeeds.
  EXPECT_EQ(Create_BOB(&bob, 0, 0, 16, 16, MAX_BOB_FRAMES + 1, 18, DDSCAPS_SYSTEMMEMORY), 0);
  for (SURFACE* image : bob.images) EXPECT_EQ(image, nullptr);
  EXPECT_EQ(Create_BOB(&bob, 0, 0, 16, 16, MAX_BOB_FRAMES, 18, DDSCAPS_SYSTEMMEMORY), 1);
  Destroy_BOB(&bob);
  // The device is kept aside and put back at the end, because TearDown releases the display
  // through lpdd.
  DISPLAY* device = lpdd;
  lpdd = nullptr;  // no display device: no frame surface can be made
  EXPECT_EQ(Create_BOB(&bob, 0, 0, 16, 16, 2, 18, DDSCAPS_SYSTEMMEMORY), 0);
  EXPECT_EQ(bob.images[0], nullptr);
  lpdd = device;
}

// The centre (100, 100) less half of 36 gives the corner 82, and 82 + 36 - 1 = 117 is the
// exclusive end, so 35 of the 36 rows and columns arrive. Column 85 shows source column 3, which
// is index 0, and keeps the background.
TEST_F(BlitterObjects, DrawBOBXYCopiesAllButTheLastRowAndColumnAndKeepsIndexZero) {
  sheet = Load_Sheet(36, 2);
  BOB_TYP bob{};
  ASSERT_EQ(Create_BOB(&bob, 0, 0, 36, 36, 1, 18, DDSCAPS_SYSTEMMEMORY), 1);
  ASSERT_EQ(Load_Frame_BOB(&bob, &sheet, 0, 1, 0, BITMAP_EXTRACT_MODE_CELL), 1);
  EXPECT_TRUE(bob.attr & BOB_ATTR_LOADED);
  ASSERT_EQ(Draw_BOBXY(&bob, dest, 100, 100), 1);

  // Destination (82, 82, 117, 117) with right and bottom exclusive; source (0, 0, 35, 35).
  std::vector<uint8_t> pixels = Read_Pixels(dest);
  int mismatches = 0;
  // The checked window is wider than the draw on each side, so pixels written outside the
  // rectangle are caught too.
  for (int y = 70; y < 130; ++y) {
    for (int x = 70; x < 130; ++x) {
      int expected = kBackground;
      if (x >= 82 && x < 117 && y >= 82 && y < 117) {
        int source = Cell_Pixel(1, x - 82, y - 82);
        if (source != 0) expected = source;
      }
      // The counter goes up for each wrong pixel, but only the first five are printed, which keeps
      // a badly wrong draw readable.
      if (pixels[y * 200 + x] != expected && mismatches++ < 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(pixels[y * 200 + x]) << ", expected "
                      << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
  Destroy_BOB(&bob);
}

TEST_F(BlitterObjects, DrawBOBCentresOnTheRecordAndDrawScaledStretchesFromTheCorner) {
  sheet = Load_Sheet(36, 2);
  BOB_TYP bob{};
  ASSERT_EQ(Create_BOB(&bob, 0, 0, 36, 36, 1, 18, DDSCAPS_SYSTEMMEMORY), 1);
  ASSERT_EQ(Load_Frame_BOB(&bob, &sheet, 0, 0, 0, BITMAP_EXTRACT_MODE_ABS), 1);
  // 100.7 - 18 = 82.7 and 50.2 - 18 = 32.2 lose their fractions.
  Set_Pos_BOB(&bob, 100.7f, 50.2f);  // (82, 32) to (117, 67), truncated
  ASSERT_EQ(Draw_BOB(&bob, dest), 1);
  EXPECT_EQ(Pixel(dest, 82, 32), Cell_Pixel(0, 0, 0));
  // The last pixel drawn comes from source (34, 34). The three checks after it look just left,
  // right and below the rectangle.
  EXPECT_EQ(Pixel(dest, 116, 66), Cell_Pixel(0, 34, 34));
  EXPECT_EQ(Pixel(dest, 81, 32), kBackground);
  EXPECT_EQ(Pixel(dest, 117, 66), kBackground);
  EXPECT_EQ(Pixel(dest, 116, 67), kBackground);

  // A frame with no transparent pixel shows the destination rectangle exactly.
  DD_Fill_Surface(dest, kBackground);
  SURFACE_DESC desc{};
  // The frame's own surface is overwritten with one index. Whatever source pixel the stretch
  // picks, the result is 9, so only the shape of the rectangle is tested.
  ASSERT_EQ(Surface_Lock(bob.images[0], nullptr, &desc, DDLOCK_WAIT), DISPLAY_OK);
  for (int y = 0; y < desc.height; ++y)
    for (int x = 0; x < desc.width; ++x) desc.surface[y * desc.pitch + x] = 9;
  // The frame must be unlocked before the draw, since blits refuse a locked surface.
  Surface_Unlock(bob.images[0], desc.surface);
  Set_Pos_BOB(&bob, 10.9f, 20.0f);
  // Here the position is the top left corner, not the centre: 10 + 70 - 1 = 79 and 20 + 50 - 1 =
  // 69 are the exclusive ends.
  ASSERT_EQ(Draw_Scaled_BOB(&bob, 70, 50, dest), 1);  // (10, 20) to (79, 69), exclusive
  std::vector<uint8_t> pixels = Read_Pixels(dest);
  int wrong = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      int expected = x >= 10 && x < 79 && y >= 20 && y < 69 ? 9 : kBackground;
      wrong += pixels[y * 200 + x] != expected;
    }
  EXPECT_EQ(wrong, 0);
  Destroy_BOB(&bob);
}

// Being hidden is no failure: all three draw calls return 1 and leave the destination byte for
// byte as it was. Callers therefore cannot learn from the result whether anything was drawn.
TEST_F(BlitterObjects, HiddenRecordsAreNotDrawn) {
  sheet = Load_Sheet(16, 1);
  BOB_TYP bob{};
  ASSERT_EQ(Create_BOB(&bob, 50, 50, 16, 16, 1, 18, DDSCAPS_SYSTEMMEMORY), 1);
  ASSERT_EQ(Load_Frame_BOB(&bob, &sheet, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL), 1);
  std::vector<uint8_t> before = Read_Pixels(dest);
  Hide_BOB(&bob);
  EXPECT_FALSE(bob.attr & BOB_ATTR_VISIBLE);
  EXPECT_EQ(Draw_BOB(&bob, dest), 1);
  EXPECT_EQ(Draw_BOBXY(&bob, dest, 50, 50), 1);
  EXPECT_EQ(Draw_Scaled_BOB(&bob, 32, 32, dest), 1);
  EXPECT_EQ(Read_Pixels(dest), before);
  Show_BOB(&bob);
  EXPECT_EQ(Draw_BOBXY(&bob, dest, 50, 50), 1);
  // The corner is 50 - 8 = 42. Its pixel shows that Show_BOB brings the drawing back without
  // loading the frame again.
  EXPECT_EQ(Pixel(dest, 42, 42), Cell_Pixel(0, 0, 0));
  Destroy_BOB(&bob);
}

TEST_F(BlitterObjects, DrawFailsWhenTheBlitFails) {
  sheet = Load_Sheet(16, 1);
  BOB_TYP bob{};
  ASSERT_EQ(Create_BOB(&bob, 50, 50, 16, 16, 1, 18, DDSCAPS_SYSTEMMEMORY), 1);
  ASSERT_EQ(Load_Frame_BOB(&bob, &sheet, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL), 1);
  SURFACE_DESC desc{};
  ASSERT_EQ(Surface_Lock(dest, nullptr, &desc, DDLOCK_WAIT), DISPLAY_OK);  // blits refuse a locked surface
  EXPECT_EQ(Draw_BOBXY(&bob, dest, 50, 50), 0);
  // Unlocked again here, so the failures below come from the frame number and the null record
  // rather than from the lock.
  Surface_Unlock(dest, desc.surface);
  bob.curr_frame = 1;  // no such frame
  EXPECT_EQ(Draw_BOBXY(&bob, dest, 50, 50), 0);
  bob.curr_frame = 1000;
  EXPECT_EQ(Draw_BOB(&bob, dest), 0);
  EXPECT_EQ(Draw_BOB(nullptr, dest), 0);
  Destroy_BOB(&bob);
}

// The sheet has cells 0 to 2 in a single row. In pixels, 32 + 16 = 48 just fits and 33 + 16 = 49
// does not.
TEST_F(BlitterObjects, LoadFrameRefusesBadFramesAndCellsOutsideTheFile) {
  sheet = Load_Sheet(16, 3);  // 48 x 16
  BOB_TYP bob{};
  ASSERT_EQ(Create_BOB(&bob, 0, 0, 16, 16, 2, 18, DDSCAPS_SYSTEMMEMORY), 1);
  EXPECT_EQ(Load_Frame_BOB(&bob, &sheet, 1, 2, 0, BITMAP_EXTRACT_MODE_CELL), 1);
  EXPECT_EQ(Load_Frame_BOB(&bob, &sheet, 0, 32, 0, BITMAP_EXTRACT_MODE_ABS), 1);  // last pixel column fits
  // Both frames are loaded with known cells before the bad calls, so any partial write by a
  // refused load would show in these copies.
  std::vector<uint8_t> frame0 = Read_Pixels(bob.images[0]);
  std::vector<uint8_t> frame1 = Read_Pixels(bob.images[1]);

  struct CASE {
    const char* name;
    int frame, cx, cy, mode;
  } cases[] = {
      {"negative frame", -1, 0, 0, BITMAP_EXTRACT_MODE_CELL},
      {"frame not created", 2, 0, 0, BITMAP_EXTRACT_MODE_CELL},
      {"frame beyond the record", MAX_BOB_FRAMES, 0, 0, BITMAP_EXTRACT_MODE_CELL},
      {"cell right of the file", 0, 3, 0, BITMAP_EXTRACT_MODE_CELL},
      {"cell below the file", 0, 0, 1, BITMAP_EXTRACT_MODE_CELL},
      {"negative cell", 0, -1, 0, BITMAP_EXTRACT_MODE_CELL},
      {"cell index that overflows", 1, 0x10000000, 0, BITMAP_EXTRACT_MODE_CELL},
      {"pixels one column too far", 0, 33, 0, BITMAP_EXTRACT_MODE_ABS},
      {"pixels one row too far", 0, 0, 1, BITMAP_EXTRACT_MODE_ABS},
      {"negative pixels", 1, 0, -1, BITMAP_EXTRACT_MODE_ABS},
  };
  // In the overflow case, 0x10000000 * 16 is 2 to the power 32, which becomes 0 in 32 bits and
  // would look like the valid first cell. The frame number 2 is one past the two that were
  // created.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load_Frame_BOB(&bob, &sheet, c.frame, c.cx, c.cy, c.mode), 0);
  }
  EXPECT_EQ(Read_Pixels(bob.images[0]), frame0);
  EXPECT_EQ(Read_Pixels(bob.images[1]), frame1);

  BOB_TYP fresh{};
  ASSERT_EQ(Create_BOB(&fresh, 0, 0, 16, 16, 1, 18, DDSCAPS_SYSTEMMEMORY), 1);
  // Works on a copy of the record, so the size stays plausible and only the buffer is missing. The
  // sheet member keeps its pointer for TearDown to unload.
  BITMAP_FILE_TAG unloaded = sheet;
  unloaded.buffer = nullptr;
  EXPECT_EQ(Load_Frame_BOB(&fresh, &unloaded, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL), 0);
  EXPECT_EQ(Load_Frame_BOB(&fresh, nullptr, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL), 0);
  EXPECT_EQ(Load_Frame_BOB(nullptr, &sheet, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL), 0);
  // No refused load may mark the record as loaded.
  EXPECT_FALSE(fresh.attr & BOB_ATTR_LOADED);
  Destroy_BOB(&fresh);
  Destroy_BOB(&bob);
}

// Animation and movement need no surfaces.
BOB_TYP Animated(int attr, int num_frames, int speed) {
  // The record never goes through Create_BOB, so it owns no frames and needs no destroy. Tests
  // that load a sequence free it themselves.
  BOB_TYP bob{};
  bob.attr = attr;
  bob.num_frames = num_frames;
  Set_Anim_Speed_BOB(&bob, speed);
  return bob;
}

// The frame is noted after each call, so the first entry is already the result of one Animate_BOB
// and the starting frame is not in the list.
std::vector<int> Frames_After_Calls(BOB_TYP* bob, int calls) {
  std::vector<int> frames;
  for (int i = 0; i < calls; ++i) {
    Animate_BOB(bob);
    frames.push_back(bob->curr_frame);
  }
  return frames;
}

// With speed 3 the frame changes on calls 3, 6, 9 and 12, and the last of these goes from 3 back
// to 0. Speeds 0 and 1 behave alike and step on each call.
TEST(BlitterAnimation, MultiFrameStepsEveryAnimCountMaxCallsAndWraps) {
  struct CASE {
    int speed;
    std::vector<int> frames;
  } cases[] = {
      {0, {1, 2, 3, 0, 1}},
      {1, {1, 2, 3, 0, 1}},
      {3, {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.speed);
    BOB_TYP bob = Animated(BOB_ATTR_MULTI_FRAME | BOB_ATTR_VISIBLE, 4, c.speed);
    EXPECT_EQ(Frames_After_Calls(&bob, static_cast<int>(c.frames.size())), c.frames);
  }
}

// With both flags set, the frame is forced to 0 rather than stepped from 2 to 3. With neither,
// even the counter stands still.
TEST(BlitterAnimation, SingleFrameFlagWinsAndNoFlagChangesNothing) {
  BOB_TYP bob = Animated(BOB_ATTR_SINGLE_FRAME | BOB_ATTR_MULTI_FRAME, 4, 1);
  bob.curr_frame = 2;
  EXPECT_EQ(Frames_After_Calls(&bob, 2), (std::vector<int>{0, 0}));
  BOB_TYP still = Animated(BOB_ATTR_VISIBLE, 4, 1);
  still.curr_frame = 2;
  EXPECT_EQ(Frames_After_Calls(&still, 2), (std::vector<int>{2, 2}));
  EXPECT_EQ(still.anim_counter, 0);
}

// Selecting the sequence does not touch curr_frame, which stays 4. The first call moves on to
// element 1 and shows 6, so 5 first appears on the third call, after 7.
TEST(BlitterAnimation, LoopingSequenceShowsElementZeroOnlyAfterTheWrap) {
  BOB_TYP bob = Animated(BOB_ATTR_MULTI_ANIM, 8, 1);
  const int sequence[] = {5, 6, 7};
  ASSERT_EQ(Load_Animation_BOB(&bob, 2, 3, sequence), 1);
  // The load stores an end mark after the three entries, so the array holds one element more than
  // the count.
  EXPECT_EQ(bob.animations[2][3], -1);
  bob.curr_frame = 4;
  ASSERT_EQ(Set_Animation_BOB(&bob, 2), 1);
  EXPECT_EQ(bob.curr_frame, 4);
  EXPECT_EQ(Frames_After_Calls(&bob, 7), (std::vector<int>{6, 7, 5, 6, 7, 5, 6}));
  EXPECT_EQ(bob.anim_state, 0);
  // This record is never passed to Destroy_BOB, so the test frees the sequence that the load
  // allocated.
  free(bob.animations[2]);
}

// With speed 2, call 2 shows element 1 and call 4 element 2, the last. The state turns to 1 only
// on call 6, when the next step finds the end. From then on the frame stays 3 and further calls
// change nothing.
TEST(BlitterAnimation, OneShotSequenceStopsOnItsLastEntry) {
  BOB_TYP bob = Animated(BOB_ATTR_MULTI_ANIM | BOB_ATTR_ANIM_ONE_SHOT, 8, 2);
  const int sequence[] = {1, 2, 3};
  ASSERT_EQ(Load_Animation_BOB(&bob, 0, 3, sequence), 1);
  Set_Animation_BOB(&bob, 0);
  EXPECT_EQ(Frames_After_Calls(&bob, 4), (std::vector<int>{0, 2, 2, 3}));
  EXPECT_EQ(bob.anim_state, 0);
  EXPECT_EQ(Frames_After_Calls(&bob, 2), (std::vector<int>{3, 3}));
  EXPECT_EQ(bob.anim_state, 1);
  EXPECT_EQ(Frames_After_Calls(&bob, 6), (std::vector<int>(6, 3)));
  EXPECT_EQ(bob.anim_state, 1);
  free(bob.animations[0]);
}

TEST(BlitterAnimation, SequenceSlotsOutsideTheRecordAreRefused) {
  BOB_TYP bob = Animated(BOB_ATTR_MULTI_ANIM, 8, 1);
  const int sequence[] = {1};
  // Slot numbers run from 0 to MAX_BOB_ANIMATIONS - 1, so the limit itself is already refused, as
  // is an empty sequence.
  EXPECT_EQ(Load_Animation_BOB(&bob, MAX_BOB_ANIMATIONS, 1, sequence), 0);
  EXPECT_EQ(Load_Animation_BOB(&bob, -1, 1, sequence), 0);
  EXPECT_EQ(Load_Animation_BOB(&bob, 0, 0, sequence), 0);
  EXPECT_EQ(Set_Animation_BOB(&bob, MAX_BOB_ANIMATIONS), 0);
  // A refused selection keeps the animation chosen before.
  EXPECT_EQ(bob.curr_animation, 0);
  // No sequence loaded: nothing moves.
  bob.curr_frame = 3;
  EXPECT_EQ(Frames_After_Calls(&bob, 2), (std::vector<int>{3, 3}));
}

// The velocity is added first, then the limits are tested. A 16 pixel record wraps at 639 + 2 =
// 641 to -16, its own width left of the clip rectangle, while 637 + 2 = 639 is still inside.
// Bouncing starts past 639 - 16 = 623, so 624 turns the velocity round and 623 does not.
TEST(BlitterMovement, MoveWrapsBeforeItBouncesAndBounceKeepsThePosition) {
  // The clip rectangle is 0..639 x 0..479.
  struct CASE {
    const char* name;
    int attr;
    float x, y, xv, yv;
    float expect_x, expect_y, expect_xv, expect_yv;
  } cases[] = {
      {"wrap past the right", BOB_ATTR_WRAPAROUND | BOB_ATTR_BOUNCE, 639, 100, 2, 0, -16, 100, 2, 0},
      {"wrap past the left", BOB_ATTR_WRAPAROUND, -16, 100, -1, 0, 639, 100, -1, 0},
      {"wrap past the bottom", BOB_ATTR_WRAPAROUND, 100, 479, 0, 3, 100, -16, 0, 3},
      {"wrap past the top", BOB_ATTR_WRAPAROUND | BOB_ATTR_BOUNCE, 100, -16, 0, -0.5f, 100, 479, 0, -0.5f},
      {"at the right edge, inside", BOB_ATTR_WRAPAROUND, 637, 100, 2, 0, 639, 100, 2, 0},
      {"bounce off the right", BOB_ATTR_BOUNCE, 622, 100, 2, 0, 624, 100, -2, 0},
      {"bounce off the top", BOB_ATTR_BOUNCE, 100, 0, 0, -1, 100, -1, 0, 1},
      {"no bounce inside", BOB_ATTR_BOUNCE, 621, 462, 2, 1, 623, 463, 2, 1},
      {"neither flag", 0, 639, 100, 5, 0, 644, 100, 5, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    BOB_TYP bob{};
    bob.attr = c.attr;
    // The size matters to the limits: wrapping on the left and top waits until the record is a
    // full 16 pixels outside, and bouncing on the right and bottom starts 16 pixels early.
    bob.width = bob.height = 16;
    Set_Pos_BOB(&bob, c.x, c.y);
    bob.xv = c.xv;
    bob.yv = c.yv;
    ASSERT_EQ(Move_BOB(&bob), 1);
    EXPECT_FLOAT_EQ(bob.x, c.expect_x);
    EXPECT_FLOAT_EQ(bob.y, c.expect_y);
    // In the rows with both flags the velocity must keep its sign, which shows that a wrap rules
    // out the bounce.
    EXPECT_FLOAT_EQ(bob.xv, c.expect_xv);
    EXPECT_FLOAT_EQ(bob.yv, c.expect_yv);
  }
  BOB_TYP bob{};
  Set_Vel_BOB(&bob, -3, 7);
  EXPECT_FLOAT_EQ(bob.xv, -3);
  EXPECT_FLOAT_EQ(bob.yv, 7);
}

// The two reduced half-extents add up to 6 + 6 = 12, and the distance must be below that on both
// axes. So 11.9 still meets and 12 does not, although the full 16 pixel squares would overlap
// there.
TEST(BlitterCollision, SixteenPixelRecordsMeetUpToElevenPixelsApart) {
  BOB_TYP a{}, b{};
  a.width = a.height = b.width = b.height = 16;  // reduced half-extents 6
  struct CASE {
    float bx, by;
    int hit;
  } cases[] = {{11, 0, 1},  {12, 0, 0},  {0, 11, 1},  {0, 12, 0},
               {-11, 0, 1}, {-12, 0, 0}, {11, 11, 1}, {11.9f, 0, 1}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bx << ", " << c.by);
    Set_Pos_BOB(&b, c.bx, c.by);
    EXPECT_EQ(Collision_BOBS(&a, &b), c.hit);
    // The same pair in the other order must give the same answer.
    EXPECT_EQ(Collision_BOBS(&b, &a), c.hit);
  }
  EXPECT_EQ(Collision_BOBS(&a, nullptr), 0);
  EXPECT_EQ(Collision_BOBS(nullptr, &a), 0);
}

// A clone copies the frame pointers, not the pixels, and only the clone carries the flag. It has
// to be dropped with Destroy_BOB2, which clears its pointers. Destroy_BOB on the original is what
// releases the surfaces.
TEST_F(BlitterObjects, ClonesShareFramesAndAreDiscardedWithoutReleasingThem) {
  sheet = Load_Sheet(16, 2);
  BOB_TYP original{};
  ASSERT_EQ(Create_BOB(&original, 0, 0, 16, 16, 2, 18, DDSCAPS_SYSTEMMEMORY), 1);
  ASSERT_EQ(Load_Frame_BOB(&original, &sheet, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL), 1);
  ASSERT_EQ(Load_Frame_BOB(&original, &sheet, 1, 1, 0, BITMAP_EXTRACT_MODE_CELL), 1);
  const int sequence[] = {1, 0};
  ASSERT_EQ(Load_Animation_BOB(&original, 0, 2, sequence), 1);

  BOB_TYP clone{};
  ASSERT_EQ(Clone_BOB(&original, &clone), 1);
  EXPECT_TRUE(clone.attr & BOB_ATTR_CLONE);
  EXPECT_FALSE(original.attr & BOB_ATTR_CLONE);
  EXPECT_EQ(clone.images[1], original.images[1]);
  EXPECT_EQ(Destroy_BOB2(&clone), 1);
  for (SURFACE* image : clone.images) EXPECT_EQ(image, nullptr);
  // Destroy_BOB2 clears only the frame pointers. The sequence pointer is left in the clone and
  // still belongs to the original.
  EXPECT_EQ(clone.animations[0], original.animations[0]);

  // The original's frames are still there and draw.
  original.curr_frame = 1;
  ASSERT_EQ(Draw_BOBXY(&original, dest, 100, 100), 1);
  EXPECT_EQ(Pixel(dest, 92, 92), Cell_Pixel(1, 0, 0));
  EXPECT_EQ(Destroy_BOB(&original), 1);

  BOB_TYP untouched{};
  // The 42 is a marker: a clone from null must fail without writing to its target.
  untouched.x = 42;
  EXPECT_EQ(Clone_BOB(nullptr, &untouched), 0);
  EXPECT_FLOAT_EQ(untouched.x, 42);
  EXPECT_EQ(Clone_BOB(&untouched, nullptr), 0);
  EXPECT_EQ(Destroy_BOB(nullptr), 0);
  EXPECT_EQ(Destroy_BOB2(nullptr), 0);
}

TEST_F(BlitterObjects, PoolSlotsShareFramesButKeepTheirOwnState) {
  // As start-up builds a pool: slot 0 created and loaded, then copied whole.
  sheet = Load_Sheet(8, 2);
  // Being static, the array starts zeroed and stays off the stack.
  static BOB_TYP pool[64];
  ASSERT_EQ(Create_BOB(&pool[0], 0, 0, 8, 8, 2, 18, DDSCAPS_SYSTEMMEMORY), 1);
  ASSERT_EQ(Load_Frame_BOB(&pool[0], &sheet, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL), 1);
  ASSERT_EQ(Load_Frame_BOB(&pool[0], &sheet, 1, 1, 0, BITMAP_EXTRACT_MODE_CELL), 1);
  // A plain struct copy takes over the frame pointers, so the 64 slots use the same two surfaces
  // and no clone flag is set.
  for (int i = 1; i < 64; ++i) pool[i] = pool[0];

  for (int i = 0; i < 64; ++i) {
    // Gives each slot its own frame, state and place on an 8 x 8 grid. Slot 13 gets frame 1 at
    // (110, 30). The 20 pixel spacing keeps the 8 pixel records from overlapping.
    pool[i].curr_frame = i % 2;
    pool[i].state = i;
    Set_Pos_BOB(&pool[i], 10.0f + 20 * (i % 8), 10.0f + 20 * (i / 8));
  }
  // Everything is drawn before anything is checked, so a slot that painted over an earlier one
  // would be found.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(Draw_BOB(&pool[i], dest), 1);
  for (int i = 0; i < 64; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pool[i].images[0], pool[0].images[0]);
    EXPECT_EQ(pool[i].state, i);
    // The corner lies half of 8 before the centre: slot 13 starts at (106, 26).
    int left = 10 + 20 * (i % 8) - 4, top = 10 + 20 * (i / 8) - 4;
    EXPECT_EQ(Pixel(dest, left, top), Cell_Pixel(i % 2, 0, 0));
    EXPECT_EQ(Pixel(dest, left + 1, top + 2), Cell_Pixel(i % 2, 1, 2));
  }
  // Each slot animates on its own.
  Set_Anim_Speed_BOB(&pool[5], 1);
  // Slot 5 stands on frame 1, the last of two, so one step brings it to 0. Its neighbours keep 0,
  // 0 and 1, which shows that the counters and frames are not shared.
  Animate_BOB(&pool[5]);
  EXPECT_EQ(pool[5].curr_frame, 0);
  EXPECT_EQ(pool[4].curr_frame, 0);
  EXPECT_EQ(pool[6].curr_frame, 0);
  EXPECT_EQ(pool[7].curr_frame, 1);
  // The shared frames are released once, through one slot.
  EXPECT_EQ(Destroy_BOB(&pool[0]), 1);
}

}  // namespace
