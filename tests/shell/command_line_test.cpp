// The command line over a table: what each option stores, what ends the
// program before it starts, and what is refused with exit status 2.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

struct Parsed {
  int status;
  COMMAND_LINE_TYP options;
  std::string out, err;
};

std::string Slurp(FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// Keeps the argument strings alive for as long as the options point into them.
std::vector<std::string> kept;

Parsed Parse(std::vector<std::string> args) {
  kept = args;
  kept.insert(kept.begin(), "vortrel");
  std::vector<char*> argv;
  for (std::string& a : kept) argv.push_back(&a[0]);
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  Parsed p;
  p.options.window = 99;  // must be reset
  p.status = Parse_Command_Line(static_cast<int>(argv.size()), argv.data(), &p.options, out, err);
  p.out = Slurp(out);
  p.err = Slurp(err);
  return p;
}

TEST(CommandLine, NoArgumentsKeepEveryDefault) {
  const Parsed p = Parse({});
  EXPECT_EQ(p.status, -1);
  EXPECT_EQ(p.options.window, 0);
  EXPECT_EQ(p.options.fullscreen, 0);
  EXPECT_EQ(p.options.mode_width, 0);
  EXPECT_EQ(p.options.data_dir, nullptr);
  EXPECT_EQ(p.options.scores_file, nullptr);
  EXPECT_EQ(p.options.record_file, nullptr);
  EXPECT_EQ(p.options.play_file, nullptr);
  EXPECT_EQ(p.out + p.err, "");
}

TEST(CommandLine, EachOptionStoresItsValue) {
  Parsed p = Parse({"--window", "--mode", "800x600", "--data", "/opt/art", "--scores=/tmp/s.dat", "--record",
                    "r.rec", "--play", "p.rec"});
  ASSERT_EQ(p.status, -1) << p.err;
  EXPECT_EQ(p.options.window, 1);
  EXPECT_EQ(p.options.fullscreen, 0);
  EXPECT_EQ(p.options.mode_width, 800);
  EXPECT_EQ(p.options.mode_height, 600);
  EXPECT_STREQ(p.options.data_dir, "/opt/art");
  EXPECT_STREQ(p.options.scores_file, "/tmp/s.dat");
  EXPECT_STREQ(p.options.record_file, "r.rec");
  EXPECT_STREQ(p.options.play_file, "p.rec");

  // The later of --window and --fullscreen wins.
  p = Parse({"--window", "--fullscreen"});
  EXPECT_EQ(p.options.window, 0);
  EXPECT_EQ(p.options.fullscreen, 1);
}

TEST(CommandLine, HelpAndVersionExitAtOnce) {
  Parsed p = Parse({"--help", "--bogus"});
  EXPECT_EQ(p.status, 0);
  EXPECT_NE(p.out.find("Usage: vortrel"), std::string::npos);
  EXPECT_NE(p.out.find("--mode WIDTHxHEIGHT"), std::string::npos);
  EXPECT_EQ(p.err, "");
  p = Parse({"--version"});
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.out.rfind("vortrel ", 0), 0u);
}

// The help fits a terminal of 80 columns, and every option's description
// starts in one column, at least two spaces after the longest option.
TEST(CommandLine, HelpFitsEightyColumnsAndItsDescriptionsLineUp) {
  const Parsed p = Parse({"--help"});
  std::set<size_t> columns;
  size_t from = 0;
  while (from < p.out.size()) {
    size_t end = p.out.find('\n', from);
    if (end == std::string::npos) end = p.out.size();
    const std::string line = p.out.substr(from, end - from);
    from = end + 1;
    EXPECT_LT(line.size(), 80u) << line;
    if (line.rfind("  --", 0) != 0) continue;
    const size_t gap = line.find("  ", 2);
    ASSERT_NE(gap, std::string::npos) << "no two spaces after the option: " << line;
    columns.insert(line.find_first_not_of(' ', gap));
  }
  EXPECT_EQ(columns.size(), 1u) << p.out;
}

