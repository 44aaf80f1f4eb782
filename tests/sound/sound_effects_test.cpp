// The sound-effect slots: loaders and their failures, the slot table, and
// what the mixer plays for each operation.
#include "engine/sound/sound_effects.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "platform/headless/headless.h"
#include "tests/sound/sound_fixtures.h"

namespace {

// Sample 200 is 72 above the centre: 72 * 256 in the 16-bit output, well
// below the limiter's knee, so one sound passes through unchanged.
const int LEVEL_200 = 72 * 256;

Bytes Constant(size_t count, uint8_t value) {
  return Bytes(count, value);
}

int Load_Constant_WAV(size_t count, uint8_t value, const char* name = "tone.wav") {
  return Load_WAV(Write_Temp_File(name, Simple_WAV(Constant(count, value))).c_str(), DSBCAPS_CTRLDEFAULT);
}

bool All_Frames_Equal(const std::vector<int16_t>& s, int from, int to, int left, int right) {
  for (int f = from; f < to; ++f)
    if (s[f * 2] != left || s[f * 2 + 1] != right) return false;
  return true;
}

TEST(SoundEffects, LoadedWavPlaysOnceForItsLengthAt11025) {
  ASSERT_EQ(DSound_Init(), 1);
  int id = Load_Constant_WAV(100, 200);
  ASSERT_EQ(id, 0);
  EXPECT_EQ(sound_fx[0].state, 1);
  EXPECT_EQ(sound_fx[0].rate, 11025);
  EXPECT_EQ(sound_fx[0].size, 100);
  EXPECT_EQ(sound_fx[0].id, 0);
  ASSERT_NE(sound_fx[0].dsbuffer, nullptr);
  EXPECT_EQ(Status_Sound(id), 0);

  EXPECT_EQ(Pull(64), std::vector<int16_t>(128, 0));  // nothing before it is played
  EXPECT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
  EXPECT_EQ(Status_Sound(id), DSBSTATUS_PLAYING);
  // 100 samples at 11025 Hz are 400 frames at 44100, then silence.
  std::vector<int16_t> heard = Pull(1000);
  EXPECT_TRUE(All_Frames_Equal(heard, 0, 400, LEVEL_200, LEVEL_200));
  EXPECT_EQ(Heard_Frames(heard), 400);
  EXPECT_EQ(Status_Sound(id), 0);
}

TEST(SoundEffects, ChunksBetweenFormatAndDataAreSkipped) {
  ASSERT_EQ(DSound_Init(), 1);
  Bytes samples = Constant(37, 200);  // odd: the data chunk carries a pad byte too
  Bytes fmt18 = Format(1, 1, 8000, 8);
  fmt18.push_back(0);
  fmt18.push_back(0);
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"list.wav", Riff("WAVE", {Chunk("fmt ", Format(1, 1, 8000, 8)), Chunk("LIST", Bytes(11, 'x')),
                                 Chunk("data", samples)})},
      {"fact.wav", Riff("WAVE", {Chunk("fmt ", fmt18), Chunk("fact", Bytes(4, 0)), Chunk("cue ", Bytes(3, 7)),
                                 Chunk("data", samples)})},
      // The form found after another top-level chunk.
      {"junk.wav",
       [&] {
         Bytes file = Chunk("JUNK", Bytes(5, 1));
         Bytes wav = Riff("WAVE", {Chunk("fmt ", Format(1, 1, 8000, 8)), Chunk("data", samples)});
         file.insert(file.end(), wav.begin(), wav.end());
         return file;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int id = Load_WAV(Write_Temp_File(c.name, c.file).c_str(), DSBCAPS_CTRLDEFAULT);
    ASSERT_GE(id, 0);
    EXPECT_EQ(sound_fx[id].rate, 8000);
    EXPECT_EQ(sound_fx[id].size, 37);
    ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
    std::vector<int16_t> heard = Pull(400);
    EXPECT_TRUE(All_Frames_Equal(heard, 0, 148, LEVEL_200, LEVEL_200));  // the pad byte is not a sample
    EXPECT_EQ(Heard_Frames(heard), 148);
  }
}

TEST(SoundEffects, MalformedWavFilesAreRefusedAndLeaveTheSlotFree) {
  ASSERT_EQ(DSound_Init(), 1);
  Bytes samples = Constant(20, 200);
  Bytes short_format = Riff("WAVE", {Chunk("fmt ", Format(1, 1, 11025, 8))});
  short_format.resize(12 + 8 + 10);  // the file ends inside the format record
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"list_first.wav",
       Riff("WAVE", {Chunk("LIST", Bytes(8, 'x')), Chunk("fmt ", Format(1, 1, 11025, 8)), Chunk("data", samples)})},
      {"adpcm.wav", Riff("WAVE", {Chunk("fmt ", Format(2, 1, 11025, 4)), Chunk("data", samples)})},
      {"no_data.wav", Riff("WAVE", {Chunk("fmt ", Format(1, 1, 11025, 8)), Chunk("LIST", Bytes(8, 'x'))})},
      {"empty_data.wav", Riff("WAVE", {Chunk("fmt ", Format(1, 1, 11025, 8)), Chunk("data", Bytes())})},
      {"avi.wav", Riff("AVI ", {Chunk("fmt ", Format(1, 1, 11025, 8)), Chunk("data", samples)})},
      {"short_format.wav", short_format},
      {"empty.wav", Bytes()},
      // A data chunk beyond the form's stated end is not part of the sound.
      {"short_form.wav", [&] {
         Bytes file = Riff("WAVE", {Chunk("fmt ", Format(1, 1, 11025, 8)), Chunk("data", samples)});
         file[4] = 4 + 24;  // the form holds only its type and the format chunk
         file[5] = file[6] = file[7] = 0;
         return file;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load_WAV(Write_Temp_File(c.name, c.file).c_str(), DSBCAPS_CTRLDEFAULT), -1);
    EXPECT_EQ(sound_fx[0].state, 0);
    EXPECT_EQ(sound_fx[0].dsbuffer, nullptr);
  }
  EXPECT_EQ(Load_WAV("/nonexistent/none.wav", DSBCAPS_CTRLDEFAULT), -1);
  EXPECT_EQ(Load_WAV(VORTREL_SOURCE_DIR, DSBCAPS_CTRLDEFAULT), -1);  // a folder
  EXPECT_EQ(sound_fx[0].state, 0);
  EXPECT_EQ(Load_Constant_WAV(20, 200), 0);  // the slot was never taken
}

