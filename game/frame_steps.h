// The steps of one game frame, in the order the frame loop runs them. They
// read the input records that this frame's reads filled, and the state in
// game/state.h. Benchmarks call the launch helpers to fill the pools the way
// firing does.
#pragma once

#include <cstdint>

#include "game/state.h"

// Back to the first slot of the bullet, bomb and exhaust rings; Game_Main
// calls it as each game's frames begin.
void Reset_Frame_Rings();

// (pause.cpp) The first step of every frame of a game. Pauses when P, Pause or the
// gamepad's Start went down in the last input read, or when the window lost
// its focus or was minimised (not on the game-over screen). While paused
// nothing of the game runs: the picture stays with "PAUSED" over it, the
// looping engine sound stops, and the screen waits on the frame clock until
// P, Pause or Start resumes. Returns 1 when the game is to end as after Esc
// (Esc, the gamepad's Back held for a second, or the window closed, while
// paused), else 0.
int Pause_Frame_Step();

// Handles one pending window message; returns 0 when it was the quit message.
int Pump_Message_Step();
// Reads the keyboard, and the joystick when there is one, then lets a
// recording keep or replace what was read; returns 0 when a played-back game
// is to end now.
int Read_Input_Step();
// An empty field earns a spare ship and the next level (also while the ship
// is lost), with the level-clear sound.
void Level_Clear_Step();
// While the ship is lost: Space or button 3 brings the next ship, or ends the
// game after the last one. Returns 1 when the game ends now (the frame is
// then neither drawn nor shown).
int Lost_Ship_Step();
// Counts down the shot and bomb timers and recharges the energy by
// CHARGE_RATE up to MAX_ENERGY.
void Recharge_Step();
// One facing clockwise (right) or anticlockwise (left); right wins.
void Turn_Step();
// Forward or backward by the facing's acceleration (forward wins), capped at
// the top speed, with two exhaust puffs and the engine sound looping; the
// sound stops when neither is held.
void Thrust_Step();
// Fire held, the shot timer run down, 45 energy and a free bullet: one shot
// from the nose in the ship's facing, with its sound.
void Fire_Step();
// Bomb held, the bomb timer run down, 340 energy and a free bomb: a bomb
// from the nose, the ship kicked back, the next shot delayed, with its sound.
void Bomb_Step();
// Warp held with full energy: the next level at once, energy 1, the warp
// flash; no spare ship.
void Warp_Step();
// Every step of the simulation after the controls, in its fixed order: the
// field, the shots, the bombs and the effects move, collide and animate, a
// new best is kept; nothing is drawn.
void World_Step();
// The whole picture of the game into the back buffer, t (0..1) of the way
// from the previous game frame to the current one: the field, the ship, the
// effects, then the heads-up display as the current frame left it. At t = 1
// the picture of the frame itself. Changes nothing of the game.
void Draw_World(float t);
// Motion = original: the flip, then the wait that paces the game at one
// frame per Game_Frame_Ms().
void Show_Step();
// Motion = smooth: until the next game frame is due (Game_Frame_Ms() after
// `frame_time`, the time this frame was due), every display refresh gets the
// world drawn at the moment the refresh began (*refresh_time, read after each
// wait for the next refresh), a flip and that wait, and the window's messages
// are handled. With `last`, one picture and no wait (the frame after Esc).
// Returns 1 when the next game frame is due (*refresh_time is then the
// refresh it is due in), 0 when the game is to end (last, or the window's
// quit message).
int Show_Between_Frames(uint32_t frame_time, int last, uint32_t* refresh_time);

// A bullet in *shot leaving the ship's nose in facing f (0..NUM_FACINGS-1)
// with the ship's velocity added; flying, lifetime 0, first colour.
void Launch_Bullet(BulletStruct* shot, int f);
// Bomb `slot` (0..MAX_BOMBS-1) leaving the nose in facing f with the ship's
// velocity added, unarmed, age and frame 0.
void Launch_Bomb(int slot, int f);
