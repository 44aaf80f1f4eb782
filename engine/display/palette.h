// The engine's copy of the 256-entry hardware palette, kept in step with the
// palette object; single entries, the whole palette, rotation and text files.
#pragma once

#include "platform/display.h"

extern PALETTE_ENTRY palette[256];

int Set_Palette_Entry(int color_index, const PALETTE_ENTRY* color);
int Get_Palette_Entry(int color_index, PALETTE_ENTRY* color);
int Set_Palette(const PALETTE_ENTRY* set_palette);
int Save_Palette(PALETTE_ENTRY* sav_palette);
int Rotate_Colors(int start_index, int colors);
int Save_Palette_To_File(const char* filename, const PALETTE_ENTRY* palette);
int Load_Palette_From_File(const char* filename, PALETTE_ENTRY* palette);
int Blink_Colors();
int Screen_Transition();
