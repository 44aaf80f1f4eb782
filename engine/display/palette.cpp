// The engine's copy of the hardware palette, kept in step with the palette
// object, and the palette text file: 256 records "\n%d %d %d %d".
#include "engine/display/palette.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/display/display_device.h"
#include "platform/files.h"

PALETTE_ENTRY palette[256];

int Set_Palette_Entry(int color_index, const PALETTE_ENTRY* color) {
  if (!color) return 0;
  Palette_Set_Entries(lpddpal, 0, color_index, 1, color);
  palette[color_index] = *color;
  return 1;
}

int Get_Palette_Entry(int color_index, PALETTE_ENTRY* color) {
  if (!color) return 0;
  *color = palette[color_index];
  return 1;
}

int Set_Palette(const PALETTE_ENTRY* set_palette) {
  if (!set_palette) return 0;
  memmove(palette, set_palette, sizeof(palette));
  Palette_Set_Entries(lpddpal, 0, 0, 256, palette);
  return 1;
}

int Save_Palette(PALETTE_ENTRY* sav_palette) {
  if (!sav_palette) return 0;
  memmove(sav_palette, palette, sizeof(palette));
  return 1;
}

int Rotate_Colors(int start_index, int colors) {
  PALETTE_ENTRY work_pal[256];
  Palette_Get_Entries(lpddpal, 0, start_index, colors, work_pal);
  // Each colour one index up, the last one round to the front.
  Palette_Set_Entries(lpddpal, 0, start_index + 1, colors - 1, work_pal);
  Palette_Set_Entries(lpddpal, 0, start_index, 1, &work_pal[colors - 1]);
  Palette_Get_Entries(lpddpal, 0, 0, 256, palette);
  return 1;
}

int Save_Palette_To_File(const char* filename, const PALETTE_ENTRY* palette) {
  if (!palette) return 0;
  FILE* fp_file = fopen(filename, "w");
  if (!fp_file) return 0;
  for (int index = 0; index < 256; index++) {
    const PALETTE_ENTRY& entry = palette[index];
    fprintf(fp_file, "\n%u %u %u %u", unsigned{entry.peRed}, unsigned{entry.peGreen}, unsigned{entry.peBlue},
            unsigned{entry.peFlags});
  }
  fclose(fp_file);
  return 1;
}

namespace {

// One decimal integer after any white space, as a formatted read of "%d"
// takes it: an optional sign, then digits. The value wraps instead of
// overflowing, since only its low 8 bits are kept. 0 when the file ends or
// holds something else.
int Read_Number(FILE* fp_file, uint32_t* value) {
  int c;
  do c = fgetc(fp_file);
  while (c != EOF && isspace(c));
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = fgetc(fp_file);
  }
  if (c == EOF || !isdigit(c)) return 0;
  uint32_t magnitude = 0;
  while (c != EOF && isdigit(c)) {
    magnitude = magnitude * 10u + static_cast<uint32_t>(c - '0');
    c = fgetc(fp_file);
  }
  if (c != EOF) ungetc(c, fp_file);
  *value = negative ? 0u - magnitude : magnitude;
  return 1;
}

}  // namespace

int Load_Palette_From_File(const char* filename, PALETTE_ENTRY* palette) {
  if (!palette) return 0;
  FILE* fp_file = nullptr;
  if (File_Open_Regular(filename, &fp_file) != FILE_OK) return 0;
  // Entries from the first one that could not be read on keep what they held.
  bool reading = true;
  for (int index = 0; index < 256 && reading; index++) {
    uint8_t* channel[4] = {&palette[index].peRed, &palette[index].peGreen, &palette[index].peBlue,
                           &palette[index].peFlags};
    for (int field = 0; field < 4 && reading; field++) {
      uint32_t value;
      reading = Read_Number(fp_file, &value);
      if (reading) *channel[field] = static_cast<uint8_t>(value & 0xFF);
    }
  }
  fclose(fp_file);
  return 1;
}

int Blink_Colors() {
  return 1;
}

int Screen_Transition() {
  return 1;
}
