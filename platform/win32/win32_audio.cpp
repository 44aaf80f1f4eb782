// The Windows host's sound: the default output device in WASAPI shared mode,
// fed by a thread of its own that wakes whenever the device has room and
// fills it from the software mixer (16-bit stereo, converted to the device's
// own format: float or 16-bit samples, any number of channels). No device
// at the start, or one that will not start, is a silent game. A device lost
// while playing (unplugged, disabled, or no longer the default one) is
// closed and the default one opened in its place; while there is none the
// mixer runs on into nothing, so sounds end on time, and a new default
// device is looked for twice a second. The thread is stopped, and the device
// closed, before the program exits: Wine's sound driver goes away under a
// thread still calling it.
#include <windows.h>
// Headers of the Windows API that need windows.h first.
#include <audioclient.h>
#include <mmdeviceapi.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/host.h"
#include "platform/win32/win32_audio.h"
#include "platform/win32/win32_bridge.h"

namespace {

// Asked for 20 ms of buffer: shots are heard with the frame that fires them.
constexpr REFERENCE_TIME kBufferTime = 200000;
// A device that has not asked for samples in this time is asked whether it
// is still there.
constexpr DWORD kSilentDeviceMs = 200;
// How often the default device is compared with the one playing, and how
// often one is looked for while there is none.
constexpr ULONGLONG kDefaultCheckMs = 1000;
constexpr ULONGLONG kReopenMs = 500;
// The mixer's pace while there is no device.
constexpr DWORD kNoDeviceStepMs = 20;

struct Audio {
  CRITICAL_SECTION lock;
  int lock_made;
  HANDLE thread;
  HANDLE ready;  // set when the thread knows the rate (or that there is none)
  HANDLE stop;   // set to end the thread
  int rate;      // the device's rate (the last device's while there is none)
  int started;
  volatile LONG opened;       // devices opened so far
  volatile LONG fault;        // an answer the next device call gives instead of its own
  volatile LONG refuse_open;  // opens still to fail as if there were no device
};
Audio audio{};

template <typename T>
void Release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

struct Device {
  IMMDevice* device;
  wchar_t* id;  // the endpoint's id, to see the default change
  IAudioClient* client;
  IAudioRenderClient* render;
  WAVEFORMATEX* format;
  HANDLE wake;
  int is_float;
  UINT32 frames;
};

// What the device said, or the fault the audio check put in its place.
HRESULT Answer(HRESULT real) {
  const LONG fault = InterlockedExchange(&audio.fault, 0);
  return fault ? static_cast<HRESULT>(fault) : real;
}

void Close(Device* d) {
  if (d->client) d->client->Stop();
  Release(d->render);
  Release(d->client);
  Release(d->device);
  if (d->id) CoTaskMemFree(d->id);
  if (d->format) CoTaskMemFree(d->format);
  if (d->wake) CloseHandle(d->wake);
  *d = Device{};
}

int Open_Client(IMMDeviceEnumerator* enumerator, Device* d) {
  if (!enumerator) return 0;
  if (audio.refuse_open > 0) {
    InterlockedDecrement(&audio.refuse_open);
    return 0;
  }
  if (FAILED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &d->device))) return 0;
  if (FAILED(d->device->GetId(&d->id))) d->id = nullptr;
  if (FAILED(d->device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                 reinterpret_cast<void**>(&d->client))))
    return 0;
  if (FAILED(d->client->GetMixFormat(&d->format))) return 0;
  const WAVEFORMATEX* f = d->format;
  int is_float = f->wFormatTag == WAVE_FORMAT_IEEE_FLOAT && f->wBitsPerSample == 32;
  int is_16 = f->wFormatTag == WAVE_FORMAT_PCM && f->wBitsPerSample == 16;
  if (f->wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
    const WAVEFORMATEXTENSIBLE* x = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(f);
    // The sub-formats are the plain format tags in the media base GUID.
    const GUID pcm{WAVE_FORMAT_PCM, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    GUID ieee = pcm;
    ieee.Data1 = WAVE_FORMAT_IEEE_FLOAT;
    is_float = IsEqualGUID(x->SubFormat, ieee) && f->wBitsPerSample == 32;
    is_16 = IsEqualGUID(x->SubFormat, pcm) && f->wBitsPerSample == 16;
  }
  if ((!is_float && !is_16) || f->nChannels < 1 || f->nSamplesPerSec == 0) return 0;
  d->is_float = is_float;
  if (FAILED(d->client->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_EVENTCALLBACK, kBufferTime,
                                   0, d->format, nullptr)))
    return 0;
  d->wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!d->wake || FAILED(d->client->SetEventHandle(d->wake)) || FAILED(d->client->GetBufferSize(&d->frames)))
    return 0;
  if (FAILED(d->client->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&d->render))))
    return 0;
  // The buffer starts silent, then playing pulls the mixer.
  BYTE* data = nullptr;
  if (SUCCEEDED(d->render->GetBuffer(d->frames, &data)))
    d->render->ReleaseBuffer(d->frames, AUDCLNT_BUFFERFLAGS_SILENT);
  return SUCCEEDED(d->client->Start());
}

