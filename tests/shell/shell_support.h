// Helpers of the shell tests: a working directory holding the generated data
// (or part of it), small BMP fixtures, the program's window without the title
// loop, and looks at the presented picture.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/sprites/bitmap_images.h"
#include "engine/sprites/blitter_objects.h"
#include "engine/sprites/bmp_loader.h"
#include "platform/headless/headless.h"
#include "tests/support/temp_folder.h"

namespace shell {

// Every file start-up reads, in the order it reads them, with the message
// that its absence gives.
struct StartupFile {
  const char* file;
  const char* message;
};
const std::vector<StartupFile>& Startup_Files();

// True when the build generated the data folder.
bool Data_Present();

// A fresh temporary folder made the working directory for the test, removed
// again by the destructor (the previous working directory is restored). The
// program's settings go to config/vortrel/settings in it, screenshots into it.
struct WorkDir {
  WorkDir();
  ~WorkDir();
  // Links every generated data file into the folder except those named.
  void Link_Data(const std::vector<std::string>& except = {});
  std::string path;
  std::string previous;
};

// Writes the whole file, a link in its place (as to the data) removed first.
void Write_File(const std::string& path, const std::string& bytes);
using support::Read_File;  // the whole file; `exists` false when it cannot be opened
bool File_Exists(const std::string& path);

// An 8-bit BMP as the game's loader reads it: rows of exactly `width` bytes
// (top row given first), the 256-entry colour table, biSizeImage filled in.
// A file that exists is replaced (a link to the data is removed first).
void Write_Bmp8(const std::string& path, int width, int height, const std::vector<unsigned char>& pixels,
                const PALETTE_ENTRY* palette = nullptr);

// What WinMain does before Game_Init: the window class, the window, the
// handles the devices bind to.
void Open_Program_Window();

// The picture now shown: nonzero when `image` appears at its own position
// (only its nonzero pixels compared when `transparent`), every compared
// pixel equal.
bool Frame_Shows(const BITMAP_IMAGE_TYP& image, bool transparent);
unsigned char Frame_Pixel(int x, int y);

// Loads a data file as a picture placed at (x, y), for comparing frames.
bool Load_Data_Image(const char* file, BITMAP_IMAGE_TYP* image, int x, int y);

// Turns a message into a regular expression that matches it literally.
std::string Literal(const std::string& text);

// Present hook that calls a function object, for scripting input.
struct Script {
  std::function<void(int present)> on_present;
  static void Hook(int present, void* context) { static_cast<Script*>(context)->on_present(present); }
  void Install() { Headless_Set_Present_Hook(&Script::Hook, this); }
  ~Script() { Headless_Set_Present_Hook(nullptr, nullptr); }
};

#define SKIP_WITHOUT_DATA()                                                                    \
  do {                                                                                         \
    if (!shell::Data_Present()) GTEST_SKIP() << "generated data missing in " VORTREL_DATA_DIR; \
  } while (0)

// The whole program run with `step` called at every present (Run), in a
// working folder with the data linked in, on a freshly reset headless host.
// A script that loses its way closes the window after RUNAWAY_PRESENTS
// presents, which ends any screen, and the test fails.
class ProgramRun : public ::testing::Test {
 protected:
  enum { RUNAWAY_PRESENTS = 20000 };
  void SetUp() override;
  void Run(std::function<void(int present)> step);
  // A title-screen picture: the title, drawn with its holes, in its place.
  static bool On_Title();

  WorkDir dir;
  Script script;
  int presents = 0;       // the last present's number
  bool runaway = false;   // the script never finished
  int result = -1;        // WinMain's
  uint32_t ended_at = 0;  // the host's clock as WinMain returned
};

}  // namespace shell