// Sparse files that claim gigabytes: refused from their size alone, before
// a byte of samples is read or a buffer is made (a 4 GB data chunk would
// otherwise cost 4 GB and half a minute). The test only has to finish.
TEST(SoundEffects, HugeFilesAreRefusedBeforeAnythingIsRead) {
  ASSERT_EQ(DSound_Init(), 1);
  Bytes wav = Simple_WAV(Constant(20, 200));
  for (int i = 0; i < 4; i++) wav[4 + i] = wav[40 + i] = 0xF0;  // the form and data claim ~4 GB
  const std::string huge_wav = Write_Temp_File("huge.wav", wav);
  ASSERT_EQ(truncate(huge_wav.c_str(), off_t{4} << 30), 0);
  EXPECT_EQ(Load_WAV(huge_wav.c_str(), DSBCAPS_CTRLDEFAULT), -1);
  const std::string huge_voc = Write_Temp_File("huge.voc", Simple_VOC(Constant(20, 200), 165, 0xFFFFFF));
  ASSERT_EQ(truncate(huge_voc.c_str(), off_t{1} << 30), 0);
  EXPECT_EQ(Load_VOC(huge_voc.c_str()), -1);
  // Just past the limit is refused too; the game's own sounds are far below it.
  const std::string over = Write_Temp_File("over.wav", Simple_WAV(Constant(20, 200)));
  ASSERT_EQ(truncate(over.c_str(), off_t{SOUND_MAX_FILE_BYTES} + 1), 0);
  EXPECT_EQ(Load_WAV(over.c_str(), DSBCAPS_CTRLDEFAULT), -1);
  EXPECT_EQ(sound_fx[0].state, 0) << "no slot was taken";
}

