// Damaged and unusual files through the whole program: the headless host runs
// WinMain in a temporary folder holding the generated data, with one file
// replaced by something odd, while a script plays. Each case says what the
// player is told on stderr, the exit status, and what the files hold after.
//
// Every run happens in a child process (a death test), so a case may end the
// program, drop root for a case about permissions, or mount a full disk of
// its own. A fatal case also reports, as the program exits, whether its
// message can be read on the screen it left.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "engine/input/input_devices.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/input.h"
#include "tests/shell/shell_support.h"

namespace fs = std::filesystem;

namespace shell {
namespace {

const char kScores[] = "7\r\n8\r\n9\r\n10\r\n";
const char kScoresAfterBest[] = "500\r\n8\r\n9\r\n10\r\n";  // 500 in a skill 0 game
const uid_t kNobody = 65534;

// ---- What the player does -----------------------------------------------
enum Play {
  START_ONLY,       // nothing: start-up alone decides (fatal cases end there)
  BEST_THEN_ESC,    // a skill 0 game ends at 500 (game over, Space); Esc on the title
  ESC_IN_GAME,      // a skill 0 game at 500 is left with Esc
  BEST_THEN_ABOUT,  // as BEST_THEN_ESC, but F1 on the title instead of Esc
  SIGNAL_IN_GAME,   // a skill 0 game at 500, and the signal arrives
  SIGNAL_AT_TITLE,  // the signal arrives on the title screen
  SIGNAL_TWICE,     // a skill 0 game at 500, and the signal arrives twice at once (a closed terminal)
};

struct Runner {
  Play play = START_ONLY;
  int signal_number = 0;
  int phase = 0;
  std::vector<int> scores_at_title;
};

bool On_Title() {
  return (title.attr & BITMAP_ATTR_LOADED) && Frame_Shows(title, true);
}

void Step(int present, void* context) {
  Runner& run = *static_cast<Runner*>(context);
  if (present > 20000) {  // a script that lost its way ends the program
    Headless_Request_Close();
    return;
  }
  switch (run.phase) {
    case 0:
      if (!On_Title()) return;
      run.scores_at_title.assign(highscore, highscore + 4);
      if (run.play == SIGNAL_AT_TITLE) {
        raise(run.signal_number);
        run.phase = 9;
        return;
      }
      if (run.play == START_ONLY) {
        Headless_Key(DIK_ESCAPE, 1);
        run.phase = 9;
        return;
      }
      Headless_Key(DIK_F2, 1);
      run.phase = 1;
      return;
    case 1:
      if (skilllevel != 0 || level < 2) return;
      Headless_Key(DIK_F2, 0);
      score = 500;
      if (run.play == ESC_IN_GAME) {
        Headless_Key(DIK_ESCAPE, 1);
        run.phase = 9;
      } else if (run.play == SIGNAL_IN_GAME || run.play == SIGNAL_TWICE) {
        raise(run.signal_number);
        if (run.play == SIGNAL_TWICE) raise(run.signal_number);
        run.phase = 9;
      } else {
        lives = -1;  // the last ship lost: Space leaves the game-over screen
        playerdead = 1;
        Headless_Key(DIK_SPACE, 1);
        run.phase = 2;
      }
      return;
    case 2:
      if (!On_Title()) return;
      Headless_Key(DIK_SPACE, 0);
      Headless_Key(run.play == BEST_THEN_ABOUT ? DIK_F1 : DIK_ESCAPE, 1);
      run.phase = 9;
      return;
    default:
      return;
  }
}

// ---- Looking at the screen a fatal error left ----------------------------
int Distance_Squared(const PALETTE_ENTRY& a, const PALETTE_ENTRY& b) {
  const int dr = a.peRed - b.peRed, dg = a.peGreen - b.peGreen, db = a.peBlue - b.peBlue;
  return dr * dr + dg * dg + db * db;
}

// The message's first characters sit in the top 16 rows at the left: their
// pixels must hold two colours far apart (text and its background).
void Report_Message_Readability() {
  HEADLESS_FRAME frame = Headless_Last_Frame();
  bool readable = false;
  if (frame.pixels && frame.palette) {
    std::set<int> colours;
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 8 * 20 && x < frame.width; x++) colours.insert(frame.pixels[y * frame.pitch + x]);
    for (int a : colours)
      for (int b : colours)
        readable = readable || Distance_Squared(frame.palette[a], frame.palette[b]) >= 128 * 128;
  }
  std::fprintf(stderr, "message %s\n", readable ? "readable" : "unreadable");
}

// ---- Making odd files ------------------------------------------------------
std::string Data_Bytes(const char* file) {
  return Read_File(std::string(VORTREL_DATA_DIR) + "/" + file);
}

void Put32(std::string& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; i++) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
uint32_t Get32(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; i--) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// A generated file saved again with an info header of `size` bytes, as image
// editors write: the extra fields hold colour-space bytes, the colour table
// comes right after them.
void Write_With_Info_Header(const char* file, uint32_t size) {
  std::string bytes = Data_Bytes(file);
  bytes.insert(54, std::string(size - 40, '\x42'));
  Put32(bytes, 14, size);
  Put32(bytes, 10, Get32(bytes, 10) + (size - 40));
  Put32(bytes, 2, static_cast<uint32_t>(bytes.size()));
  Write_File(file, bytes);
}

// A 24-bit file of the same size as the generated one.
void Write_24_Bit(const char* file) {
  const std::string original = Data_Bytes(file);
  const uint32_t w = Get32(original, 18), h = Get32(original, 22);
  const uint32_t row = (w * 3 + 3) & ~3u, image = row * h;
  std::string bytes(54, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(bytes, 2, 54 + image);
  Put32(bytes, 10, 54);
  Put32(bytes, 14, 40);
  Put32(bytes, 18, w);
  Put32(bytes, 22, h);
  bytes[26] = 1;
  bytes[28] = 24;
  Put32(bytes, 34, image);
  for (uint32_t i = 0; i < image; i++) bytes += static_cast<char>(i * 7);
  Write_File(file, bytes);
}

// The generated file with every colour of its table black.
void Write_Black_Palette(const char* file) {
  std::string bytes = Data_Bytes(file);
  std::fill(bytes.begin() + 54, bytes.begin() + 54 + 1024, '\0');
  Write_File(file, bytes);
}

// The generated file grown by a hole to `size` bytes (its headers unchanged).
void Make_Sparse(const char* file, off_t size) {
  Write_File(file, Data_Bytes(file));
  ASSERT_EQ(truncate(file, size), 0);
}

void Replace_With_Fifo(const char* file) {
  fs::remove(file);
  ASSERT_EQ(mkfifo(file, 0644), 0) << file;
}
void Replace_With_Folder(const char* file) {
  fs::remove(file);
  fs::create_directory(file);
}
void Replace_With_Link(const char* file, const char* target) {
  fs::remove(file);
  fs::create_symlink(target, file);
}

std::string Mode_Of(const char* file) {
  struct stat st;
  if (lstat(file, &st) != 0) return "none";
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return text;
}

// Files of the folder that the data links do not account for.
std::set<std::string> Own_Files(const std::string& folder = ".") {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (!fs::is_symlink(entry.symlink_status()) || folder != "." ||
        fs::read_symlink(entry.path()).string().rfind(VORTREL_DATA_DIR, 0) != 0)
      names.insert(entry.path().filename().string());
  return names;
}

// ---- Where a case may run --------------------------------------------------
// Permission cases need a user that permissions stop: root reads mode 000.
// As root the child becomes nobody, which must then still read the data.
bool Drop_To_Nobody() {
  if (getuid() != 0) return true;
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) return false;
  prctl(PR_SET_DUMPABLE, 1);  // the sanitizers' leak check attaches to the process
  return true;
}

std::string Why_No_Unprivileged_User(const std::string& folder) {
  if (getuid() != 0) return "";
  pid_t child = fork();
  if (child == 0) {
    if (chown(folder.c_str(), kNobody, kNobody) != 0 || !Drop_To_Nobody()) _exit(2);
    std::string probe = std::string(VORTREL_DATA_DIR) + "/corvane.bmp";
    _exit(access(probe.c_str(), R_OK) == 0 && access(folder.c_str(), W_OK) == 0 ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  return WIFEXITED(status) && WEXITSTATUS(status) == 3
             ? "running as root, and user nobody cannot read the generated data"
             : "running as root, and cannot become user nobody (setuid refused)";
}

// A full disk: a small tmpfs of the child's own, mounted over the work folder
// in a mount namespace of its own (nothing outside the child sees it).
int Mount_Small_Disk(const std::string& folder) {
  if (unshare(CLONE_NEWNS) != 0) return errno;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno;
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0) return errno;
  if (chdir(folder.c_str()) != 0) return errno;  // onto the new file system
  return 0;
}

std::string Why_No_Small_Disk(const std::string& folder) {
  pid_t child = fork();
  if (child == 0) _exit(Mount_Small_Disk(folder));
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  return std::string("cannot mount a small tmpfs in a mount namespace (") +
         std::strerror(WIFEXITED(status) ? WEXITSTATUS(status) : EPERM) + "; needs root or CAP_SYS_ADMIN)";
}

// Fills the disk the folder is on, then leaves it so.
void Fill_Disk() {
  int fd = open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  static const char block[4096] = {};
  while (fd >= 0 && write(fd, block, sizeof block) > 0) {
  }
  while (fd >= 0 && write(fd, block, 1) > 0) {
  }
  if (fd >= 0) close(fd);
}

// ---- The table -------------------------------------------------------------
enum Where { AS_IS, NON_ROOT, SMALL_DISK };

struct FileCase {
  const char* name;
  std::function<void()> prepare;  // in the work folder, after the data links
  Play play;
  int signal_number;
  Where where;
  int status;
  std::string stderr_pattern;
  // In the child after WinMain returned (true: as expected); the parent's
  // check of the files follows.
  std::function<bool(const Runner&)> in_child;
  std::function<void()> after;
  // Why the case cannot run against the Windows build under Wine
  // (tests/win32/wine_file_cases.cpp runs the others there); null: it runs.
  const char* not_under_wine = nullptr;
};

std::string Fatal(const std::string& message) {
  return "^" + Literal(message) + "\nmessage readable\n$";
}
std::string Not_Saved(const std::string& reason) {
  return "^" + Literal("Vortrel: the best scores were not saved to hscores.dat: " + reason) + "\n$";
}
std::string Will_Not_Save(const std::string& why) {
  return "^" + Literal("Vortrel: hscores.dat " + why + "; the best scores of this run will not be saved") +
         "\n$";
}

// The work folder is also the settings' home: where it is read-only, the
// player is told at start that the settings will not be kept.
std::string Settings_Not_Kept() {
  return "^vortrel: settings [^\n]*/config/vortrel/settings cannot be made \\(Permission denied\\); changes "
         "in "
         "this run will not be kept\n";
}

void Expect_Scores(const char* text) {
  EXPECT_EQ(Read_File("hscores.dat"), text);
}

bool Palette_Is_Corvanes(const Runner&) {
  BITMAP_FILE_TAG original = {};
  const std::string path = std::string(VORTREL_DATA_DIR) + "/corvane.bmp";
  if (!Load_Bitmap_File(&original, path.c_str())) return false;
  Unload_Bitmap_File(&original);
  HEADLESS_FRAME frame = Headless_Last_Frame();
  for (int i = 0; i < 256; i++)
    if (Distance_Squared(frame.palette[i], original.palette[i]) != 0) return false;
  return true;
}

std::vector<FileCase> Cases() {
  const std::string corvane = "Function Load_Bitmap_File Failure when loading corvane.bmp";
  // Under Wine (run as root here, and a prefix serves only its owner) no
  // user is stopped by permissions.
  const char* no_user = "Wine runs as root here, and a Wine prefix serves only its owner";
  auto scores_kept = [] {
    Expect_Scores(kScores);
    EXPECT_EQ(Mode_Of("hscores.dat"), "0644");
  };
  std::vector<FileCase> cases = {
      // Special files in place of the data: refused at once with the file's message.
      {"FIFO as corvane.bmp", [] { Replace_With_Fifo("corvane.bmp"); }, START_ONLY, 0, AS_IS, 1,
       Fatal(corvane), nullptr,
       [=] {
         scores_kept();
         EXPECT_TRUE(fs::is_fifo("corvane.bmp"));
       }},
      {"FIFO as gun3.wav", [] { Replace_With_Fifo("gun3.wav"); }, START_ONLY, 0, AS_IS, 1,
       Fatal("Failed to load gun3.wav"), nullptr, scores_kept},
      // Sparse files that claim gigabytes: refused at once, nothing read.
      {"sparse 4 GB gun3.wav", [] { Make_Sparse("gun3.wav", off_t{4} << 30); }, START_ONLY, 0, AS_IS, 1,
       Fatal("Failed to load gun3.wav"), nullptr, scores_kept},
      {"sparse 1 GB rocka.bmp", [] { Make_Sparse("rocka.bmp", off_t{1} << 30); }, START_ONLY, 0, AS_IS, 1,
       Fatal("Function Load_Bitmap_File Failure when loading rocka.bmp"), nullptr, scores_kept},
      {"folder as rocka.bmp", [] { Replace_With_Folder("rocka.bmp"); }, START_ONLY, 0, AS_IS, 1,
       Fatal("Function Load_Bitmap_File Failure when loading rocka.bmp"), nullptr, scores_kept},
      {"truncated title.bmp", [] { Write_File("title.bmp", Data_Bytes("title.bmp").substr(0, 1000)); },
       START_ONLY, 0, AS_IS, 1, Fatal("Function Load_Bitmap_File Failure when loading title.bmp"), nullptr,
       scores_kept},
      {"empty title.bmp", [] { Write_File("title.bmp", ""); }, START_ONLY, 0, AS_IS, 1,
       Fatal("Function Load_Bitmap_File Failure when loading title.bmp"), nullptr, scores_kept},
      {"/dev/zero link as title.bmp", [] { Replace_With_Link("title.bmp", "/dev/zero"); }, START_ONLY, 0,
       AS_IS, 1, Fatal("Function Load_Bitmap_File Failure when loading title.bmp"), nullptr, scores_kept},
      // Depths the game cannot show: refused, and the message still shows.
      {"24-bit corvane.bmp", [] { Write_24_Bit("corvane.bmp"); }, START_ONLY, 0, AS_IS, 1, Fatal(corvane),
       nullptr, scores_kept},
      {"24-bit rockb.bmp", [] { Write_24_Bit("rockb.bmp"); }, START_ONLY, 0, AS_IS, 1,
       Fatal("Function Load_Bitmap_File Failure when loading rockb.bmp"), nullptr, scores_kept},
      {"black palette, then a missing warp.bmp",
       [] {
         Write_Black_Palette("corvane.bmp");
         fs::remove("warp.bmp");
       },
       START_ONLY, 0, AS_IS, 1, Fatal("Function Load_Bitmap_File Failure when loading warp.bmp"), nullptr,
       scores_kept},
      // Newer info headers: the same colours as the original.
      {"corvane.bmp with a 108-byte header", [] { Write_With_Info_Header("corvane.bmp", 108); }, START_ONLY,
       0, AS_IS, 0, "^$", Palette_Is_Corvanes, scores_kept},
      {"corvane.bmp with a 124-byte header", [] { Write_With_Info_Header("corvane.bmp", 124); }, START_ONLY,
       0, AS_IS, 0, "^$", Palette_Is_Corvanes, scores_kept},
      // The score file and what may stand in its place.
      {"best score saved", nullptr, BEST_THEN_ESC, 0, AS_IS, 0, "^$", nullptr,
       [] {
         Expect_Scores(kScoresAfterBest);
         EXPECT_EQ(Mode_Of("hscores.dat"), "0644");
         EXPECT_EQ(Own_Files(), (std::set<std::string>{"hscores.dat"}));
       }},
      {"unreadable hscores.dat", [] { ASSERT_EQ(chmod("hscores.dat", 0), 0); }, BEST_THEN_ESC, 0, NON_ROOT, 0,
       Will_Not_Save("cannot be read (Permission denied)"),
       [](const Runner& run) {
         return run.scores_at_title == std::vector<int>{0, 0, 0, 0};
       },
       [] {
         ASSERT_EQ(chmod("hscores.dat", 0644), 0);
         Expect_Scores(kScores);
       },
       no_user},
      {"read-only hscores.dat", [] { ASSERT_EQ(chmod("hscores.dat", 0444), 0); }, BEST_THEN_ESC, 0, NON_ROOT,
       0, Will_Not_Save("is not writable (Permission denied)"),
       [](const Runner& run) {
         return run.scores_at_title == std::vector<int>{7, 8, 9, 10};
       },
       [] {
         Expect_Scores(kScores);
         EXPECT_EQ(Mode_Of("hscores.dat"), "0444");
       },
       no_user},
      {"hscores.dat linked into another folder",
       [] {
         fs::create_directory("saves");
         fs::rename("hscores.dat", "saves/best.dat");
         ASSERT_EQ(chmod("saves/best.dat", 0600), 0);
         fs::create_symlink("saves/best.dat", "hscores.dat");
       },
       BEST_THEN_ESC, 0, AS_IS, 0, "^$", nullptr,
       [] {
         EXPECT_EQ(fs::read_symlink("hscores.dat"), "saves/best.dat");
         EXPECT_EQ(Read_File("saves/best.dat"), kScoresAfterBest);
         EXPECT_EQ(Mode_Of("saves/best.dat"), "0600");
         EXPECT_EQ(Own_Files("saves"), (std::set<std::string>{"best.dat"}));
       }},
      {"stale temporary files",
       [] {
         ASSERT_EQ(mkfifo("hscores.dat.tmp", 0600), 0);
         Write_File("hscores.dat.tmp~", "");
         ASSERT_EQ(chmod("hscores.dat.tmp~", 0), 0);
       },
       BEST_THEN_ESC, 0, AS_IS, 0, "^$", nullptr,
       [] {
         Expect_Scores(kScoresAfterBest);
         EXPECT_TRUE(fs::is_fifo("hscores.dat.tmp"));
         EXPECT_EQ(Own_Files(),
                   (std::set<std::string>{"hscores.dat", "hscores.dat.tmp", "hscores.dat.tmp~"}));
       }},
      {"FIFO as hscores.dat", [] { Replace_With_Fifo("hscores.dat"); }, BEST_THEN_ESC, 0, AS_IS, 0,
       Will_Not_Save("is not a regular file"),
       [](const Runner& run) {
         return run.scores_at_title == std::vector<int>{0, 0, 0, 0};
       },
       [] { EXPECT_TRUE(fs::is_fifo("hscores.dat")); }},
      {"folder as hscores.dat", [] { Replace_With_Folder("hscores.dat"); }, BEST_THEN_ESC, 0, AS_IS, 0,
       Will_Not_Save("is not a regular file"), nullptr,
       [] { EXPECT_TRUE(fs::is_directory("hscores.dat") && fs::is_empty("hscores.dat")); }},
      {"/dev/zero link as hscores.dat", [] { Replace_With_Link("hscores.dat", "/dev/zero"); }, BEST_THEN_ESC,
       0, AS_IS, 0, Will_Not_Save("is not a regular file"), nullptr,
       [] { EXPECT_EQ(fs::read_symlink("hscores.dat"), "/dev/zero"); }},
      {"read-only folder",
       [] {
         fs::remove("hscores.dat");
         ASSERT_EQ(chmod(".", 0555), 0);
       },
       ESC_IN_GAME, 0, NON_ROOT, 0,
       Settings_Not_Kept() + Will_Not_Save("cannot be created (Permission denied)").substr(1), nullptr,
       [] {
         ASSERT_EQ(chmod(".", 0755), 0);
         EXPECT_FALSE(File_Exists("hscores.dat"));
         EXPECT_EQ(Own_Files(), (std::set<std::string>{}));
       },
       no_user},
      // Shared scores: the file may be written, its folder not.
      {"writable hscores.dat in a read-only folder",
       [] {
         ASSERT_EQ(chmod("hscores.dat", 0666), 0);
         ASSERT_EQ(chmod(".", 0555), 0);
       },
       BEST_THEN_ESC, 0, NON_ROOT, 0, Settings_Not_Kept() + "$", nullptr,
       [] {
         ASSERT_EQ(chmod(".", 0755), 0);
         Expect_Scores(kScoresAfterBest);
         EXPECT_EQ(Mode_Of("hscores.dat"), "0666");
         EXPECT_EQ(Own_Files(), (std::set<std::string>{"hscores.dat"}));
       },
       no_user},
      // The disk is gone with the child: the child checks the bytes itself.
      {"full disk", Fill_Disk, ESC_IN_GAME, 0, SMALL_DISK, 0, Not_Saved("No space left on device"),
       [](const Runner&) {
         return Read_File("hscores.dat") == kScores &&
                Own_Files() == std::set<std::string>{"filler", "hscores.dat"};
       },
       nullptr,
       "every Wine run shares one wineserver, which opens the files outside the child's mount namespace"},
      // A fatal error after a best score: the best was saved when its game ended.
      {"damaged about.bmp after a best score", [] { Replace_With_Fifo("about.bmp"); }, BEST_THEN_ABOUT, 0,
       AS_IS, 1, Fatal("Function Load_Bitmap_File Failure when loading about.bmp"), nullptr,
       [] { Expect_Scores(kScoresAfterBest); }},
  };
  // The signals that ask a program to end do what Esc does. (A Windows
  // program gets no POSIX signals: ending the session and closing its console
  // stand for them there, and wine_test.sh plays those.)
  const char* no_signals = "a Windows program gets no POSIX signals (wine_test.sh ends the session instead)";
  for (int signal_number : {SIGHUP, SIGTERM, SIGINT}) {
    cases.push_back({strsignal(signal_number), nullptr, SIGNAL_IN_GAME, signal_number, AS_IS, 0, "^$",
                     nullptr, [] { Expect_Scores(kScoresAfterBest); }, no_signals});
  }
  // A closed terminal's two hangups, or a repeated kill: still the save.
  cases.push_back({"two hangups at once", nullptr, SIGNAL_TWICE, SIGHUP, AS_IS, 0, "^$", nullptr,
                   [] { Expect_Scores(kScoresAfterBest); }, no_signals});
  cases.push_back({"two terminations at once", nullptr, SIGNAL_TWICE, SIGTERM, AS_IS, 0, "^$", nullptr,
                   [] { Expect_Scores(kScoresAfterBest); }, no_signals});
  // No best made: nothing is written.
  cases.push_back({"hangup on the title screen", [] { fs::remove("hscores.dat"); }, SIGNAL_AT_TITLE, SIGHUP,
                   AS_IS, 0, "^$", nullptr, [] { EXPECT_EQ(Own_Files(), (std::set<std::string>{})); },
                   no_signals});
  return cases;
}

std::string Test_Name(const char* name) {
  std::string out;
  for (const char* p = name; *p; p++) out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return out;
}

// The program in the death test's child, in the case's setting; exits with
// WinMain's result, or with 90 and up when the setting or a check failed.
[[noreturn]] void Run_Child(const FileCase& c, const std::string& folder,
                            const std::function<void()>& set_up) {
  if (c.where == SMALL_DISK) {
    if (Mount_Small_Disk(folder) != 0) std::_Exit(90);
    set_up();
  }
  if (c.where == NON_ROOT) {
    if (getuid() == 0) {
      for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) std::_Exit(91);
      if (chown(folder.c_str(), kNobody, kNobody) != 0) std::_Exit(91);
    }
    if (!Drop_To_Nobody()) std::_Exit(92);
  }
  Headless_Reset();
  if (c.status != 0) std::atexit(Report_Message_Readability);
  Runner run;
  run.play = c.play;
  run.signal_number = c.signal_number;
  Headless_Set_Present_Hook(Step, &run);
  int result = WinMain(nullptr, nullptr, nullptr, 0);
  Headless_Set_Present_Hook(nullptr, nullptr);
  if (run.phase != 9) result = 93;  // the script never finished
  if (c.in_child && !c.in_child(run)) result = 94;
  std::exit(result);
}

class PlayerFiles : public ::testing::TestWithParam<size_t> {};

TEST_P(PlayerFiles, TellsThePlayerAndKeepsTheFiles) {
  SKIP_WITHOUT_DATA();
  const FileCase c = Cases()[GetParam()];
  WorkDir dir;
  std::string why_not;
  if (c.where == NON_ROOT) why_not = Why_No_Unprivileged_User(dir.path);
  if (c.where == SMALL_DISK) why_not = Why_No_Small_Disk(dir.path);
  if (!why_not.empty()) {
    GTEST_SKIP() << why_not;
  }

  auto set_up = [&] {
    dir.Link_Data();
    Write_File("hscores.dat", kScores);
    chmod("hscores.dat", 0644);
    if (c.prepare) c.prepare();
  };
  if (c.where != SMALL_DISK) {
    ASSERT_NO_FATAL_FAILURE(set_up());
  }

  EXPECT_EXIT(Run_Child(c, dir.path, set_up), ::testing::ExitedWithCode(c.status), c.stderr_pattern);
  if (c.after) c.after();
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerFiles, ::testing::Range<size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return Test_Name(Cases()[info.param].name);
                         });

}  // namespace
}  // namespace shell
