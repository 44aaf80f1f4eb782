// The whole program twice over the generated data in one working directory.
// The first run starts a game with F2, flies at the nearest rock and shoots
// until it scores, checks that the shots are drawn and heard, and quits with
// Esc; the best score must then be in "hscores.dat". The second run reads it
// back at start-up and shows it on the game-over screen of a game at another
// skill level, with the rank picture of the level that holds it.
//
// Each run is a process of its own (the window class is made once per
// process); both share the working directory.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/display/display_device.h"
#include "engine/input/input_devices.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/input.h"
#include "tests/shell/shell_support.h"

namespace shell {
namespace {

enum { MAX_GAME_FRAMES = 8000 };

void Press(int key) {
  Headless_Key(key, 1);
}
void Release(int key) {
  Headless_Key(key, 0);
}
bool On_Title() {
  return title.attr & BITMAP_ATTR_LOADED && Frame_Shows(title, true);
}

// Turns towards the nearest rock, closes in while it is far, fires always,
// and asks for the next ship when one is lost.
void Fly_At_The_Nearest_Rock() {
  float best = 1e30f, tx = 0, ty = 0;
  auto consider = [&](const BOB_TYP* pool, int count) {
    for (int i = 0; i < count; i++) {
      float d = pool[i].x * pool[i].x + pool[i].y * pool[i].y;
      if (d < best) best = d, tx = pool[i].x, ty = pool[i].y;
    }
  };
  consider(bigrocks, numberofbigrocks);
  consider(mediumrocks, numberofmediumrocks);
  consider(smallrocks, numberofsmallrocks);
  Press(DIK_LCONTROL);
  Release(DIK_LEFT);
  Release(DIK_RIGHT);
  Release(DIK_UP);
  if (playerdead) {
    Press(DIK_SPACE);
    return;
  }
  Release(DIK_SPACE);
  if (best == 1e30f) return;
  // Facing f points at 90 - 9 f degrees; screen y grows downwards.
  double degrees = std::atan2(-ty, tx) * 57.29577951308232;
  int target = static_cast<int>(std::lround((90.0 - degrees) / 9.0));
  target = ((target % 40) + 40) % 40;
  int turn = (target - corvane.curr_frame + 40) % 40;
  if (turn != 0) {
    Press(turn <= 20 ? DIK_RIGHT : DIK_LEFT);
  } else if (best > 250.0f * 250.0f) {
    Press(DIK_UP);
  }
}

struct FirstRun {
  int phase = 0;
  int game_frames = 0;
  int shots_drawn = 0;  // frames that showed a bullet where it flies
  int heard = 0;
};

void First_Run_Step(int, void* context) {
  FirstRun& run = *static_cast<FirstRun*>(context);
  if (run.phase == 0 && On_Title()) {
    Press(DIK_F2);
    run.phase = 1;
  } else if (run.phase == 1) {
    Release(DIK_F2);
    run.game_frames++;
    // A live bullet on screen shows in one of its cycling colours.
    HEADLESS_FRAME frame = Headless_Last_Frame();
    for (const BulletStruct& b : bullet) {
      int sx = halfwidth + static_cast<int>(b.x), sy = halfheight + static_cast<int>(b.y);
      if (!b.state || sx < 0 || sy < 0 || sx >= frame.width || sy >= frame.height) continue;
      int p = frame.pixels[sy * frame.pitch + sx];
      if (p >= 207 && p <= 219) {
        run.shots_drawn++;
        break;
      }
    }
    if (numberofbullets > 0 && !run.heard) {
      int16_t samples[2 * 512];
      Headless_Pull_Audio(samples, 512);
      for (int16_t s : samples) run.heard = run.heard || s != 0;
    }
    if (score > 0 || run.game_frames > MAX_GAME_FRAMES) {
      Press(DIK_ESCAPE);
      run.phase = 2;
      return;
    }
    Fly_At_The_Nearest_Rock();
  }
}

// Exit status 0 when the game scored, was seen and heard, and kept its best.
int First_Run() {
  Headless_Reset();
  FirstRun run;
  Headless_Set_Present_Hook(First_Run_Step, &run);
  WinMain(nullptr, nullptr, nullptr, 0);
  std::fprintf(stderr, "frames %d, score %d, best %d, shots drawn %d, heard %d\n", run.game_frames, score,
               highscore[0], run.shots_drawn, run.heard);
  bool ok =
      run.phase == 2 && score > 0 && highscore[0] == score && run.shots_drawn > 0 && run.heard && quit == 1;
  return ok ? 0 : 2;
}

struct SecondRun {
  int best;  // read back from the file by the parent
  int phase = 0;
  int frames_over = 0;
  int best_at_start = -1;
  int digits_checked = 0, digits_wrong = 0;
  bool rank_shown = false;
};

// The digits of `best` on the game-over screen, pixel by pixel wherever the
// game-over picture drawn after them leaves them visible.
void Check_Game_Over_Screen(SecondRun& run) {
  HEADLESS_FRAME frame = Headless_Last_Frame();
  std::string digits = std::to_string(run.best);
  int x = halfwidth - 9 * static_cast<int>(digits.size());
  auto dead_covers = [](int sx, int sy) {
    int dx = sx - dead.x, dy = sy - dead.y;
    return dx >= 0 && dy >= 0 && dx < dead.width && dy < dead.height &&
           dead.buffer[dy * dead.width + dx] != 0;
  };
  for (char c : digits) {
    const BITMAP_IMAGE_TYP& digit = numbers[c - '0'];
    for (int y = 0; y < digit.height; y++)
      for (int i = 0; i < digit.width; i++) {
        unsigned char want = digit.buffer[y * digit.width + i];
        int sx = x + i, sy = halfheight - 25 + y;
        if (want == 0 || dead_covers(sx, sy)) continue;
        run.digits_checked++;
        run.digits_wrong += frame.pixels[sy * frame.pitch + sx] != want;
      }
    x += 20;
  }
  // Skill 0 holds the best, so its rank picture shows, not this game's.
  BITMAP_IMAGE_TYP lamer = lamer_graphic;
  run.rank_shown = Frame_Shows(lamer, true) || run.rank_shown;
}

void Second_Run_Step(int, void* context) {
  SecondRun& run = *static_cast<SecondRun*>(context);
  if (run.phase == 0 && On_Title()) {
    run.best_at_start = highscore[0];
    Press(DIK_F5);  // no spare ship: the first loss ends the game
    run.phase = 1;
  } else if (run.phase == 1 && skilllevel == 3) {
    Release(DIK_F5);
    Damage_Player(100000);
    run.phase = 2;
  } else if (run.phase == 2 && lives == -1) {
    // Let the ship's explosion play out before looking.
    bool exploding = false;
    for (const BOB_TYP& e : explode2) exploding = exploding || e.state;
    if (exploding || ++run.frames_over < 5) return;
    Check_Game_Over_Screen(run);
    Press(DIK_SPACE);
    run.phase = 3;
  } else if (run.phase == 3 && On_Title()) {
    Release(DIK_SPACE);
    Press(DIK_ESCAPE);
    run.phase = 4;
  }
}

int Second_Run(int best) {
  Headless_Reset();
  SecondRun run;
  run.best = best;
  Headless_Set_Present_Hook(Second_Run_Step, &run);
  WinMain(nullptr, nullptr, nullptr, 0);
  std::fprintf(stderr, "phase %d, best at start %d, digit pixels %d wrong %d, rank %d, best after %d\n",
               run.phase, run.best_at_start, run.digits_checked, run.digits_wrong, run.rank_shown,
               highscore[0]);
  bool ok = run.phase == 4 && run.best_at_start == best && run.digits_checked > 0 && run.digits_wrong == 0 &&
            run.rank_shown && highscore[0] == best;
  return ok ? 0 : 2;
}

TEST(EndToEnd, PlayedGameSavesItsBestAndTheNextRunShowsIt) {
  SKIP_WITHOUT_DATA();
  WorkDir dir;
  dir.Link_Data();
  ASSERT_FALSE(File_Exists("hscores.dat"));

  EXPECT_EXIT(std::exit(First_Run()), ::testing::ExitedWithCode(0), "");
  bool exists = false;
  std::string text = Read_File("hscores.dat", &exists);
  ASSERT_TRUE(exists) << "the first run saved no scores";
  int best = std::atoi(text.c_str());
  EXPECT_GT(best, 0);
  EXPECT_EQ(text, std::to_string(best) + "\r\n0\r\n0\r\n0\r\n");

  EXPECT_EXIT(std::exit(Second_Run(best)), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Read_File("hscores.dat"), text) << "a lower score leaves the file's best alone";
}

}  // namespace
}  // namespace shell
