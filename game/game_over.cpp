// The game-over screen: the highest score the program knows (this game's or a
// stored best), the rank picture of the skill level that holds it, and the
// game-over picture, drawn over the still running field.
#include <cstdio>

#include "engine/display/display_device.h"
#include "engine/sprites/bitmap_images.h"
#include "game/game.h"
#include "game/state.h"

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

  int n = std::snprintf(buffer, sizeof buffer, "%d", highestscore);
  // Digits are 16 wide and 20 apart, so the row leans a little to the right.
  int x = halfwidth - 9 * n;

  DD_Lock_Back_Surface();
  for (int i = 0; i < n; i++) {
    BITMAP_IMAGE_TYP& digit = numbers[buffer[i] - '0'];
    digit.x = x;
    Draw_Bitmap(&digit, back_buffer, back_lpitch, 1);
    x += 20;
  }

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
}
