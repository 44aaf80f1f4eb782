// The high-score file: four CR LF lines written whole and replaced at once
// (through links, keeping the mode, whatever temporary files lie about),
// read back field by field with its odd but fixed rules; special files in
// its place are left alone.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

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
  static std::set<std::string> Folder_Entries(const std::string& folder = ".") {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.insert(entry.path().filename().string());
    return names;
  }
  WorkDir dir;
};

// The first 64 bytes of a file (a huge sparse one is never read whole).
std::string Head(const std::string& path) {
  char bytes[64];
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return "";
  const size_t n = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  return std::string(bytes, n);
}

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
    std::filesystem::remove("hscores.dat");  // a new file: nothing stored to merge with
    Set_Scores(c.scores[0], c.scores[1], c.scores[2], c.scores[3]);
    ASSERT_EQ(Save_Highscores_To_File("hscores.dat"), 1);
    EXPECT_EQ(Read_File("hscores.dat"), c.text);
    EXPECT_EQ(Folder_Entries(), (std::set<std::string>{"hscores.dat"})) << "no temporary file left";
    Set_Scores(1, 1, 1, 1);
    EXPECT_EQ(Load_Highscores_From_File("hscores.dat"), 1);
    EXPECT_EQ(Scores(), c.scores);
  }
}

TEST_F(HighscoreFile, UncreatableFileFailsWritesNothingAndSaysWhy) {
  Set_Scores(1, 2, 3, 4);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Save_Highscores_To_File("no-such-folder/hscores.dat"), 0);
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "Vortrel: the best scores were not saved to no-such-folder/hscores.dat: No such file or directory\n");
  EXPECT_FALSE(File_Exists("no-such-folder"));
}

// The temporary file has a name of its own run's making, so whatever an
// earlier run left behind (the old fixed name, or this very process's first
// choice as a FIFO) is stepped around and left alone.
TEST_F(HighscoreFile, StaleTemporaryFilesNeverBlockASave) {
  Write_File("hscores.dat", "1\r\n2\r\n3\r\n4\r\n");
  std::filesystem::create_directory("hscores.dat.tmp");
  const std::string first_choice = "hscores.dat." + std::to_string(getpid()) + "-0.tmp";
  ASSERT_EQ(mkfifo(first_choice.c_str(), 0600), 0);
  Set_Scores(9, 8, 7, 6);
  ASSERT_EQ(Save_Highscores_To_File("hscores.dat"), 1);
  EXPECT_EQ(Read_File("hscores.dat"), "9\r\n8\r\n7\r\n6\r\n");
  EXPECT_EQ(Folder_Entries(), (std::set<std::string>{"hscores.dat", "hscores.dat.tmp", first_choice}));
  EXPECT_TRUE(std::filesystem::is_fifo(first_choice));
}

