// The platform's sound device and buffers under the headless host: locks,
// duplicates sharing their samples, play state, and the mixer's limits.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless/headless.h"
#include "platform/host.h"
#include "platform/sound.h"
#include "tests/sound/sound_fixtures.h"

namespace {

WAVE_FORMAT Mono8(uint32_t rate) {
  WAVE_FORMAT format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = rate;
  format.nAvgBytesPerSec = rate;
  format.nBlockAlign = 1;
  format.wBitsPerSample = 8;
  return format;
}

SOUND_BUFFER* Make_Buffer(SOUND_DEVICE* device, const WAVE_FORMAT* format, uint32_t bytes) {
  SOUND_BUFFER_DESC desc = {};
  desc.size = 20;
  desc.flags = DSBCAPS_CTRLDEFAULT | DSBCAPS_STATIC;
  desc.buffer_bytes = bytes;
  desc.format = format;
  SOUND_BUFFER* buffer = nullptr;
  EXPECT_EQ(Sound_Create_Buffer(device, &desc, &buffer), SOUND_OK);
  return buffer;
}

void Fill(SOUND_BUFFER* buffer, uint32_t bytes, uint8_t value) {
  void *r1, *r2;
  uint32_t b1, b2;
  ASSERT_EQ(Buffer_Lock(buffer, 0, bytes, &r1, &b1, &r2, &b2, 0), SOUND_OK);
  std::memset(r1, value, b1);
  if (b2) std::memset(r2, value, b2);
  ASSERT_EQ(Buffer_Unlock(buffer, r1, b1, r2, b2), SOUND_OK);
}

// Each test with a device made on the headless host's audio, released after
// it unless the test did so itself.
class SoundDevice : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Sound_Create(&device), SOUND_OK); }
  void TearDown() override {
    if (device) Sound_Release(device);
  }
  SOUND_DEVICE* device = nullptr;
};

TEST_F(SoundDevice, NoHostAudioMeansNoDevice) {
  SOUND_DEVICE* made = device;  // the fixture's: this test makes its own
  device = nullptr;
  ASSERT_EQ(Sound_Release(made), SOUND_OK);
  Headless_Set_Audio_Available(0);
  device = reinterpret_cast<SOUND_DEVICE*>(1);
  EXPECT_EQ(Sound_Create(&device), SOUND_ERR_NO_DEVICE);
  EXPECT_EQ(device, nullptr);
  Headless_Audio_Reset();
  ASSERT_EQ(Sound_Create(&device), SOUND_OK);
  EXPECT_NE(device, nullptr);
  EXPECT_EQ(Sound_Release(device), SOUND_OK);
  device = nullptr;
}

TEST_F(SoundDevice, BuffersRefuseFormatsTheMixerCannotPlay) {
  WAVE_FORMAT stereo = Mono8(11025);
  stereo.nChannels = 2;
  WAVE_FORMAT wide = Mono8(11025);
  wide.wBitsPerSample = 16;
  WAVE_FORMAT slow = Mono8(10);
  WAVE_FORMAT good = Mono8(11025);
  struct Case {
    const WAVE_FORMAT* format;
    uint32_t bytes;
  } cases[] = {{&stereo, 100}, {&wide, 100}, {&slow, 100}, {&good, 0}, {nullptr, 100}};
  for (const Case& c : cases) {
    SOUND_BUFFER_DESC desc = {20, DSBCAPS_STATIC, c.bytes, 0, c.format};
    SOUND_BUFFER* buffer = reinterpret_cast<SOUND_BUFFER*>(1);
    EXPECT_NE(Sound_Create_Buffer(device, &desc, &buffer), SOUND_OK);
    EXPECT_EQ(buffer, nullptr);
  }
}

