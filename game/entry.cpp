// Where the program starts and ends: the window, start-up, the title screen
// with its keys and the gamepad's highlight, the games, and the best scores
// saved at the end. Also the window's message handler, the title picture and
// the about screen.
#include <cstdio>
#include <cstring>

#include "app/shell.h"
#include "engine/display/display_device.h"
#include "engine/input/input_devices.h"
#include "engine/sprites/bitmap_images.h"
#include "engine/sprites/blitter_objects.h"
#include "engine/sprites/bmp_loader.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/input.h"
#include "platform/overlay.h"
#include "platform/window.h"

namespace {

// The display modes of F6 to F10, by width.
struct ModeKey {
  int key;
  int width, height;
};
const ModeKey kModeKeys[] = {
    {DIK_F6, 640, 480}, {DIK_F7, 800, 600}, {DIK_F8, 1024, 768}, {DIK_F9, 1280, 1024}, {DIK_F10, 1600, 1200},
};
const int kSkillKeys[4] = {DIK_F2, DIK_F3, DIK_F4, DIK_F5};

// Any gamepad button (not a direction) that went down closes the about screen.
int About_Button_Pressed() {
  for (int input = PAD_A; input <= PAD_RIGHT_SHOULDER; ++input)
    if (Pad_Pressed(input)) return 1;
  return 0;
}

enum { MODE_COUNT = sizeof kModeKeys / sizeof kModeKeys[0] };

// One pass of the title screen acts on the first key that holds, in this
// order: Esc, F1, F2..F5, then F6..F10, where a mode key naming the current
// width does not hold. Returns 1 when a skill preset was applied, 0 when
// another key acted, -1 when none held.
int Title_Keys() {
  if (keyboard_state[DIK_ESCAPE]) {
    quit = 1;
    return 0;
  }
  if (keyboard_state[DIK_F1]) {
    About();
    return 0;
  }
  for (int preset = 0; preset < 4; preset++) {
    if (keyboard_state[kSkillKeys[preset]]) {
      Apply_Skill_Preset(preset);
      return 1;
    }
  }
  for (const ModeKey& mode : kModeKeys) {
    if (keyboard_state[mode.key] && width != mode.width) {
      Change_Resolution(mode.width, mode.height, nullptr);
      return 0;
    }
  }
  return -1;
}

// ---- The title with a gamepad ----------------------------------------------
// A highlight over the four skill rows of the title picture, drawn over the
// picture as it is shown (never into it), with a line naming the pad's
// buttons. It shows once the pad has been used and goes when a key is
// pressed.

// Where the title picture has its skill rows (its own pixels), and where the
// hint goes: over its bottom line.
constexpr int kSkillRowLeft = 34, kSkillRowTop = 185, kSkillRowWidth = 322, kSkillRowHeight = 45,
              kSkillRowStep = 46, kHintTop = 441;
constexpr uint32_t kHighlightRgb = 0xFFD040;
constexpr uint32_t kQuitHoldMs = 1000;  // Back held this long quits, as Esc does

struct TitlePad {
  int highlight;     // 0..3, the skill that A or Start starts
  int shown;         // the highlight was on screen at the end of the last pass
  int back_pressed;  // Back went down on the title: released soon it opens the controls
  int frame[4];      // the frame and hint last handed to the overlay
  char hint[OVERLAY_LINE_CHARS + 1];
};
TitlePad title_pad;

void Show_Highlight(int show) {
  int frame[4] = {0, 0, 0, 0};
  char hint[OVERLAY_LINE_CHARS + 1] = "";
  if (show) {
    frame[0] = title.x + kSkillRowLeft;
    frame[1] = title.y + kSkillRowTop + title_pad.highlight * kSkillRowStep;
    frame[2] = kSkillRowWidth;
    frame[3] = kSkillRowHeight;
    std::snprintf(hint, sizeof hint, "%s or %s: play  %s: controls  %s: mode  hold %s: quit", Pad_Name(PAD_A),
                  Pad_Name(PAD_START), Pad_Name(PAD_B), Pad_Name(PAD_LEFT_SHOULDER), Pad_Name(PAD_BACK));
  }
  title_pad.shown = show;
  // Handed over only when it changed: each call presents the screen again.
  if (std::memcmp(frame, title_pad.frame, sizeof frame) != 0) {
    std::memcpy(title_pad.frame, frame, sizeof frame);
    Overlay_Set_Frame(frame[0], frame[1], frame[2], frame[3], 3, kHighlightRgb);
  }
  if (std::strcmp(hint, title_pad.hint) != 0) {
    std::memcpy(title_pad.hint, hint, sizeof hint);
    Overlay_Set_Hint(hint, title.x + title.width / 2, title.y + kHintTop);
  }
}

// The next display mode up (+1) or down (-1) from the current width, if any.
void Step_Mode(int step) {
  int next = -1;
  for (int i = 0; i < MODE_COUNT; ++i) {
    const int w = kModeKeys[i].width;
    if (step > 0 && w > width && (next < 0 || w < kModeKeys[next].width)) next = i;
    if (step < 0 && w < width && (next < 0 || w > kModeKeys[next].width)) next = i;
  }
  if (next < 0) return;
  Show_Highlight(0);  // the new mode places the title anew; the next pass frames it there
  Change_Resolution(kModeKeys[next].width, kModeKeys[next].height, nullptr);
}

// One pass of the title on the gamepad, when no key acted: Back held quits,
// Back let go soon or B opens the controls, the shoulders step through the
// display modes, and up, down, A and Start work the highlight (the first
// press while it is hidden only shows it). Returns 1 when a preset was
// applied.
int Title_Pad() {
  if (joystick != 1) return 0;
  if (Pad_Pressed(PAD_BACK)) title_pad.back_pressed = 1;
  if (title_pad.back_pressed && Pad_Held_Ms(PAD_BACK) >= kQuitHoldMs) {
    quit = 1;
    return 0;
  }
  if (title_pad.back_pressed && !Pad_Down(PAD_BACK)) {
    title_pad.back_pressed = 0;
    About();
    return 0;
  }
  if (Pad_Pressed(PAD_B)) {
    About();
    return 0;
  }
  if (Pad_Pressed(PAD_LEFT_SHOULDER) || Pad_Pressed(PAD_RIGHT_SHOULDER)) {
    Step_Mode(Pad_Pressed(PAD_RIGHT_SHOULDER) ? 1 : -1);
    return 0;
  }
  if (!title_pad.shown) return 0;
  if (Pad_Pressed(PAD_UP) && title_pad.highlight > 0) --title_pad.highlight;
  if (Pad_Pressed(PAD_DOWN) && title_pad.highlight < 3) ++title_pad.highlight;
  if (Pad_Pressed(PAD_A) || Pad_Pressed(PAD_START)) {
    Apply_Skill_Preset(title_pad.highlight);
    return 1;
  }
  return 0;
}

// The display is gone and the program ends at once, never coming back to
// the loop below: what an end signal would save is saved here. A game in
// progress counts as if Esc had ended it.
void Keep_Run_On_Display_Lost() {
  if (!Recording_Playing_Back() && score > highscore[skilllevel]) highscore[skilllevel] = score;
  Save_Highscores_To_File(Scores_File());
  Options_Save_Now();
}

}  // namespace