// Links are followed: the target is replaced in its own folder (so the
// rename stays on one file system) and the links stay links. The new file
// keeps the old one's mode.
TEST_F(HighscoreFile, SaveReplacesALinksTargetAndKeepsItsMode) {
  namespace fs = std::filesystem;
  fs::create_directory("keep");
  Write_File("keep/scores", "1\r\n2\r\n3\r\n4\r\n");
  ASSERT_EQ(chmod("keep/scores", 0640), 0);
  fs::create_symlink("scores", "keep/again");       // relative to its own folder
  fs::create_symlink("keep/again", "hscores.dat");  // a chain of two
  ASSERT_EQ(Load_Highscores_From_File("hscores.dat"), 1);
  EXPECT_EQ(Scores(), (std::vector<int>{1, 2, 3, 4}));
  Set_Scores(5, 6, 7, 8);
  ASSERT_EQ(Save_Highscores_To_File("hscores.dat"), 1);
  EXPECT_EQ(fs::read_symlink("hscores.dat"), "keep/again");
  EXPECT_EQ(fs::read_symlink("keep/again"), "scores");
  EXPECT_EQ(Read_File("keep/scores"), "5\r\n6\r\n7\r\n8\r\n");
  struct stat st;
  ASSERT_EQ(stat("keep/scores", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Folder_Entries("keep"), (std::set<std::string>{"again", "scores"}));

  // A link to nothing yet: the file is made where it points.
  fs::create_symlink("keep/later", "second.dat");
  ASSERT_EQ(Save_Highscores_To_File("second.dat"), 1);
  EXPECT_TRUE(fs::is_symlink("second.dat"));
  EXPECT_EQ(Read_File("keep/later"), "5\r\n6\r\n7\r\n8\r\n");
}

// Something other than a regular file in the file's place is never waited
// on, read or replaced: the scores start at 0, the load says once why they
// will not be saved, and the saves that follow leave it as it was.
TEST_F(HighscoreFile, SpecialFileInItsPlaceIsNeitherReadNorReplaced) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void()> make;
    std::function<bool()> still_there;
  };
  const Case cases[] = {
      {"FIFO", [] { ASSERT_EQ(mkfifo("hscores.dat", 0600), 0); }, [] { return fs::is_fifo("hscores.dat"); }},
      {"directory", [] { fs::create_directory("hscores.dat"); },
       [] { return fs::is_directory("hscores.dat"); }},
      {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "hscores.dat"); },
       [] { return fs::is_symlink("hscores.dat") && fs::read_symlink("hscores.dat") == "/dev/zero"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    Set_Scores(11, 22, 33, 44);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Load_Highscores_From_File("hscores.dat"), 0);
    EXPECT_EQ(Scores(), (std::vector<int>{0, 0, 0, 0}));
    Set_Scores(5, 6, 7, 8);
    EXPECT_EQ(Save_Highscores_To_File("hscores.dat"), 0);
    EXPECT_EQ(Save_Highscores_To_File("hscores.dat"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Vortrel: hscores.dat is not a regular file; the best scores of this run will not be saved\n");
    EXPECT_TRUE(c.still_there());
    EXPECT_EQ(Folder_Entries(), (std::set<std::string>{"hscores.dat"}));
    fs::remove("hscores.dat");
  }
}

