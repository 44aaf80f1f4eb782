// A screenshot's file: written whole through the safe writer, and a name that
// is taken (a file, or a link planted where the next shot would go) is never
// written through or replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/display/display_device.h"
#include "platform/linux/pictures.h"
#include "platform/screenshot.h"
#include "tests/support/headless_display.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes_Of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ScreenshotFile, ATakenNameIsNeverWrittenThrough) {
  test_support::Open_Headless_Display(640, 480);
  const fs::path folder = fs::temp_directory_path() / ("vortrel-shot-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path shot = folder / "shot.png", kept = folder / "kept.png", planted = folder / "planted.png",
                 victim = folder / "victim";
  int width = 0, height = 0;
  const uint8_t* rgb = Screenshot_Picture(&width, &height);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  ASSERT_EQ(Screenshot_Write_PNG(shot.c_str(), rgb, width, height), 0);
  EXPECT_EQ(Bytes_Of(shot).substr(1, 3), "PNG");
  struct stat st;
  ASSERT_EQ(stat(shot.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0022, 0u) << "no more than 0644";

  std::ofstream(kept) << "the player's";
  fs::create_symlink(victim, planted);  // dangling: the shot would make the file it names
  EXPECT_EQ(Screenshot_Write_PNG(kept.c_str(), rgb, width, height), 2);
  EXPECT_EQ(Screenshot_Write_PNG(planted.c_str(), rgb, width, height), 2);
  EXPECT_EQ(Bytes_Of(kept), "the player's");
  EXPECT_FALSE(fs::exists(victim));
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) entries += entry.path() != victim;
  EXPECT_EQ(entries, 3) << "no temporary or lock file left";
  fs::remove_all(folder);
}

}  // namespace
