#include "platform/win32/win32_bridge.h"

#include "platform/display.h"
#include "platform/host.h"
#include "platform/platform_internal.h"
#include "platform/sound.h"

void Win_Mix(int16_t* out, int frames, int rate) {
  Sound_Mix(out, frames, rate);
}

void Win_Desktop_Mode_For_Screen(int screen_width, int screen_height, int* width, int* height) {
  Display_Desktop_Mode_For_Screen(screen_width, screen_height, width, height);
}

void Win_Save_Scores() {
  // The game's keeping function counts a game still running, as after Esc,
  // and saves the best scores and the settings.
  Platform_On_Display_Lost();
}

void Platform_Catch_End_Signals() {
  Win_Catch_End_Signals();
}

int Platform_End_Signal_Pending() {
  return Win_End_Pending();
}

void Platform_Hold_End_Signals() {
  Win_Hold_End_Signals();
}

void Platform_Release_End_Signals() {
  Win_Release_End_Signals();
}
