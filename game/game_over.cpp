// The game-over screen: this game's score, the highest score the program
// knows (this game's or a stored best) with the rank picture of the skill
// level that holds it, and the game-over picture, drawn over the still
// running field. A new best is kept as soon as the game is over.
#include <cstdio>
#include <cstring>

#include "app/shell.h"
#include "engine/display/display_device.h"
#include "engine/display/primitives.h"
#include "engine/input/input_devices.h"
#include "engine/sprites/bitmap_images.h"
#include "game/data_files.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/overlay.h"
#include "platform/window.h"

namespace {

// A or Start leaves only once seen up on this screen: held as the last ship
// went (A is fire), it would end the screen before it was seen.
int pad_armed;
int hint_shown;

void Show_Hint(int show) {
  if (show == hint_shown) return;
  hint_shown = show;
  char text[OVERLAY_LINE_CHARS + 1] = "";
  if (show)
    std::snprintf(text, sizeof text, "%s, %s or %s: back to the title", Pad_Name(PAD_A), Pad_Name(PAD_Y),
                  Pad_Name(PAD_START));
  // Just below the game-over picture, which is centred on the screen.
  Overlay_Set_Hint(text, halfwidth, dead.y + dead.height + 6);
}

}  // namespace

void Game_Over_Begin() {
  pad_armed = 0;
  Show_Hint(0);
}

int Game_Over_Left() {
  if (lives != -1) {
    Game_Over_Begin();
    return 0;
  }
  const int a = joy_state.rgbButtons[0] != 0, start = joy_state.rgbButtons[JOYSTICK_BUTTON_START] != 0;
  const int left = keyboard_state[DIK_SPACE] || joy_state.rgbButtons[3] || (pad_armed && (a || start));
  if (!a && !start) pad_armed = 1;
  Show_Hint(!left && joystick == 1 && pad_in_use);
  if (left) Game_Over_Begin();
  return left;
}

namespace {

// Digits are 16 wide and 20 apart, so the row leans a little to the right.
void Draw_Digits_Row(int value, int y) {
  const int n = std::snprintf(buffer, sizeof buffer, "%d", value);
  int x = halfwidth - 9 * n;
  for (int i = 0; i < n; i++) {
    BITMAP_IMAGE_TYP& digit = numbers[buffer[i] - '0'];
    const int row = digit.y;
    digit.x = x;
    digit.y = y;
    Draw_Bitmap(&digit, back_buffer, back_lpitch, 1);
    digit.y = row;
    x += 20;
  }
}

}  // namespace

void Dead() {
  // This game's score wins a tie; among equal stored bests the lowest skill wins.
  int highestscore = score;
  int highestscoredifficulty = skilllevel;
  for (int i = 0; i < 4; i++) {
    if (highscore[i] > highestscore) {
      highestscore = highscore[i];
      highestscoredifficulty = i;
    }
  }

  DD_Lock_Back_Surface();
  Draw_Digits_Row(score, halfheight + DEAD_YOUR_SCORE_ROW);
  Draw_Digits_Row(highestscore, numbers[0].y);

  BITMAP_IMAGE_TYP* rank = &vossar_graphic;
  if (highestscoredifficulty == 0)
    rank = &lamer_graphic;
  else if (highestscoredifficulty == 1)
    rank = &dueler_graphic;
  else if (highestscoredifficulty == 2)
    rank = &hunter_graphic;
  Draw_Bitmap(rank, back_buffer, back_lpitch, 1);

  Draw_Bitmap(&dead, back_buffer, back_lpitch, 1);
  DD_Unlock_Back_Surface();
  // Below the gamepad's hint.
  Draw_Pace_Line(halfwidth, dead.y + dead.height + 26);
}

void Draw_Pace_Line(int centre_x, int top) {
  const int pace = Game_Pace_Percent();
  if (pace == 100) return;
  const char* file = Scores_File();
  const char* slash = std::strrchr(file, '/');
  char text[OVERLAY_LINE_CHARS + 1];
  std::snprintf(text, sizeof text, "PACE %d%%: THE BEST SCORES OF THIS PACE (%s)", pace,
                slash ? slash + 1 : file);
  const int length = static_cast<int>(std::strlen(text));
  const int x = centre_x - length * FONT_CELL_WIDTH / 2;
  Draw_Rectangle(x - 4, top - 2, x + length * FONT_CELL_WIDTH + 4, top + FONT_CELL_HEIGHT + 2, 0, lpddsback);
  Draw_Text_GDI(text, x, top, 0x0040D0FFul, lpddsback);  // gold, as the pictures' headings
}

void Keep_New_Best() {
  if (Recording_Playing_Back() || score <= highscore[skilllevel]) return;
  highscore[skilllevel] = score;
  Save_Highscores_To_File(Scores_File());
}
