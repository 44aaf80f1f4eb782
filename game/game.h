// The game layer's operations: entry and title loop, start-up, the frame
// loop, mode change and fatal error, high scores, the game-over screen, the
// simulation and the presentation. The state they share is in game/state.h.
#pragma once

#include <cstdint>

#include "platform/window.h"

// ---- Entry and title loop ---------------------------------------------------
// The program: window, start-up, title loop, games, and the best scores
// saved to "hscores.dat" (or --scores FILE) after a new best and at the end
// (with --play: the recorded game at once, then the end, its score not
// counted; app/recording.h). Only the instance
// is used. 0 after a normal end and when the window class or window cannot
// be made; a fatal error exits with 1, a display that will not start with 0.
// Called once by main (app/main.cpp) after the command line, the options and the
// recording are checked; tests call it to run the whole program.
int WinMain(HINSTANCE_T instance, HINSTANCE_T previous, char* command_line, int show);
// The window's message handler: WM_DESTROY posts the quit message, WM_PAINT
// validates, the rest goes to the default handler. 0 for those it handles.
// Called by the window system for each message of the game's window.
long WindowProc(HWND_T window, unsigned message, uintptr_t wparam, intptr_t lparam);
// Into the about picture in memory (640 x 480 at least), over its own caps:
// the keys and gamepad buttons the settings bind where they are not the
// defaults, and a word that fire is toggled (game/about_bindings.cpp).
// Called by the about screen once, as it opens.
struct BITMAP_IMAGE_TYP;
void Draw_Bindings_Into_About(BITMAP_IMAGE_TYP* about);
// The title picture into the back buffer, index 0 transparent, over what the
// buffer held; the caller flips.
// Called by the title loop once per pass, before its flip, and by the mode change.
void Title();
// "about.bmp" centred on the visible surface (no flip) until Space returns or
// Esc sets quit; then the title picture on the visible surface. A missing or
// unreadable file is a fatal error (bitmap8bit is reused for it).
// Called by the title screen's keys (F1; B or a short Back on a pad).
void About();

// ---- Start-up, mode change, fatal error ----------------------------------------
// Called once by WinMain: screen geometry, input, sound and the seven
// effects, the best scores, rand seeded with the time, the display at the
// desktop size, every sprite pool and picture, the direction tables. Always
// 1; a missing or damaged file is a fatal error, a display that will not
// start ends the program with status 0.
int Game_Init();
// Loads an artwork file into bitmap8bit: 1 when loaded and 8-bit (its pixels
// are palette indices), else 0 with nothing loaded. Start-up and the about
// screen make a 0 fatal with the file's message.
// Called by start-up for each sheet and picture, and by the about screen.
int Load_Artwork(const char* filename);
// Switches the display to X x Y in 8 bits (title screen keys F6 to F10): new
// flip chain keeping the palette, width/height and their halves, title and
// game-over pictures re-centred, the back buffer's clipper, the title shown.
// A refused mode is a fatal error. `hdc` is unused.
// Called by the title screen's mode keys and shoulder buttons, by the options
// after start-up (app/options) and by a played-back recording of another mode.
void Change_Resolution(int X, int Y, HDC_T hdc);
// The message (null reads as empty) on stderr and in green on black at the
// screen's top-left corner for 5 seconds, then exit(1). When the palette has
// no green far from its black, entry 255 becomes green and entry 0 black.
// Called by any layer on a fault the game cannot go on from: a missing or
// damaged data file, a refused display mode, a host service lost.
[[noreturn]] void error(const char* str);

