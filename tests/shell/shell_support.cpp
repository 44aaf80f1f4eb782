/*
 * Gives the shell tests a private place to run the game and a way to look at what it drew. A
 * WorkDir moves the process into a temporary folder, Link_Data fills it with links to the
 * generated data, and Write_File then replaces single entries without writing through a link.
 * ProgramRun builds on these: SetUp links the data and resets the headless host, and Run hooks the
 * test's step into each present while WinMain runs. Frame_Pixel and Frame_Shows read the host's
 * last frame, which is how a step knows what is on screen.
 */
#include "tests/shell/shell_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/display/display_device.h"
#include "game/data_files.h"
#include "game/game.h"
#include "game/state.h"
#include "tests/support/bmp_file.h"
#include "tests/support/game_window.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace shell {

// The files of the game's one list (game/data_files.h) in start-up's order:
// the sounds, the sheets, the digits and the pictures but the about picture
// (read only when shown). Three messages name their file as start-up always
// has, not as it is called.
const std::vector<StartupFile>& Startup_Files() {
  static std::vector<std::string> messages;
  static std::vector<StartupFile> files;
  if (!files.empty()) return files;
  const struct {
    const char* file;
    const char* named;
  } kOtherNames[] = {
      {"bulletfl.bmp", "bulletflash.bmp"}, {"eba.bmp", "energybara.bmp"}, {"ebb.bmp", "energybarb.bmp"}};
  std::vector<const char*> names(std::begin(data_sounds), std::end(data_sounds));
  for (const DATA_FILE_TYP& d : data_sheets) names.push_back(d.file);
  for (const DATA_FILE_TYP& d : data_pictures)
    if (std::strcmp(d.file, "about.bmp") != 0) names.push_back(d.file);
  messages.reserve(names.size());
  for (const char* name : names) {
    std::string named = name;
    for (const auto& other : kOtherNames)
      if (named == other.file) named = other.named;
    // The length test comes first because size() - 4 would wrap round on a shorter name and make
    // compare throw. So gun3.wav gives "Failed to load gun3.wav", while eba.bmp gives the bitmap
    // message ending in energybara.bmp.
    const bool sound = named.size() > 4 && named.compare(named.size() - 4, 4, ".wav") == 0;
    messages.push_back((sound ? "Failed to load " : "Function Load_Bitmap_File Failure when loading ") +
                       named);
  }
  // The entries point into the strings of messages, so they are taken only once that vector has
  // stopped growing; a later push_back could move the strings and leave the pointers dangling.
  // Both vectors are static for the same reason.
  for (size_t i = 0; i < names.size(); i++) files.push_back({names[i], messages[i].c_str()});
  return files;
}

bool Data_Present() {
  std::error_code ec;
  // With the error_code overload an unreadable folder counts as absent instead of throwing.
  return fs::exists(fs::path(VORTREL_DATA_DIR) / "corvane.bmp", ec) &&
         fs::exists(fs::path(VORTREL_DATA_DIR) / "about.bmp", ec);
}

WorkDir::WorkDir() {
  previous = fs::current_path().string();
  path = support::Make_Temp_Folder("vortrel-shell");
  // A constructor cannot report failure by its result, so the test is marked failed and the
  // process stays in its old folder with its environment unchanged.
  if (path.empty()) {
    ADD_FAILURE() << "cannot make a temporary folder";
    return;
  }
  fs::current_path(path);
  // The settings and screenshots of the program under test stay in here.
  setenv("XDG_CONFIG_HOME", (path + "/config").c_str(), 1);
  setenv("XDG_PICTURES_DIR", path.c_str(), 1);
}

WorkDir::~WorkDir() {
  std::error_code ec;
  // The process steps out of the folder before it is deleted. The error_code overloads keep the
  // destructor from throwing, and remove_all deletes the links themselves, not the data they lead
  // to.
  fs::current_path(previous, ec);
  if (!path.empty()) fs::remove_all(path, ec);
}

void WorkDir::Link_Data(const std::vector<std::string>& except) {
  for (const auto& entry : fs::directory_iterator(VORTREL_DATA_DIR)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("hscores.dat", 0) == 0) continue;  // a played build's own scores
    bool skip = false;
    for (const std::string& e : except) skip = skip || e == name;
    // The link stores the path as the iterator gives it, so VORTREL_DATA_DIR has to be absolute. A
    // name already in the folder makes create_symlink throw, so files of the test's own are
    // written after linking.
    if (!skip) fs::create_symlink(entry.path(), fs::path(path) / name);
  }
}

