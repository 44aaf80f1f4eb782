// Audio of the SDL host: one stereo 16-bit output device whose callback runs
// the software mixer. SDL holds the device lock around the callback, so the
// platform's audio lock is that same device lock.
#include <SDL.h>

#include "platform/host.h"
#include "platform/sound.h"

namespace {

SDL_AudioDeviceID audio_device = 0;
int audio_rate = 0;

void Audio_Callback(void* userdata, Uint8* stream, int len) {
  // Four bytes per frame: left and right, 16 bits each.
  Sound_Mix(reinterpret_cast<int16_t*>(stream), len / 4, audio_rate);
}

}  // namespace

int Host_Audio_Start() {
  if (audio_device) return audio_rate;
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
  if (device == 0 || have.freq <= 0) {
    if (device) SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  audio_rate = have.freq;
  audio_device = device;
  SDL_PauseAudioDevice(audio_device, 0);
  return audio_rate;
}

void Host_Audio_Lock() {
  if (audio_device) SDL_LockAudioDevice(audio_device);
}

void Host_Audio_Unlock() {
  if (audio_device) SDL_UnlockAudioDevice(audio_device);
}