int WinMain(HINSTANCE_T instance, HINSTANCE_T previous, char* command_line, int show) {
  Options_Before_Window();

  WINDOW_CLASS winclass = {};
  winclass.style = CS_DBLCLKS | CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  winclass.proc = WindowProc;
  winclass.class_extra = 0;
  winclass.window_extra = 0;
  winclass.instance = instance;
  winclass.icon = IDI_APPLICATION;
  winclass.cursor = IDC_ARROW;
  winclass.background = BLACK_BRUSH;
  winclass.menu_name = nullptr;
  winclass.class_name = "WINCLASS1";
  if (!Win_Register_Class(&winclass)) return 0;

  HWND_T window = Win_Create_Window(0, "WINCLASS1", "Vortrel", WS_POPUP | WS_VISIBLE, 0, 0,
                                    Win_Get_System_Metrics(SM_CXSCREEN), Win_Get_System_Metrics(SM_CYSCREEN),
                                    nullptr, nullptr, instance, nullptr);
  if (!window) return 0;

  main_window_handle = window;
  main_instance = instance;
  Win_Show_Cursor(0);

  Game_Init();
  Win_At_Display_Lost(Keep_Run_On_Display_Lost);  // the best scores are read by now
  Options_After_Init();

  for (;;) {
    DD_Fill_Surface(lpddsprimary, 0);
    if (quit) break;

    // The title screen, paced by the vertical blank. It never clears the
    // back buffer: the title goes over whatever the last game left there.
    // Drawn once: then each pass only looks for input (a mode change and the
    // about screen put the title back on screen themselves), and a still
    // screen hands the display nothing.
    int preset_applied = Playback_Start_Game();  // a recorded game starts at once
    title_pad.highlight = skilllevel >= 0 && skilllevel < 4 ? skilllevel : 0;  // the last one played
    title_pad.back_pressed = 0;
    int title_shown = 0;
    while (!quit && !preset_applied) {
      DD_Wait_For_Vsync();
      if (!title_shown) {
        Title();
        DD_Flip();
        title_shown = 1;
      }
      DI_Read_Keyboard();
      Pad_Read();
      Player_Keys();
      Overlay_Refresh();                   // a notice that ran out goes, though the title is not drawn again
      if (!pad_in_use) Show_Highlight(0);  // a key went down: gone before the key acts
      preset_applied = Title_Keys();
      if (preset_applied < 0) preset_applied = Title_Pad();
      Show_Highlight(!quit && !preset_applied && joystick == 1 && pad_in_use);
    }
    Show_Highlight(0);
    if (quit) break;

    Recording_Begin_Game();
    Place_Initial_Images();
    Start_Level(level);
    level++;
    Game_Main();
    if (Recording_End_Game()) break;  // after a playback the program ends, its score not counted

    // Also after Esc in a game: the score still counts before the program ends.
    if (score > highscore[skilllevel]) {
      highscore[skilllevel] = score;
      // Kept at once, so a later fatal error or a kill loses nothing; after
      // Esc the save at the end follows straight away.
      if (!quit) Save_Highscores_To_File(Scores_File());
    }
    if (quit) break;
  }

  Save_Highscores_To_File(Scores_File());
  DI_Release_Joystick();
  return 0;
}

