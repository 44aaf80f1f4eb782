#include "tests/sound/sound_fixtures.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/headless/headless.h"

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

Bytes Simple_VOC(const Bytes& samples, uint8_t time_constant, int stated_length) {
  const char signature[] = "Creative Voice File\x1a";
  Bytes out(signature, signature + 20);
  Put16(out, 26);      // offset of the first block
  Put16(out, 0x010a);  // version
  Put16(out, uint16_t(~0x010a + 0x1234));
  uint32_t length = stated_length >= 0 ? uint32_t(stated_length) : uint32_t(2 + samples.size());
  out.push_back(1);  // sound data block
  out.push_back(uint8_t(length));
  out.push_back(uint8_t(length >> 8));
  out.push_back(uint8_t(length >> 16));
  out.push_back(time_constant);
  out.push_back(0);  // 8-bit unpacked
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

namespace {

std::string temp_folder;
std::vector<std::string> temp_files;

void Remove_Temp_Files() {
  for (const std::string& path : temp_files) std::remove(path.c_str());
  if (!temp_folder.empty()) rmdir(temp_folder.c_str());
}

}  // namespace

std::string Write_Temp_File(const char* name, const Bytes& bytes) {
  if (temp_folder.empty()) {
    char pattern[] = "/tmp/vortrel_sound_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return "/nonexistent/" + std::string(name);
    temp_folder = made;
    std::atexit(Remove_Temp_Files);
  }
  std::string path = temp_folder + "/" + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    temp_files.push_back(path);
  }
  return path;
}

std::vector<int16_t> Pull(int frames) {
  std::vector<int16_t> samples(size_t(frames) * 2, 0x5555);  // overwritten by the mixer
  Headless_Pull_Audio(samples.data(), frames);
  return samples;
}

int Heard_Frames(const std::vector<int16_t>& samples) {
  int last = -1;
  for (size_t i = 0; i < samples.size(); ++i)
    if (samples[i] != 0) last = int(i / 2);
  return last + 1;
}

int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, s < 0 ? -int(s) : int(s));
  return peak;
}
