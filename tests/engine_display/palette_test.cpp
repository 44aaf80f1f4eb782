// The palette copy against the hardware palette, rotation, and the palette
// text file.
#include "engine/display/palette.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine_display/display_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// Short, in this test process's own temporary folder (removed at exit).
using support::Read_File;
using support::Temp_Path;
using support::Write_File;

// Compares all four bytes, so a difference in the flags alone counts as well.
bool Same(const PALETTE_ENTRY& a, const PALETTE_ENTRY& b) {
  return memcmp(&a, &b, sizeof(a)) == 0;
}

// Asks the hardware palette directly, past the program's own copy. The display must be open, since
// lpddpal is used as it stands.
PALETTE_ENTRY Hardware_Entry(int index) {
  PALETTE_ENTRY entry = {};
  Palette_Get_Entries(lpddpal, 0, index, 1, &entry);
  return entry;
}

TEST_F(DisplayTest, EntryReadsComeFromTheCopyNotTheHardware) {
  PALETTE_ENTRY set = {10, 20, 30, 4};
  EXPECT_EQ(Set_Palette_Entry(5, &set), 1);
  EXPECT_TRUE(Same(Hardware_Entry(5), set));

  // Changing the hardware alone makes the two sources disagree: a read from the copy gives 10, 20,
  // 30, 4, while one from the hardware would give 99, 99, 99, 0.
  PALETTE_ENTRY behind_its_back = {99, 99, 99, 0};
  Palette_Set_Entries(lpddpal, 0, 5, 1, &behind_its_back);
  PALETTE_ENTRY read = {};
  EXPECT_EQ(Get_Palette_Entry(5, &read), 1);
  EXPECT_TRUE(Same(read, set));

  EXPECT_EQ(Set_Palette_Entry(5, nullptr), 0);
  EXPECT_EQ(Get_Palette_Entry(5, nullptr), 0);
}

TEST_F(DisplayTest, SetPaletteSetsAllEntriesAndSaveCopiesThemOut) {
  PALETTE_ENTRY mine[256];
  // Red equals the index, so no two entries are alike and a shifted or repeated entry shows up.
  // Blue wraps at 8 bits: index 37 gives 259, stored as 3.
  for (int index = 0; index < 256; index++)
    mine[index] = {static_cast<uint8_t>(index), static_cast<uint8_t>(255 - index),
                   static_cast<uint8_t>(index * 7), 0};
  EXPECT_EQ(Set_Palette(mine), 1);
  PALETTE_ENTRY hardware[256], saved[256];
  Palette_Get_Entries(lpddpal, 0, 0, 256, hardware);
  EXPECT_EQ(memcmp(hardware, mine, sizeof(mine)), 0);
  EXPECT_EQ(Save_Palette(saved), 1);
  EXPECT_EQ(memcmp(saved, mine, sizeof(mine)), 0);
  // The test presents no frame itself, so setting the palette must be enough for the host's last
  // frame to carry the new colours.
  EXPECT_EQ(memcmp(Headless_Last_Frame().palette, mine, sizeof(mine)), 0);
}

TEST_F(DisplayTest, RotateMovesEachColourUpAndTheLastToTheFront) {
  const PALETTE_ENTRY colors[5] = {{1, 1, 1, 0}, {2, 2, 2, 0}, {3, 3, 3, 0}, {4, 4, 4, 0}, {5, 5, 5, 0}};
  for (int index = 0; index < 5; index++) Set_Palette_Entry(16 + index, &colors[index]);

  // The second argument is a count, not a last index: entries 16 to 19 turn and 20 stays. order[i]
  // names the colour that entry 16 + i ends up with, so 16 takes colors[3] and 17 takes colors[0].
  EXPECT_EQ(Rotate_Colors(16, 4), 1);
  const int order[5] = {3, 0, 1, 2, 4};  // D A B C, and 20 outside the range untouched
  for (int index = 0; index < 5; index++) {
    EXPECT_TRUE(Same(palette[16 + index], colors[order[index]])) << 16 + index;
    EXPECT_TRUE(Same(Hardware_Entry(16 + index), colors[order[index]])) << 16 + index;
  }

  // A range of one entry rotates onto itself, so 17 keeps the colour that the first rotation gave
  // it, and its neighbour 16 is not drawn in.
  EXPECT_EQ(Rotate_Colors(17, 1), 1);
  EXPECT_TRUE(Same(palette[17], colors[0]));
  EXPECT_TRUE(Same(palette[16], colors[3]));
}

