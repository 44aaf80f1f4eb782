// The millisecond frame clock: mark the start of a frame, then wait until a
// duration has passed, in unsigned 32-bit arithmetic across the tick
// counter's wrap. The wait sleeps to the deadline, so a waiting game leaves
// the processor to others.
#pragma once

#include <cstdint>

extern uint32_t start_clock_count;  // the tick Start_Clock stored, in ms

// The window system's tick count: milliseconds, rising, wrapping at 2^32.
// Called by the shell's gamepad reading (app/player_keys) to time held buttons.
uint32_t Get_Clock();
// Stores the current tick count and returns it.
// Called by the frame loop as each frame begins, and by the pause at each pass.
uint32_t Start_Clock();
// Waits until `count` ms have passed since Start_Clock and returns a fresh
// reading. Sleeps (through the window system) until the deadline's tick,
// again if the host woke before it; it sleeps once even when the time has
// already passed (for a moment).
// The frame loop waits 30 ms per frame.
// Called by the frame loop after each flip and by the pause after each pass.
uint32_t Wait_Clock(uint32_t count);