TEST(SoundEffects, SixteenBitStereoFileIsPlayedAsEightBitMonoAt11025) {
  ASSERT_EQ(DSound_Init(), 1);
  // 40 stereo frames of 16-bit samples 0x3030: 160 bytes, each heard as one
  // 8-bit sample 0x30 at 11025 Hz.
  Bytes data(160, 0x30);
  Bytes file = Riff("WAVE", {Chunk("fmt ", Format(1, 2, 22050, 16)), Chunk("data", data)});
  int id = Load_WAV(Write_Temp_File("stereo16.wav", file).c_str(), DSBCAPS_CTRLDEFAULT);
  ASSERT_EQ(id, 0);
  EXPECT_EQ(sound_fx[id].rate, 22050);
  EXPECT_EQ(sound_fx[id].size, 160);
  ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
  std::vector<int16_t> heard = Pull(1000);
  const int level = (0x30 - 128) * 256;
  EXPECT_TRUE(All_Frames_Equal(heard, 0, 640, level, level));
  EXPECT_EQ(Heard_Frames(heard), 640);
}

TEST(SoundEffects, DataChunkLongerThanTheFileIsCutToWhatItHolds) {
  ASSERT_EQ(DSound_Init(), 1);
  Bytes file = Riff(
      "WAVE", {Chunk("fmt ", Format(1, 1, 11025, 8)), Chunk_With_Length("data", 100000, Constant(50, 200))});
  int id = Load_WAV(Write_Temp_File("long_data.wav", file).c_str(), DSBCAPS_CTRLDEFAULT);
  ASSERT_EQ(id, 0);
  EXPECT_EQ(sound_fx[id].size, 50);
  ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
  EXPECT_EQ(Heard_Frames(Pull(1000)), 200);
}

TEST(SoundEffects, FullTableRefusesEveryLoad) {
  ASSERT_EQ(DSound_Init(), 1);
  std::string path = Write_Temp_File("tone.wav", Simple_WAV(Constant(10, 200)));
  for (int i = 0; i < MAX_SOUNDS; ++i) ASSERT_EQ(Load_WAV(path.c_str(), DSBCAPS_CTRLDEFAULT), i);
  pcm_sound_typ before[MAX_SOUNDS];
  std::memcpy(before, sound_fx, sizeof(before));
  EXPECT_EQ(Load_WAV(path.c_str(), DSBCAPS_CTRLDEFAULT), -1);
  EXPECT_EQ(Load_WAV("/nonexistent/none.wav", DSBCAPS_CTRLDEFAULT), -1);
  std::string voc = Write_Temp_File("tone.voc", Simple_VOC(Constant(20, 200), 165));
  EXPECT_EQ(Load_VOC(voc.c_str()), -1);  // no slot: -1, not the 0 of an unreadable file
  EXPECT_EQ(Replicate_Sound(3), -1);
  EXPECT_EQ(std::memcmp(before, sound_fx, sizeof(before)), 0);
}

