// The damaged-file table of the shell suite run against the Windows build
// under Wine. The suite's source is compiled in here whole, so both run the
// very same cases: each case's folder is made as on Linux (the data linked
// in, the scores written, the case's damage done), the Windows game runs in
// it (wine_file_case.sh plays the case's script with keys and reads the
// screen), and its exit status, standard error and on-screen message are
// held to the case's own expectations, and so are the files after it.
//
// A best score needs a game at 500 points, which only the headless script
// can set; under Wine such a case plays a real game and leaves it at once,
// below every stored best, so there the folder must come out exactly as it
// went in (nothing written, nothing left beside it) in place of the case's
// check of the best.
//
// Built natively (scripts/windows.sh); run by tests/win32/wine_test.sh, which
// sets VORTREL_WINE_CASE to the runner script and the runner's environment.
#include <map>
#include <regex>

#include "tests/shell/player_files_test.cpp"
#include "tests/support/temp_folder.h"

namespace shell {
namespace {

const char* Play_Name(Play play) {
  switch (play) {
    case START_ONLY:
      return "START_ONLY";
    case BEST_THEN_ESC:
      return "BEST_THEN_ESC";
    case ESC_IN_GAME:
      return "ESC_IN_GAME";
    case BEST_THEN_ABOUT:
      return "BEST_THEN_ABOUT";
    default:
      return nullptr;  // the signals: not under Wine
  }
}

// What the folder holds: each name with its type and its bytes (a link's
// target).
std::map<std::string, std::string> Folder_Contents() {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    const fs::file_status st = entry.symlink_status();
    std::string what;
    if (fs::is_symlink(st)) {
      what = "link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(st)) {
      struct stat s;
      lstat(entry.path().c_str(), &s);
      what = "file " + std::to_string(s.st_mode & 07777) + " " + std::to_string(s.st_size) + " " +
             (s.st_size < (1 << 20) ? Read_File(entry.path().string()) : "");
    } else {
      what = "type " + std::to_string(static_cast<int>(st.type()));
    }
    contents[entry.path().string()] = what;
  }
  return contents;
}

class PlayerFilesUnderWine : public ::testing::TestWithParam<size_t> {};

TEST_P(PlayerFilesUnderWine, TellsThePlayerAndKeepsTheFiles) {
  const char* runner = std::getenv("VORTREL_WINE_CASE");
  if (!runner) GTEST_SKIP() << "VORTREL_WINE_CASE names no runner (tests/win32/wine_test.sh sets it)";
  SKIP_WITHOUT_DATA();
  const FileCase c = Cases()[GetParam()];
  if (c.not_under_wine) GTEST_SKIP() << c.not_under_wine;
  ASSERT_NE(Play_Name(c.play), nullptr);
  WorkDir dir;
  dir.Link_Data();
  Write_File("hscores.dat", kScores);
  chmod("hscores.dat", 0644);
  if (c.prepare) {
    ASSERT_NO_FATAL_FAILURE(c.prepare());
  }
  const std::map<std::string, std::string> before = Folder_Contents();

  const std::string out = support::Make_Temp_Folder("vortrel-wine-case");
  ASSERT_FALSE(out.empty());
  const std::string command = std::string(runner) + " " + Play_Name(c.play) + " " +
                              (c.status != 0 ? "fatal" : "ends") + " '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string notes = Read_File(out + "/runner.log");
  const std::string status = Read_File(out + "/status"), err = Read_File(out + "/stderr");
  fs::remove_all(out);
  EXPECT_EQ(notes, "");
  EXPECT_EQ(status, std::to_string(c.status) + "\n") << err;
  EXPECT_TRUE(std::regex_search(err, std::regex(c.stderr_pattern, std::regex::extended)))
      << "standard error:\n"
      << err << "expected:\n"
      << c.stderr_pattern;
  if (c.play == START_ONLY) {
    if (c.after) c.after();
  } else {
    EXPECT_EQ(Folder_Contents(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerFilesUnderWine, ::testing::Range<size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return Test_Name(Cases()[info.param].name);
                         });

}  // namespace
}  // namespace shell
