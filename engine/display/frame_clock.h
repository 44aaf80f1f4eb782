// The millisecond frame clock: mark the start of a frame, then busy-wait
// until a duration has passed, in unsigned 32-bit arithmetic across the
// tick counter's wrap.
#pragma once

#include <cstdint>

extern uint32_t start_clock_count;  // the tick Start_Clock stored, in ms

// The window system's tick count: milliseconds, rising, wrapping at 2^32.
uint32_t Get_Clock();
// Stores the current tick count and returns it.
uint32_t Start_Clock();
// Busy-waits until `count` ms have passed since Start_Clock (at once when they
// have); returns a fresh reading. The frame loop waits 30 ms per frame.
uint32_t Wait_Clock(uint32_t count);
