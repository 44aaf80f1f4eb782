// The high-score file: four CR LF lines written whole and replaced at once,
// read back field by field with its odd but fixed rules.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "game/game.h"
#include "game/state.h"
#include "tests/shell/shell_support.h"

namespace shell {
namespace {

class HighscoreFile : public ::testing::Test {
 protected:
  void Set_Scores(int a, int b, int c, int d) {
    highscore[0] = a;
    highscore[1] = b;
    highscore[2] = c;
    highscore[3] = d;
  }
  std::vector<int> Scores() { return {highscore[0], highscore[1], highscore[2], highscore[3]}; }
  WorkDir dir;
};

struct LoadCase {
  const char* name;
  std::string bytes;
  int result;
  std::vector<int> scores;
};

TEST_F(HighscoreFile, ReadsEachFieldByItsRules) {
  const std::string nineteen_digits = "1234567890123456789";
  const std::string twenty_digits = "12345678901234567890";
  // Three full fields of 19 characters and a fourth that the 80th byte ends;
  // a reader that went on would see "47".
  const std::string eighty = nineteen_digits + "\r\n" + nineteen_digits + "\r\n" + nineteen_digits + "\r\n" +
                             "00000000000000004" + "7\r\n";
  const LoadCase cases[] = {
      {"zero bytes", "", 1, {0, 0, 0, 0}},
      {"four CR LF lines", "1200\r\n0\r\n35\r\n80\r\n", 1, {1200, 0, 35, 80}},
      {"one line", "123\r\n", 1, {123, 0, 0, 0}},
      {"line feeds alone run the first field to 20", "12345\n23456\n34567\n45678\n", 0, {0, 0, 0, 0}},
      {"short file with line feeds alone", "123\n456\n", 1, {123, 0, 0, 0}},
      {"19 digits are read, saturated", nineteen_digits + "\r\n7\r\n", 1, {INT_MAX, 7, 0, 0}},
      {"19 characters fitting an int", "-000000000000000005\r\n", 1, {-5, 0, 0, 0}},
      {"20 characters fail the load", twenty_digits + "\r\n", 0, {0, 0, 0, 0}},
      {"a long later field clears the earlier ones", "5\r\n6\r\n" + twenty_digits, 0, {0, 0, 0, 0}},
      {"nothing after the 80th byte", eighty, 1, {INT_MAX, INT_MAX, INT_MAX, 4}},
      {"negative", "-5\r\n", 1, {-5, 0, 0, 0}},
      {"the 32-bit bounds", "2147483647\r\n-2147483648\r\n", 1, {INT_MAX, INT_MIN, 0, 0}},
      {"overflow saturates",
       "99999999999999999\r\n-99999999999999999\r\n2147483648\r\n-2147483649\r\n",
       1,
       {INT_MAX, INT_MIN, INT_MAX, INT_MIN}},
      // 0xFF ends a field and then opens the next one, which reads as 0.
      {"0xFF ends a field",
       "12\xFF"
       "34\r\n56\r\n",
       1,
       {12, 0, 56, 0}},
      // A line end at the start of a field is part of it; atol skips it.
      {"line end at a field's start", "\r\n5\r\n9\r\n", 1, {5, 9, 0, 0}},
      {"white space, sign, trailing text", " +42\r\nabc\r\n12abc\r\n\t-7\r\n", 1, {42, 0, 12, -7}},
      {"a lone CR at the end", "8\r", 1, {8, 0, 0, 0}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    Write_File("hscores.dat", c.bytes);
    Set_Scores(11, 22, 33, 44);
    EXPECT_EQ(Load_Highscores_From_File("hscores.dat"), c.result);
    EXPECT_EQ(Scores(), c.scores);
  }
}

TEST_F(HighscoreFile, MissingFileGivesZerosAndFails) {
  Set_Scores(11, 22, 33, 44);
  EXPECT_EQ(Load_Highscores_From_File("hscores.dat"), 0);
  EXPECT_EQ(Scores(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(HighscoreFile, WritesCrLfLinesThatReadBack) {
  struct SaveCase {
    std::vector<int> scores;
    std::string text;
  };
  const SaveCase cases[] = {
      {{1200, 0, 35, 80}, "1200\r\n0\r\n35\r\n80\r\n"},
      {{-5, INT_MIN, INT_MAX, 7}, "-5\r\n-2147483648\r\n2147483647\r\n7\r\n"},
  };
  for (const SaveCase& c : cases) {
    Set_Scores(c.scores[0], c.scores[1], c.scores[2], c.scores[3]);
    ASSERT_EQ(Save_Highscores_To_File("hscores.dat"), 1);
    EXPECT_EQ(Read_File("hscores.dat"), c.text);
    EXPECT_FALSE(File_Exists("hscores.dat.tmp"));
    Set_Scores(1, 1, 1, 1);
    EXPECT_EQ(Load_Highscores_From_File("hscores.dat"), 1);
    EXPECT_EQ(Scores(), c.scores);
  }
}

TEST_F(HighscoreFile, UncreatableFileFailsAndWritesNothing) {
  Set_Scores(1, 2, 3, 4);
  EXPECT_EQ(Save_Highscores_To_File("no-such-folder/hscores.dat"), 0);
  EXPECT_FALSE(File_Exists("no-such-folder"));
}

TEST_F(HighscoreFile, OldScoresSurviveWhenTheNewFileCannotBeMade) {
  Write_File("hscores.dat", "1\r\n2\r\n3\r\n4\r\n");
  std::filesystem::create_directory("hscores.dat.tmp");  // the temporary name is taken
  Set_Scores(9, 9, 9, 9);
  EXPECT_EQ(Save_Highscores_To_File("hscores.dat"), 0);
  EXPECT_EQ(Read_File("hscores.dat"), "1\r\n2\r\n3\r\n4\r\n");
}

// A full disk in the middle of the text: the write fails part way, the old
// file stays whole and no temporary file is left behind.
TEST_F(HighscoreFile, OldScoresSurviveAWriteThatFailsPartWay) {
  Write_File("hscores.dat", "1\r\n2\r\n3\r\n4\r\n");
  Set_Scores(123456, 234567, 345678, 456789);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {5, 5};  // files may grow to 5 bytes only
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(Save_Highscores_To_File("hscores.dat") == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save should report the failed write";
  EXPECT_EQ(Read_File("hscores.dat"), "1\r\n2\r\n3\r\n4\r\n");
  EXPECT_FALSE(File_Exists("hscores.dat.tmp"));
}

}  // namespace
}  // namespace shell
