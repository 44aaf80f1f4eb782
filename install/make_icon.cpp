// Build-time tool: cuts the first cell out of an 8-bit sheet of the
// generated artwork, trims it to its opaque pixels and writes it centred on a
// square, transparent icon of the size asked for, as an RGBA PNG with palette
// index 0 transparent. The desktop entry's icon is the corvane facing up.
//
// Scaling is nearest-neighbour, so every artwork pixel stays a hard-edged
// block: a whole factor where it fills at least three quarters of the icon,
// otherwise the largest factor in half steps that fits (at 48 pixels a whole
// factor would leave the 30-pixel ship small in a wide empty square).
//
//   vortrel_make_icon sheet.bmp cell_width cell_height size out.png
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

// The cell's opaque bounding box, right and bottom exclusive; false when the
// cell is all transparent.
struct Box {
  int x0, y0, x1, y1;
};
bool Opaque_Box(const Sheet& sheet, int cw, int ch, Box* box) {
  *box = {cw, ch, 0, 0};
  for (int y = 0; y < ch; y++)
    for (int x = 0; x < cw; x++)
      if (sheet.pixels[static_cast<size_t>(y) * sheet.width + x] != 0) {
        if (x < box->x0) box->x0 = x;
        if (y < box->y0) box->y0 = y;
        if (x + 1 > box->x1) box->x1 = x + 1;
        if (y + 1 > box->y1) box->y1 = y + 1;
      }
  return box->x1 > box->x0;
}

// The scale as halves (2 = one artwork pixel per icon pixel) for an artwork of
// `extent` pixels in an icon of `size`; 0 when it does not fit at all.
int Scale_Halves(int extent, int size) {
  const int whole = size / extent;
  if (whole >= 1 && 4 * whole * extent >= 3 * size) return 2 * whole;
  return 2 * size / extent;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s sheet.bmp cell_width cell_height size out.png\n", argv[0]);
    return 2;
  }
  Sheet sheet;
  if (!Read_Sheet(argv[1], &sheet)) {
    std::fprintf(stderr, "%s: not an 8-bit sheet\n", argv[1]);
    return 1;
  }
  const int cw = std::atoi(argv[2]), ch = std::atoi(argv[3]), size = std::atoi(argv[4]);
  if (cw <= 0 || ch <= 0 || cw > sheet.width || ch > sheet.height || size < 1 || size > 1024) {
    std::fprintf(stderr, "cell %d x %d or icon size %d does not fit the sheet\n", cw, ch, size);
    return 1;
  }
  Box box;
  if (!Opaque_Box(sheet, cw, ch, &box)) {
    std::fprintf(stderr, "%s: the first cell is empty\n", argv[1]);
    return 1;
  }
  const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
  const int halves = Scale_Halves(bw > bh ? bw : bh, size);
  if (halves < 2) {
    std::fprintf(stderr, "a %d x %d artwork does not fit a %d pixel icon\n", bw, bh, size);
    return 1;
  }
  // The scaled artwork's top-left corner on the icon, and its size.
  const int sw = bw * halves / 2, sh = bh * halves / 2;
  const int left = (size - sw) / 2, top = (size - sh) / 2;
  std::vector<uint8_t> raw;
  for (int y = 0; y < size; y++) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < size; x++) {
      uint8_t index = 0;
      if (x >= left && x < left + sw && y >= top && y < top + sh) {
        const int sx = box.x0 + (x - left) * 2 / halves, sy = box.y0 + (y - top) * 2 / halves;
        index = sheet.pixels[static_cast<size_t>(sy) * sheet.width + sx];
      }
      raw.insert(raw.end(), sheet.colours[index], sheet.colours[index] + 3);
      raw.push_back(index == 0 ? 0 : 255);
    }
  }
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(&header, static_cast<uint32_t>(size));
  Put32(&header, static_cast<uint32_t>(size));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  Put_Chunk(&png, "IHDR", header);
  Put_Chunk(&png, "IDAT", Zlib_Stored(raw));
  Put_Chunk(&png, "IEND", {});
  FILE* out = std::fopen(argv[5], "wb");
  if (!out) {
    std::fprintf(stderr, "%s: cannot write\n", argv[5]);
    return 1;
  }
  const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
  if (std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "%s: cannot write\n", argv[5]);
    std::remove(argv[5]);
    return 1;
  }
  return 0;
}