TEST(SoundEffects, VocRateComesFromTheTimeConstant) {
  ASSERT_EQ(DSound_Init(), 1);
  struct Case {
    uint8_t time_constant;
    int rate;
  } cases[] = {{0, 3906}, {165, 10989}, {156, 10000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.time_constant));
    std::string path = Write_Temp_File("rate.voc", Simple_VOC(Constant(30, 200), c.time_constant));
    int id = Load_VOC(path.c_str());
    ASSERT_GE(id, 0);
    EXPECT_EQ(sound_fx[id].rate, c.rate);
    EXPECT_EQ(sound_fx[id].size, 32);  // the block length: time constant, packing and 30 samples
    // The buffer holds the block length less six bytes, taken from the samples.
    ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
    std::vector<int16_t> heard = Pull(400);
    EXPECT_TRUE(All_Frames_Equal(heard, 0, 26 * 4, LEVEL_200, LEVEL_200));
    EXPECT_EQ(Heard_Frames(heard), 26 * 4);
  }
}

TEST(SoundEffects, VocBlockBeyondTheEndIsCutOrRefused) {
  ASSERT_EQ(DSound_Init(), 1);
  // The block says 5000 bytes; the file holds 6 + 40 from the block start.
  int id = Load_VOC(Write_Temp_File("long.voc", Simple_VOC(Constant(40, 200), 165, 5000)).c_str());
  ASSERT_EQ(id, 0);
  EXPECT_EQ(sound_fx[id].size, 46);
  ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
  EXPECT_EQ(Heard_Frames(Pull(400)), 160);

  Bytes beyond = Simple_VOC(Constant(40, 200), 165);
  beyond[20] = 200;  // first block offset past the end of the file
  Bytes negative = Simple_VOC(Constant(40, 200), 165);
  negative[29] = 0xff;  // top byte of the 24-bit length: a negative length
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"tiny.voc", Bytes(20, 'C')},
      {"beyond.voc", beyond},
      {"negative.voc", negative},
      {"no_samples.voc", Simple_VOC(Bytes(), 165)},
      {"six.voc", Simple_VOC(Constant(4, 200), 165)},  // length 6 leaves no sample
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load_VOC(Write_Temp_File(c.name, c.file).c_str()), -1);
    EXPECT_EQ(sound_fx[1].state, 0);
  }
  EXPECT_EQ(Load_VOC("/nonexistent/none.voc"), 0);
  EXPECT_EQ(sound_fx[1].state, 0);
}

TEST(SoundEffects, FreeSlotsPlayNothingAndReportNoBuffer) {
  ASSERT_EQ(DSound_Init(), 1);
  EXPECT_EQ(Play_Sound(7, 0, 0, 0, 0), 1);
  EXPECT_EQ(Status_Sound(7), -1);
  EXPECT_EQ(Stop_Sound(7), 1);
  EXPECT_EQ(Delete_Sound(7), 1);
  EXPECT_EQ(Set_Sound_Volume(7, 50), 0);
  EXPECT_EQ(Set_Sound_Freq(7, 22050), 0);
  EXPECT_EQ(Set_Sound_Pan(7, 100), 0);
  EXPECT_EQ(Replicate_Sound(7), -1);
  EXPECT_EQ(sound_fx[0].state, 0);  // a failed duplicate gives its slot back
  EXPECT_EQ(Heard_Frames(Pull(200)), 0);
}

TEST(SoundEffects, IdsOutsideTheTableDoNothing) {
  ASSERT_EQ(DSound_Init(), 1);
  ASSERT_EQ(Load_Constant_WAV(10, 200), 0);
  pcm_sound_typ before[MAX_SOUNDS];
  std::memcpy(before, sound_fx, sizeof(before));
  for (int id : {-1, -2, 64, 65, 100000, -100000}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Play_Sound(id, 0, 0, 0, 0), 0);
    EXPECT_EQ(Set_Sound_Volume(id, 50), 0);
    EXPECT_EQ(Set_Sound_Freq(id, 22050), 0);
    EXPECT_EQ(Set_Sound_Pan(id, 100), 0);
    EXPECT_EQ(Stop_Sound(id), 0);
    EXPECT_EQ(Delete_Sound(id), 0);
    EXPECT_EQ(Status_Sound(id), -1);
    EXPECT_EQ(Replicate_Sound(id), -1);
  }
  EXPECT_EQ(std::memcmp(before, sound_fx, sizeof(before)), 0);
  EXPECT_EQ(Heard_Frames(Pull(200)), 0);
}

