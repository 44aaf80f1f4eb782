// Build-time tool: cuts the first cell out of an 8-bit sheet of the
// generated artwork and writes it, enlarged by a whole factor, as an RGBA
// PNG with palette index 0 transparent. The desktop entry's icon is the
// corvane facing up.
//
//   vortrel_make_icon sheet.bmp cell_width cell_height factor out.png
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint32_t Read32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Read16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

struct Sheet {
  int width, height;
  uint8_t colours[256][3];      // red, green, blue
  std::vector<uint8_t> pixels;  // top row first
};

// The form the game's loader reads: 14 + 40 header bytes, 256 colours, the
// pixels as the last width x height bytes, bottom row first.
bool Read_Sheet(const char* path, Sheet* sheet) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(file);
  if (bytes.size() < 54 + 1024 || bytes[0] != 'B' || bytes[1] != 'M' || Read16(&bytes[28]) != 8) return false;
  int32_t w = static_cast<int32_t>(Read32(&bytes[18])), h = static_cast<int32_t>(Read32(&bytes[22]));
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
  size_t size = static_cast<size_t>(w) * h;
  if (bytes.size() < 54 + 1024 + size) return false;
  sheet->width = w;
  sheet->height = h;
  for (int i = 0; i < 256; i++) {
    const uint8_t* entry = &bytes[54 + 4 * i];  // blue, green, red, reserved
    sheet->colours[i][0] = entry[2];
    sheet->colours[i][1] = entry[1];
    sheet->colours[i][2] = entry[0];
  }
  const uint8_t* data = &bytes[bytes.size() - size];
  sheet->pixels.resize(size);
  for (int y = 0; y < h; y++)
    std::memcpy(&sheet->pixels[static_cast<size_t>(y) * w], data + (h - 1 - y) * size_t(w), w);
  return true;
}

uint32_t Crc32(const uint8_t* data, size_t length, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < length; i++) {
    crc ^= data[i];
    for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

void Put_Chunk(std::vector<uint8_t>* png, const char* type, const std::vector<uint8_t>& data) {
  Put32(png, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png->insert(png->end(), body.begin(), body.end());
  Put32(png, Crc32(body.data(), body.size()));
}

// A zlib stream of stored (uncompressed) blocks: small icons need no more.
std::vector<uint8_t> Zlib_Stored(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> out = {0x78, 0x01};
  size_t at = 0;
  do {
    size_t length = raw.size() - at < 65535 ? raw.size() - at : 65535;
    out.push_back(at + length == raw.size() ? 1 : 0);
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(~length));
    out.push_back(static_cast<uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + at, raw.begin() + at + length);
    at += length;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32(&out, b << 16 | a);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s sheet.bmp cell_width cell_height factor out.png\n", argv[0]);
    return 2;
  }
  Sheet sheet;
  if (!Read_Sheet(argv[1], &sheet)) {
    std::fprintf(stderr, "%s: not an 8-bit sheet\n", argv[1]);
    return 1;
  }
  int cw = std::atoi(argv[2]), ch = std::atoi(argv[3]), factor = std::atoi(argv[4]);
  if (cw <= 0 || ch <= 0 || cw > sheet.width || ch > sheet.height || factor < 1 || factor > 16) {
    std::fprintf(stderr, "cell %d x %d x%d does not fit the sheet\n", cw, ch, factor);
    return 1;
  }
  const int w = cw * factor, h = ch * factor;
  std::vector<uint8_t> raw;
  for (int y = 0; y < h; y++) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < w; x++) {
      uint8_t index = sheet.pixels[static_cast<size_t>(y / factor) * sheet.width + x / factor];
      raw.insert(raw.end(), sheet.colours[index], sheet.colours[index] + 3);
      raw.push_back(index == 0 ? 0 : 255);
    }
  }
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(&header, static_cast<uint32_t>(w));
  Put32(&header, static_cast<uint32_t>(h));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  Put_Chunk(&png, "IHDR", header);
  Put_Chunk(&png, "IDAT", Zlib_Stored(raw));
  Put_Chunk(&png, "IEND", {});
  FILE* out = std::fopen(argv[5], "wb");
  if (!out || std::fwrite(png.data(), 1, png.size(), out) != png.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "%s: cannot write\n", argv[5]);
    return 1;
  }
  return 0;
}
