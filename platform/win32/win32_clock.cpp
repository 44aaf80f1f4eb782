// The Windows host's clock: the tick in milliseconds on the performance
// counter since the first reading, so the host knows the very moment each
// tick begins and a sleep can end on it. Sleeps go to a high-resolution
// waitable timer where Windows has one (it wakes within a fraction of a
// millisecond); elsewhere the system timer is set to 1 ms (timeBeginPeriod)
// and Sleep wakes a millisecond short, the counter watched for the rest.
#include <windows.h>
// Headers of the Windows API that need windows.h first.
#include <mmsystem.h>

#include "platform/host.h"
#include "platform/win32/win32_internal.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

struct Tick_Clock {
  uint64_t origin, frequency;
};

uint64_t Counter() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<uint64_t>(now.QuadPart);
}

Tick_Clock Make_Clock() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return Tick_Clock{Counter(), static_cast<uint64_t>(frequency.QuadPart)};
}

const Tick_Clock& Clock() {
  static const Tick_Clock clock = Make_Clock();
  return clock;
}

uint64_t Ticks_Since_Origin(uint64_t counter) {
  const Tick_Clock& c = Clock();
  const uint64_t elapsed = counter - c.origin;
  return elapsed / c.frequency * 1000 + elapsed % c.frequency * 1000 / c.frequency;
}

uint64_t Counter_At_Tick(uint64_t ticks) {
  const Tick_Clock& c = Clock();
  return c.origin + ticks / 1000 * c.frequency + (ticks % 1000 * c.frequency + 999) / 1000;
}

// The high-resolution timer, made once; null where there is none (before
// Windows 10 1803), and then the 1 ms system timer is asked for instead.
HANDLE Timer() {
  static HANDLE timer = [] {
    HANDLE t =
        CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!t) timeBeginPeriod(1);
    return t;
  }();
  return timer;
}

// How late the timer wakes (in counter counts), learnt as it runs: a
// timer's wait is aimed that much early, up to 0.8 ms, and the counter
// watched for what is left, so a frame neither ends late (Wine's timers wake
// 0.3-0.5 ms after their time; Windows' high-resolution one less) nor spins
// for long.
uint64_t wake_lateness;

// Sleeps until the counter reads `target` (or, without a high-resolution
// timer, up to a millisecond before it).
void Sleep_To_Counter(uint64_t target) {
  const uint64_t frequency = Clock().frequency;
  const uint64_t now = Counter();
  if (target <= now) return;
  HANDLE timer = Timer();
  if (timer) {
    const uint64_t most_early = frequency * 8 / 10000;
    const uint64_t early = wake_lateness < most_early ? wake_lateness : most_early;
    if (target - now > early) {
      LARGE_INTEGER due;
      due.QuadPart = -static_cast<LONGLONG>((target - now - early) * 10000000 / frequency);  // relative
      if (SetWaitableTimerEx(timer, &due, 0, nullptr, nullptr, nullptr, 0)) {
        WaitForSingleObject(timer, INFINITE);
        const uint64_t woke = Counter();
        const uint64_t aimed = target - early;
        const uint64_t late = woke > aimed ? woke - aimed : 0;
        wake_lateness = (wake_lateness * 7 + late) / 8;
      }
    }
    while (Counter() < target) {
    }
    return;
  }
  // Sleep(n) with a 1 ms timer wakes between n and n + 1 ms: one short.
  const DWORD ms = static_cast<DWORD>((target - now) * 1000 / frequency);
  Sleep(ms > 1 ? ms - 1 : 0);
}

// The display's refresh period (60 Hz when unknown), counted from the first
// wait.
double Refresh_Period() {
  static const double period = [] {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1)
      return 1.0 / mode.dmDisplayFrequency;
    return 1.0 / 60.0;
  }();
  return period;
}

}  // namespace

uint32_t Host_Ticks() {
  return static_cast<uint32_t>(Ticks_Since_Origin(Counter()));
}

namespace {

// A long wait (the fatal message's) still paints: Windows would take a
// window that answers nothing for seconds for a hung one, and Wine shows what
// was drawn only when the program looks at its messages. Only painting is
// done here; keys wait for the next pump.
void Paint_While_Waiting() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) DispatchMessageW(&message);
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
}

}  // namespace

void Host_Sleep_Until_Tick(uint32_t tick) {
  for (;;) {
    const uint64_t now = Counter();
    const uint64_t ticks = Ticks_Since_Origin(now);
    const int32_t ahead = static_cast<int32_t>(tick - static_cast<uint32_t>(ticks));
    if (ahead <= 0) {
      Sleep(0);
      return;
    }
    // Waits of a frame or two go in one sleep; longer ones a second at a
    // time, painting in between.
    if (ahead < 100) {
      Sleep_To_Counter(Counter_At_Tick(ticks + static_cast<uint64_t>(ahead)));
      return;
    }
    Paint_While_Waiting();
    Sleep_To_Counter(Counter_At_Tick(ticks + static_cast<uint64_t>(ahead < 1000 ? ahead : 1000)));
  }
}

// Sleeps to the next refresh boundary, the counter watched for what the
// sleep left.
// A still screen (nothing shown since the last wait) sleeps until a message
// comes, for at most this long: its passes look for input and for a notice
// that ran out, and nothing else changes it. Not with a pad in use, which is
// polled.
constexpr DWORD kStillWaitMs = 100;

void Host_Wait_Vertical_Blank() {
  static uint64_t presents_at_last_wait;
  const uint64_t presents = Win_Presents();
  const int still = presents == presents_at_last_wait;
  presents_at_last_wait = presents;
  if (still && !Win_Pad_In_Use()) {
    // Input already queued (seen or not) ends the wait at once.
    MsgWaitForMultipleObjectsEx(0, nullptr, kStillWaitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return;
  }
  static const uint64_t origin = Counter();
  const double frequency = static_cast<double>(Clock().frequency);
  const double period = Refresh_Period();
  const double now = (Counter() - origin) / frequency;
  const double next = (static_cast<uint64_t>(now / period) + 1) * period;
  const uint64_t target = origin + static_cast<uint64_t>(next * frequency);
  Sleep_To_Counter(target);
  while (Counter() < target) {
  }
}