// Two games at once on one file, each started before the other saved: every
// save keeps the other's best. Each process makes its own skill level's
// best round after round; at the end the file holds both last bests.
TEST_F(HighscoreFile, TwoGamesAtOnceKeepEachOthersBests) {
  Write_File("hscores.dat", "0\r\n0\r\n0\r\n7\r\n");
  enum { ROUNDS = 100 };
  pid_t children[2];
  for (int k = 0; k < 2; k++) {
    children[k] = fork();
    ASSERT_GE(children[k], 0);
    if (children[k] == 0) {
      Load_Highscores_From_File("hscores.dat");
      int failures = 0;
      for (int round = 1; round <= ROUNDS; round++) {
        highscore[k] = round * 10;
        failures += Save_Highscores_To_File("hscores.dat") != 1;
      }
      _exit(failures ? 1 : 0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  }
  EXPECT_EQ(Read_File("hscores.dat"), "1000\r\n1000\r\n0\r\n7\r\n");
  EXPECT_EQ(Folder_Entries(), (std::set<std::string>{"hscores.dat"})) << "no lock or temporary file left";
}

// A run that made no best writes nothing, even where the file is missing;
// one that did writes only its own levels' bests over what is stored now,
// and never lowers a stored best.
TEST_F(HighscoreFile, OnlyTheBestsThisRunMadeAreWritten) {
  Load_Highscores_From_File("hscores.dat");
  EXPECT_EQ(Save_Highscores_To_File("hscores.dat"), 1);
  EXPECT_FALSE(File_Exists("hscores.dat")) << "a run with no best made a file";

  Write_File("hscores.dat", "10\r\n20\r\n30\r\n40\r\n");
  ASSERT_EQ(Load_Highscores_From_File("hscores.dat"), 1);
  Write_File("hscores.dat", "5\r\n500\r\n30\r\n40\r\n");  // another game saved meanwhile
  highscore[0] = 15;
  highscore[1] = 300;  // below what the other game stored
  ASSERT_EQ(Save_Highscores_To_File("hscores.dat"), 1);
  EXPECT_EQ(Read_File("hscores.dat"), "15\r\n500\r\n30\r\n40\r\n");
  EXPECT_EQ(Scores(), (std::vector<int>{15, 500, 30, 40})) << "the file's bests count in this run too";
}

// A stored file that cannot be read as scores is never written over: the
// save renames it beside itself, says so once, and writes the run's bests.
// A sparse 1 GB file is refused by its size before anything is read.
TEST_F(HighscoreFile, UnreadableScoresAreSetAsideNotReplaced) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"line feeds alone", [] { Write_File("hscores.dat", "12345\n23456\n34567\n45678\n"); }},
      {"a 20-digit field", [] { Write_File("hscores.dat", "12345678901234567890\r\n"); }},
      {"1 GB",
       [] {
         Write_File("hscores.dat", "1\r\n2\r\n3\r\n4\r\n");
         ASSERT_EQ(truncate("hscores.dat", off_t{1} << 30), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());
    c.make();
    const std::uintmax_t size = fs::file_size("hscores.dat");
    const std::string head = Head("hscores.dat");
    EXPECT_EQ(Load_Highscores_From_File("hscores.dat"), 0);
    EXPECT_EQ(Scores(), (std::vector<int>{0, 0, 0, 0}));
    // Only the title visited: nothing is touched.
    ASSERT_EQ(Save_Highscores_To_File("hscores.dat"), 1);
    EXPECT_EQ(fs::file_size("hscores.dat"), size);
    highscore[2] = 77;
    testing::internal::CaptureStderr();
    ASSERT_EQ(Save_Highscores_To_File("hscores.dat"), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Read_File("hscores.dat"), "0\r\n0\r\n77\r\n0\r\n");
    std::string aside;
    for (const auto& entry : fs::directory_iterator("."))
      if (entry.path().filename() != "hscores.dat") aside = entry.path().filename().string();
    ASSERT_TRUE(std::regex_match(aside, std::regex(R"(hscores\.dat\.\d{8}-\d{6})"))) << aside;
    EXPECT_EQ(fs::file_size(aside), size);
    EXPECT_EQ(Head(aside), head);
    EXPECT_EQ(said, "Vortrel: hscores.dat could not be read as best scores; it was kept as hscores.dat." +
                        aside.substr(12) + "\n");
  }
}

// Temporary files of this naming whose process is gone are a save that was
// killed: the next save removes them. Those of a live process, and files of
// other names, stay.
TEST_F(HighscoreFile, StaleTemporariesOfGoneProcessesAreRemoved) {
  pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string stale = "hscores.dat." + std::to_string(gone) + "-0.tmp";
  const std::string stale_later = "hscores.dat." + std::to_string(gone) + "-3.tmp";
  const std::string live = "hscores.dat." + std::to_string(getppid()) + "-0.tmp";
  for (const std::string& name : {stale, stale_later, live, std::string("hscores.dat.1x-0.tmp")})
    Write_File(name, "1\r\n");
  Write_File("hscores.dat", "1\r\n2\r\n3\r\n4\r\n");
  Set_Scores(5, 6, 7, 8);
  ASSERT_EQ(Save_Highscores_To_File("hscores.dat"), 1);
  EXPECT_EQ(Folder_Entries(), (std::set<std::string>{"hscores.dat", live, "hscores.dat.1x-0.tmp"}));
}

// The usual shared-scores set-up: a file every player may write in a folder
// none may. The save writes it in place (the file is its own lock there).
// As root the test becomes user nobody.
TEST_F(HighscoreFile, WritableFileInAReadOnlyFolderIsSavedInPlace) {
  Write_File("hscores.dat", "1\r\n2\r\n3\r\n4\r\n");
  ASSERT_EQ(chmod("hscores.dat", 0666), 0);
  if (getuid() == 0) {
    ASSERT_EQ(chown(".", 65534, 65534), 0);
  }
  ASSERT_EQ(chmod(".", 0555), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    if (chdir(dir.path.c_str()) != 0) _exit(4);
    testing::internal::CaptureStderr();
    Load_Highscores_From_File("hscores.dat");
    highscore[0] = 900;
    const int saved = Save_Highscores_To_File("hscores.dat");
    const std::string said = testing::internal::GetCapturedStderr();
    _exit(saved == 1 && said.empty() ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(".", 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read_File("hscores.dat"), "900\r\n2\r\n3\r\n4\r\n");
  EXPECT_EQ(Folder_Entries(), (std::set<std::string>{"hscores.dat"}));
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
  EXPECT_EQ(Folder_Entries(), (std::set<std::string>{"hscores.dat"})) << "no temporary file left";
}

}  // namespace
}  // namespace shell
