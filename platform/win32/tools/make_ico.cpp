// Build-time tool: packs PNG icons (the generated ones, each square and at
// most 256 pixels) into one Windows .ico file, each image kept as PNG, as
// Windows reads them since Vista.
//
//   make_ico out.ico icon16.png icon32.png ...
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

uint32_t Read_Big32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

void Put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8 & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_ico out.ico image.png...\n");
    return 2;
  }
  std::vector<std::vector<uint8_t>> images;
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) {
    FILE* f = std::fopen(argv[i], "rb");
    if (!f) {
      std::perror(argv[i]);
      return 1;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    // The signature, then the IHDR chunk: width and height, big-endian.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 24 || std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8) !=
                                 std::vector<uint8_t>(kSignature, kSignature + 8)) {
      std::fprintf(stderr, "make_ico: %s is not a PNG file\n", argv[i]);
      return 1;
    }
    const uint32_t width = Read_Big32(&bytes[16]), height = Read_Big32(&bytes[20]);
    if (width != height || width == 0 || width > 256) {
      std::fprintf(stderr, "make_ico: %s is %ux%u, not square up to 256\n", argv[i], width, height);
      return 1;
    }
    images.push_back(bytes);
    sizes.push_back(static_cast<int>(width));
  }
  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon
  Put16(out, static_cast<unsigned>(images.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    out.push_back(sizes[i] == 256 ? 0 : static_cast<uint8_t>(sizes[i]));  // 0 means 256
    out.push_back(sizes[i] == 256 ? 0 : static_cast<uint8_t>(sizes[i]));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, static_cast<uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const std::vector<uint8_t>& image : images) out.insert(out.end(), image.begin(), image.end());
  FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
