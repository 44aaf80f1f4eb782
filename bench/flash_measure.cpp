// Flashes in the recorded games' pictures, against the general-flash
// threshold: no more than three flashes in any one second over a large area.
//   flash_measure <recording.vrec>...
// Each game is played back (in a process of its own, so the program starts
// from zero) through the whole program over the headless host; every
// presented picture is read through its palette as relative luminance.
//
// The rule applied:
// - A pixel makes a transition when its relative luminance has moved by 0.10
//   or more from its last extreme, against the direction of its previous
//   transition, and the darker of the two is below 0.80. A flash is a pair
//   of opposing transitions.
// - The field: a 10-degree visual field is 341 x 256 pixels of a 1024 x 768
//   screen seen from the usual distance, a third of the screen's width and
//   height. Every mode fills the screen, so the field is a third of the
//   picture's width and height (213 x 160 at 640 x 480), placed anywhere
//   (every 4 pixels).
// - A frame makes an area transition upward (or downward) when some field has
//   at least 25% of its pixels making an upward (downward) transition in that
//   frame. The fields of two frames need not be the same, which counts at
//   least as many flashes as a fixed field would.
// - The flashes of a one-second window (by the game's clock) are the pairs of
//   opposing area transitions in it: runs of one direction count once, and n
//   runs make n / 2 flashes. More than three is over the threshold.
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/recording.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "tests/support/data_folder.h"

namespace {

constexpr float kChange = 0.10f, kDarkerBelow = 0.80f, kFieldShare = 0.25f;
constexpr int kStride = 4;

struct AreaEvent {
  uint32_t tick;
  int up;  // 1 upward, 0 downward
};

struct Meter {
  int width = 0, height = 0;
  std::vector<float> extreme, low, high;   // low/high: before a pixel's first transition
  std::vector<int8_t> trend;               // +1 last went up, -1 down, 0 none yet
  std::vector<uint32_t> up_sum, down_sum;  // integral images of this frame's transitions
  std::deque<AreaEvent> events;            // the last second's area transitions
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
  m->low.assign(n, 2);
  m->high.assign(n, -1);
  m->trend.assign(n, 0);
  m->up_sum.assign(static_cast<size_t>(width + 1) * (height + 1), 0);
  m->down_sum.assign(m->up_sum.size(), 0);
}

// +1 or -1 when the pixel makes a transition now, else 0.
int Transition(Meter* m, size_t i, float l) {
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
      const uint32_t n =
          sum[(y + fh) * row + x + fw] - sum[y * row + x + fw] - sum[(y + fh) * row + x] + sum[y * row + x];
      if (n > best) best = n;
    }
  return static_cast<float>(best) / (static_cast<float>(fw) * fh);
}

int Flashes(const std::deque<AreaEvent>& events) {
  int runs = 0, last = -1;
  for (const AreaEvent& e : events)
    if (e.up != last) {
      ++runs;
      last = e.up;
    }
  return runs / 2;
}

// One presented picture, shown from `tick` on.
void Measure_Picture(const HEADLESS_FRAME& f, uint32_t tick) {
  if (!f.pixels || !f.palette || f.width <= 0 || f.height <= 0) return;
  Meter* m = &meter;
  if (f.width != m->width || f.height != m->height) Resize(m, f.width, f.height);
  if (m->presents++ == 0) m->first_tick = tick;
  m->last_tick = tick;
  float lum[256];
  for (int i = 0; i < 256; ++i) lum[i] = Luminance(f.palette[i]);
  const int row = m->width + 1;
  for (int y = 0; y < m->height; ++y) {
    const uint8_t* p = f.pixels + static_cast<size_t>(y) * f.pitch;
    uint32_t up_row = 0, down_row = 0;
    for (int x = 0; x < m->width; ++x) {
      const int t = Transition(m, static_cast<size_t>(y) * m->width + x, lum[p[x]]);
      up_row += t > 0;
      down_row += t < 0;
      m->up_sum[(y + 1) * row + x + 1] = m->up_sum[y * row + x + 1] + up_row;
      m->down_sum[(y + 1) * row + x + 1] = m->down_sum[y * row + x + 1] + down_row;
    }
  }
  const float up = Largest_Field_Share(*m, m->up_sum), down = Largest_Field_Share(*m, m->down_sum);
  if (std::fmax(up, down) > m->biggest_share) {
    m->biggest_share = std::fmax(up, down);
    m->biggest_at = tick;
    m->biggest_picture = m->presents;
  }
  if (up >= kFieldShare) m->events.push_back({tick, 1});
  if (down >= kFieldShare) m->events.push_back({tick, 0});
  while (!m->events.empty() && tick - m->events.front().tick >= 1000) m->events.pop_front();
  const int flashes = Flashes(m->events);
  if (flashes > 3) ++m->over_windows;
  if (flashes > m->worst_flashes) {
    m->worst_flashes = flashes;
    m->worst_at = m->events.empty() ? tick : m->events.front().tick;
  }
}

