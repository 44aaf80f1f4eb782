// Start-up over the generated data: every file it needs, in its order, with
// the message its absence gives; the silent end when the display will not
// start; the pools, pictures and palette it leaves behind.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/display/display_device.h"
#include "engine/display/palette.h"
#include "engine/input/input_devices.h"
#include "engine/sound/sound_effects.h"
#include "game/game.h"
#include "game/state.h"
#include "tests/shell/shell_support.h"

namespace shell {
namespace {

// The parameter is an index into Startup_Files, so each file of the list gets a test of its own.
class MissingFile : public ::testing::TestWithParam<size_t> {};

// With the file and every file after it removed, start-up names that file:
// everything before it was read, and nothing after it was needed first.
TEST_P(MissingFile, EndsWithItsMessageAndStatusOne) {
  SKIP_WITHOUT_DATA();
  const auto& files = Startup_Files();
  std::vector<std::string> removed;
  // Index 27 of 29, for example, leaves files 0 to 26 linked and removes the last two. If start-up
  // read file 28 before file 27, its message would name the wrong one and the test would fail.
  for (size_t i = GetParam(); i < files.size(); i++) removed.push_back(files[i].file);
  WorkDir dir;
  dir.Link_Data(removed);
  Headless_Reset();
  // The death test runs WinMain in a child process, so its exit does not end the test program and
  // the globals it changes stay unchanged here. Literal escapes the dots of the file name, and the
  // anchors at both ends reject any further output on stderr.
  EXPECT_EXIT(WinMain(nullptr, nullptr, nullptr, 0), ::testing::ExitedWithCode(1),
              "^" + Literal(files[GetParam()].message) + "\n$");
}

// The range stops before 29, giving indices 0 to 28, and has to follow the length of
// Startup_Files: a file added to the list is not tested until the number grows, and a shorter list
// would be indexed past its end.
INSTANTIATE_TEST_SUITE_P(EveryFile, MissingFile, ::testing::Range<size_t>(0, 29),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           // Test names may hold only letters, digits and underscores, so gun3.wav
                           // becomes gun3_wav.
                           std::string name = Startup_Files()[info.param].file;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

// Runs as an exit handler in the child process, the one moment when the state start-up had reached
// can still be seen. It writes to stderr because that is the stream a death test matches.
void Report_Display_At_Exit() {
  std::fprintf(stderr, "display %s, corvane frames %d\n", lpdd ? "started" : "not started",
               corvane.num_frames);
}

TEST(Startup, MissingGunSoundEndsBeforeTheDisplayOrAnyArtwork) {
  SKIP_WITHOUT_DATA();
  WorkDir dir;
  dir.Link_Data({"gun3.wav"});
  Headless_Reset();
  // The handler is registered inside the statement, so only the child has it, and before WinMain,
  // which does not return here. The expected text therefore has the game's message first and the
  // handler's line second.
  EXPECT_EXIT(
      {
        std::atexit(Report_Display_At_Exit);
        WinMain(nullptr, nullptr, nullptr, 0);
      },
      ::testing::ExitedWithCode(1), "^Failed to load gun3\\.wav\ndisplay not started, corvane frames 0\n$");
}

// The display refuses exclusive mode without a window: start-up ends at once
// with status 0 and says nothing, and reads no artwork (corvane.bmp is gone,
// which would otherwise be fatal with status 1).
TEST(Startup, DisplayThatWillNotStartEndsSilentlyWithStatusZero) {
  SKIP_WITHOUT_DATA();
  WorkDir dir;
  dir.Link_Data({"corvane.bmp"});
  Headless_Reset();
  // Calling Game_Init directly skips the window that WinMain would have made first. The empty
  // pattern between the anchors demands that stderr stays empty.
  EXPECT_EXIT(Game_Init(), ::testing::ExitedWithCode(0), "^$");
}

// Runs Game_Init in the test process itself, not in a child, so the tests can look at the globals
// it fills. The folder is a member and stays the working directory during the test body, which
// lets the tests open data files by bare name.
class StartedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DATA();
    dir.Link_Data();
    // Written before Game_Init, which reads it. The four values differ, so a score put in the
    // wrong place would show.
    Write_File("hscores.dat", "7\r\n8\r\n9\r\n10\r\n");
    Headless_Reset();
    // A fatal failure inside a helper only leaves that helper; this wrapper makes it end SetUp
    // too.
    ASSERT_NO_FATAL_FAILURE(Open_Program_Window());
    ASSERT_EQ(Game_Init(), 1);
  }
  WorkDir dir;
};

TEST_F(StartedProgram, SetsGeometryInputSoundAndScores) {
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  EXPECT_EQ(halfwidth, 512);
  EXPECT_EQ(halfheight, 384);
  EXPECT_EQ(numberofstars, 160);
  EXPECT_EQ(joystick, 0) << "the headless host has no joystick";
  EXPECT_EQ(std::vector<int>(highscore, highscore + 4), (std::vector<int>{7, 8, 9, 10}));
  std::vector<int> ids = {bomb2_id, explode0_id, explode1_id, explode2_id, gun3_id, rev_id, excellent_id};
  for (size_t i = 0; i < ids.size(); i++) {
    EXPECT_GE(ids[i], 0);
    // Comparing with the earlier ids only covers each pair once. Two sounds sharing an id would
    // mean that one had replaced the other.
    for (size_t j = 0; j < i; j++) EXPECT_NE(ids[i], ids[j]);
  }
  EXPECT_EQ(screen_width, 1024);
  EXPECT_EQ(screen_height, 768);
  EXPECT_NEAR(cos_ship_projection_table[10], 16.0f, 1e-5);
  EXPECT_NEAR(sin_ship_projection_table[0], 16.0f, 1e-5);
}

TEST_F(StartedProgram, ShowsTheFirstSheetsPalette) {
  BITMAP_FILE_TAG corvane_file = {};
  ASSERT_EQ(Load_Bitmap_File(&corvane_file, "corvane.bmp"), 1);
  // The palette is compared after this call, so the test relies on the unload leaving the palette
  // in the structure as it was loaded.
  Unload_Bitmap_File(&corvane_file);
  // Two copies are checked: the game's own table here, as raw bytes, and the one the host displays
  // below, by its three colours.
  EXPECT_EQ(std::memcmp(palette, corvane_file.palette, sizeof palette), 0);
  HEADLESS_FRAME frame = Headless_Last_Frame();
  ASSERT_NE(frame.palette, nullptr);
  for (int i = 0; i < 256; i++) {
    ASSERT_EQ(frame.palette[i].peRed, corvane_file.palette[i].peRed) << i;
    ASSERT_EQ(frame.palette[i].peGreen, corvane_file.palette[i].peGreen) << i;
    ASSERT_EQ(frame.palette[i].peBlue, corvane_file.palette[i].peBlue) << i;
  }
}

struct PoolCase {
  const char* file;
  // The first slot; a single object is treated as a pool of one by passing its address.
  BOB_TYP* pool;
  int slots, frame_width, frame_height, frames, columns;
  int state;  // of every slot after start-up
};

// Each pool: one set of frames shared by all slots, each frame the sheet's
// cell (i mod columns, i div columns), the slots' own state as start-up
// leaves it.
TEST_F(StartedProgram, PoolsShareSlotZerosFramesAndKeepTheirOwnState) {
  const PoolCase cases[] = {
      {"corvane.bmp", &corvane, 1, 36, 36, 40, 10, 1},   {"warp.bmp", &warp, 1, 48, 48, 16, 6, 1},
      {"rocka.bmp", bigrocks, 64, 64, 64, 30, 10, 1},    {"rockb.bmp", mediumrocks, 128, 32, 32, 30, 10, 1},
      {"rockc.bmp", smallrocks, 256, 16, 16, 30, 15, 1}, {"exhaust.bmp", exhaust, 38, 16, 16, 19, 19, 0},
      {"bulletfl.bmp", bulletflash, 23, 8, 8, 6, 6, 0},  {"explode1.bmp", explode1, 10, 48, 48, 34, 6, 0},
      {"explode2.bmp", explode2, 3, 80, 80, 44, 4, 0},   {"vtshield.bmp", &shield1, 1, 16, 16, 10, 10, 1},
      {"shield.bmp", &shield2, 1, 16, 16, 10, 10, 1},    {"damage.bmp", damage, 256, 16, 16, 26, 20, 0},
      {"bomb.bmp", bomb, 10, 16, 16, 10, 10, 0},
  };
  for (const PoolCase& c : cases) {
    SCOPED_TRACE(c.file);
    const BOB_TYP& first = c.pool[0];
    EXPECT_EQ(first.num_frames, c.frames);
    EXPECT_EQ(first.width, c.frame_width);
    EXPECT_EQ(first.height, c.frame_height);
    // The mask picks out the two bits that matter here, so other attribute bits may be set or
    // clear.
    EXPECT_EQ(first.attr & (BOB_ATTR_VISIBLE | BOB_ATTR_MULTI_FRAME),
              BOB_ATTR_VISIBLE | BOB_ATTR_MULTI_FRAME);
    for (int slot = 0; slot < c.slots; slot++) {
      ASSERT_EQ(c.pool[slot].state, c.state) << "slot " << slot;
      // Surface pointers are compared, not pixels: equal copies in each slot would fail.
      for (int f = 0; f < c.frames; f++)
        ASSERT_EQ(c.pool[slot].images[f], first.images[f]) << slot << "/" << f;
    }
    // Frame i is cut from the cell (i mod columns, i div columns).
    BITMAP_FILE_TAG sheet = {};
    ASSERT_EQ(Load_Bitmap_File(&sheet, c.file), 1);
    int sheet_width = sheet.bitmapinfoheader.biWidth;
    int differing = 0, nonzero = 0;
    for (int i = 0; i < c.frames; i++) {
      // Frame 23 of corvane.bmp, with 10 columns of 36 by 36 cells, is in column 3 of row 2, so
      // its cell starts at x 108, y 72.
      int cx = (i % c.columns) * c.frame_width, cy = (i / c.columns) * c.frame_height;
      int pitch = 0;
      // The surface reports its own row length in pitch, which need not equal the frame's width,
      // while the sheet's rows are sheet_width bytes apart. Each lock is paired with the unlock
      // below.
      unsigned char* frame = DD_Lock_Surface(first.images[i], &pitch);
      ASSERT_NE(frame, nullptr);
      for (int y = 0; y < c.frame_height; y++)
        for (int x = 0; x < c.frame_width; x++) {
          unsigned char want = sheet.buffer[(cy + y) * sheet_width + cx + x];
          // Differences are counted and checked once per sheet, so a badly cut sheet gives one
          // failure and not one for each pixel.
          differing += frame[y * pitch + x] != want;
          nonzero += want != 0;
        }
      DD_Unlock_Surface(first.images[i], frame);
    }
    Unload_Bitmap_File(&sheet);
    EXPECT_EQ(differing, 0);
    // Without this a blank sheet would agree with blank frames and prove nothing.
    EXPECT_GT(nonzero, 0) << "the generated sheet is not empty";
  }
  // One set of frames per pool, not one for all.
  EXPECT_NE(bigrocks[0].images[0], mediumrocks[0].images[0]);
  // These two pools have frames of the same size, 16 by 16, so the size checks above could not
  // tell them apart if they shared surfaces.
  EXPECT_NE(exhaust[0].images[0], damage[0].images[0]);
  // The lives symbols: their row and their slower animation.
  EXPECT_EQ(shield1.y, 56.0f);
  EXPECT_EQ(shield2.y, 56.0f);
  EXPECT_EQ(shield1.anim_count_max, 3);
  EXPECT_EQ(shield2.anim_count_max, 3);
}

TEST_F(StartedProgram, CutsThePicturesAndCentresTitleAndGameOver) {
  BITMAP_FILE_TAG digits = {};
  ASSERT_EQ(Load_Bitmap_File(&digits, "numbers.bmp"), 1);
  // The digits lie side by side in one row, 16 pixels apart: digit 7 covers columns 112 to 127.
  for (int d = 0; d < 10; d++) {
    SCOPED_TRACE(d);
    ASSERT_EQ(numbers[d].width, 16);
    ASSERT_EQ(numbers[d].height, 24);
    int differing = 0;
    for (int y = 0; y < 24; y++)
      for (int x = 0; x < 16; x++)
        differing +=
            numbers[d].buffer[y * 16 + x] != digits.buffer[y * digits.bitmapinfoheader.biWidth + 16 * d + x];
    EXPECT_EQ(differing, 0);
  }
  Unload_Bitmap_File(&digits);

  struct Picture {
    const char* file;
    BITMAP_IMAGE_TYP* image;
    bool centred;
  } pictures[] = {{"eba.bmp", &energybara, false},
                  {"ebb.bmp", &energybarb, false},
                  {"lamer.bmp", &lamer_graphic, false},
                  {"dueler.bmp", &dueler_graphic, false},
                  {"hunter.bmp", &hunter_graphic, false},
                  {"vossar.bmp", &vossar_graphic, false},
                  {"dead.bmp", &dead, true},
                  {"title.bmp", &title, true}};
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.file);
    BITMAP_IMAGE_TYP expected = {};
    // Loaded a second time into a separate image, at (0, 0), to give the size and pixels that the
    // game's copy is held against.
    ASSERT_TRUE(Load_Data_Image(p.file, &expected, 0, 0));
    EXPECT_EQ(p.image->width, expected.width);
    EXPECT_EQ(p.image->height, expected.height);
    // The halves are whole numbers, so a picture 301 wide would be placed at 512 - 150 = 362, the
    // same as one 300 wide. Pictures that are not centred stay at 0.
    EXPECT_EQ(p.image->x, p.centred ? 512 - expected.width / 2 : 0);
    EXPECT_EQ(p.image->y, p.centred ? 384 - expected.height / 2 : 0);
    EXPECT_EQ(std::memcmp(p.image->buffer, expected.buffer, expected.num_bytes), 0);
    EXPECT_NE(p.image->attr & BITMAP_ATTR_LOADED, 0);
    // The comparison copy has its own pixel buffer, which is released before the next picture is
    // loaded.
    Destroy_Bitmap(&expected);
  }
  EXPECT_EQ(bitmap8bit.buffer, nullptr) << "the last file was unloaded";
}

}  // namespace
}  // namespace shell
