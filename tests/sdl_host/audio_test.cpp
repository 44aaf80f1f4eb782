// Sound through the SDL host on SDL's disk audio driver, which writes what
// the device plays to a file: the output starts at a rate, stays silent
// while nothing plays, and a played effect (a small WAV written here) is
// heard on both channels.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/sound/sound_effects.h"
#include "platform/host.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wav_file.h"

namespace {

// An 8-bit mono 11025 Hz WAV: a square wave of about 550 Hz, 0.3 s long.
bool Write_Square_Wav(const std::string& path) {
  support::Bytes samples(3300);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 10) % 2 ? 228 : 28;
  const support::Bytes wav = support::Simple_WAV(samples);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(wav.data(), 1, wav.size(), f) == wav.size();
  return std::fclose(f) == 0 && ok;
}

// The stereo 16-bit samples the device has written so far.
std::vector<int16_t> Written(const std::string& path) {
  std::vector<int16_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  int16_t block[4096];
  size_t n;
  while ((n = std::fread(block, sizeof(int16_t), 4096, f)) > 0) out.insert(out.end(), block, block + n);
  std::fclose(f);
  return out;
}

struct Loudness {
  int left, right;  // samples well away from silence on each channel
};
Loudness Loud_Samples(const std::vector<int16_t>& samples, size_t from) {
  Loudness l{0, 0};
  for (size_t i = from & ~size_t(1); i + 1 < samples.size(); i += 2) {
    l.left += samples[i] > 2000 || samples[i] < -2000;
    l.right += samples[i + 1] > 2000 || samples[i + 1] < -2000;
  }
  return l;
}

// Waits (a generous bound, not a timing check) until `done` holds for the
// file's contents; the disk driver writes in real time.
template <typename Done>
std::vector<int16_t> Wait_For(const std::string& path, Done done) {
  std::vector<int16_t> samples;
  for (int tries = 0; tries < 500; ++tries) {
    samples = Written(path);
    if (done(samples)) break;
    SDL_Delay(20);
  }
  return samples;
}

TEST(SdlAudioTest, PlayedEffectIsHeardOnTheDiskDriver) {
  const support::TempFolder folder("vortrel-sdl-audio");
  const std::string& dir = folder.path;
  ASSERT_FALSE(dir.empty());
  const std::string out = dir + "/audio.raw", wav = dir + "/shot.wav";
  ASSERT_TRUE(Write_Square_Wav(wav));
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);

  ASSERT_EQ(DSound_Init(), 1) << SDL_GetError();
  EXPECT_EQ(Host_Audio_Start(), 44100);  // the driver takes the rate asked for
  const int id = Load_WAV(wav.c_str(), 0);
  ASSERT_GE(id, 0);

  // Before anything plays: about a quarter of a second of output, all silent.
  std::vector<int16_t> before =
      Wait_For(out, [](const std::vector<int16_t>& s) { return s.size() >= 22050; });
  ASSERT_GE(before.size(), 22050u) << "the disk driver wrote nothing";
  const Loudness quiet = Loud_Samples(before, 0);
  EXPECT_EQ(quiet.left + quiet.right, 0);

  const size_t start = before.size();
  ASSERT_EQ(Play_Sound(id, 0, 100, 0, 0), 1);
  const std::vector<int16_t> after = Wait_For(out, [start](const std::vector<int16_t>& s) {
    return s.size() >= start + 2 * 44100;  // a second later the 0.3 s sound has played out
  });
  const Loudness heard = Loud_Samples(after, start);
  // About 0.3 s at 44100 frames a second, centred: both channels alike.
  EXPECT_GT(heard.left, 5000);
  EXPECT_GT(heard.right, 5000);
  EXPECT_LT(heard.left, 44100 / 2);  // it ends: no looping, no stuck output
  EXPECT_EQ(heard.left, heard.right);
  EXPECT_EQ(Status_Sound(id), 0);  // stopped by itself

  // The folder goes at the end of the test: the driver may go on writing to
  // the open file, which on Linux is gone from the folder all the same.
}

TEST(SdlAudioTest, DummyDriverStartsAtARate) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const int rate = Host_Audio_Start();
  EXPECT_GT(rate, 0);
  EXPECT_EQ(Host_Audio_Start(), rate);  // started once
  Host_Audio_Lock(1);                   // the mixer's guard is the device's own lock, and can be taken
  Host_Audio_Lock(0);
}

}  // namespace