long WindowProc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam) {
  PAINT_RECORD paint;
  switch (message) {
    case WM_CREATE:
      return 0;
    case WM_PAINT:
      Win_Begin_Paint(window, &paint);
      Win_End_Paint(window, &paint);
      return 0;
    case WM_DESTROY:
      Win_Post_Quit_Message(0);
      return 0;
    default:
      return Win_Def_Window_Proc(window, message, wparam, lparam);
  }
}

void Title() {
  DD_Lock_Back_Surface();
  Draw_Bitmap(&title, back_buffer, back_lpitch, 1);
  DD_Unlock_Back_Surface();
  // Over the picture's bottom line, the gamepad's hint over it in turn.
  Draw_Pace_Line(title.x + title.width / 2, title.y + 445);
}

void About() {
  BITMAP_IMAGE_TYP about = {};
  if (!Load_Artwork(Data_File("about.bmp")))
    error("Function Load_Bitmap_File Failure when loading about.bmp");
  int w = bitmap8bit.bitmapinfoheader.biWidth;
  int h = bitmap8bit.bitmapinfoheader.biHeight;
  int x = Win_Get_System_Metrics(SM_CXSCREEN) / 2 - w / 2;
  int y = Win_Get_System_Metrics(SM_CYSCREEN) / 2 - h / 2;
  if (!Create_Bitmap(&about, x, y, w, h)) error("Function Create_BitMap Failure");
  Load_Image_Bitmap(&about, &bitmap8bit, 0, 0, BITMAP_EXTRACT_MODE_ABS);
  Draw_Bindings_Into_About(&about);

  // Drawn straight onto the visible surface, without flipping; the title's
  // highlight is not over it.
  Show_Highlight(0);
  DD_Fill_Surface(lpddsprimary, 0);
  int about_shown = 0;  // drawn once; then the passes only look for input
  while (!quit) {
    DD_Wait_For_Vsync();
    if (!about_shown) {
      DD_Lock_Primary_Surface();
      Draw_Bitmap(&about, primary_buffer, primary_lpitch, 0);
      DD_Unlock_Primary_Surface();
      about_shown = 1;
    }
    // The picture says Space returns: read the Space key itself, not the
    // keys the settings bind to next ship at its place (Player_Keys binds
    // them again for the screens after this one).
    Input_Bind_Key(DIK_SPACE, nullptr);
    DI_Read_Keyboard();
    Pad_Read();
    Player_Keys();
    Overlay_Refresh();
    if (keyboard_state[DIK_ESCAPE])
      quit = 1;
    else if (keyboard_state[DIK_SPACE])
      break;
    else if (About_Button_Pressed())
      break;
  }

  Unload_Bitmap_File(&bitmap8bit);
  Destroy_Bitmap(&about);

  DD_Lock_Primary_Surface();
  Draw_Bitmap(&title, primary_buffer, primary_lpitch, 0);
  DD_Unlock_Primary_Surface();
}