TEST(SoundEffects, VolumeMapsToHundredthsOfADecibel) {
  ASSERT_EQ(DSound_Init(), 1);
  int id = Load_Constant_WAV(100, 200);
  ASSERT_EQ(id, 0);
  struct Case {
    int vol;
    int32_t hundredths;
  } cases[] = {{100, 0}, {50, -1500}, {0, -3000}, {90, -300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vol);
    ASSERT_EQ(Set_Sound_Volume(id, c.vol), 1);
    int32_t volume = 1;
    ASSERT_EQ(Buffer_Get_Volume(sound_fx[id].dsbuffer, &volume), SOUND_OK);
    EXPECT_EQ(volume, c.hundredths);
    // And it is heard: the amplitude falls by 10^(dB / 20).
    ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
    std::vector<int16_t> heard = Pull(10);
    double expected = LEVEL_200 * std::pow(10.0, c.hundredths / 2000.0);
    EXPECT_NEAR(heard[0], expected, 2.0);
    EXPECT_NEAR(heard[1], expected, 2.0);
  }
  // Beyond full volume the platform refuses and the volume stays.
  EXPECT_EQ(Set_Sound_Volume(id, 150), 0);
  int32_t volume = 1;
  ASSERT_EQ(Buffer_Get_Volume(sound_fx[id].dsbuffer, &volume), SOUND_OK);
  EXPECT_EQ(volume, -300);
}

TEST(SoundEffects, FrequencyAndPanAreHeard) {
  ASSERT_EQ(DSound_Init(), 1);
  int id = Load_Constant_WAV(100, 200);
  ASSERT_EQ(id, 0);
  ASSERT_EQ(Set_Sound_Freq(id, 22050), 1);
  ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
  EXPECT_EQ(Heard_Frames(Pull(1000)), 200);  // twice the rate, half the time
  ASSERT_EQ(Set_Sound_Freq(id, 11025), 1);

  ASSERT_EQ(Set_Sound_Pan(id, DSBPAN_RIGHT), 1);
  ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
  std::vector<int16_t> right = Pull(4);
  EXPECT_EQ(right[0], 0);
  EXPECT_EQ(right[1], LEVEL_200);

  ASSERT_EQ(Set_Sound_Pan(id, -600), 1);  // 6 dB off the right side
  ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
  std::vector<int16_t> left = Pull(4);
  EXPECT_EQ(left[0], LEVEL_200);
  EXPECT_NEAR(left[1], LEVEL_200 * std::pow(10.0, -600 / 2000.0), 2.0);
  EXPECT_EQ(Set_Sound_Pan(id, 20000), 0);
  EXPECT_EQ(Set_Sound_Freq(id, 5), 0);
}

TEST(SoundEffects, ReplicateOfNoSoundTouchesNoSlot) {
  ASSERT_EQ(DSound_Init(), 1);
  ASSERT_EQ(Load_Constant_WAV(10, 200), 0);
  pcm_sound_typ before[MAX_SOUNDS];
  std::memcpy(before, sound_fx, sizeof(before));
  EXPECT_EQ(Replicate_Sound(-1), -1);
  EXPECT_EQ(std::memcmp(before, sound_fx, sizeof(before)), 0);
}