TEST_F(SoundDevice, LockFromTheWriteCursorGivesTwoRegionsAroundTheEnd) {
  WAVE_FORMAT format = Mono8(11025);
  SOUND_BUFFER* buffer = Make_Buffer(device, &format, 100);
  ASSERT_NE(buffer, nullptr);

  void *r1 = nullptr, *r2 = nullptr;
  uint32_t b1 = 0, b2 = 0;
  ASSERT_EQ(Buffer_Lock(buffer, 0, 100, &r1, &b1, &r2, &b2, DSBLOCK_FROMWRITECURSOR), SOUND_OK);
  EXPECT_EQ(b1, 100u);
  EXPECT_EQ(b2, 0u);
  EXPECT_EQ(r2, nullptr);
  uint8_t* start = static_cast<uint8_t*>(r1);
  // One lock at a time over the same samples.
  void *o1, *o2;
  uint32_t ob1, ob2;
  EXPECT_NE(Buffer_Lock(buffer, 0, 10, &o1, &ob1, &o2, &ob2, 0), SOUND_OK);
  ASSERT_EQ(Buffer_Unlock(buffer, r1, b1, r2, b2), SOUND_OK);
  EXPECT_NE(Buffer_Unlock(buffer, r1, b1, r2, b2), SOUND_OK);  // not locked any more

  ASSERT_EQ(Buffer_Set_Current_Position(buffer, 30), SOUND_OK);
  ASSERT_EQ(Buffer_Lock(buffer, 0, 100, &r1, &b1, &r2, &b2, DSBLOCK_FROMWRITECURSOR), SOUND_OK);
  EXPECT_EQ(r1, start + 30);
  EXPECT_EQ(b1, 70u);
  EXPECT_EQ(r2, start);
  EXPECT_EQ(b2, 30u);
  ASSERT_EQ(Buffer_Unlock(buffer, r1, b1, r2, b2), SOUND_OK);

  // Without the flag the offset is where the lock begins.
  ASSERT_EQ(Buffer_Lock(buffer, 90, 20, &r1, &b1, &r2, &b2, 0), SOUND_OK);
  EXPECT_EQ(r1, start + 90);
  EXPECT_EQ(b1, 10u);
  EXPECT_EQ(r2, start);
  EXPECT_EQ(b2, 10u);
  ASSERT_EQ(Buffer_Unlock(buffer, r1, b1, r2, b2), SOUND_OK);

  EXPECT_NE(Buffer_Lock(buffer, 0, 101, &r1, &b1, &r2, &b2, 0), SOUND_OK);
  EXPECT_NE(Buffer_Lock(buffer, 0, 0, &r1, &b1, &r2, &b2, 0), SOUND_OK);
  EXPECT_NE(Buffer_Set_Current_Position(buffer, 100), SOUND_OK);
  Buffer_Release(buffer);
}

TEST_F(SoundDevice, ALockedBufferIsNotMixed) {
  WAVE_FORMAT format = Mono8(11025);
  SOUND_BUFFER* buffer = Make_Buffer(device, &format, 100);
  Fill(buffer, 100, 200);
  ASSERT_EQ(Buffer_Play(buffer, 0, 0, DSBPLAY_LOOPING), SOUND_OK);
  void *r1, *r2;
  uint32_t b1, b2;
  ASSERT_EQ(Buffer_Lock(buffer, 0, 100, &r1, &b1, &r2, &b2, 0), SOUND_OK);
  EXPECT_EQ(Heard_Frames(Pull(100)), 0);
  ASSERT_EQ(Buffer_Unlock(buffer, r1, b1, r2, b2), SOUND_OK);
  EXPECT_EQ(Heard_Frames(Pull(100)), 100);
  Buffer_Release(buffer);
}

TEST_F(SoundDevice, DuplicateKeepsTheSamplesAfterTheSourceIsReleased) {
  WAVE_FORMAT format = Mono8(11025);
  SOUND_BUFFER* source = Make_Buffer(device, &format, 50);
  Fill(source, 50, 200);
  ASSERT_EQ(Buffer_Set_Volume(source, -600), SOUND_OK);
  SOUND_BUFFER* copy = nullptr;
  ASSERT_EQ(Sound_Duplicate_Buffer(device, source, &copy), SOUND_OK);
  int32_t volume = 0;
  ASSERT_EQ(Buffer_Get_Volume(copy, &volume), SOUND_OK);
  EXPECT_EQ(volume, -600);  // settings carried over
  uint32_t status = 9;
  ASSERT_EQ(Buffer_Get_Status(copy, &status), SOUND_OK);
  EXPECT_EQ(status, 0u);

  ASSERT_EQ(Buffer_Release(source), SOUND_OK);
  ASSERT_EQ(Buffer_Set_Volume(copy, 0), SOUND_OK);
  ASSERT_EQ(Buffer_Play(copy, 0, 0, 0), SOUND_OK);
  std::vector<int16_t> heard = Pull(400);
  EXPECT_EQ(heard[0], 72 * 256);
  EXPECT_EQ(Heard_Frames(heard), 200);
  // Played to its end it stops and starts again from the beginning.
  ASSERT_EQ(Buffer_Get_Status(copy, &status), SOUND_OK);
  EXPECT_EQ(status, 0u);
  ASSERT_EQ(Buffer_Play(copy, 0, 0, 0), SOUND_OK);
  EXPECT_EQ(Heard_Frames(Pull(400)), 200);
  Buffer_Release(copy);
}

