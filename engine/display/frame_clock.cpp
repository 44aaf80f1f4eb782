// The frame clock on the window system's millisecond tick.
#include "engine/display/frame_clock.h"

#include "platform/window.h"

uint32_t start_clock_count = 0;

uint32_t Get_Clock() {
  return Win_Get_Tick_Count();
}

uint32_t Start_Clock() {
  return start_clock_count = Get_Clock();
}

uint32_t Wait_Clock(uint32_t count) {
  // Unsigned differences: a wrap of the counter between start and now still
  // reads as the time that passed. The clock is read once before the sleep,
  // as ever: a clock that counts its readings (the test host's) keeps its pace.
  Get_Clock();
  // The host sleeps to the very tick of the deadline; one that woke early
  // (a coarser timer, an event) is put to sleep again, never left to spin. A
  // frame that ran late still gives the processor away for a moment (the
  // deadline has passed): a host that hands control to its own event loop in
  // its sleep gets it at every frame.
  Win_Sleep_Until_Tick(start_clock_count + count);
  while (Get_Clock() - start_clock_count < count) Win_Sleep_Until_Tick(start_clock_count + count);
  return Get_Clock();
}
