// Audio of the SDL host: one stereo 16-bit output device whose callback runs
// the software mixer. SDL holds the device lock around the callback, so the
// platform's audio lock is that same device lock.
//
// A device can go away while the game runs (the sound server stopped or
// restarted, a headset unplugged): SDL says so, or its stream simply stops
// asking for samples. The host then says once that the sound was lost and
// tries the default device again every few seconds, on a thread of its own
// (connecting to a sound server can take a while; a frame must not wait
// for it), and says once when the sound is back.
//
// Without a driver named by the player (SDL_AUDIODRIVER), the drivers are
// tried in SDL's order, less ALSA (and sndio, which falls back on ALSA) on a
// machine without a sound card (ALSA's library would print a screenful of
// errors for the missing card), and less the disk and dummy drivers, which
// play to nobody.
#include <SDL.h>
#include <dirent.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sound.h"

namespace {

// Seconds between two tries to open the device again, and how long a
// stream may go without asking for samples before it counts as lost.
const Uint64 kRetryMs = 3000;
const Uint64 kSilentStreamMs = 2000;

SDL_AudioDeviceID audio_device = 0;
std::atomic<int> audio_rate{0};
std::atomic<Uint64> last_pull{0};  // SDL's ticks at the callback's last block

struct Reopening {
  int lost;            // the device went away; the sound is being sought
  Uint64 next_try;     // SDL's ticks
  SDL_Thread* worker;  // the try under way, until taken up
  std::atomic<int> done{0};
  SDL_AudioDeviceID found = 0;  // set by the worker before `done`
  int found_rate = 0;
};
Reopening re;

void Audio_Callback(void*, Uint8* stream, int len) {
  last_pull.store(SDL_GetTicks64(), std::memory_order_relaxed);
  // Four bytes per frame: left and right, 16 bits each.
  Sound_Mix(reinterpret_cast<int16_t*>(stream), len / 4, audio_rate.load(std::memory_order_relaxed));
}

// Nonzero when ALSA has a card to play on (a playback device node).
int Alsa_Has_Card() {
  DIR* dir = opendir("/dev/snd");
  if (!dir) return 0;
  int found = 0;
  while (dirent* entry = readdir(dir)) {
    const size_t n = std::strlen(entry->d_name);
    if (std::strncmp(entry->d_name, "pcmC", 4) == 0 && n > 4 && entry->d_name[n - 1] == 'p') found = 1;
  }
  closedir(dir);
  return found;
}

// Lays the drivers SDL may try, in its order, into SDL_AUDIODRIVER, unless
// the player named one there. 0 when none is left to try.
int Choose_Quiet_Drivers() {
  const char* named = std::getenv("SDL_AUDIODRIVER");
  if (named && *named) return 1;
  std::string list;
  const int alsa = Alsa_Has_Card();
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const char* name = SDL_GetAudioDriver(i);
    if (!name) continue;
    // sndio without its server plays on ALSA's cards itself.
    const int needs_card = !std::strcmp(name, "alsa") || !std::strcmp(name, "sndio");
    if (!std::strcmp(name, "disk") || !std::strcmp(name, "dummy") || (!alsa && needs_card)) continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  if (list.empty()) return 0;
  setenv("SDL_AUDIODRIVER", list.c_str(), 1);  // read by SDL each time audio starts
  return 1;
}

// Starts SDL's audio and opens the default device, paused; 0 when there is
// none. Sets *rate to its rate.
SDL_AudioDeviceID Open_Device(int* rate) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;  // about 12 ms: shots are heard with the frame that fires them
  want.callback = Audio_Callback;
  SDL_AudioSpec have;
  SDL_zero(have);
  // SDL converts the channel count and sample format for us; the rate we take as given.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device && have.freq <= 0) {
    SDL_CloseAudioDevice(device);
    device = 0;
  }
  if (!device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  *rate = have.freq;
  return device;
}

// The worker: SDL's audio is started afresh (a driver whose server went away
// keeps its dead connection), then the default device is opened.
// An SDL thread, not one of the C++ library's: SDL frees what it keeps for
// each of its threads (the error message of a failed try) when it ends.
int Try_Reopen(void*) {
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  int rate = 0;
  re.found = Open_Device(&rate);
  re.found_rate = rate;
  re.done.store(1, std::memory_order_release);
  return 0;
}

void Start(SDL_AudioDeviceID device, int rate) {
  audio_rate.store(rate, std::memory_order_relaxed);
  last_pull.store(SDL_GetTicks64(), std::memory_order_relaxed);
  audio_device = device;
  SDL_PauseAudioDevice(audio_device, 0);
}

// At exit: a try under way ends before SDL's clean-up runs.
void Join_Worker() {
  if (re.worker) SDL_WaitThread(re.worker, nullptr);
  re.worker = nullptr;
}

}  // namespace

int Host_Audio_Start() {
  if (audio_device) return audio_rate.load();
  static int chosen, any;
  if (!chosen) any = Choose_Quiet_Drivers();
  chosen = 1;
  if (!any) return 0;
  int rate = 0;
  const SDL_AudioDeviceID device = Open_Device(&rate);
  if (!device) return 0;
  Start(device, rate);
  static int joined_at_exit;
  if (!joined_at_exit) std::atexit(Join_Worker);  // after SDL_Quit's registration: runs before it
  joined_at_exit = 1;
  return rate;
}

void Host_Audio_Lock(int lock) {
  if (!audio_device) return;
  if (lock)
    SDL_LockAudioDevice(audio_device);
  else
    SDL_UnlockAudioDevice(audio_device);
}

void Sdl_Audio_Device_Removed(SDL_AudioDeviceID device) {
  if (!audio_device || device != audio_device) return;
  std::fprintf(stderr, "Vortrel: the sound device went away; trying to get the sound back\n");
  // A stream that merely stalled could ask again: paused, the mixer is no
  // longer called from its thread once the host stops taking the lock.
  // Closed by the worker, with the rest of SDL's audio (closing waits for
  // the device's thread).
  SDL_PauseAudioDevice(audio_device, 1);
  audio_device = 0;
  re.lost = 1;
  re.next_try = SDL_GetTicks64();
}

void Sdl_Audio_Watch() {
  const Uint64 now = SDL_GetTicks64();
  if (audio_device) {
    // A device SDL gave up on, or a stream that stopped asking for samples.
    if (SDL_GetAudioDeviceStatus(audio_device) != SDL_AUDIO_PLAYING ||
        now - last_pull.load(std::memory_order_relaxed) > kSilentStreamMs)
      Sdl_Audio_Device_Removed(audio_device);
    return;
  }
  if (!re.lost) return;
  if (re.worker) {
    if (!re.done.load(std::memory_order_acquire)) return;
    Join_Worker();
    if (re.found) {
      re.lost = 0;
      Start(re.found, re.found_rate);
      std::fprintf(stderr, "Vortrel: the sound is back\n");
      return;
    }
    re.next_try = now + kRetryMs;
  }
  if (now < re.next_try) return;
  re.done.store(0);
  re.found = 0;
  re.worker = SDL_CreateThread(Try_Reopen, "vortrel sound", nullptr);
  if (!re.worker) re.next_try = now + kRetryMs;
}
