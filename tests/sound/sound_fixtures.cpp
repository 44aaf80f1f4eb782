/*
 * Builds a one-block VOC file in memory, and reduces the interleaved stereo samples pulled from
 * the headless mixer to a length and a peak.
 */
#include "tests/sound/sound_fixtures.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/headless/headless.h"

namespace {

void Put16(Bytes& out, uint16_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

}  // namespace

Bytes Simple_VOC(const Bytes& samples, uint8_t time_constant, int stated_length) {
  const char signature[] = "Creative Voice File\x1a";
  Bytes out(signature, signature + 20);
  Put16(out, 26);      // offset of the first block
  Put16(out, 0x010a);  // version
  // Checksum of the version, cut to 16 bits: 0xfef5 + 0x1234 gives 0x1129.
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

std::vector<int16_t> Pull(int frames) {
  // The fill is not zero, so frames the mixer left untouched would count as heard, not as silence.
  std::vector<int16_t> samples(size_t(frames) * 2, 0x5555);  // overwritten by the mixer
  Headless_Pull_Audio(samples.data(), frames);
  return samples;
}

int Heard_Frames(const std::vector<int16_t>& samples) {
  int last = -1;
  // A last non-zero sample at index 7 is in frame 3, giving 4; silence or no samples gives 0.
  for (size_t i = 0; i < samples.size(); ++i)
    if (samples[i] != 0) last = int(i / 2);
  return last + 1;
}

int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  // Widened before negating, since 32768 does not fit int16_t.
  for (int16_t s : samples) peak = std::max(peak, s < 0 ? -int(s) : int(s));
  return peak;
}