// --help names every action's default key and button by the names the
// settings file takes, the assists, and where that file is.
TEST(CommandLine, HelpNamesTheDefaultControlsAndTheSettingsFile) {
  setenv("XDG_CONFIG_HOME", "/tmp/somewhere-else", 1);
  const Parsed p = Parse({"--help"});
  for (const char* text :
       {"turn_left = Left", "turn_right = Right", "thrust = Up", "reverse = Down", "fire = LeftCtrl",
        "bomb = Tab", "warp = Insert", "next_ship = Space", "pause = P", "pad_fire = A", "pad_bomb = B",
        "pad_warp = X", "pad_next_ship = Y", "fire_toggle = on", "pace = 75 or 50",
        "Settings file: /tmp/somewhere-else/vortrel/settings\n"})
    EXPECT_NE(p.out.find(text), std::string::npos) << text << "\n" << p.out;
  const Parsed refused = Parse({"--bogus"});
  EXPECT_EQ(refused.err.find("pad_fire"), std::string::npos) << "a refusal shows the usage only";
}

TEST(CommandLine, AnythingElseIsRefusedWithTheUsage) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-h"}, "unknown option '-h'"},
      {{"game.rec"}, "unknown option 'game.rec'"},
      {{"--mode"}, "--mode needs WIDTHxHEIGHT"},
      {{"--data"}, "--data needs DIR"},
      {{"--mode", "800"}, "bad value '800'"},
      {{"--mode", "800x"}, "bad value '800x'"},
      {{"--mode", "x600"}, "bad value 'x600'"},
      {{"--mode", "0x600"}, "bad value '0x600'"},
      {{"--mode", "-800x600"}, "bad value '-800x600'"},
      {{"--mode", "800x600junk"}, "bad value '800x600junk'"},
      {{"--mode", "99999999999x1"}, "bad value"},
      {{"--scores="}, "bad value ''"},
      {{"--window=1"}, "--window takes no value"},
      {{"--a-very-long-option-name-that-is-not-ours=1"}, "unknown option"},
  };
  for (const auto& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.status, 2) << c.args[0];
    EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
    EXPECT_NE(p.err.find("Usage: vortrel"), std::string::npos) << c.args[0];
    EXPECT_EQ(p.out, "");
  }
}

// --record and --scores are checked before anything starts: a file that
// could not keep the game's result refuses the run (status 2, one line)
// instead of failing after the game. New names in a folder that can be
// written, and writable files, pass; so does anything when --play is given
// (--record is then unused).
TEST(CommandLine, RecordAndScoresFilesMustBeWritableAtStart) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("vortrel-cl-" + std::to_string(getpid()));
  fs::create_directories(folder / "sub");
  const std::string base = folder.string();
  std::FILE* made = std::fopen((base + "/read-only").c_str(), "w");
  ASSERT_NE(made, nullptr);
  std::fclose(made);
  ASSERT_EQ(chmod((base + "/read-only").c_str(), 0444), 0);
  fs::create_symlink("/dev/full", folder / "to-full");
  struct Case {
    std::string option, file;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"--record", base + "/new.vrec", -1, ""},
      {"--record", base + "/not/yet/made.vrec", -1, ""},  // its folders are made then
      {"--scores", base + "/sub/scores", -1, ""},
      {"--record", base + "/sub", 2, "not a regular file"},
      {"--record", "/dev/full", 2, "not a regular file"},
      {"--record", base + "/to-full", 2, "not a regular file"},
      {"--scores", base + "/read-only", 2, "Permission denied"},
      {"--scores", base + "/read-only/x", 2, "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.file);
    COMMAND_LINE_TYP options{};
    (c.option == "--record" ? options.record_file : options.scores_file) = c.file.c_str();
    char said[512] = "";
    std::FILE* err = fmemopen(said, sizeof said, "w");
    EXPECT_EQ(Check_Command_Line_Files(&options, err), c.status);
    std::fclose(err);
    if (c.status == 2)
      EXPECT_EQ(std::string(said), "vortrel: " + c.option + " " + c.file + ": " + c.said + "\n");
    else
      EXPECT_STREQ(said, "");
  }
  COMMAND_LINE_TYP playing{};
  playing.record_file = "/dev/full";
  playing.play_file = "game.vrec";
  EXPECT_EQ(Check_Command_Line_Files(&playing, stderr), -1);
  EXPECT_FALSE(fs::exists(folder / "new.vrec")) << "the check writes nothing";
  fs::remove_all(folder);
}

}  // namespace