void On_Present(int, void*) {
  Measure_Picture(Headless_Last_Frame(), Headless_Peek_Ticks());
}

// The meter on made-up pictures at 30 a second for two seconds: the whole
// picture between black and white every `period` pictures, or only a square
// of `side` pixels. Returns the worst window's flashes.
int Synthetic(int period, int side) {
  meter = Meter{};
  enum { W = 640, H = 480 };
  static uint8_t pixels[W * H];
  PALETTE_ENTRY palette[256] = {};
  palette[1] = {255, 255, 255, 0};
  palette[2] = {40, 40, 40, 0};  // dark grey: 0.02 of white's luminance
  for (int n = 0; n < 60; ++n) {
    const uint8_t lit = (n / period) % 2 ? 1 : 2;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) pixels[y * W + x] = (x < side && y < side) ? lit : 0;
    Measure_Picture(HEADLESS_FRAME{pixels, W, H, W, palette}, static_cast<uint32_t>(1000 + n * 33));
  }
  return meter.worst_flashes;
}

// The rule on pictures whose answer is known; 0 when each gives it.
int Self_Check() {
  const struct {
    const char* what;
    int period, side, at_least, at_most;
  } cases[] = {
      {"whole picture, 30 changes a second", 1, 640, 15, 15},
      {"whole picture, 10 changes a second", 3, 640, 5, 5},
      {"whole picture, 5 changes a second", 6, 640, 2, 3},
      {"a square of 30% of a field, 30 a second", 1, 100, 15, 15},
      {"a square of 20% of a field, 30 a second", 1, 82, 0, 0},
  };
  int failed = 0;
  for (const auto& c : cases) {
    const int flashes = Synthetic(c.period, c.side);
    const int ok = flashes >= c.at_least && flashes <= c.at_most;
    std::printf("self-check: %-42s %d flashes in the worst second%s\n", c.what, flashes, ok ? "" : "  WRONG");
    failed += !ok;
  }
  return failed ? 1 : 0;
}

int Measure(const char* recording_file) {
  // A folder of its own, as the replay tests play in: a game over writes its scores there.
  meter = Meter{};
  support::DataFolder data;
  if (!data.ok) {
    std::fprintf(stderr, "cannot make a working folder with the generated data\n");
    return 1;
  }
  if (Recording_Setup(nullptr, recording_file) != 1) {
    std::fprintf(stderr, "cannot play %s\n", recording_file);
    return 1;
  }
  Headless_Set_Present_Hook(On_Present, nullptr);
  WinMain(nullptr, nullptr, nullptr, 0);
  Headless_Set_Present_Hook(nullptr, nullptr);
  const Meter& m = meter;
  std::string name = recording_file;
  name = name.substr(name.find_last_of('/') + 1);
  std::printf(
      "%-26s %dx%d, %d pictures over %.1f s: worst one-second window %d flash%s (from %.2f s), %d "
      "windows over three; largest share of a field changing in one picture %.1f%% (picture %d, at %.2f "
      "s)%s\n",
      name.c_str(), m.width, m.height, m.presents, (m.last_tick - m.first_tick) / 1000.0, m.worst_flashes,
      m.worst_flashes == 1 ? "" : "es", (m.worst_at - m.first_tick) / 1000.0, m.over_windows,
      100.0 * m.biggest_share, m.biggest_picture, (m.biggest_at - m.first_tick) / 1000.0,
      m.worst_flashes > 3 ? "  OVER THE THRESHOLD" : "");
  std::fflush(stdout);
  return m.worst_flashes > 3 ? 3 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: flash_measure <recording.vrec>...\n");
    return 2;
  }
  int worst = Self_Check();
  if (worst) return worst;
  for (int i = 1; i < argc; ++i) {
    std::fflush(stdout);
    char path[PATH_MAX];
    if (!realpath(argv[i], path)) {
      std::fprintf(stderr, "no such file: %s\n", argv[i]);
      worst = 1;
      continue;
    }
    const pid_t child = fork();
    if (child == 0) _exit(Measure(path));
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
      std::fprintf(stderr, "%s: the playback did not finish\n", argv[i]);
      worst = 1;
      continue;
    }
    if (WEXITSTATUS(status) > worst) worst = WEXITSTATUS(status);
  }
  return worst;  // 0: every game within the threshold; 3: one over it
}
