// Audio of the headless host: no device, only the mixer run on demand, so a
// test can pull exactly the samples that would have been heard.
#include <mutex>

#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/sound.h"

namespace {
int audio_available = 1;
std::mutex audio_mutex;  // no audio thread here, but the buffer calls lock as under SDL
}  // namespace

int Host_Audio_Start() {
  return audio_available ? HEADLESS_AUDIO_RATE : 0;
}

void Host_Audio_Lock() {
  audio_mutex.lock();
}

void Host_Audio_Unlock() {
  audio_mutex.unlock();
}

void Headless_Set_Audio_Available(int available) {
  audio_available = available ? 1 : 0;
}

void Headless_Audio_Reset() {
  audio_available = 1;
}

void Headless_Pull_Audio(int16_t* out, int frames) {
  std::lock_guard<std::mutex> guard(audio_mutex);
  Sound_Mix(out, frames, HEADLESS_AUDIO_RATE);
}
