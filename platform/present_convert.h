// The presentation step of the hosts that show 32-bit pixels: an 8-bit
// picture turned into 32-bit words through a 256-entry table, which sets the
// host's pixel format (ARGB for SDL, RGBA bytes for a browser canvas). Kept
// apart so that a benchmark can measure it on its own.
#pragma once

#include <cstdint>

struct PALETTE_ENTRY;

// table[i] = 0xFF000000 | red << 16 | green << 8 | blue of palette entry i.
void Present_Build_Table(const PALETTE_ENTRY* palette, uint32_t table[256]);

// Converts width x height pixels through any table; src_pitch and dest_pitch are in bytes.
void Present_Convert(const uint8_t* src, int width, int height, int src_pitch, const uint32_t table[256],
                     uint32_t* dest, int dest_pitch);
// The same for a destination that already shows `previous` (width x height,
// rows previous_pitch bytes apart) through the same table: only groups of
// eight pixels that differ from it are converted and stored, and `previous`
// becomes `src`. A game frame is mostly the same space as the last one, so
// this writes a small part of the destination.
void Present_Convert_Changed(const uint8_t* src, int width, int height, int src_pitch, uint8_t* previous,
                             int previous_pitch, const uint32_t table[256], uint32_t* dest, int dest_pitch);
// The same, each source pixel made a `factor` x `factor` block (factor >= 1):
// the destination holds width * factor x height * factor pixels, the whole
// scale a host shows a small mode at on a large screen. Factor 1 is
// Present_Convert.
void Present_Convert_Scaled(const uint8_t* src, int width, int height, int src_pitch,
                            const uint32_t table[256], int factor, uint32_t* dest, int dest_pitch);
