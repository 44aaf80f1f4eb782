// The command line over a table: what each option stores, what ends the
// program before it starts, and what is refused with exit status 2.
#include "game/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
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

}  // namespace
