// The size of the area behind a raw pixel pointer that the software drawing
// code of this folder writes or reads, so that it stays inside the surface.
#pragma once

// When `buffer` points into the locked back buffer or primary surface and
// `lpitch` is that lock's pitch: the part of the surface from the pointer's
// row and column to its right and bottom edges. Otherwise the display mode's
// size (screen_width x screen_height).
void Locked_Area_Size(const unsigned char* buffer, int lpitch, int* width, int* height);
