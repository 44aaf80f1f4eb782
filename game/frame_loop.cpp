// The frame loop of one game: a message, the input, the level-clear bonus,
// the ship's controls, then the simulation and every drawer in a fixed
// order, the flip and the wait that paces the game at 30 ms per frame. Each
// step is a function of its own (game/frame_steps.h), so the loop body reads
// as the list of what a frame does.
#include <cmath>

#include "engine/display/display_device.h"
#include "engine/display/frame_clock.h"
#include "engine/input/input_devices.h"
#include "engine/sound/sound_effects.h"
#include "engine/sprites/blitter_objects.h"
#include "game/frame_steps.h"
#include "game/game.h"
#include "app/shell.h"
#include "game/state.h"
#include "platform/window.h"

namespace {

constexpr float kSpeedLimit = 9.1f;
constexpr int kBulletCost = 45;
constexpr int kFramesBetweenShots = 8;
constexpr int kBulletColor = 207;
constexpr int kBombCost = 340;
constexpr int kFramesBetweenBombs = 45;
constexpr int kShotDelayAfterBomb = 24;
constexpr float kBombRecoil = 11.0f;

// Ring positions of this game's bullets, bombs and exhaust pairs.
int BulletQueueCounter, BombQueueCounter, ExhaustQueueCounter;

inline bool Down(int key) {
  return keyboard_state[key] != 0;
}
inline bool Button(int index) {
  return joy_state.rgbButtons[index] != 0;
}

// Faster than the limit: both components are scaled back to it, keeping the
// direction. A speed exactly at the limit is left alone.
void Limit_Speed() {
  const double magnitude =
      std::sqrt(static_cast<double>(corvane.xv) * corvane.xv + static_cast<double>(corvane.yv) * corvane.yv);
  if (magnitude > kSpeedLimit) {
    const double scale = kSpeedLimit / magnitude;
    corvane.xv = static_cast<float>(corvane.xv * scale);
    corvane.yv = static_cast<float>(corvane.yv * scale);
  }
}

// Two puffs 16 pixels behind the centre, 18 degrees either side of the tail.
void Puff_Exhaust(int f) {
  int a = f - 2;
  if (a < 0) a += NUM_FACINGS;
  int b = f + 2;
  if (b > NUM_FACINGS - 1) b -= NUM_FACINGS;
  BOB_TYP* left = &exhaust[ExhaustQueueCounter];
  BOB_TYP* right = &exhaust[ExhaustQueueCounter + 1];
  left->state = 1;
  left->x = -cos_ship_projection_table[a];
  left->y = sin_ship_projection_table[a];
  right->state = 1;
  right->x = -cos_ship_projection_table[b];
  right->y = sin_ship_projection_table[b];
  left->xv = right->xv = Acceleration_vector_x_table[f];
  left->yv = right->yv = -Acceleration_vector_y_table[f];
  ExhaustQueueCounter += 2;
  if (ExhaustQueueCounter == MAX_EXHAUST) ExhaustQueueCounter = 0;
}

}  // namespace

void Reset_Frame_Rings() {
  BulletQueueCounter = 0;
  BombQueueCounter = 0;
  ExhaustQueueCounter = 0;
}

