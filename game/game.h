// The game layer's operations: entry and title loop, start-up, the frame
// loop, mode change and fatal error, high scores, the game-over screen, the
// simulation and the presentation. The state they share is in game/state.h.
#pragma once

#include <cstdint>

#include "platform/window.h"

// ---- Entry and title loop ---------------------------------------------------
// The program: window, start-up, title loop, games, saved scores.
int WinMain(HINSTANCE_T instance, HINSTANCE_T previous, char* command_line, int show);
long WindowProc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam);
void Title();  // the title picture into the back buffer, 0 transparent
void About();  // "about.bmp" on the visible surface until Space or Esc

// ---- Start-up, mode change, fatal error ----------------------------------------
int Game_Init();
void Change_Resolution(int X, int Y, HDC_T hdc);
// The message in green at the top-left corner for 5 seconds, then exit(1).
[[noreturn]] void error(const char* str);

// ---- High scores and game over ----------------------------------------------------
int Load_Highscores_From_File(const char* filename);
int Save_Highscores_To_File(const char* filename);
void Dead();

// ---- Frame loop --------------------------------------------------------------------
int Game_Main();

// ---- Simulation ---------------------------------------------------------------------
void Place_Initial_Images();
void Start_Level(int level);
void Create_Medium_Rock(float x, float y);
void Create_Small_Rock(float x, float y);
void Move_Rocks();
void Draw_Bombs();
void Damage_Player(int dmg);
// The ship as each game and each new ship begins: stopped, facing up, full
// energy, no timers, no shots counted, no warp flash.
void Ready_New_Ship();
double arctangent(double x, double y);
// Rock removal: the last live rock of the class moves into slot i, with its
// hit points, and the count falls by one.
void Remove_Big_Rock(int i);
void Remove_Medium_Rock(int i);
void Remove_Small_Rock(int i);

// ---- Presentation ----------------------------------------------------------------------
void Draw_Stars();
void Draw_Bullets();
// Starting an effect: the slot the pool's ring position names becomes live
// at the given offset (and own velocity), and the position advances and wraps.
void Start_Bullet_Flash(float x, float y);
void Start_Explode1(float x, float y);
void Start_Explode2(float x, float y, float xv, float yv);
void Start_Damage(float x, float y, float xv, float yv);
void Draw_Exhaust();
void Draw_Bullet_Flash();
void Draw_Explode1();
void Draw_Explode2();
void Draw_Damage();
void Draw_Warp();
void Draw_Radar();
void Draw_Energy_Bar();
void Draw_Score();
void Draw_Lives();
