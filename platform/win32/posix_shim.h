// What the game takes from the C library on Linux that Windows lacks: rand()
// as it is there (an additive feedback generator over 31 words), so that a
// recorded game replays the same on every host, with initstate and setstate,
// which hand its state back and forth for the state digest. Force-included
// into game/ sources by platform/win32/CMakeLists.txt; posix_shim.cpp holds
// the generator, which takes the place of the C library's rand() for the
// engine too.
#pragma once

#include <cstddef>
#include <cstdlib>

extern "C" {
int rand(void);
void srand(unsigned seed);
char* initstate(unsigned seed, char* state, size_t size);
char* setstate(char* state);
}