int Pump_Message_Step() {
  MSG msg;
  if (Win_Peek_Message(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return 0;
    Win_Translate_Message(&msg);
    Win_Dispatch_Message(&msg);
  }
  return 1;
}

int Read_Input_Step() {
  DI_Read_Keyboard();
  if (joystick == 1) DI_Read_Joystick();
  return Recording_Frame_Input();
}

void Level_Clear_Step() {
  if (numberofsmallrocks == 0 && numberofmediumrocks == 0 && numberofbigrocks == 0) {
    ++lives;
    Play_Sound(sound_ids[SOUND_EXCELLENT], 0, 0, 0, 0);
    Start_Level(level);
    ++level;
  }
}

int Lost_Ship_Step() {
  if (Game_Over_Left()) return 1;
  if (lives != -1 && (Down(DIK_SPACE) || Button(3))) playerdead = 0;
  return 0;
}

void Recharge_Step() {
  if (bullettimer != 0) --bullettimer;
  if (bombtimer != 0) --bombtimer;
  if (energy < MAX_ENERGY) {
    energy += CHARGE_RATE;
    if (energy > MAX_ENERGY) energy = MAX_ENERGY;
  }
}

void Turn_Step() {
  int f = corvane.curr_frame;
  if (Down(DIK_RIGHT) || joy_state.lX > 0) {
    if (++f == NUM_FACINGS) f = 0;
  } else if (Down(DIK_LEFT) || joy_state.lX < 0) {
    if (--f < 0) f = NUM_FACINGS - 1;
  }
  corvane.curr_frame = f;
}

void Thrust_Step() {
  const int f = corvane.curr_frame;
  if (Down(DIK_UP) || Down(DIK_DOWN) || joy_state.lY != 0) {
    if (Down(DIK_UP) || joy_state.lY < 0) {
      corvane.xv += Acceleration_vector_x_table[f];
      corvane.yv -= Acceleration_vector_y_table[f];
    } else {
      corvane.xv -= Acceleration_vector_x_table[f];
      corvane.yv += Acceleration_vector_y_table[f];
    }
    Limit_Speed();
    Puff_Exhaust(f);
    if (thrustsoundplaying == 0) {
      Play_Sound(sound_ids[SOUND_REV], DSBPLAY_LOOPING, 0, 0, 0);
      thrustsoundplaying = 1;
    }
  } else if (thrustsoundplaying == 1) {
    Stop_Sound(sound_ids[SOUND_REV]);
    thrustsoundplaying = 0;
  }
}

void Launch_Bullet(BulletStruct* shot, int f) {
  shot->x = cos_ship_projection_table[f];
  shot->y = -sin_ship_projection_table[f];
  shot->xv = corvane.xv + cos_bullet_projection_table[f];
  shot->yv = corvane.yv - sin_bullet_projection_table[f];
  shot->state = 1;
  shot->lifetime = 0;
  shot->color = kBulletColor;
}

void Fire_Step() {
  if ((Down(DIK_LCONTROL) || Button(0)) && bullettimer == 0 && energy >= kBulletCost &&
      numberofbullets < MAX_BULLETS) {
    energy -= kBulletCost;
    Launch_Bullet(&bullet[BulletQueueCounter], corvane.curr_frame);
    bullettimer = kFramesBetweenShots;
    ++numberofbullets;
    if (++BulletQueueCounter == MAX_BULLETS) BulletQueueCounter = 0;
    Play_Sound(sound_ids[SOUND_GUN3], 0, 0, 0, 0);
  }
}

void Launch_Bomb(int slot, int f) {
  proxtime[slot] = 0;
  BOB_TYP* launched = &bomb[slot];
  launched->state = 1;
  launched->x = cos_ship_projection_table[f];
  launched->y = -sin_ship_projection_table[f];
  launched->xv = corvane.xv + cos_bomb_projection_table[f];
  launched->yv = corvane.yv - sin_bomb_projection_table[f];
  launched->anim_index = 0;
  launched->curr_frame = 0;
}

void Bomb_Step() {
  const int f = corvane.curr_frame;
  if ((Down(DIK_TAB) || Button(1)) && bombtimer == 0 && energy >= kBombCost && numberofbombs < MAX_BOMBS) {
    corvane.xv -= kBombRecoil * Acceleration_vector_x_table[f];
    corvane.yv += kBombRecoil * Acceleration_vector_y_table[f];
    energy -= kBombCost;
    bombtimer = kFramesBetweenBombs;
    bullettimer = kShotDelayAfterBomb;
    ++numberofbombs;
    Limit_Speed();
    Launch_Bomb(BombQueueCounter, f);
    if (++BombQueueCounter == MAX_BOMBS) BombQueueCounter = 0;
    Play_Sound(sound_ids[SOUND_BOMB2], 0, 0, 0, 0);
  }
}

void Warp_Step() {
  // A warp takes a full charge and grants no spare ship.
  if ((Down(DIK_INSERT) || Button(2)) && energy == MAX_ENERGY) {
    energy = 1;
    Start_Level(level);
    ++level;
    warp.state = 1;
  }
}

void Draw_Step() {
  Draw_Stars();
  if (lives != 0) Draw_Lives();
  Move_Rocks();
  Draw_Exhaust();
  Draw_Bullets();
  Draw_Bombs();
  if (playerdead == 0) Draw_BOBXY(&corvane, lpddsback, halfwidth, halfheight);
  Draw_Bullet_Flash();
  Draw_Damage();
  Draw_Explode1();
  Draw_Explode2();
  if (lives == -1) {
    Keep_New_Best();
    Dead();
  } else if (score != 0) {
    Draw_Score();
  }
  if (playerdead == 0) {
    Draw_Radar();
    Draw_Energy_Bar();
    if (warp.state == 1) Draw_Warp();
  }
}

void Show_Step() {
  DD_Flip();
  Wait_Clock(static_cast<uint32_t>(Game_Frame_Ms()));
}

int Game_Main() {
  Reset_Frame_Rings();
  Game_Over_Begin();
  DI_Read_Keyboard();
  Recording_Frame_Input();
  if (Down(DIK_ESCAPE)) {
    quit = 1;
    return 1;
  }

  for (;;) {
    if (Pause_Frame_Step()) break;
    Start_Clock();
    if (!Pump_Message_Step()) break;
    if (!Read_Input_Step()) break;
    const bool escape = Down(DIK_ESCAPE);  // ends the game after this frame is shown
    Level_Clear_Step();
    DD_Fill_Surface(lpddsback, 0);
    const int ship_lost = playerdead;
    if (ship_lost && Lost_Ship_Step()) return 1;
    if (!ship_lost) {
      Recharge_Step();
      Turn_Step();
      Thrust_Step();
      Fire_Step();
      Bomb_Step();
      Warp_Step();
    }
    Draw_Step();
    Show_Step();
    if (escape) break;
  }

  quit = 1;
  return 1;
}
