// Line clipping by region codes. Every cut is computed in integers from the
// end points as passed in, never from an earlier cut.
#include "engine/display/clip_line.h"

#include <cstdint>

#include "engine/display/display_device.h"
#include "engine/display/primitives.h"

namespace {

enum { CLIP_CODE_C = 0, CLIP_CODE_N = 8, CLIP_CODE_S = 4, CLIP_CODE_E = 2, CLIP_CODE_W = 1 };
enum {
  CLIP_CODE_NE = CLIP_CODE_N | CLIP_CODE_E,
  CLIP_CODE_SE = CLIP_CODE_S | CLIP_CODE_E,
  CLIP_CODE_NW = CLIP_CODE_N | CLIP_CODE_W,
  CLIP_CODE_SW = CLIP_CODE_S | CLIP_CODE_W,
};

int Region_Code(int x, int y) {
  int code = CLIP_CODE_C;
  if (y < min_clip_y)
    code |= CLIP_CODE_N;
  else if (y > max_clip_y)
    code |= CLIP_CODE_S;
  if (x < min_clip_x)
    code |= CLIP_CODE_W;
  else if (x > max_clip_x)
    code |= CLIP_CODE_E;
  return code;
}

// Truncation of n + 0.5 toward zero: n itself when n >= 0, n + 1 below.
int Round_Half(int n) {
  return n < 0 ? n + 1 : n;
}

// x + distance * numerator / denominator, truncating. The product of two
// coordinate differences passes 32 bits for points a few ten thousand pixels
// off screen (and 64 bits at the int limits), so it is formed in 128 bits.
// The edge lies between the two points, so |distance| <= |denominator| and
// the result lies between x and the other point: it fits in an int.
int Cut(int x, int64_t distance, int64_t numerator, int64_t denominator) {
  return static_cast<int>(x + static_cast<__int128>(distance) * numerator / denominator);
}

// Moves (xc, yc), starting at (x, y), onto the edge its code names, along the
// line towards (x_other, y_other). `round_single` applies the rounding to the
// single-edge cuts too; the corner cuts always round.
void Cut_Point(int code, int x, int y, int x_other, int y_other, bool round_single, int& xc, int& yc) {
  int64_t dx = int64_t{x_other} - x, dy = int64_t{y_other} - y;
  auto single = [round_single](int n) { return round_single ? Round_Half(n) : n; };
  auto cut_horizontal = [&](int edge_y, bool rounded) {
    yc = edge_y;
    int n = Cut(x, int64_t{edge_y} - y, dx, dy);
    xc = rounded ? Round_Half(n) : single(n);
  };
  auto cut_vertical = [&](int edge_x, bool rounded) {
    xc = edge_x;
    int n = Cut(y, int64_t{edge_x} - x, dy, dx);
    yc = rounded ? Round_Half(n) : single(n);
  };

  switch (code) {
    case CLIP_CODE_C:
      break;
    case CLIP_CODE_N:
      cut_horizontal(min_clip_y, false);
      break;
    case CLIP_CODE_S:
      cut_horizontal(max_clip_y, false);
      break;
    case CLIP_CODE_W:
      cut_vertical(min_clip_x, false);
      break;
    case CLIP_CODE_E:
      cut_vertical(max_clip_x, false);
      break;
    case CLIP_CODE_NE:
    case CLIP_CODE_NW:
    case CLIP_CODE_SE:
    case CLIP_CODE_SW:
      // A corner point first meets the horizontal edge; when that cut falls
      // beside the rectangle the vertical edge is the one it crosses.
      cut_horizontal((code & CLIP_CODE_N) ? min_clip_y : max_clip_y, true);
      if (xc < min_clip_x || xc > max_clip_x)
        cut_vertical((code & CLIP_CODE_E) ? max_clip_x : min_clip_x, true);
      break;
  }
}

}  // namespace

int Clip_Line(int& x1, int& y1, int& x2, int& y2) {
  int p1_code = Region_Code(x1, y1);
  int p2_code = Region_Code(x2, y2);
  // Both beyond the same edge: nothing of the segment can be inside, and no
  // cut below could divide by zero.
  if (p1_code & p2_code) return 0;
  if (p1_code == CLIP_CODE_C && p2_code == CLIP_CODE_C) return 1;

  int xc1 = x1, yc1 = y1, xc2 = x2, yc2 = y2;
  Cut_Point(p1_code, x1, y1, x2, y2, true, xc1, yc1);
  Cut_Point(p2_code, x2, y2, x1, y1, false, xc2, yc2);

  if (xc1 < min_clip_x || xc1 > max_clip_x || yc1 < min_clip_y || yc1 > max_clip_y || xc2 < min_clip_x ||
      xc2 > max_clip_x || yc2 < min_clip_y || yc2 > max_clip_y)
    return 0;

  x1 = xc1;
  y1 = yc1;
  x2 = xc2;
  y2 = yc2;
  return 1;
}

int Draw_Clip_Line(int x0, int y0, int x1, int y1, unsigned char color, unsigned char* dest_buffer,
                   int lpitch) {
  int cxs = x0, cys = y0, cxe = x1, cye = y1;
  if (Clip_Line(cxs, cys, cxe, cye)) Draw_Line(cxs, cys, cxe, cye, color, dest_buffer, lpitch);
  return 1;
}
