// Writers for the generated files: 8-bit BMP as the game's loader reads it,
// 8-bit mono PCM WAV, and PNG / 24-bit BMP for the contact sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/palette.h"

namespace art {

// "BM", the 40-byte info header, the 256-entry colour table right after it,
// then the rows bottom-up with no padding (width must be a multiple of 4).
std::vector<uint8_t> Encode_Bmp8(const Indexed& im, const Palette& pal);
// RIFF/WAVE with "fmt " first and then "data": PCM, mono, 8-bit, 11025 Hz.
std::vector<uint8_t> Encode_Wav8(const std::vector<uint8_t>& samples);
// 8-bit RGB picture, top row first.
struct Rgb_Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
};
std::vector<uint8_t> Encode_Png(const Rgb_Picture& pic);
std::vector<uint8_t> Encode_Bmp24(const Rgb_Picture& pic);

bool Write_File(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace art
