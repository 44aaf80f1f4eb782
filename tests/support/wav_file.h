// WAV files (RIFF) built in memory, byte by byte, for the tests that load
// sounds: whole simple files and the chunks to build unusual ones.
#pragma once

#include <cstdint>
#include <vector>

namespace support {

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

}  // namespace support
