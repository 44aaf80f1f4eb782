// Audio of the web host: Web Audio asks for blocks at the browser's rate and
// the mixer fills them. The browser calls in only while the game waits (one
// thread), so the mixer's state needs no lock.
#include <emscripten.h>

#include <vector>

#include "platform/host.h"
#include "platform/sound.h"

namespace {
std::vector<int16_t> block;  // stereo, interleaved
int audio_rate;
}  // namespace

// clang-format off
EM_JS(int, Web_Audio_Open, (), { return VortrelHost.audioStart(); });
// clang-format on

// Called by the page's audio node: mixes `frames` stereo frames and returns
// where they are (null before the output started).
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* Web_Audio_Mix(int frames) {
  if (!audio_rate || frames <= 0) return nullptr;
  if (block.size() < static_cast<size_t>(frames) * 2) block.resize(static_cast<size_t>(frames) * 2);
  Sound_Mix(block.data(), frames, audio_rate);
  return block.data();
}

int Host_Audio_Start() {
  if (!audio_rate) audio_rate = Web_Audio_Open();
  return audio_rate;
}

void Host_Audio_Lock(int lock) {}
