// Colour differences as eyes with a colour-vision deficiency see them: an
// sRGB colour simulated for protanopia, deuteranopia or tritanopia (the
// severity-1.0 matrices of Machado, Oliveira and Fernandes, 2009, applied to
// linear RGB), then CIELAB (D65) and the CIEDE2000 difference.
#pragma once

#include <cstdint>

struct LAB_COLOR {
  double L, a, b;
};

enum VISION { VISION_NORMAL, VISION_PROTANOPIA, VISION_DEUTERANOPIA, VISION_TRITANOPIA, VISIONS };
extern const char* const vision_names[VISIONS];

// The colour (sRGB bytes) as `vision` sees it, in CIELAB.
LAB_COLOR Seen_As(uint8_t r, uint8_t g, uint8_t b, VISION vision);
// CIEDE2000 (kL = kC = kH = 1).
double Delta_E_2000(const LAB_COLOR& one, const LAB_COLOR& two);
