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
  // reads as the time that passed.
  const uint32_t passed = Get_Clock() - start_clock_count;
  // The host sleeps to the very tick of the deadline (one whose sleep is
  // coarser stops short, and the tick is watched for the rest). A frame that
  // ran late still gives the processor away for a moment: a host that hands
  // control to its own event loop in its sleep gets it at every frame.
  if (passed < count)
    Win_Sleep_Until_Tick(start_clock_count + count);
  else
    Win_Sleep_Ms(0);
  while (Get_Clock() - start_clock_count < count) {
  }
  return Get_Clock();
}
