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
  // Unsigned difference: a wrap of the counter between start and now still
  // reads as the time that passed.
  while (Get_Clock() - start_clock_count < count) {
  }
  return Get_Clock();
}
