/*
 * Builds RIFF data from the inside out: a payload is wrapped as a chunk, and the chunks are joined
 * behind a form type and a length. Numbers go through Put16 and Put32, low byte first whatever the
 * host's order.
 */
#include "tests/support/wav_file.h"

namespace support {

namespace {

void Put32(Bytes& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}
void Put16(Bytes& out, uint16_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

}  // namespace

Bytes Chunk_With_Length(const char* id, uint32_t stated_length, const Bytes& payload) {
  Bytes out(id, id + 4);
  Put32(out, stated_length);
  out.insert(out.end(), payload.begin(), payload.end());
  // The pad follows the real size, not the stated one: 3 bytes stated as 100 still get one, which
  // no length counts.
  if (payload.size() & 1) out.push_back(0);
  return out;
}

Bytes Chunk(const char* id, const Bytes& payload) {
  return Chunk_With_Length(id, uint32_t(payload.size()), payload);
}

Bytes Riff(const char* form, const std::vector<Bytes>& chunks) {
  Bytes body(form, form + 4);
  for (const Bytes& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
  Bytes out{'R', 'I', 'F', 'F'};
  Put32(out, uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  Bytes out;
  // Bytes per frame: 2 channels of 16 bits give 4.
  uint16_t align = uint16_t(channels * bits / 8);
  Put16(out, tag);
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * align);
  Put16(out, align);
  Put16(out, bits);
  return out;
}

Bytes Simple_WAV(const Bytes& samples) {
  return Riff("WAVE", {Chunk("fmt ", Format(1, 1, 11025, 8)), Chunk("data", samples)});
}

}  // namespace support