TEST_F(DisplayTest, SavedStartupPaletteFileText) {
  std::string path = Temp_Path("ramps.pal");
  ASSERT_EQ(Save_Palette_To_File(path.c_str(), palette), 1);
  std::string text = Read_File(path);

  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text[0], '\n');
  EXPECT_NE(text.back(), '\n');
  std::vector<std::string> lines;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  // Each record is preceded by a newline instead of ending in one, so the split gives an empty
  // first line and then 256 records. Entry n is therefore at lines[n + 1]: lines[128] is entry
  // 127, and lines[256] is entry 255.
  ASSERT_EQ(lines.size(), 257u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "0 0 0 4");
  EXPECT_EQ(lines[2], "4 0 0 4");
  EXPECT_EQ(lines[128], "0 252 0 4");
  EXPECT_EQ(lines[256], "252 252 252 4");
}

// Needs no open display, because the file functions work on the arrays passed to them. The fourth
// byte varies as well, so losing the flags on the way would be noticed.
TEST(PaletteFileTest, RoundTripKeepsAll1024Bytes) {
  PALETTE_ENTRY original[256], loaded[256];
  for (int index = 0; index < 256; index++)
    original[index] = {static_cast<uint8_t>(index * 3), static_cast<uint8_t>(index ^ 0x5A),
                       static_cast<uint8_t>(255 - index), static_cast<uint8_t>(index * 11)};
  // The filler cannot pass for a loaded entry: green is 0x77 only at index 45, where red is 135
  // and not 0x77.
  memset(loaded, 0x77, sizeof(loaded));
  std::string path = Temp_Path("round.pal");
  ASSERT_EQ(Save_Palette_To_File(path.c_str(), original), 1);
  ASSERT_EQ(Load_Palette_From_File(path.c_str(), loaded), 1);
  EXPECT_EQ(memcmp(original, loaded, sizeof(original)), 0);
}

// The test indexes expected without a check, so it must hold at least entries_read elements.
struct LoadCase {
  const char* name;
  std::string text;
  int entries_read;                     // entries 0..entries_read-1 are (first, first + 1, ...)
  std::vector<PALETTE_ENTRY> expected;  // what those entries must hold
};

class LoadPaletteTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadPaletteTest, ReadsWhatThereIsAndKeepsTheRest) {
  const LoadCase& c = GetParam();
  std::string path = Temp_Path("load.pal");
  Write_File(path, c.text);
  PALETTE_ENTRY loaded[256];
  memset(loaded, 0x77, sizeof(loaded));
  // The result is 1 for short and even empty files, so it tells that the file was opened, not how
  // many entries were read.
  EXPECT_EQ(Load_Palette_From_File(path.c_str(), loaded), 1);
  for (int index = 0; index < c.entries_read; index++)
    EXPECT_TRUE(Same(loaded[index], c.expected[index])) << index;
  // Entries past the last one read must still hold the caller's old bytes, here the 0x77 filler,
  // and not be cleared.
  PALETTE_ENTRY untouched;
  memset(&untouched, 0x77, sizeof(untouched));
  for (int index = c.entries_read; index < 256; index++) ASSERT_TRUE(Same(loaded[index], untouched)) << index;
}

// Written in the saver's layout, with the newline before each record and none at the end.
// Ten_Entries must be changed along with it, as it holds the same values.
std::string Ten_Records() {
  std::string text;
  for (int index = 0; index < 10; index++) text += "\n" + std::to_string(index) + " 1 2 3";
  return text;
}

std::vector<PALETTE_ENTRY> Ten_Entries() {
  std::vector<PALETTE_ENTRY> entries;
  for (int index = 0; index < 10; index++) entries.push_back({static_cast<uint8_t>(index), 1, 2, 3});
  return entries;
}

// In LowEightBits, 300 becomes 300 - 256 = 44, -1 becomes 255 and 1000 becomes 1000 - 768 = 232.
// In StopsAtSomethingElse, reading ends for good at the first word, so the 1 2 3 4 after it is not
// picked up as a second entry.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadPaletteTest,
    ::testing::Values(
        LoadCase{"TenRecords", Ten_Records(), 10, Ten_Entries()},
        // Each number keeps its low 8 bits.
        LoadCase{
            "LowEightBits", "\n300 256 -1 255\n-256 511 1000 7", 2, {{44, 0, 255, 255}, {0, 255, 232, 7}}},
        // Any white space between the numbers.
        LoadCase{"AnyWhiteSpace", "  1\t2\n\n3     4 5\r\n6 7 8", 2, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
        LoadCase{"StopsAtSomethingElse", "\n9 8 7 6\nnot a palette 1 2 3 4", 1, {{9, 8, 7, 6}}},
        LoadCase{"Empty", "", 0, {}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// The load fails on a missing file, the save on a missing folder, since saving to a new name in an
// existing folder succeeds.
TEST(PaletteFileTest, FilesThatCannotBeOpenedFail) {
  PALETTE_ENTRY entries[256] = {};
  EXPECT_EQ(Load_Palette_From_File((::testing::TempDir() + "/no_such_palette.pal").c_str(), entries), 0);
  EXPECT_EQ(Save_Palette_To_File((::testing::TempDir() + "/no_such_dir/x.pal").c_str(), entries), 0);
}

}  // namespace
