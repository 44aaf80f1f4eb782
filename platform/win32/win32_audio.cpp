// The Windows host's sound: the default output device in WASAPI shared mode,
// fed by a thread of its own that wakes whenever the device has room and
// fills it from the software mixer (16-bit stereo, converted to the device's
// own format: float or 16-bit samples, any number of channels). No device,
// or one that will not start, is a silent game.
#include <windows.h>
// Headers of the Windows API that need windows.h first.
#include <audioclient.h>
#include <mmdeviceapi.h>

#include <cstring>
#include <vector>

#include "platform/host.h"
#include "platform/win32/win32_bridge.h"

namespace {

// Asked for 20 ms of buffer: shots are heard with the frame that fires them.
constexpr REFERENCE_TIME kBufferTime = 200000;

struct Audio {
  CRITICAL_SECTION lock;
  int lock_made;
  HANDLE thread;
  HANDLE ready;  // set when the thread knows the rate (or that there is none)
  int rate;
  int started;
};
Audio audio{};

template <typename T>
void Release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

struct Device {
  IMMDevice* device;
  IAudioClient* client;
  IAudioRenderClient* render;
  WAVEFORMATEX* format;
  HANDLE wake;
  int is_float;
  UINT32 frames;
};

int Open(Device* d) {
  IMMDeviceEnumerator* enumerator = nullptr;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                              __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&enumerator))))
    return 0;
  HRESULT hr = enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &d->device);
  Release(enumerator);
  if (FAILED(hr)) return 0;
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
  return 1;
}

void Close(Device* d) {
  if (d->client) d->client->Stop();
  Release(d->render);
  Release(d->client);
  Release(d->device);
  if (d->format) CoTaskMemFree(d->format);
  if (d->wake) CloseHandle(d->wake);
  *d = Device{};
}

// Mixes `frames` frames into the device's buffer at `out`.
void Fill(const Device& d, BYTE* out, UINT32 frames, std::vector<int16_t>& mix) {
  if (mix.size() < frames * 2u) mix.resize(frames * 2u);
  EnterCriticalSection(&audio.lock);
  Win_Mix(mix.data(), static_cast<int>(frames), audio.rate);
  LeaveCriticalSection(&audio.lock);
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

DWORD WINAPI Audio_Thread(void*) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  Device d{};
  std::vector<int16_t> mix;
  const int opened = Open(&d);
  if (opened) {
    audio.rate = static_cast<int>(d.format->nSamplesPerSec);
    mix.resize(d.frames * 2u);
    BYTE* data = nullptr;
    // The buffer starts silent, then playing pulls the mixer.
    if (SUCCEEDED(d.render->GetBuffer(d.frames, &data)))
      d.render->ReleaseBuffer(d.frames, AUDCLNT_BUFFERFLAGS_SILENT);
    if (FAILED(d.client->Start())) audio.rate = 0;
  }
  const int running = opened && audio.rate > 0;
  if (!running) audio.rate = 0;
  SetEvent(audio.ready);
  if (running) {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    for (;;) {
      // A device that stops answering (unplugged) leaves the game silent.
      if (WaitForSingleObject(d.wake, 2000) != WAIT_OBJECT_0) continue;
      UINT32 padding = 0;
      if (FAILED(d.client->GetCurrentPadding(&padding))) break;
      const UINT32 room = d.frames - padding;
      if (room == 0) continue;
      BYTE* data = nullptr;
      if (FAILED(d.render->GetBuffer(room, &data))) break;
      Fill(d, data, room, mix);
      d.render->ReleaseBuffer(room, 0);
    }
  }
  Close(&d);
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}

}  // namespace

int Host_Audio_Start() {
  if (audio.started) return audio.rate;
  audio.started = 1;
  if (!audio.lock_made) {
    InitializeCriticalSection(&audio.lock);
    audio.lock_made = 1;
  }
  audio.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!audio.ready) return 0;
  audio.thread = CreateThread(nullptr, 0, Audio_Thread, nullptr, 0, nullptr);
  if (!audio.thread) return 0;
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
