// The whole program under the headless host, driven from the present hook:
// the title screen's keys in their order, the about screen, the mode keys,
// the skill presets and the best scores kept after each game.
//
// Keys pressed in the hook at a title-screen flip are read by that same pass
// (the pass reads the keyboard right after its flip).
#include <cstring>
#include <filesystem>

#include "engine/display/display_device.h"
#include "engine/input/input_devices.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/input.h"
#include "tests/shell/shell_support.h"

namespace shell {
namespace {

class TitleLoop : public ProgramRun {
 protected:
  static void Press(int key) { Headless_Key(key, 1); }
  static void Release(int key) { Headless_Key(key, 0); }
};

TEST_F(TitleLoop, EscWinsOverF2AndEndsWithoutAGame) {
  int phase = 0;
  Run([&](int) {
    if (phase == 0 && On_Title()) {
      Press(DIK_ESCAPE);
      Press(DIK_F2);
      phase = 1;
    }
  });
  EXPECT_EQ(phase, 1);
  EXPECT_EQ(quit, 1);
  EXPECT_EQ(level, 0) << "no game was set up";
  EXPECT_EQ(lives, 0) << "no preset was applied";
  EXPECT_STREQ(Headless_Window_Title(), "Vortrel");
  EXPECT_FALSE(File_Exists("hscores.dat")) << "no best was made, so nothing is written";
}

// The title screen flips the same still picture at every refresh: once it is
// on screen the host is handed nothing more, while every pass still presents.
TEST_F(TitleLoop, TheStillTitleIsHandedOverOnce) {
  int first_title = 0, pictures_then = 0;
  Run([&](int present) {
    if (!first_title && On_Title()) {
      first_title = present;
      pictures_then = Headless_Picture_Count();
    }
    if (first_title && present == first_title + 100) Press(DIK_ESCAPE);
  });
  ASSERT_GT(first_title, 0);
  EXPECT_EQ(presents, first_title + 100);
  EXPECT_EQ(Headless_Picture_Count(), pictures_then);
  EXPECT_TRUE(On_Title());
}

class AboutScreen : public TitleLoop {
 protected:
  void SetUp() override {
    TitleLoop::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(Load_Data_Image("about.bmp", &about, 0, 0));
    about.x = 512 - about.width / 2;
    about.y = 384 - about.height / 2;
  }
  void TearDown() override { Destroy_Bitmap(&about); }

  // Counts the openings of the about screen: pictures of it after others.
  void Count(bool showing) {
    if (showing && !was_showing) openings++;
    was_showing = showing;
  }