void Write_File(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  fs::remove(path, ec);
  ASSERT_TRUE(support::Write_File(path, bytes)) << path;
}

bool File_Exists(const std::string& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing.
  return fs::exists(fs::symlink_status(path, ec));
}

void Write_Bmp8(const std::string& path, int width, int height, const std::vector<unsigned char>& pixels,
                const PALETTE_ENTRY* palette) {
  ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height);
  // Stored blue, green, red, reserved; the builder's grey ramp unless told.
  std::vector<uint8_t> table;
  for (int i = 0; palette && i < 256; i++)
    table.insert(table.end(), {palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0});
  const std::vector<uint8_t> bytes = support::Make_Bmp8_Top_First(width, height, pixels, table);
  Write_File(path, std::string(bytes.begin(), bytes.end()));
}

void Open_Program_Window() {
  // At the screen's size, with the game's own message handler.
  test_support::Open_Game_Window(WindowProc, 0, 0);
}

unsigned char Frame_Pixel(int x, int y) {
  HEADLESS_FRAME frame = Headless_Last_Frame();
  // Outside the frame, or before any frame, the answer is 0, which a caller cannot tell from a
  // pixel of index 0.
  if (!frame.pixels || x < 0 || y < 0 || x >= frame.width || y >= frame.height) return 0;
  return frame.pixels[static_cast<size_t>(y) * frame.pitch + x];
}

bool Frame_Shows(const BITMAP_IMAGE_TYP& image, bool transparent) {
  HEADLESS_FRAME frame = Headless_Last_Frame();
  if (!frame.pixels || !image.buffer || image.x < 0 || image.y < 0 || image.x + image.width > frame.width ||
      image.y + image.height > frame.height)
    return false;
  int compared = 0;
  for (int y = 0; y < image.height; y++) {
    const unsigned char* source = image.buffer + static_cast<size_t>(y) * image.width;
    const unsigned char* shown = frame.pixels + static_cast<size_t>(image.y + y) * frame.pitch + image.x;
    for (int x = 0; x < image.width; x++) {
      if (transparent && source[x] == 0) continue;
      if (shown[x] != source[x]) return false;
      compared++;
    }
  }
  // A picture made only of holes would otherwise match every frame.
  return compared > 0;
}

bool Load_Data_Image(const char* file, BITMAP_IMAGE_TYP* image, int x, int y) {
  BITMAP_FILE_TAG bitmap = {};
  std::string path = std::string(VORTREL_DATA_DIR) + "/" + file;
  if (!Load_Bitmap_File(&bitmap, path.c_str())) return false;
  int ok = Create_Bitmap(image, x, y, bitmap.bitmapinfoheader.biWidth, bitmap.bitmapinfoheader.biHeight) &&
           Load_Image_Bitmap(image, &bitmap, 0, 0, BITMAP_EXTRACT_MODE_ABS);
  // Reached whether or not the picture was made, since the file's pixels are no longer needed; on
  // success the caller frees the image with Destroy_Bitmap.
  Unload_Bitmap_File(&bitmap);
  return ok;
}

std::string Literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c)) out += '\\';
    out += c;
  }
  return out;
}

void ProgramRun::SetUp() {
  SKIP_WITHOUT_DATA();
  dir.Link_Data();
  Headless_Reset();
}

void ProgramRun::Run(std::function<void(int present)> step) {
  script.on_present = [this, step](int present) {
    presents = present;
    // From present 20001 on, step is no longer called and each further present asks for the close
    // again.
    if (present > RUNAWAY_PRESENTS) {
      runaway = true;
      Headless_Request_Close();
      return;
    }
    step(present);
  };
  script.Install();
  result = WinMain(nullptr, nullptr, nullptr, 0);
  ended_at = Headless_Peek_Ticks();
  Headless_Set_Present_Hook(nullptr, nullptr);
  EXPECT_FALSE(runaway) << "the script never finished";
}

bool ProgramRun::On_Title() {
  return title.attr & BITMAP_ATTR_LOADED && Frame_Shows(title, true);
}

}  // namespace shell
