// Small WAV and VOC files built in memory for the sound tests, and helpers
// that pull what the mixer would play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// A RIFF chunk: identifier, little-endian length, payload, pad byte when odd.
Bytes Chunk(const char* id, const Bytes& payload);
Bytes Chunk_With_Length(const char* id, uint32_t stated_length, const Bytes& payload);
// "RIFF", length, form type, then the chunks as given.
Bytes Riff(const char* form, const std::vector<Bytes>& chunks);
// A 16-byte format chunk payload.
Bytes Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);
// A whole 8-bit mono 11025 Hz PCM file holding `samples`.
Bytes Simple_WAV(const Bytes& samples);
// A VOC file whose first data block (at offset 26) holds `samples` with the
// stated block length 2 + samples.size() unless `stated_length` is given.
Bytes Simple_VOC(const Bytes& samples, uint8_t time_constant, int stated_length = -1);

// Writes the bytes into a fresh temporary folder of this process.
std::string Write_Temp_File(const char* name, const Bytes& bytes);

// `frames` stereo frames from the headless mixer.
std::vector<int16_t> Pull(int frames);
// Frames from the start until the last frame that is not silent, +1.
int Heard_Frames(const std::vector<int16_t>& samples);
// Largest magnitude of either channel.
int Peak(const std::vector<int16_t>& samples);