// ---- High scores and game over ----------------------------------------------------
// Reads the four best scores (one decimal line each, as atol reads it,
// saturating at the int range) into highscore. 1 when read; 0 with all four
// zero when the file is missing, unreadable or not a regular file (never
// waits on one), past 4 KiB, or a field reaches 20 bytes (such a file is set
// aside by the next save, never written over). A short file leaves the
// missing fields 0. A file that is there but unreadable, not regular or not
// writable, or a missing one that cannot be made, blocks every save until
// the next load, said once on stderr now rather than after a best is made.
// Called by Game_Init once, before the title is shown.
int Load_Highscores_From_File(const char* filename);
// Saves the bests this run made since the last load or save of `filename`
// (none: nothing is written, 1). Under the file's lock it reads what is
// stored now and keeps, for each level this run changed, the higher of the
// two, and the stored score for the others (so two games at once keep each
// other's bests; highscore then holds the merged scores). The four "%d\r\n"
// lines go through the safe writer of platform/files.h (links followed, the
// mode kept, in place where only the file may be written, end signals
// waiting). A stored file that cannot be read as scores is first renamed
// beside itself with a dated suffix (one line on stderr). 1 when saved; 0
// when blocked by the load (silent) or on any failure (one line on stderr
// naming the file and the reason; the old file whole). Allocates nothing.
// Uses `buffer`.
// Called by WinMain after a game that made a new best and at the end, and by
// Keep_New_Best on the game-over screen.
int Save_Highscores_To_File(const char* filename);
// The game-over screen into the back buffer: this game's score (its digits
// DEAD_YOUR_SCORE_ROW below the screen's middle), the highest score known
// (this game's wins a tie) at the digits' own row, the rank picture of the
// skill that holds it and the game-over picture. Called by the frame loop
// while lives is -1.
void Dead();
// A score above the best of its skill becomes that best and is saved at once
// (Save_Highscores_To_File of Scores_File()); a played-back game's counts for
// nothing. The frame loop calls it while lives is -1, so the best is kept as
// soon as the game is over, and again should a shot still in flight raise it.
void Keep_New_Best();
// At a slower pace (app/shell.h: Game_Pace_Percent), one line into the back
// buffer centred on `centre_x` from row `top`: the pace and the file of its
// best scores, which the title and the game-over screen show. Nothing at the
// full pace.
void Draw_Pace_Line(int centre_x, int top);
// The game-over screen's way out, once per frame while the ship is lost:
// 1 when Space, button 3 (Y), or A or Start pressed on this screen leave it
// now (lives -1), else 0. With a gamepad in use, names its buttons under
// the picture. Game_Over_Begin forgets the screen, as each game starts.
// Called by the frame loop: Game_Over_Left once per frame while the ship is
// lost, Game_Over_Begin as each game begins.
int Game_Over_Left();
void Game_Over_Begin();

// ---- Frame loop --------------------------------------------------------------------
// One game, one frame per pass (the steps of game/frame_steps.h) until it
// ends: Esc, the window's quit message or the end of a played-back game set
// quit and return; Space (or button 3) on the game-over screen returns with
// quit still 0. Always 1. Each frame takes at least 30 ms.
// Called by WinMain for each game, after Start_Level of its first level.
int Game_Main();

// ---- Simulation ---------------------------------------------------------------------
// A new game, after the skill preset: screen geometry, rock points for the
// screen width and skill, HUD positions, a new ship, score 0, level 1, the
// effect rings and bullets and bombs cleared, the stars scattered anew.
// Called by WinMain as each game starts, after the recording begins and before
// Start_Level.
void Place_Initial_Images();
// Fills the pools for level `level` (1 up): level + STARTING_ROCKS big, twice
// and four times the level plus STARTING_ROCKS medium and small rocks, capped
// at the pools, each outside the 600 x 600 square around the ship.
// Called by WinMain for the first level of a game, and by the frame loop when a
// level is cleared and when the ship warps.
void Start_Level(int level);
// Appends one medium rock at offset (x, y) with random speed and hit points;
// a full pool drops it.
// Tests lay out rock fields with these two; the game breaks rocks through the
// same append.
void Create_Medium_Rock(float x, float y);
// The same for a small rock.
void Create_Small_Rock(float x, float y);
// The frame's rock field: big, medium, then small rocks move and wrap; those
// on screen animate, are drawn, meet the ship, take bullet hits and trip bomb
// fuses. Needs the back buffer unlocked.
// Called by the frame loop's drawing step once per frame, after the stars.
void Move_Rocks();
// The frame's bombs, after Move_Rocks: each flying bomb ages (200 frames),
// moves and is drawn; each bomb set off blasts the ship and every rock in
// reach, on screen or not.
// Called by the frame loop's drawing step once per frame.
void Draw_Bombs();
// Takes `dmg` energy (negative adds). Below zero the ship is lost: explosion,
// one life less, playerdead set, the next ship readied, the thrust sound
// stopped; at lives -1 the score digits move to the middle.
// Called by the ship collision when a rock meets the ship and by the bombs when
// a blast reaches it.
void Damage_Player(int dmg);
// The ship as each game and each new ship begins: stopped, facing up, full
// energy, no timers, no shots counted, no warp flash.
// Called by Place_Initial_Images and by Damage_Player when a ship is lost.
void Ready_New_Ship();
// The angle of offset (x, y) in screen coordinates (y down), in radians
// 0..2 pi counter-clockwise from the right; (0, 0) gives pi / 2.
// Called by the ship collision, for the line between the ship and a rock.
double arctangent(double x, double y);
// Rock removal: the last live rock of the class moves into slot i
// (0 .. count - 1, not checked), with its hit points, and the count falls by one.
// Called through the rock classes' table (rock_classes.cpp) when the rock field
// destroys a rock; tests call them too.
void Remove_Big_Rock(int i);
void Remove_Medium_Rock(int i);  // as Remove_Big_Rock, for medium rocks
void Remove_Small_Rock(int i);   // as Remove_Big_Rock, for small rocks

