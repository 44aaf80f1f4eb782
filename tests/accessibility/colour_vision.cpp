/*
 * Converts an sRGB colour to CIELAB as a given kind of vision sees it, and measures how far apart
 * two such results look. Seen_As undoes the sRGB curve, mixes the linear channels through the
 * matrix picked by the vision, then passes through XYZ to Lab. Delta_E_2000 takes two of those
 * values and works in degrees for hue. Nothing is stored between calls, so their order is free.
 */
#include "tests/accessibility/colour_vision.h"

#include <cmath>

const char* const vision_names[VISIONS] = {"normal", "protanopia", "deuteranopia", "tritanopia"};

namespace {

constexpr double kPi = 3.14159265358979323846;

// Indexed by VISION, so the order must follow the enum. Each row sums to 1 within rounding, which
// keeps greys grey.
const double kSimulation[VISIONS][3][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}},
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}},
};

double Linear(uint8_t byte) {
  const double c = byte / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Lab_F(double t) {
  // Both branches meet at the threshold: cbrt(216/24389) and (8 + 16) / 116 are both 6/29.
  return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}

double Degrees(double radians) {
  const double d = radians * 180.0 / kPi;
  return d < 0 ? d + 360.0 : d;
}

double Radians(double degrees) {
  return degrees * kPi / 180.0;
}

}  // namespace

LAB_COLOR Seen_As(uint8_t r, uint8_t g, uint8_t b, VISION vision) {
  const double in[3] = {Linear(r), Linear(g), Linear(b)};
  double rgb[3];
  for (int i = 0; i < 3; ++i) {
    const double* m = kSimulation[vision][i];
    const double v = m[0] * in[0] + m[1] * in[1] + m[2] * in[2];
    // The matrices can leave the 0..1 range: pure blue under protanopia gives red -0.204868, which
    // becomes 0.
    rgb[i] = v < 0 ? 0 : v > 1 ? 1 : v;
  }
  const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
  const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
  const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
  const double fx = Lab_F(x / 0.95047), fy = Lab_F(y), fz = Lab_F(z / 1.08883);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double Delta_E_2000(const LAB_COLOR& one, const LAB_COLOR& two) {
  const double c1 = std::hypot(one.a, one.b), c2 = std::hypot(two.a, two.b);
  const double c_mean7 = std::pow((c1 + c2) / 2.0, 7.0);
  const double g = 0.5 * (1.0 - std::sqrt(c_mean7 / (c_mean7 + std::pow(25.0, 7.0))));
  const double a1 = (1.0 + g) * one.a, a2 = (1.0 + g) * two.a;
  const double cp1 = std::hypot(a1, one.b), cp2 = std::hypot(a2, two.b);
  // A grey has no hue, so it gets 0 by convention.
  const double h1 = cp1 == 0 ? 0 : Degrees(std::atan2(one.b, a1));
  const double h2 = cp2 == 0 ? 0 : Degrees(std::atan2(two.b, a2));
  const double dl = two.L - one.L, dc = cp2 - cp1;
  double dh = 0;
  if (cp1 * cp2 != 0) {
    dh = h2 - h1;
    // Takes the short way round the circle: hues 350 and 10 differ by -340, which becomes 20.
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double d_hue = 2.0 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2.0));
  const double l_mean = (one.L + two.L) / 2.0, cp_mean = (cp1 + cp2) / 2.0;
  // If either colour is grey the plain sum stays, which is simply the other one's hue.
  double h_mean = h1 + h2;
  if (cp1 * cp2 != 0) {
    if (std::fabs(h1 - h2) <= 180)
      h_mean = (h1 + h2) / 2.0;
    else
      h_mean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2.0 : (h1 + h2 - 360) / 2.0;
  }
  const double t = 1.0 - 0.17 * std::cos(Radians(h_mean - 30)) + 0.24 * std::cos(Radians(2 * h_mean)) +
                   0.32 * std::cos(Radians(3 * h_mean + 6)) - 0.20 * std::cos(Radians(4 * h_mean - 63));
  const double d_theta = 30.0 * std::exp(-std::pow((h_mean - 275.0) / 25.0, 2.0));
  const double cp_mean7 = std::pow(cp_mean, 7.0);
  const double rc = 2.0 * std::sqrt(cp_mean7 / (cp_mean7 + std::pow(25.0, 7.0)));
  const double l50 = (l_mean - 50.0) * (l_mean - 50.0);
  const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
  const double sc = 1.0 + 0.045 * cp_mean, sh = 1.0 + 0.015 * cp_mean * t;
  const double rt = -std::sin(Radians(2.0 * d_theta)) * rc;
  const double ql = dl / sl, qc = dc / sc, qh = d_hue / sh;
  return std::sqrt(ql * ql + qc * qc + qh * qh + rt * qc * qh);
}