TEST(SoundEffects, DeletedSlotIsNotHandedOutUntilTheTableIsReset) {
  ASSERT_EQ(DSound_Init(), 1);
  for (int i = 0; i < 6; ++i) ASSERT_EQ(Load_Constant_WAV(10, 200), i);
  ASSERT_EQ(Play_Sound(5, 1, 0, 0, 0), 1);
  EXPECT_EQ(Delete_Sound(5), 1);
  EXPECT_EQ(sound_fx[5].state, 1);
  EXPECT_EQ(sound_fx[5].dsbuffer, nullptr);
  EXPECT_EQ(Status_Sound(5), -1);
  EXPECT_EQ(Play_Sound(5, 0, 0, 0, 0), 1);
  EXPECT_EQ(Heard_Frames(Pull(100)), 0);  // its looping sound ended with it
  EXPECT_EQ(Load_Constant_WAV(10, 200), 6);

  // A second init skips the device and frees every slot.
  ASSERT_EQ(DSound_Init(), 1);
  for (int i = 0; i < MAX_SOUNDS; ++i) {
    EXPECT_EQ(sound_fx[i].state, 0);
    EXPECT_EQ(sound_fx[i].dsbuffer, nullptr);
    EXPECT_EQ(sound_fx[i].id, i);
  }
  EXPECT_EQ(Load_Constant_WAV(10, 200), 0);
}

TEST(SoundEffects, LoopingSoundKeepsSoundingUntilStopped) {
  ASSERT_EQ(DSound_Init(), 1);
  int id = Load_Constant_WAV(100, 200);
  ASSERT_EQ(Play_Sound(id, DSBPLAY_LOOPING, 0, 0, 0), 1);
  EXPECT_EQ(Status_Sound(id), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  std::vector<int16_t> heard = Pull(4000);  // ten times its length
  EXPECT_TRUE(All_Frames_Equal(heard, 0, 4000, LEVEL_200, LEVEL_200));
  EXPECT_EQ(Status_Sound(id), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  EXPECT_EQ(Stop_Sound(id), 1);
  EXPECT_EQ(Status_Sound(id), 0);
  EXPECT_EQ(Heard_Frames(Pull(400)), 0);
}

TEST(SoundEffects, PlayingAgainRestartsFromTheBeginning) {
  ASSERT_EQ(DSound_Init(), 1);
  Bytes ramp;
  for (int i = 0; i < 100; ++i) ramp.push_back(uint8_t(130 + i));
  int id = Load_WAV(Write_Temp_File("ramp.wav", Simple_WAV(ramp)).c_str(), DSBCAPS_CTRLDEFAULT);
  ASSERT_EQ(id, 0);
  ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
  std::vector<int16_t> first = Pull(150);
  ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
  std::vector<int16_t> again = Pull(1000);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), again.begin()));
  EXPECT_EQ(Heard_Frames(again), 400);
  // Linear interpolation between neighbours: a quarter step per output frame.
  EXPECT_EQ(first[0], 2 * 256);
  EXPECT_EQ(first[2], 2 * 256 + 64);
  EXPECT_EQ(first[4], 2 * 256 + 128);
}

