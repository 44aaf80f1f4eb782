// The frame loop of one game: a message, the input, the level-clear bonus,
// the ship's controls, then the simulation's steps in a fixed order, every
// drawer, the flip and the wait that paces the game at 30 ms per frame. Each
// step is a function of its own (game/frame_steps.h), so the loop body reads
// as the list of what a frame does. In smooth motion the game frames keep
// their 30 ms schedule, and every display refresh between them shows the
// world drawn at that moment between the last two game frames.
#include <cmath>

#include "app/shell.h"
#include "engine/display/display_device.h"
#include "engine/display/frame_clock.h"
#include "engine/input/input_devices.h"
#include "engine/sound/sound_effects.h"
#include "engine/sprites/blitter_objects.h"
#include "game/frame_steps.h"
#include "game/game.h"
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

void World_Step() {
  Step_Stars();
  Step_Lives();
  Step_Rocks();
  Step_Exhaust();
  Step_Bullets();
  Step_Bombs();
  Step_Bullet_Flash();
  Step_Damage();
  Step_Explode1();
  Step_Explode2();
  if (lives == -1) Keep_New_Best();
  if (playerdead == 0 && warp.state == 1)
    Step_Warp();
  else
    No_Warp_Shown();
}

void Draw_World(float t) {
  DD_Fill_Surface(lpddsback, 0);
  Draw_Stars_At(t);
  Draw_Lives_At();
  Draw_Rocks_At(t);
  Draw_Exhaust_At(t);
  Draw_Bullets_At(t);
  Draw_Bombs_At(t);
  if (playerdead == 0) Draw_BOBXY(&corvane, lpddsback, halfwidth, halfheight);
  Draw_Bullet_Flash_At(t);
  Draw_Damage_At(t);
  Draw_Explode1_At(t);
  Draw_Explode2_At(t);
  if (lives == -1)
    Dead();
  else if (score != 0)
    Draw_Score();
  if (playerdead == 0) {
    Draw_Radar();
    Draw_Energy_Bar();
    Draw_Warp_At();
  }
}

void Show_Step() {
  DD_Flip();
  Wait_Clock(static_cast<uint32_t>(Game_Frame_Ms()));
}

int Show_Between_Frames(uint32_t frame_time, int last, uint32_t* refresh_time) {
  const uint32_t period = static_cast<uint32_t>(Game_Frame_Ms());
  for (;;) {
    // The picture is of the moment its refresh began, whatever the frame's
    // own work took since.
    const uint32_t passed = *refresh_time - frame_time;
    if (passed >= period && !last) return 1;
    Draw_World(passed >= period ? 1.0f : static_cast<float>(passed) / static_cast<float>(period));
    DD_Flip();
    if (last) return 0;
    DD_Wait_For_Vsync();
    *refresh_time = Get_Clock();
    if (!Pump_Message_Step()) return 0;
  }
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

  const int smooth = Motion_Smooth();
  // Smooth motion: when the refresh being drawn for began, and when the next
  // game frame is due.
  uint32_t refresh_time = smooth ? Get_Clock() : 0;
  uint32_t due = refresh_time;
  for (;;) {
    if (Pause_Frame_Step()) break;
    const uint32_t start = Start_Clock();
    uint32_t frame_time = start;
    if (smooth) {
      // Back from a pause (or any stall): the refresh is now.
      if (start - refresh_time >= static_cast<uint32_t>(Game_Frame_Ms())) refresh_time = start;
      // A frame late by a whole period or more (after a pause, on a slow
      // machine) starts the schedule afresh rather than running the missed
      // frames back to back; a smaller delay is made up by the next frames.
      const int32_t late = static_cast<int32_t>(refresh_time - due);
      if (late < 0 || late >= static_cast<int32_t>(Game_Frame_Ms())) due = refresh_time;
      frame_time = due;
      due += static_cast<uint32_t>(Game_Frame_Ms());
    }
    if (!Pump_Message_Step()) break;
    if (!Read_Input_Step()) break;
    const bool escape = Down(DIK_ESCAPE);  // ends the game after this frame is shown
    Level_Clear_Step();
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
    World_Step();
    if (smooth) {
      // The host gets a moment at every game frame, as the frame clock's wait
      // gives it in original motion (the browser's tells a game by it).
      Win_Sleep_Until_Tick(start);
      if (!Show_Between_Frames(frame_time, escape, &refresh_time)) break;
      continue;
    }
    Draw_World(1.0f);
    Show_Step();
    if (escape) break;
  }

  quit = 1;
  return 1;
}