// ---- Steps and drawing between frames ------------------------------------------------
// Each pass that moves and draws is a step, run once per game frame (all of
// the pass's effect on the game), and a drawer, which reads what the step
// left and shows it t of the way from the previous game frame (0) to this
// one (1); at t = 1 the picture the whole pass drew. Drawers never change
// the game's state or call rand(); the Draw_* pass below is the step and its
// drawing at 1. The steps keep the previous offsets they need in fixed
// arrays of their own (game/motion.h).
void Step_Stars();
void Draw_Stars_At(float t);
void Step_Lives();     // the spare ships' icons animate (while lives is not 0)
void Draw_Lives_At();  // the icons as Step_Lives found them
void Step_Rocks();     // Move_Rocks without its drawing
void Draw_Rocks_At(float t);
void Step_Exhaust();
void Draw_Exhaust_At(float t);
void Step_Bullets();
void Draw_Bullets_At(float t);
void Step_Bombs();  // Draw_Bombs without its drawing
void Draw_Bombs_At(float t);
void Step_Bullet_Flash();
void Draw_Bullet_Flash_At(float t);
void Step_Damage();
void Draw_Damage_At(float t);
void Step_Explode1();
void Draw_Explode1_At(float t);
void Step_Explode2();
void Draw_Explode2_At(float t);
void Step_Warp();      // one frame of the warp flash; the frame loop calls it while warp.state is 1
void No_Warp_Shown();  // this frame shows no warp flash
void Draw_Warp_At();   // the warp flash's frame as Step_Warp found it, if it ran this frame

// ---- Presentation ----------------------------------------------------------------------
// Moves every star against the ship, wraps it at the field edge and plots the
// stars on screen (outside the radar) in white; locks the back buffer itself.
// Called by the frame loop's drawing step once per frame, first.
void Draw_Stars();
// Moves every bullet against the ship, retires it after 200 frames and plots
// it as a five-pixel cross in its cycling colour; locks the back buffer itself.
// Called by the frame loop's drawing step once per frame, after the rocks.
void Draw_Bullets();
// Starting an effect: the slot the pool's ring position names becomes live
// at the given offset (and own velocity), and the position advances and wraps.
// A slot still running is taken over and goes on from its current frame.
// Called as things happen: by the rock field when a shot hits, a bomb goes off
// or a rock breaks, by the bombs and the ship collision for sparks, and by
// Damage_Player for the ship.
void Start_Bullet_Flash(float x, float y);
void Start_Explode1(float x, float y);                      // a bomb going off
void Start_Explode2(float x, float y, float xv, float yv);  // the ship's explosion
void Start_Damage(float x, float y, float xv, float yv);    // a spark of a destroyed rock
// Called by the frame loop's drawing step once per frame each.
// Drawers, with the back buffer unlocked: each live entry moves with the view
// (and its own velocity where it has one), is drawn at the screen centre plus
// its offset, advances one frame and is freed after its last.
void Draw_Exhaust();       // the puff pairs of the thrust, 19 frames
void Draw_Bullet_Flash();  // 6 frames; moves with the view from the second
void Draw_Explode1();      // 34 frames; moves with the view from the second
void Draw_Explode2();      // 44 frames; also drifts by its own velocity from the second
void Draw_Damage();        // 26 frames; view and own velocity from the first
// The warp flash at the screen centre, one of its 16 frames per call; the
// frame loop calls it only while warp.state is 1.
void Draw_Warp();
// The radar in the bottom-right corner: its frame, every rock in its class
// colour and the ship; locks the back buffer itself.
// Called by the frame loop once per frame while the ship is in play.
void Draw_Radar();
// The energy bar at the top centre and, below half energy, the number beside
// the ship; locks the back buffer itself and leaves it unlocked.
// Called by the frame loop once per frame while the ship is in play.
void Draw_Energy_Bar();
// The energy bar's palette indexes (full, middle, low), standard [0] and safe
// [1]; the safe ones, and the rock classes' safe radar colours, are told apart
// by eyes that miss red, green or blue (settings: radar = safe).
enum { ENERGY_FULL, ENERGY_HALF, ENERGY_LOW, ENERGY_COLORS };
extern const unsigned char energy_colors[2][ENERGY_COLORS];
// The score in digits at the top right (right-aligned); locks the back buffer itself.
// Called by the frame loop once per frame once there are points, until the game is over.
void Draw_Score();
// One icon per spare ship (shield1 for five, shield2 for one) leftwards from
// the top right, and their animation step; with the back buffer unlocked.
// Called by the frame loop once per frame unless lives is 0.
void Draw_Lives();