TEST_F(SoundDevice, ManyLoudSoundsSaturateWithoutWrapping) {
  WAVE_FORMAT format = Mono8(11025);
  int last_high = 0, last_low = 0;
  std::vector<SOUND_BUFFER*> buffers;
  for (int count = 1; count <= 32; count *= 2) {
    SCOPED_TRACE(count);
    while (int(buffers.size()) < count * 2) {
      // Pairs of the loudest samples, one above and one below the centre,
      // panned apart so each side sums one of them.
      bool high = buffers.size() % 2 == 0;
      SOUND_BUFFER* b = Make_Buffer(device, &format, 64);
      Fill(b, 64, high ? 255 : 0);
      ASSERT_EQ(Buffer_Set_Pan(b, high ? DSBPAN_LEFT : DSBPAN_RIGHT), SOUND_OK);
      buffers.push_back(b);
    }
    for (SOUND_BUFFER* b : buffers) {
      ASSERT_EQ(Buffer_Set_Current_Position(b, 0), SOUND_OK);
      ASSERT_EQ(Buffer_Play(b, 0, 0, DSBPLAY_LOOPING), SOUND_OK);
    }
    std::vector<int16_t> heard = Pull(64);
    for (int f = 0; f < 64; ++f) {
      ASSERT_GT(heard[f * 2], 0);      // left: all the high ones
      ASSERT_LT(heard[f * 2 + 1], 0);  // right: all the low ones
    }
    // More sounds never come out quieter, and never reach past full scale.
    EXPECT_GE(heard[0], last_high);
    EXPECT_LE(heard[1], last_low);
    if (count == 1) {
      // One loudest sound is only bent a little near full scale.
      EXPECT_GT(heard[0], 30000);
      EXPECT_LT(heard[0], 127 * 256);
    }
    last_high = heard[0];
    last_low = heard[1];
  }
  EXPECT_GT(last_high, 32000);
  EXPECT_LT(last_low, -32000);
  for (SOUND_BUFFER* b : buffers) Buffer_Release(b);
}

TEST_F(SoundDevice, ReleasedDeviceSilencesItsBuffers) {
  WAVE_FORMAT format = Mono8(11025);
  SOUND_BUFFER* buffer = Make_Buffer(device, &format, 100);
  Fill(buffer, 100, 200);
  ASSERT_EQ(Buffer_Play(buffer, 0, 0, DSBPLAY_LOOPING), SOUND_OK);
  SOUND_DEVICE* released = device;
  device = nullptr;
  ASSERT_EQ(Sound_Release(released), SOUND_OK);
  EXPECT_EQ(Heard_Frames(Pull(100)), 0);
  EXPECT_NE(Buffer_Play(buffer, 0, 0, 0), SOUND_OK);
  EXPECT_EQ(Buffer_Release(buffer), SOUND_OK);
}

TEST_F(SoundDevice, MixerResamplesToTheRateItIsAskedFor) {
  WAVE_FORMAT format = Mono8(11025);
  SOUND_BUFFER* buffer = Make_Buffer(device, &format, 100);
  Fill(buffer, 100, 200);
  struct Case {
    int out_rate;
    int frames;
  } cases[] = {{44100, 400}, {22050, 200}, {11025, 100}, {48000, 436}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out_rate);
    ASSERT_EQ(Buffer_Set_Current_Position(buffer, 0), SOUND_OK);
    ASSERT_EQ(Buffer_Play(buffer, 0, 0, 0), SOUND_OK);
    std::vector<int16_t> out(2000 * 2, 1);
    Host_Audio_Lock(1);
    Sound_Mix(out.data(), 2000, c.out_rate);
    Host_Audio_Lock(0);
    EXPECT_NEAR(Heard_Frames(out), c.frames, 1);
  }
  Buffer_Release(buffer);
}

}  // namespace

// The player's volume is one master level over the whole mix: full level
// leaves the mix as it was, each step below follows the square law, 0 is
// silence, and values outside the range are clamped.
TEST_F(SoundDevice, MasterLevelScalesTheWholeMixInTenSteps) {
  const WAVE_FORMAT format = Mono8(11025);
  SOUND_BUFFER* a = Make_Buffer(device, &format, 4000);
  SOUND_BUFFER* b = Make_Buffer(device, &format, 4000);
  Fill(a, 4000, 170);  // two steady tones at once, below the limiter: the level applies to their sum
  Fill(b, 4000, 150);
  ASSERT_EQ(Buffer_Play(a, 0, 0, DSBPLAY_LOOPING), SOUND_OK);
  ASSERT_EQ(Buffer_Play(b, 0, 0, DSBPLAY_LOOPING), SOUND_OK);

  EXPECT_EQ(Sound_Master_Level(), SOUND_MASTER_LEVELS);  // full until set
  const int full = Peak(Pull(2000));
  ASSERT_GT(full, 10000);
  for (int level = SOUND_MASTER_LEVELS; level >= 0; --level) {
    SCOPED_TRACE(level);
    Sound_Set_Master_Level(level);
    EXPECT_EQ(Sound_Master_Level(), level);
    const int peak = Peak(Pull(2000));
    const double expected = full * (level / 10.0) * (level / 10.0);
    EXPECT_NEAR(peak, expected, 2.0);
  }
  Sound_Set_Master_Level(-3);
  EXPECT_EQ(Sound_Master_Level(), 0);
  EXPECT_EQ(Peak(Pull(500)), 0);
  Sound_Set_Master_Level(42);
  EXPECT_EQ(Sound_Master_Level(), SOUND_MASTER_LEVELS);
  EXPECT_EQ(Peak(Pull(500)), full);

  Buffer_Release(a);
  Buffer_Release(b);
}