// Opens the default device and starts it; a device that cannot is closed.
int Open(IMMDeviceEnumerator* enumerator, Device* d) {
  if (!Open_Client(enumerator, d)) {
    Close(d);
    return 0;
  }
  InterlockedIncrement(&audio.opened);
  return 1;
}

// Whether the default device is another one than `d` now (or there is none).
int Default_Changed(IMMDeviceEnumerator* enumerator, const Device& d) {
  IMMDevice* now = nullptr;
  if (FAILED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &now))) return 1;
  wchar_t* id = nullptr;
  const int changed = SUCCEEDED(now->GetId(&id)) && id && d.id && std::wcscmp(id, d.id) != 0;
  if (id) CoTaskMemFree(id);
  Release(now);
  return changed;
}

// The mixer's next `frames` frames at `rate`, with the mixer's lock.
void Mix(int16_t* out, int frames, int rate) {
  EnterCriticalSection(&audio.lock);
  Win_Mix(out, frames, rate);
  LeaveCriticalSection(&audio.lock);
}

// Mixes `frames` frames into the device's buffer at `out`.
void Fill(const Device& d, BYTE* out, UINT32 frames, std::vector<int16_t>& mix) {
  if (mix.size() < frames * 2u) mix.resize(frames * 2u);
  Mix(mix.data(), static_cast<int>(frames), audio.rate);
  const int channels = d.format->nChannels;
  for (UINT32 i = 0; i < frames; ++i) {
    const int16_t left = mix[2 * i], right = mix[2 * i + 1];
    for (int c = 0; c < channels; ++c) {
      // Mono gets both sides; the first two channels are left and right; the rest is silent.
      const int value = channels == 1 ? (left + right) / 2 : c == 0 ? left : c == 1 ? right : 0;
      if (d.is_float)
        reinterpret_cast<float*>(out)[i * channels + c] = static_cast<float>(value) / 32768.0f;
      else
        reinterpret_cast<int16_t*>(out)[i * channels + c] = static_cast<int16_t>(value);
    }
  }
}

// Fills what room the device has; a failure means the device is gone.
HRESULT Feed(Device* d, std::vector<int16_t>& mix) {
  UINT32 padding = 0;
  HRESULT hr = Answer(d->client->GetCurrentPadding(&padding));
  if (FAILED(hr)) return hr;
  const UINT32 room = d->frames - padding;
  if (room == 0) return S_OK;
  BYTE* data = nullptr;
  hr = Answer(d->render->GetBuffer(room, &data));
  if (FAILED(hr)) return hr;
  Fill(*d, data, room, mix);
  return d->render->ReleaseBuffer(room, 0);
}

