/*
 * Counts flashes in a stream of palette pictures. Flash_Meter_Picture takes each picture, from the
 * present hook during a playback or from made-up frames, and turns pixel changes into per-pixel
 * transitions, then into area events, then into flashes in the last second. All state between
 * pictures sits in one global meter, so Flash_Meter_Reset has to come before each new sequence and
 * the report has to be read before the next reset.
 */
#include "bench/flash_meter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <deque>
#include <vector>

#include "app/recording.h"
#include "game/game.h"
#include "platform/display.h"

namespace {

constexpr float kChange = 0.10f, kDarkerBelow = 0.80f, kFieldShare = 0.25f;
constexpr int kStride = 4;

struct AreaEvent {
  uint32_t tick;
  int up;  // 1 upward, 0 downward
};

struct Meter {
  int width = 0, height = 0;
  // extreme has a meaning only once trend is nonzero: it is then the furthest luminance reached in
  // the trend's direction.
  std::vector<float> extreme, low, high;   // low/high: before a pixel's first transition
  std::vector<int8_t> trend;               // +1 last went up, -1 down, 0 none yet
  std::vector<uint32_t> up_sum, down_sum;  // integral images of this frame's transitions
  // The last picture: a pixel that keeps its index under the same palette
  // keeps its luminance, so it can make no transition and is skipped.
  std::vector<uint8_t> previous;
  PALETTE_ENTRY previous_palette[256] = {};
  bool have_previous = false;
  std::vector<int8_t> moved;  // this picture's transitions, +1 / -1 / 0
  bool moved_any = false;
  std::deque<AreaEvent> events;  // the last second's area transitions
  int presents = 0;
  uint32_t first_tick = 0, last_tick = 0;
  int worst_flashes = 0;
  uint32_t worst_at = 0;
  float biggest_share = 0;
  uint32_t biggest_at = 0;
  int biggest_picture = 0;
  int over_windows = 0;  // windows ending at a frame with more than three flashes
};
Meter meter;

// The weights add up to 1, so black gives 0 and white 1, the scale kChange and kDarkerBelow are
// measured on.
float Luminance(const PALETTE_ENTRY& e) {
  const auto linear = [](uint8_t v) {
    const float c = v / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(e.peRed) + 0.7152f * linear(e.peGreen) + 0.0722f * linear(e.peBlue);
}

void Resize(Meter* m, int width, int height) {
  m->width = width;
  m->height = height;
  const size_t n = static_cast<size_t>(width) * height;
  m->extreme.assign(n, 0);
  // 2 and -1 lie outside the luminance range 0 to 1, so a pixel's first value replaces both and
  // makes no transition.
  m->low.assign(n, 2);
  m->high.assign(n, -1);
  m->trend.assign(n, 0);
  m->previous.assign(n, 0);
  m->have_previous = false;
  m->moved.assign(n, 0);
  m->moved_any = false;
  // One extra row and column: row 0 and column 0 are never written again and stay zero, so sums
  // touching the top or left edge need no special case.
  m->up_sum.assign(static_cast<size_t>(width + 1) * (height + 1), 0);
  m->down_sum.assign(m->up_sum.size(), 0);
}

// +1 or -1 when the pixel makes a transition now, else 0.
int Transition(Meter* m, size_t i, float l) {
  // No direction yet: the pixel is compared with both its lowest and highest value so far, and
  // whichever way it first moves far enough sets the trend.
  if (m->trend[i] == 0) {
    if (l < m->low[i]) m->low[i] = l;
    if (l > m->high[i]) m->high[i] = l;
    if (l - m->low[i] >= kChange && m->low[i] < kDarkerBelow) {
      m->trend[i] = 1;
      m->extreme[i] = l;
      return 1;
    }
    if (m->high[i] - l >= kChange && l < kDarkerBelow) {
      m->trend[i] = -1;
      m->extreme[i] = l;
      return -1;
    }
    return 0;
  }
  if (m->trend[i] > 0) {
    // A further rise only moves the extreme. After rising to 0.50 and then 0.70, a drop to 0.65
    // does nothing, while a drop to 0.55 is 0.15 below the extreme and counts as downward.
    if (l > m->extreme[i]) {
      m->extreme[i] = l;
    } else if (m->extreme[i] - l >= kChange && l < kDarkerBelow) {
      m->trend[i] = -1;
      m->extreme[i] = l;
      return -1;
    }
    return 0;
  }
  if (l < m->extreme[i]) {
    // On a rise the darker value is the old extreme, not l, so that is the one held against
    // kDarkerBelow.
    m->extreme[i] = l;
  } else if (l - m->extreme[i] >= kChange && m->extreme[i] < kDarkerBelow) {
    m->trend[i] = 1;
    m->extreme[i] = l;
    return 1;
  }
  return 0;
}

// The largest share of any field's pixels set in the integral image.
float Largest_Field_Share(const Meter& m, const std::vector<uint32_t>& sum) {
  const int fw = m.width / 3, fh = m.height / 3, row = m.width + 1;
  uint32_t best = 0;
  for (int y = 0; y + fh <= m.height; y += kStride)
    for (int x = 0; x + fw <= m.width; x += kStride) {
      // Four corner reads give the count in a field of any size: the block down to its lower right
      // corner, less the parts above and to the left, plus the corner taken away twice.
      const uint32_t n =
          sum[(y + fh) * row + x + fw] - sum[y * row + x + fw] - sum[(y + fh) * row + x] + sum[y * row + x];
      if (n > best) best = n;
    }
  return static_cast<float>(best) / (static_cast<float>(fw) * fh);
}

int Flashes(const std::deque<AreaEvent>& events) {
  // -1 matches neither direction, so the first event opens a run. Up, up, down, up is three runs
  // and gives one flash.
  int runs = 0, last = -1;
  for (const AreaEvent& e : events)
    if (e.up != last) {
      ++runs;
      last = e.up;
    }
  return runs / 2;
}

}  // namespace

void Flash_Meter_Picture(const HEADLESS_FRAME& f, uint32_t tick) {
  if (!f.pixels || !f.palette || f.width <= 0 || f.height <= 0) return;
  Meter* m = &meter;
  if (f.width != m->width || f.height != m->height) Resize(m, f.width, f.height);
  if (m->presents++ == 0) m->first_tick = tick;
  m->last_tick = tick;
  float lum[256];
  for (int i = 0; i < 256; ++i) lum[i] = Luminance(f.palette[i]);
  // Under a changed palette the same index can have another luminance, so then no pixel may be
  // skipped.
  const bool same_palette =
      m->have_previous && std::memcmp(f.palette, m->previous_palette, sizeof m->previous_palette) == 0;
  // Skipped pixels don't write moved, so the last picture's marks must be cleared or they would
  // count again.
  if (m->moved_any) std::fill(m->moved.begin(), m->moved.end(), 0);
  m->moved_any = false;
  uint32_t up_total = 0, down_total = 0;
  const int w = m->width;
  for (int y = 0; y < m->height; ++y) {
    const uint8_t* p = f.pixels + static_cast<size_t>(y) * f.pitch;
    uint8_t* before = &m->previous[static_cast<size_t>(y) * w];
    if (same_palette && std::memcmp(p, before, w) == 0) continue;
    for (int x = 0; x < w; ++x) {
      if (same_palette && p[x] == before[x]) continue;
      const size_t i = static_cast<size_t>(y) * w + x;
      const int t = Transition(m, i, lum[p[x]]);
      m->moved[i] = static_cast<int8_t>(t);
      up_total += t > 0;
      down_total += t < 0;
    }
    std::memcpy(before, p, w);
  }
  std::memcpy(m->previous_palette, f.palette, sizeof m->previous_palette);
  m->have_previous = true;
  m->moved_any = up_total || down_total;
  // A field's share can only reach what all of this picture's transitions
  // would cover: the fields are searched only when that could matter.
  const float field = static_cast<float>(w / 3) * (m->height / 3);
  // The bar is the record so far until that reaches 25%, so small changes still update
  // biggest_share. After that it stays at a quarter of a field, 8520 pixels at 640 x 480.
  const float needed = std::fmin(kFieldShare, m->biggest_share) * field;
  float up = 0, down = 0;
  if (up_total > needed || down_total > needed) {
    const int row = w + 1;
    for (int y = 0; y < m->height; ++y) {
      uint32_t up_row = 0, down_row = 0;
      for (int x = 0; x < w; ++x) {
        const int t = m->moved[static_cast<size_t>(y) * w + x];
        up_row += t > 0;
        down_row += t < 0;
        // Each cell is the one above it plus this row's count up to x, so rows must be filled from
        // top to bottom.
        m->up_sum[(y + 1) * row + x + 1] = m->up_sum[y * row + x + 1] + up_row;
        m->down_sum[(y + 1) * row + x + 1] = m->down_sum[y * row + x + 1] + down_row;
      }
    }
    up = Largest_Field_Share(*m, m->up_sum);
    down = Largest_Field_Share(*m, m->down_sum);
  }
  if (std::fmax(up, down) > m->biggest_share) {
    m->biggest_share = std::fmax(up, down);
    m->biggest_at = tick;
    m->biggest_picture = m->presents;
  }
  // One picture can add both events, upward first, when different pixels move opposite ways.
  if (up >= kFieldShare) m->events.push_back({tick, 1});
  if (down >= kFieldShare) m->events.push_back({tick, 0});
  while (!m->events.empty() && tick - m->events.front().tick >= 1000) m->events.pop_front();
  const int flashes = Flashes(m->events);
  if (flashes > 3) ++m->over_windows;
  // Strictly greater, so the earliest of equally bad windows is kept. Its start is the oldest
  // event still queued.
  if (flashes > m->worst_flashes) {
    m->worst_flashes = flashes;
    m->worst_at = m->events.empty() ? tick : m->events.front().tick;
  }
}

void Flash_Meter_Reset() {
  meter = Meter{};
}

FLASH_REPORT Flash_Meter_Report() {
  const Meter& m = meter;
  return {m.presents, m.width,        m.height,        m.first_tick,      m.last_tick, m.worst_flashes,
          m.worst_at, m.over_windows, m.biggest_share, m.biggest_picture, m.biggest_at};
}

int Flash_Meter_Play(const char* recording_file, FLASH_REPORT* report) {
  // On failure the meter and *report are left untouched.
  if (Recording_Setup(nullptr, recording_file) != 1) return 0;
  Flash_Meter_Reset();
  // The hook must be in place before WinMain, which plays the whole game before it returns.
  Headless_Set_Present_Hook(
      [](int, void*) { Flash_Meter_Picture(Headless_Last_Frame(), Headless_Peek_Ticks()); }, nullptr);
  WinMain(nullptr, nullptr, nullptr, 0);
  Headless_Set_Present_Hook(nullptr, nullptr);
  *report = Flash_Meter_Report();
  return 1;
}

int Flash_Meter_Known_Case(const FLASH_KNOWN_CASE& known) {
  enum { W = 640, H = 480 };
  static uint8_t pixels[W * H];
  PALETTE_ENTRY palette[256] = {};
  palette[1] = {255, 255, 255, 0};
  palette[2] = {40, 40, 40, 0};  // dark grey: 0.02 of white's luminance
  Flash_Meter_Reset();
  for (int n = 0; n < 60; ++n) {
    const uint8_t lit = (n / known.period) % 2 ? 1 : 2;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) pixels[y * W + x] = (x < known.side && y < known.side) ? lit : 0;
    Flash_Meter_Picture(HEADLESS_FRAME{pixels, W, H, W, palette}, static_cast<uint32_t>(1000 + n * 33));
  }
  // With period 1 the changes come 33 ms apart, so 31 of them span 990 ms and fit one window: 31 /
  // 2 = 15 flashes. Period 6 puts them 198 ms apart: six fit, making 3.
  return Flash_Meter_Report().worst_flashes;
}
