// Damage to the ship comes off its one energy reserve; below zero the ship
// is lost with one spare ship, and the next one waits, full and stopped.
#include "engine/sound/sound_effects.h"
#include "game/game.h"
#include "app/shell.h"
#include "game/state.h"

void Ready_New_Ship() {
  corvane.xv = 0;
  corvane.yv = 0;
  corvane.curr_frame = 0;
  energy = MAX_ENERGY;
  bullettimer = 0;
  bombtimer = 0;
  // Shots already out keep flying; their counts may later go below zero.
  numberofbullets = 0;
  numberofbombs = 0;
  warp.state = 0;
}

void Damage_Player(int dmg) {
  energy -= dmg;
  Rumble_For_Damage(dmg);
  if (energy >= 0) return;  // even with nothing left the ship survives

  // The explosion drifts on with the ship's momentum while the field stops.
  Start_Explode2(0, 0, corvane.xv, corvane.yv);
  lives--;
  playerdead = 1;
  Ready_New_Ship();
  if (thrustsoundplaying) {
    Stop_Sound(sound_ids[SOUND_REV]);
    thrustsoundplaying = 0;
  }
  Play_Sound(sound_ids[SOUND_EXPLODE2], 0, 0, 0, 0);
  if (lives == -1) {
    // Game over: the score moves from the top to the middle of the screen.
    for (BITMAP_IMAGE_TYP& digit : numbers) digit.y = halfheight - 25;
  }
}