// Plays until told to stop, through every device that comes and goes.
void Render(IMMDeviceEnumerator* enumerator, Device* d, std::vector<int16_t>& mix) {
  ULONGLONG now = GetTickCount64(), next_check = now + kDefaultCheckMs, next_open = now, mixed_to = now;
  for (;;) {
    if (!d->client) {
      if (WaitForSingleObject(audio.stop, kNoDeviceStepMs) == WAIT_OBJECT_0) return;
      now = GetTickCount64();
      // The time gone by, mixed into nothing (a long stall only in part).
      const ULONGLONG ms = now - mixed_to < 1000 ? now - mixed_to : 1000;
      mixed_to = now;
      int frames = static_cast<int>(ms * static_cast<ULONGLONG>(audio.rate) / 1000);
      while (frames > 0) {
        const int chunk =
            frames < static_cast<int>(mix.size() / 2) ? frames : static_cast<int>(mix.size() / 2);
        Mix(mix.data(), chunk, audio.rate);
        frames -= chunk;
      }
      if (now >= next_open) {
        next_open = now + kReopenMs;
        if (Open(enumerator, d)) {
          audio.rate = static_cast<int>(d->format->nSamplesPerSec);
          if (mix.size() < d->frames * 2u) mix.resize(d->frames * 2u);
          next_check = now + kDefaultCheckMs;
        }
      }
      continue;
    }
    const HANDLE waits[2] = {audio.stop, d->wake};
    const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, kSilentDeviceMs);
    if (woke == WAIT_OBJECT_0) return;
    // Woken, or silent for long: either way the device says whether it is there.
    HRESULT hr = Feed(d, mix);
    now = GetTickCount64();
    if (SUCCEEDED(hr) && now >= next_check) {
      next_check = now + kDefaultCheckMs;
      if (Default_Changed(enumerator, *d)) hr = AUDCLNT_E_DEVICE_INVALIDATED;
    }
    if (FAILED(hr)) {
      Close(d);
      next_open = mixed_to = now;  // the new default device at once
    }
  }
}

DWORD WINAPI Audio_Thread(void*) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  IMMDeviceEnumerator* enumerator = nullptr;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                              __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&enumerator))))
    enumerator = nullptr;
  Device d{};
  std::vector<int16_t> mix;
  const int running = Open(enumerator, &d);
  audio.rate = running ? static_cast<int>(d.format->nSamplesPerSec) : 0;
  SetEvent(audio.ready);
  if (running) {
    mix.resize(d.frames * 2u);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    Render(enumerator, &d, mix);
  }
  Close(&d);
  Release(enumerator);
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}

void Stop_At_Exit() {
  Win_Audio_Stop();
}

}  // namespace

void Win_Audio_Stop() {
  if (!audio.thread) return;
  SetEvent(audio.stop);
  // A driver that never returns is left behind rather than the exit held up.
  WaitForSingleObject(audio.thread, 2000);
  CloseHandle(audio.thread);
  audio.thread = nullptr;
}

int Win_Audio_Devices_Opened() {
  return static_cast<int>(InterlockedCompareExchange(&audio.opened, 0, 0));
}

void Win_Audio_Fail_Next_Call(long result) {
  InterlockedExchange(&audio.fault, result);
}

void Win_Audio_Refuse_Opens(int count) {
  InterlockedExchange(&audio.refuse_open, count);
}

namespace {

// Starts the sound thread once; whether it runs.
int Start_Thread() {
  if (audio.started) return audio.thread != nullptr;
  audio.started = 1;
  if (!audio.lock_made) {
    InitializeCriticalSection(&audio.lock);
    audio.lock_made = 1;
  }
  audio.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  audio.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!audio.ready || !audio.stop) return 0;
  audio.thread = CreateThread(nullptr, 0, Audio_Thread, nullptr, 0, nullptr);
  if (!audio.thread) return 0;
  std::atexit(Stop_At_Exit);
  return 1;
}

}  // namespace

void Win_Audio_Open_Early() {
  Start_Thread();
}

int Host_Audio_Start() {
  if (!Start_Thread()) return 0;
  // A device that does not answer within two seconds is taken as none.
  if (WaitForSingleObject(audio.ready, 2000) != WAIT_OBJECT_0) return 0;
  return audio.rate;
}

void Host_Audio_Lock(int lock) {
  if (!audio.lock_made) return;
  if (lock)
    EnterCriticalSection(&audio.lock);
  else
    LeaveCriticalSection(&audio.lock);
}
