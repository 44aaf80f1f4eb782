// Small WAV and VOC files built in memory for the sound tests, and helpers
// that pull what the mixer would play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/wav_file.h"

// The WAV builder is the shared one (tests/support/wav_file.h).
using support::Bytes;
using support::Chunk;
using support::Chunk_With_Length;
using support::Format;
using support::Riff;
using support::Simple_WAV;

// A VOC file whose first data block (at offset 26) holds `samples` with the
// stated block length 2 + samples.size() unless `stated_length` is given.
Bytes Simple_VOC(const Bytes& samples, uint8_t time_constant, int stated_length = -1);

// Writes the bytes into the temporary folder of this process.
using support::Write_Temp_File;

// `frames` stereo frames from the headless mixer.
std::vector<int16_t> Pull(int frames);
// Frames from the start until the last frame that is not silent, +1.
int Heard_Frames(const std::vector<int16_t>& samples);
// Largest magnitude of either channel.
int Peak(const std::vector<int16_t>& samples);
