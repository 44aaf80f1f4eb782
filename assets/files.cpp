/*
 * Encodes pictures and sounds as complete BMP, WAV and PNG files in memory, and writes such bytes
 * to disk. Each encoder appends its header fields and then its data to one byte vector, so the
 * order of the calls is the file's layout. BMP and WAV numbers go through the little-endian
 * helpers, PNG's through the big-endian one, and Png_Chunk frames and checksums each PNG part.
 * Only Write_File can report a failure.
 */
#include "assets/files.h"

#include <cstdio>

namespace art {
namespace {

void Put16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back(v & 0xFF);
  o.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
  Put16(o, v & 0xFFFF);
  Put16(o, v >> 16);
}
void Put32_Be(std::vector<uint8_t>& o, uint32_t v) {
  // High byte first, as PNG's lengths and checksums and the zlib trailer require.
  o.push_back(v >> 24);
  o.push_back((v >> 16) & 0xFF);
  o.push_back((v >> 8) & 0xFF);
  o.push_back(v & 0xFF);
}
// Byte by byte: GCC 12 misreads a four-byte range insert into a vector that
// has just grown from empty as an overflow (-Wstringop-overflow).
void Put_Tag(std::vector<uint8_t>& o, const char* t) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(t[i]));
}

// The CRC-32 that PNG uses, one table lookup per byte. The table is built on the first call and
// kept; an empty input gives 0.
uint32_t Crc32(const uint8_t* p, size_t n) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void Png_Chunk(std::vector<uint8_t>& o, const char* type, const std::vector<uint8_t>& data) {
  // The length counts the data alone, while the checksum covers the type and the data. An empty
  // chunk such as IEND still carries both.
  Put32_Be(o, (uint32_t)data.size());
  // Kept as an offset, since the appends below may move the vector's storage.
  size_t start = o.size();
  Put_Tag(o, type);
  o.insert(o.end(), data.begin(), data.end());
  Put32_Be(o, Crc32(o.data() + start, o.size() - start));
}

}  // namespace

// Rows are written without padding, so the width must be a multiple of four to meet BMP's row
// alignment. The pixels start at 14 + 40 + 1024 = 1078, after the palette.
std::vector<uint8_t> Encode_Bmp8(const Indexed& im, const Palette& pal) {
  const uint32_t header = 14 + 40 + 1024;
  const uint32_t image = (uint32_t)im.w * im.h;
  std::vector<uint8_t> o;
  o.reserve(header + image);
  Put16(o, 0x4D42);
  Put32(o, header + image);
  Put16(o, 0);
  Put16(o, 0);
  Put32(o, header);
  Put32(o, 40);
  Put32(o, im.w);
  Put32(o, im.h);  // positive: bottom-up
  Put16(o, 1);
  Put16(o, 8);
  Put32(o, 0);  // uncompressed
  Put32(o, image);
  Put32(o, 2835);  // 72 dpi
  Put32(o, 2835);
  Put32(o, 256);
  Put32(o, 256);
  for (int i = 0; i < 256; ++i) {
    o.push_back(pal.c[i].b);
    o.push_back(pal.c[i].g);
    o.push_back(pal.c[i].r);
    o.push_back(0);
  }
  for (int y = im.h - 1; y >= 0; --y)
    o.insert(o.end(), im.px.begin() + (size_t)y * im.w, im.px.begin() + (size_t)(y + 1) * im.w);
  return o;
}

std::vector<uint8_t> Encode_Wav8(const std::vector<uint8_t>& s) {
  std::vector<uint8_t> o;
  uint32_t data = (uint32_t)s.size();
  uint32_t pad = data & 1;
  Put_Tag(o, "RIFF");
  // Everything after this field, the pad byte included: 3 samples give 4 + 24 + 12 = 40 in a file
  // of 48 bytes. The data chunk's own size stays 3.
  Put32(o, 4 + (8 + 16) + (8 + data + pad));
  Put_Tag(o, "WAVE");
  Put_Tag(o, "fmt ");
  Put32(o, 16);
  Put16(o, 1);      // PCM
  Put16(o, 1);      // mono
  Put32(o, 11025);  // samples per second
  Put32(o, 11025);  // bytes per second
  Put16(o, 1);      // block alignment
  Put16(o, 8);      // bits per sample
  Put_Tag(o, "data");
  Put32(o, data);
  o.insert(o.end(), s.begin(), s.end());
  // RIFF chunks have even lengths; 0x80 is silence in unsigned 8-bit sound.
  if (pad) o.push_back(0x80);
  return o;
}

std::vector<uint8_t> Encode_Png(const Rgb_Picture& pic) {
  // Filter byte 0 on every row, then "stored" deflate blocks: no compressor
  // needed, and the viewer does not care about size.
  std::vector<uint8_t> raw;
  raw.reserve((size_t)(pic.w * 3 + 1) * pic.h);
  for (int y = 0; y < pic.h; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), pic.rgb.begin() + (size_t)y * pic.w * 3,
               pic.rgb.begin() + (size_t)(y + 1) * pic.w * 3);
  }
  std::vector<uint8_t> z{0x78, 0x01};
  size_t pos = 0;
  // Runs at least once, so even an empty picture gets a final block. A stored block holds at most
  // 65535 bytes: 100000 bytes become blocks of 65535 and 34465, only the second marked as last.
  do {
    size_t n = raw.size() - pos;
    if (n > 65535) n = 65535;
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    Put16(z, (uint32_t)n);
    // Deflate wants the length repeated with its bits inverted as a check.
    Put16(z, (uint32_t)(~n & 0xFFFF));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32, taken over the raw rows rather than the blocks, as zlib requires.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Put32_Be(z, (b << 16) | a);

  std::vector<uint8_t> o{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  Put32_Be(ihdr, pic.w);
  Put32_Be(ihdr, pic.h);
  ihdr.push_back(8);  // bit depth
  ihdr.push_back(2);  // truecolour
  ihdr.push_back(0);
  ihdr.push_back(0);
  ihdr.push_back(0);
  Png_Chunk(o, "IHDR", ihdr);
  Png_Chunk(o, "IDAT", z);
  Png_Chunk(o, "IEND", {});
  return o;
}

std::vector<uint8_t> Encode_Bmp24(const Rgb_Picture& pic) {
  // Rounds the row up to a multiple of four: 5 pixels take 15 bytes, stored as 16.
  uint32_t row = (uint32_t)(pic.w * 3 + 3) & ~3u;
  std::vector<uint8_t> o;
  Put16(o, 0x4D42);
  Put32(o, 54 + row * pic.h);
  Put32(o, 0);
  Put32(o, 54);
  Put32(o, 40);
  Put32(o, pic.w);
  Put32(o, pic.h);
  Put16(o, 1);
  Put16(o, 24);
  Put32(o, 0);
  Put32(o, row * pic.h);
  Put32(o, 2835);
  Put32(o, 2835);
  Put32(o, 0);
  Put32(o, 0);
  for (int y = pic.h - 1; y >= 0; --y) {
    for (int x = 0; x < pic.w; ++x) {
      const uint8_t* p = &pic.rgb[((size_t)y * pic.w + x) * 3];
      o.push_back(p[2]);
      o.push_back(p[1]);
      o.push_back(p[0]);
    }
    for (uint32_t k = pic.w * 3; k < row; ++k) o.push_back(0);
  }
  return o;
}

bool Write_File(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that it runs even after a short write; it can itself fail when buffered
  // bytes are flushed. A failure can leave a partial file at `path`.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace art