TEST(SoundEffects, DuplicatesPlayTogetherAndOutliveTheOriginal) {
  ASSERT_EQ(DSound_Init(), 1);
  int id = Load_Constant_WAV(100, 200);
  int copy = Replicate_Sound(id);
  ASSERT_EQ(copy, 1);
  EXPECT_EQ(sound_fx[copy].id, 1);
  EXPECT_EQ(sound_fx[copy].state, 1);
  EXPECT_EQ(sound_fx[copy].size, 100);
  EXPECT_NE(sound_fx[copy].dsbuffer, sound_fx[id].dsbuffer);

  ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
  int one = Peak(Pull(100));
  ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
  ASSERT_EQ(Play_Sound(copy, 0, 0, 0, 0), 1);
  std::vector<int16_t> both = Pull(1000);
  EXPECT_EQ(one, LEVEL_200);
  EXPECT_GT(Peak(both), one);
  EXPECT_LE(Peak(both), 32767);
  EXPECT_EQ(Heard_Frames(both), 400);

  // Each plays on its own: stopping one leaves the other.
  ASSERT_EQ(Play_Sound(id, DSBPLAY_LOOPING, 0, 0, 0), 1);
  ASSERT_EQ(Play_Sound(copy, DSBPLAY_LOOPING, 0, 0, 0), 1);
  ASSERT_EQ(Stop_Sound(id), 1);
  EXPECT_EQ(Status_Sound(copy), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  EXPECT_EQ(Peak(Pull(100)), LEVEL_200);

  // The shared samples stay while a duplicate holds them.
  ASSERT_EQ(Delete_Sound(id), 1);
  ASSERT_EQ(Play_Sound(copy, 0, 0, 0, 0), 1);
  std::vector<int16_t> alone = Pull(1000);
  EXPECT_TRUE(All_Frames_Equal(alone, 0, 400, LEVEL_200, LEVEL_200));
  EXPECT_EQ(Heard_Frames(alone), 400);
}

TEST(SoundEffects, WithoutADeviceLoadsSucceedAndTheGameIsSilent) {
  Headless_Set_Audio_Available(0);
  EXPECT_EQ(DSound_Init(), 0);
  EXPECT_EQ(lpds, nullptr);
  int id = Load_Constant_WAV(100, 200);
  ASSERT_EQ(id, 0);
  EXPECT_EQ(sound_fx[id].state, 1);
  EXPECT_EQ(sound_fx[id].rate, 11025);
  EXPECT_EQ(sound_fx[id].size, 100);
  EXPECT_EQ(sound_fx[id].dsbuffer, nullptr);
  EXPECT_EQ(Load_VOC(Write_Temp_File("tone.voc", Simple_VOC(Constant(20, 200), 165)).c_str()), 1);
  EXPECT_EQ(Replicate_Sound(id), 2);
  EXPECT_EQ(Replicate_Sound(9), -1);
  // A bad file is still refused.
  EXPECT_EQ(Load_WAV(Write_Temp_File("adpcm.wav", Riff("WAVE", {Chunk("fmt ", Format(2, 1, 11025, 4)),
                                                                Chunk("data", Constant(10, 1))}))
                         .c_str(),
                     DSBCAPS_CTRLDEFAULT),
            -1);

  EXPECT_EQ(Play_Sound(id, DSBPLAY_LOOPING, 0, 0, 0), 1);
  EXPECT_EQ(Status_Sound(id), -1);
  EXPECT_EQ(Set_Sound_Volume(id, 50), 0);
  EXPECT_EQ(Heard_Frames(Pull(400)), 0);
  EXPECT_EQ(Stop_Sound(id), 1);
  EXPECT_EQ(Stop_All_Sounds(), 1);
  EXPECT_EQ(Delete_All_Sounds(), 1);
  EXPECT_EQ(DSound_Shutdown(), 1);
  // The failed first attempt is not repeated; later calls only reset slots.
  Headless_Set_Audio_Available(1);
  EXPECT_EQ(DSound_Init(), 1);
  EXPECT_EQ(lpds, nullptr);
}

TEST(SoundEffects, ShutdownStopsAndReleasesEverything) {
  ASSERT_EQ(DSound_Init(), 1);
  int id = Load_Constant_WAV(100, 200);
  ASSERT_EQ(Replicate_Sound(id), 1);
  ASSERT_EQ(Play_Sound(id, DSBPLAY_LOOPING, 0, 0, 0), 1);
  ASSERT_EQ(Play_Sound(1, DSBPLAY_LOOPING, 0, 0, 0), 1);
  EXPECT_EQ(DSound_Shutdown(), 1);
  EXPECT_EQ(lpds, nullptr);
  EXPECT_EQ(sound_fx[0].dsbuffer, nullptr);
  EXPECT_EQ(sound_fx[1].dsbuffer, nullptr);
  EXPECT_EQ(Heard_Frames(Pull(400)), 0);
  EXPECT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
  EXPECT_EQ(DSound_Shutdown(), 1);
}

}  // namespace
