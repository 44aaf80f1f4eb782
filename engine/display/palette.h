// The engine's copy of the 256-entry hardware palette, kept in step with the
// palette object; single entries, the whole palette, rotation and text files.
#pragma once

#include "platform/display.h"

extern PALETTE_ENTRY palette[256];  // what the screen shows: red, green, blue 0..255, flags

// Sets entry `color_index` (0..255, not checked: the caller keeps it in range)
// in the palette object and in `palette`. 1; 0 for a null colour.
// Called by the fatal-error screen (error), which makes 0 black and 255 green.
int Set_Palette_Entry(int color_index, const PALETTE_ENTRY* color);
// Copies entry `color_index` (0..255, not checked) of `palette`. 1; 0 for a null colour.
int Get_Palette_Entry(int color_index, PALETTE_ENTRY* color);
// All 256 entries into `palette` and the palette object (the screen shows
// them at once). 1; 0 for a null table. Start-up calls it with the first
// artwork file's colours; the fades call it for every step.
int Set_Palette(const PALETTE_ENTRY* set_palette);
// Copies the 256 entries of `palette` into `sav_palette`. 1; 0 for null.
int Save_Palette(PALETTE_ENTRY* sav_palette);
// Moves entries start_index .. start_index + colors - 1 of the palette object
// one index up, the last round to the first, then copies the object into
// `palette`. The range must lie in 0..255 with colors >= 1 (not checked; a
// range the object refuses leaves it unchanged). Always 1.
int Rotate_Colors(int start_index, int colors);
// Writes 256 records "\n%u %u %u %u" (red, green, blue, flags) to a text
// file, replacing it. 1; 0 for a null table or a file that cannot be opened.
int Save_Palette_To_File(const char* filename, const PALETTE_ENTRY* palette);
// Reads up to 256 records of four decimal numbers (each kept modulo 256) into
// `palette`; from the first number that cannot be read on, entries keep what
// they held. 1 once the file opened, however little it held; 0 for a null
// table or a file that cannot be opened. The game does not use it.
int Load_Palette_From_File(const char* filename, PALETTE_ENTRY* palette);
// Does nothing; always 1. Kept as the engine's interface names it.
int Blink_Colors();
// Does nothing; always 1 (the transitions are Screen_Transitions).
int Screen_Transition();
