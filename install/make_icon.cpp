// Build-time tool: the icons of the desktop entry and of the game's window,
// the corvane facing up.
//
// From a sheet: cuts the first cell out of an 8-bit sheet of the generated
// artwork, trims it to its opaque pixels and writes it centred on a square,
// transparent icon of the size asked for, as an RGBA PNG with palette index 0
// transparent. Scaling is nearest-neighbour, so every artwork pixel stays a
// hard-edged block: a whole factor where it fills at least three quarters of
// the icon, otherwise the largest factor in half steps that fits (at 48
// pixels a whole factor would leave the 30-pixel ship small in a wide empty
// square). Right for the small sizes, where the sprite's own pixels read best.
//
// From the model: the ship drawn at the icon's own size from the model the
// sprites are drawn from (large icons get detail, not blocks), trimmed and
// centred, as a PNG or as a C header of RGBA bytes (the window's icon).
//
//   vortrel_make_icon sheet.bmp cell_width cell_height size out.png
//   vortrel_make_icon --model size out.png
//   vortrel_make_icon --model-header size out.h
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"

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

// The icon as straight (not premultiplied) sRGB RGBA bytes, top row first.
struct Icon {
  int size;
  std::vector<uint8_t> rgba;
};

std::vector<uint8_t> Png_Of(const Icon& icon) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < icon.size; y++) {
    raw.push_back(0);  // no filter
    const uint8_t* row = &icon.rgba[static_cast<size_t>(y) * icon.size * 4];
    raw.insert(raw.end(), row, row + icon.size * 4);
  }
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(&header, static_cast<uint32_t>(icon.size));
  Put32(&header, static_cast<uint32_t>(icon.size));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  Put_Chunk(&png, "IHDR", header);
  Put_Chunk(&png, "IDAT", Zlib_Stored(raw));
  Put_Chunk(&png, "IEND", {});
  return png;
}

std::vector<uint8_t> Header_Of(const Icon& icon) {
  std::string text = "// Made by vortrel_make_icon from the ship's model: the window's icon.\n";
  text += "#pragma once\n#include <cstdint>\n";
  text += "const int kWindowIconSize = " + std::to_string(icon.size) + ";\n";
  text += "const uint8_t kWindowIconRgba[] = {";
  for (size_t i = 0; i < icon.rgba.size(); i++) {
    if (i % 24 == 0) text += "\n";
    text += std::to_string(icon.rgba[i]) + ",";
  }
  text += "\n};\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

Icon Icon_From_Sheet(const Sheet& sheet, const Box& box, int halves, int size) {
  const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
  // The scaled artwork's top-left corner on the icon, and its size.
  const int sw = bw * halves / 2, sh = bh * halves / 2;
  const int left = (size - sw) / 2, top = (size - sh) / 2;
  Icon icon{size, {}};
  for (int y = 0; y < size; y++) {
    for (int x = 0; x < size; x++) {
      uint8_t index = 0;
      if (x >= left && x < left + sw && y >= top && y < top + sh) {
        const int sx = box.x0 + (x - left) * 2 / halves, sy = box.y0 + (y - top) * 2 / halves;
        index = sheet.pixels[static_cast<size_t>(sy) * sheet.width + sx];
      }
      icon.rgba.insert(icon.rgba.end(), sheet.colours[index], sheet.colours[index] + 3);
      icon.rgba.push_back(index == 0 ? 0 : 255);
    }
  }
  return icon;
}

// The ship's model drawn so that its longer side is `extent` pixels: first
// at a trial scale on a roomy square, then at the scale that measure gives.
Icon Icon_From_Model(int size) {
  using namespace art;
  const int room = size * 2;
  const int ss = size > 128 ? 2 : 4;  // samples per pixel each way: the large one has detail enough
  const float extent = size * 0.94f;
  float scale = size / 32.f;
  Image picture;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int pass = 0; pass < 2; pass++) {
    picture = Render_Model(Ship_Map(scale, ss), room, 0.f, ss);
    x0 = room, y0 = room, x1 = 0, y1 = 0;
    for (int y = 0; y < room; y++)
      for (int x = 0; x < room; x++)
        if (picture.px[static_cast<size_t>(y) * room + x].a > 0.02f) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
    if (x1 <= x0) break;
    if (pass == 0) scale *= extent / static_cast<float>(std::max(x1 - x0, y1 - y0));
  }
  Icon icon{size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 0)};
  const int left = (size - (x1 - x0)) / 2 - x0, top = (size - (y1 - y0)) / 2 - y0;
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      const int sx = x - left, sy = y - top;
      if (sx < 0 || sy < 0 || sx >= room || sy >= room) continue;
      const Rgba p = picture.px[static_cast<size_t>(sy) * room + sx];
      if (p.a <= 0.f) continue;
      uint8_t* out = &icon.rgba[(static_cast<size_t>(y) * size + x) * 4];
      out[0] = static_cast<uint8_t>(Linear_To_Byte(p.r / p.a));
      out[1] = static_cast<uint8_t>(Linear_To_Byte(p.g / p.a));
      out[2] = static_cast<uint8_t>(Linear_To_Byte(p.b / p.a));
      out[3] = static_cast<uint8_t>(std::lround(Clamp01(p.a) * 255.f));
    }
  return icon;
}

int Write_File(const char* path, const std::vector<uint8_t>& bytes) {
  FILE* out = std::fopen(path, "wb");
  if (!out) {
    std::fprintf(stderr, "%s: cannot write\n", path);
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "%s: cannot write\n", path);
    std::remove(path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && (!std::strcmp(argv[1], "--model") || !std::strcmp(argv[1], "--model-header"))) {
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "icon size %d: 16 to 1024\n", size);
      return 1;
    }
    const Icon icon = Icon_From_Model(size);
    return Write_File(argv[3], std::strcmp(argv[1], "--model") ? Header_Of(icon) : Png_Of(icon));
  }
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s sheet.bmp cell_width cell_height size out.png\n", argv[0]);
    std::fprintf(stderr, "       %s --model size out.png | --model-header size out.h\n", argv[0]);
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
  return Write_File(argv[5], Png_Of(Icon_From_Sheet(sheet, box, halves, size)));
}
