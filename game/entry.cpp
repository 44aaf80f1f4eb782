// Where the program starts and ends: the window, start-up, the title screen
// with its keys, the games, and the best scores saved at the end. Also the
// window's message handler, the title picture and the about screen.
#include "engine/display/display_device.h"
#include "engine/input/input_devices.h"
#include "engine/sprites/bitmap_images.h"
#include "engine/sprites/blitter_objects.h"
#include "engine/sprites/bmp_loader.h"
#include "game/game.h"
#include "game/options.h"
#include "game/recording.h"
#include "game/state.h"
#include "platform/input.h"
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

// One pass of the title screen acts on the first key that holds, in this
// order: Esc, F1, F2..F5, then F6..F10, where a mode key naming the current
// width does not hold. Returns 1 when a skill preset was applied.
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
  return 0;
}

// The display is gone and the program ends at once, never coming back to
// the loop below: what an end signal would save is saved here. A game in
// progress counts as if Esc had ended it.
void Keep_Run_On_Display_Lost() {
  if (recording_mode != RECORDING_PLAY && score > highscore[skilllevel]) highscore[skilllevel] = score;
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
    int preset_applied = Playback_Start_Game();  // a recorded game starts at once
    while (!quit && !preset_applied) {
      DD_Wait_For_Vsync();
      Title();
      DD_Flip();
      DI_Read_Keyboard();
      Player_Keys();
      preset_applied = Title_Keys();
    }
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

  // Drawn straight onto the visible surface, without flipping.
  DD_Fill_Surface(lpddsprimary, 0);
  while (!quit) {
    DD_Wait_For_Vsync();
    DD_Lock_Primary_Surface();
    Draw_Bitmap(&about, primary_buffer, primary_lpitch, 0);
    DD_Unlock_Primary_Surface();
    DI_Read_Keyboard();
    Player_Keys();
    if (keyboard_state[DIK_ESCAPE])
      quit = 1;
    else if (keyboard_state[DIK_SPACE])
      break;
  }

  Unload_Bitmap_File(&bitmap8bit);
  Destroy_Bitmap(&about);

  DD_Lock_Primary_Surface();
  Draw_Bitmap(&title, primary_buffer, primary_lpitch, 0);
  DD_Unlock_Primary_Surface();
}