  BITMAP_IMAGE_TYP about = {};
  int openings = 0;
  bool was_showing = false;
};

TEST_F(AboutScreen, F1OpensItAndSpaceReturnsToTheTitle) {
  int phase = 0, titles_after = 0;
  Run([&](int) {
    bool showing = Frame_Shows(about, false);
    Count(showing);
    if (phase == 0 && On_Title()) {
      Press(DIK_F1);
      phase = 1;
    } else if (phase == 1 && showing) {
      Release(DIK_F1);
      Press(DIK_SPACE);
      phase = 2;
    } else if (phase == 2 && On_Title()) {
      Release(DIK_SPACE);
      if (++titles_after == 5) {
        Press(DIK_ESCAPE);
        phase = 3;
      }
    }
  });
  EXPECT_EQ(phase, 3);
  EXPECT_EQ(openings, 1);
  EXPECT_EQ(level, 0);
}

// Next ship bound to another key: Space, as the picture says, still returns
// (the bound key reads at Space's place only in a game).
TEST_F(TitleLoop, SpaceLeavesTheAboutScreenWhenNextShipIsBoundElsewhere) {
  std::filesystem::create_directories(dir.path + "/config/vortrel");
  Write_File(dir.path + "/config/vortrel/settings", "next_ship = Enter\n");
  int phase = 0, away = 0;
  Run([&](int) {
    const bool on_title = On_Title();
    if (phase == 0 && on_title) {
      Press(DIK_F1);
      phase = 1;
    } else if (phase == 1 && !on_title && ++away == 3) {
      Release(DIK_F1);
      Press(DIK_SPACE);
      phase = 2;
    } else if (phase == 2 && on_title) {
      Release(DIK_SPACE);
      Press(DIK_ESCAPE);
      phase = 3;
    }
  });
  EXPECT_EQ(phase, 3) << "Space left the about screen";
  EXPECT_EQ(level, 0);
}

TEST_F(AboutScreen, F1StillDownOpensItAgainOnTheNextPass) {
  int phase = 0;
  Run([&](int) {
    bool showing = Frame_Shows(about, false);
    Count(showing);
    if (phase == 0 && On_Title()) {
      Press(DIK_F1);
      Press(DIK_SPACE);  // closes each opening after its first picture
      phase = 1;
    } else if (phase == 1 && openings == 3) {
      Release(DIK_F1);
      phase = 2;
    } else if (phase == 2 && On_Title()) {
      Press(DIK_ESCAPE);
      phase = 3;
    }
  });
  EXPECT_EQ(phase, 3);
  EXPECT_EQ(openings, 3);
}

TEST_F(AboutScreen, EscInItEndsTheProgram) {
  int phase = 0;
  Run([&](int) {
    bool showing = Frame_Shows(about, false);
    Count(showing);
    if (phase == 0 && On_Title()) {
      Press(DIK_F1);
      phase = 1;
    } else if (phase == 1 && showing) {
      Press(DIK_ESCAPE);
      phase = 2;
    }
  });
  EXPECT_EQ(phase, 2);
  EXPECT_EQ(openings, 1);
  EXPECT_EQ(quit, 1);
  EXPECT_EQ(level, 0);
}

// At 640 wide F6 holds nothing, so F7 is tested in the same pass.
TEST_F(TitleLoop, ModeKeyOfTheCurrentWidthFallsThroughToTheNext) {
  Headless_Set_Desktop(640, 480);
  int phase = 0, f6_passes = 0, width_after_one_read = 0;
  Run([&](int) {
    if (phase == 0 && On_Title()) {
      Press(DIK_F6);
      phase = 1;
    } else if (phase == 1 && On_Title()) {
      EXPECT_EQ(width, 640);
      if (++f6_passes == 3) {
        Press(DIK_F7);  // F6 still down
        phase = 2;
      }
    } else if (phase == 2) {
      // The first picture after the pass that read F6 and F7 together.
      width_after_one_read = width;
      Release(DIK_F6);
      Release(DIK_F7);
      phase = 3;
    } else if (phase == 3 && On_Title()) {
      Press(DIK_ESCAPE);
      phase = 4;
    }
  });
  EXPECT_EQ(phase, 4);
  EXPECT_EQ(width_after_one_read, 800);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_EQ(title.x, 400 - title.width / 2);
  EXPECT_EQ(title.y, 300 - title.height / 2);
}

// Each key is held until its mode shows; a key that never acts leaves the
// script waiting until the run-away guard closes the window.
TEST_F(TitleLoop, EveryModeKeySwitchesAndTheTitleStaysCentred) {
  const int keys[] = {DIK_F6, DIK_F7, DIK_F8, DIK_F9, DIK_F10, DIK_F8};
  const int widths[] = {640, 800, 1024, 1280, 1600, 1024};
  const int heights[] = {480, 600, 768, 1024, 1200, 768};
  int next = 0, held = -1, switched = 0;
  Run([&](int) {
    if (!On_Title() || quit) return;
    if (held >= 0) {
      if (width != widths[held]) return;
      EXPECT_EQ(height, heights[held]);
      EXPECT_EQ(title.x, widths[held] / 2 - title.width / 2);
      EXPECT_EQ(title.y, heights[held] / 2 - title.height / 2);
      Release(keys[held]);
      switched++;
    }
    if (next < 6) {
      held = next;
      Press(keys[next++]);
    } else {
      held = -1;
      Press(DIK_ESCAPE);
    }
  });
  EXPECT_EQ(switched, 6);
}

// The presets of F2 to F5, one game each, each ended from its game-over
// screen; F5 gives no spare ship.
TEST_F(TitleLoop, SkillKeysStartGamesWithTheirPresets) {
  const int keys[] = {DIK_F2, DIK_F3, DIK_F4, DIK_F5};
  int game = 0, phase = 0;
  std::vector<int> skills, spare_ships, energies, levels;
  Run([&](int) {
    if (phase == 0 && On_Title()) {
      for (int k : {DIK_SPACE, DIK_F2, DIK_F3, DIK_F4, DIK_F5}) Release(k);
      if (game == 4) {
        Press(DIK_ESCAPE);
        phase = 2;
        return;
      }
      Press(keys[game]);
      phase = 1;
    } else if (phase == 1) {  // the game's first frame
      skills.push_back(skilllevel);
      spare_ships.push_back(lives);
      energies.push_back(MAX_ENERGY);
      levels.push_back(level);
      lives = -1;  // the last ship is lost: Space leaves the game-over screen
      playerdead = 1;
      Press(DIK_SPACE);
      game++;
      phase = 0;
    }
  });
  EXPECT_EQ(skills, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(spare_ships, (std::vector<int>{5, 3, 2, 0}));
  EXPECT_EQ(energies, (std::vector<int>{2000, 1700, 1600, 1500}));
  EXPECT_EQ(levels, (std::vector<int>{2, 2, 2, 2})) << "level 1 begun, 2 next";
}

// Skill 1 ends below its best (and above skill 0's, which it must not
// touch); skill 2 beats its best and the game ends with Esc.
TEST_F(TitleLoop, BestScoreRaisedOnlyWhenBeatenForThePlayedSkill) {
  Write_File("hscores.dat", "100\r\n200\r\n300\r\n400\r\n");
  int phase = 0;
  Run([&](int) {
    if (phase == 0 && On_Title()) {
      Press(DIK_F3);
      phase = 1;
    } else if (phase == 1 && skilllevel == 1) {
      Release(DIK_F3);
      EXPECT_EQ(highscore[1], 200);
      score = 150;
      lives = -1;
      playerdead = 1;
      Press(DIK_SPACE);
      phase = 2;
    } else if (phase == 2 && On_Title()) {
      Release(DIK_SPACE);
      EXPECT_EQ(std::vector<int>(highscore, highscore + 4), (std::vector<int>{100, 200, 300, 400}));
      Press(DIK_F4);
      phase = 3;
    } else if (phase == 3 && skilllevel == 2) {
      Release(DIK_F4);
      score = 301;
      Press(DIK_ESCAPE);
      phase = 4;
    }
  });
  EXPECT_EQ(phase, 4);
  EXPECT_EQ(quit, 1);
  EXPECT_EQ(std::vector<int>(highscore, highscore + 4), (std::vector<int>{100, 200, 301, 400}));
  EXPECT_EQ(Read_File("hscores.dat"), "100\r\n200\r\n301\r\n400\r\n");
}

// Closing the window in a game: the window procedure posts the quit
// message, the frame loop ends the program, the score still counts.
TEST_F(TitleLoop, ClosingTheWindowInAGameEndsTheProgram) {
  int phase = 0;
  Run([&](int) {
    if (phase == 0 && On_Title()) {
      Press(DIK_F2);
      phase = 1;
    } else if (phase == 1 && skilllevel == 0 && level >= 2) {
      Release(DIK_F2);
      score = 77;
      Headless_Request_Close();
      phase = 2;
    }
  });
  EXPECT_EQ(phase, 2);
  EXPECT_EQ(quit, 1);
  EXPECT_EQ(highscore[0], 77);
  EXPECT_EQ(Read_File("hscores.dat"), "77\r\n0\r\n0\r\n0\r\n");
}

// A new best is on disk as soon as the last ship is lost: the game-over
// screen still shows, nobody has pressed Space, and the file holds it.
TEST_F(TitleLoop, NewBestIsSavedAsSoonAsTheGameIsOver) {
  Write_File("hscores.dat", "100\r\n200\r\n300\r\n400\r\n");
  int phase = 0, game_over_frames = 0;
  std::string on_disk;
  Run([&](int) {
    if (phase == 0 && On_Title()) {
      Press(DIK_F5);  // no spare ship
      phase = 1;
    } else if (phase == 1 && skilllevel == 3) {
      Release(DIK_F5);
      score = 4321;
      Damage_Player(1000000);
      phase = 2;
    } else if (phase == 2 && lives == -1 && ++game_over_frames == 5) {
      on_disk = Read_File("hscores.dat");
      Press(DIK_ESCAPE);
      phase = 3;
    }
  });
  EXPECT_EQ(phase, 3);
  EXPECT_EQ(on_disk, "100\r\n200\r\n300\r\n4321\r\n");
  EXPECT_EQ(Read_File("hscores.dat"), "100\r\n200\r\n300\r\n4321\r\n");
}

// On a portrait or small screen the program starts in a desktop mode that
// holds the title whole (and so every other 640 x 480 picture): the mode the
// screen gives, or 640 x 480 where even the screen itself is smaller.
struct ScreenCase {
  int screen_width, screen_height, width, height;
};
class DesktopMode : public TitleLoop, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(DesktopMode, HoldsTheTitleWhole) {
  const ScreenCase c = GetParam();
  Headless_Set_Desktop(c.screen_width, c.screen_height);
  int shown = 0;
  Run([&](int) {
    if (shown || !On_Title()) return;
    const HEADLESS_FRAME f = Headless_Last_Frame();
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
    EXPECT_TRUE(title.x >= 0 && title.y >= 0 && title.x + title.width <= f.width &&
                title.y + title.height <= f.height)
        << "title " << title.width << "x" << title.height << " at " << title.x << "," << title.y << " in "
        << f.width << "x" << f.height;
    shown = 1;
    Press(DIK_ESCAPE);
  });
  EXPECT_EQ(shown, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, DesktopMode,
                         ::testing::Values(ScreenCase{1080, 1920, 1080, 1920},
                                           ScreenCase{2160, 3840, 720, 1280},
                                           ScreenCase{1024, 600, 1024, 600}, ScreenCase{600, 800, 640, 480},
                                           ScreenCase{1280, 400, 640, 480}));

}  // namespace
}  // namespace shell
