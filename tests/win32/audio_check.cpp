// The Windows host's sound thread (platform/win32/win32_audio.cpp) on its
// own, run under Wine by wine_test.sh with a sound server whose output goes
// nowhere: the mixer is pulled; a device that reports itself gone
// (AUDCLNT_E_DEVICE_INVALIDATED, put in place of the device's answer) is
// replaced by the default one and the mixer pulled on; while there is no
// device the mixer runs on at its pace, and a device coming back is opened;
// the thread stops at Win_Audio_Stop and nothing is mixed after. With
// --no-device: no device at the start is a silent game, never a failure.
// Prints each failure; exit status 1 if any.
//   vortrel_audio_check.exe [--no-device]
#include <windows.h>
// Headers of the Windows API that need windows.h first.
#include <audioclient.h>

#include <cstdio>
#include <cwchar>

#include "platform/host.h"
#include "platform/win32/win32_audio.h"

namespace {

int failures;
volatile LONG64 frames_mixed;

#define CHECK(condition)                                       \
  do {                                                         \
    if (!(condition)) {                                        \
      std::printf("FAIL line %d: %s\n", __LINE__, #condition); \
      failures++;                                              \
    }                                                          \
  } while (0)

LONG64 Mixed() {
  return InterlockedCompareExchange64(&frames_mixed, 0, 0);
}

// Waits up to `ms` for `done`; whether it came.
template <typename F>
bool Within(DWORD ms, F done) {
  const ULONGLONG end = GetTickCount64() + ms;
  while (!done()) {
    if (GetTickCount64() >= end) return false;
    Sleep(10);
  }
  return true;
}

// Whether the mixer is pulled for `frames` more frames within `ms`.
bool Mixes(LONG64 frames, DWORD ms) {
  const LONG64 from = Mixed();
  return Within(ms, [&] { return Mixed() - from >= frames; });
}

}  // namespace

// The thread's mixer, in place of the platform's: counts what it is asked for.
void Win_Mix(int16_t* out, int frames, int rate) {
  for (int i = 0; i < 2 * frames; ++i) out[i] = 0;
  if (rate > 0) InterlockedAdd64(&frames_mixed, frames);
}

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && std::wcscmp(argv[1], L"--no-device") == 0) {
    Win_Audio_Refuse_Opens(1);
    const ULONGLONG start = GetTickCount64();
    CHECK(Host_Audio_Start() == 0);
    CHECK(GetTickCount64() - start < 1500);
    Sleep(300);
    CHECK(Mixed() == 0);
    CHECK(Win_Audio_Devices_Opened() == 0);
    Host_Audio_Lock(1);  // usable with no device
    Host_Audio_Lock(0);
    Win_Audio_Stop();
    std::printf("audio check (no device): %s\n", failures ? "FAILED" : "all passed");
    return failures ? 1 : 0;
  }

  const int rate = Host_Audio_Start();
  if (rate <= 0) {
    std::printf("FAIL: no sound device (the check needs one)\n");
    return 1;
  }
  const LONG64 tenth = rate / 10;  // 100 ms of sound
  CHECK(Mixes(tenth, 2000));
  CHECK(Win_Audio_Devices_Opened() == 1);

  // The device is gone: the default one is opened in its place, and plays.
  Win_Audio_Fail_Next_Call(AUDCLNT_E_DEVICE_INVALIDATED);
  CHECK(Within(2000, [] { return Win_Audio_Devices_Opened() == 2; }));
  CHECK(Mixes(tenth, 2000));

  // Gone with no other there for a while: the mixer runs on (sounds end on
  // time), then the device that comes back is opened.
  Win_Audio_Refuse_Opens(3);
  Win_Audio_Fail_Next_Call(AUDCLNT_E_DEVICE_INVALIDATED);
  Sleep(100);  // the next wake sees the fault; opens are tried at once, then twice a second
  CHECK(Mixes(tenth, 1000));
  CHECK(Win_Audio_Devices_Opened() == 2);  // mixed with none there
  CHECK(Within(4000, [] { return Win_Audio_Devices_Opened() == 3; }));
  CHECK(Mixes(tenth, 2000));

  // Stopped: nothing is mixed after.
  Win_Audio_Stop();
  const LONG64 at_stop = Mixed();
  Sleep(200);
  CHECK(Mixed() == at_stop);
  std::printf("audio check: %s (%d Hz, %lld frames mixed, 3 devices)\n", failures ? "FAILED" : "all passed",
              rate, static_cast<long long>(at_stop));
  return failures ? 1 : 0;
}
