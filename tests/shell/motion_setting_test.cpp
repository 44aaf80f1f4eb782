// The motion setting over one table: the settings file's line, the command
// line's --motion and the display's refresh rate decide whether a game is
// drawn between its frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/options.h"
#include "app/settings.h"
#include "app/shell.h"
#include "platform/headless/headless.h"

namespace {

struct MotionCase {
  const char* line;               // of the settings file ("" none)
  std::vector<const char*> args;  // the command line after the program's name
  int hz;                         // the display's reported rate; 0 none
  int smooth;
  int problems;  // settings lines not understood
};

TEST(MotionSetting, FileCommandLineAndDisplayDecide) {
  const MotionCase cases[] = {
      // By default: smooth where the display reports 50 Hz or more.
      {"", {}, 0, 0, 0},
      {"", {}, 49, 0, 0},
      {"", {}, 50, 1, 0},
      {"", {}, 60, 1, 0},
      {"", {}, 144, 1, 0},
      {"motion = auto", {}, 120, 1, 0},
      {"motion = auto", {}, 30, 0, 0},
      // The file's choice holds whatever the display.
      {"motion = original", {}, 144, 0, 0},
      {"motion = smooth", {}, 30, 1, 0},
      {"motion = smooth", {}, 0, 1, 0},
      {"  motion=original  # as it always was", {}, 60, 0, 0},
      // A wrong value keeps the default, with one problem.
      {"motion = Smooth", {}, 0, 0, 1},
      {"motion = fast", {}, 60, 1, 1},
      {"motion =", {}, 60, 1, 1},
      // The command line wins over the file.
      {"motion = original", {"--motion", "smooth"}, 60, 1, 0},
      {"motion = smooth", {"--motion=original"}, 144, 0, 0},
      {"", {"--motion", "original"}, 60, 0, 0},
      {"", {"--motion", "smooth"}, 0, 1, 0},
  };
  for (const MotionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.line << "', " << c.args.size() << " arguments, " << c.hz
                                    << " Hz");
    int problems = Settings_Parse(c.line, std::strlen(c.line), &settings_now, nullptr, 0);
    EXPECT_EQ(problems, c.problems);
    std::vector<char*> argv = {const_cast<char*>("vortrel")};
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    ASSERT_EQ(Parse_Command_Line(static_cast<int>(argv.size()), argv.data(), &command_line, stdout, stderr),
              -1);
    Headless_Set_Refresh_Rate(c.hz);
    EXPECT_EQ(Motion_Smooth(), c.smooth);
  }
  command_line = COMMAND_LINE_TYP{};
  settings_now = Settings_Defaults();
}

TEST(MotionSetting, CommandLineRefusesOtherValues) {
  const std::vector<std::vector<const char*>> cases = {
      {"--motion", "fast"}, {"--motion", "auto"}, {"--motion=Smooth"}, {"--motion="}, {"--motion"}};
  for (const auto& args : cases) {
    std::vector<char*> argv = {const_cast<char*>("vortrel")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    SCOPED_TRACE(args.back());
    FILE* err = std::tmpfile();
    COMMAND_LINE_TYP options{};
    EXPECT_EQ(Parse_Command_Line(static_cast<int>(argv.size()), argv.data(), &options, stdout, err), 2);
    std::rewind(err);
    char first[128] = "";
    EXPECT_NE(std::fgets(first, sizeof first, err), nullptr);
    EXPECT_NE(std::strstr(first, "--motion"), nullptr) << first;
    std::fclose(err);
  }
}

// The file explains the setting and writes it back as it was.
TEST(MotionSetting, WrittenWithItsComment) {
  SETTINGS_TYP s = Settings_Defaults();
  for (int motion : {SETTINGS_MOTION_AUTO, SETTINGS_MOTION_SMOOTH, SETTINGS_MOTION_ORIGINAL}) {
    s.motion = motion;
    char text[4096];
    const size_t length = Settings_Format(&s, text, sizeof text);
    const std::string file(text, length);
    const char* names[] = {"auto", "smooth", "original"};
    EXPECT_NE(file.find(std::string("\nmotion = ") + names[motion] + "\n"), std::string::npos) << file;
    EXPECT_NE(file.find("# Motion:"), std::string::npos);
  }
}

}  // namespace
