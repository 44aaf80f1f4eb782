// The presentation step of the SDL host: an 8-bit picture turned into 32-bit
// ARGB pixels through a 256-entry table. Kept apart so that a benchmark can
// measure it on its own.
#pragma once

#include <cstdint>

struct PALETTE_ENTRY;

// table[i] = 0xFF000000 | red << 16 | green << 8 | blue of palette entry i.
void Present_Build_Table(const PALETTE_ENTRY* palette, uint32_t table[256]);

// Converts width x height pixels; src_pitch and dest_pitch are in bytes.
void Present_Convert(const uint8_t* src, int width, int height, int src_pitch, const uint32_t table[256],
                     uint32_t* dest, int dest_pitch);
