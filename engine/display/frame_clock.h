// The millisecond frame clock: mark the start of a frame, then busy-wait
// until a duration has passed, in unsigned 32-bit arithmetic across the
// tick counter's wrap.
#pragma once

#include <cstdint>

extern uint32_t start_clock_count;

uint32_t Get_Clock();
// Stores the current tick count and returns it.
uint32_t Start_Clock();
// Waits until `count` ms have passed since Start_Clock; returns a fresh reading.
uint32_t Wait_Clock(uint32_t count);
