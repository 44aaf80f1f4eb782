// Bench tool for the Windows build under Wine: the moments pictures reach
// the X server. It watches the window titled "Vortrel" for damage (every
// present Wine hands to X damages it) for `seconds` and prints the mean, 99th
// percentile and worst interval between damage events in milliseconds, and
// their count. Events closer than 2 ms belong to one present (Wine may send
// a picture in bands) and count once.
//   damage_times <window id> <seconds>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: damage_times <window id> <seconds>\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  int event_base = 0, error_base = 0;
  if (!XDamageQueryExtension(display, &event_base, &error_base)) {
    std::fprintf(stderr, "no DAMAGE extension\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
  const double seconds = std::atof(argv[2]);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  std::vector<double> times;
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == event_base + XDamageNotify) {
        const double t = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (times.empty() || t - times.back() >= 2.0) times.push_back(t);
        XDamageSubtract(display, damage, None, None);
      }
    }
    XFlush(display);
    struct timespec nap = {0, 200000};
    nanosleep(&nap, nullptr);
  }
  std::vector<double> gaps;
  for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
  if (gaps.empty()) {
    std::printf("no pictures\n");
    return 1;
  }
  double sum = 0;
  for (double g : gaps) sum += g;
  std::vector<double> sorted = gaps;
  std::sort(sorted.begin(), sorted.end());
  const double p99 = sorted[std::min(sorted.size() - 1, static_cast<size_t>(0.99 * sorted.size()))];
  std::printf("frames %zu mean %.2f ms p99 %.2f ms worst %.2f ms\n", gaps.size(), sum / gaps.size(), p99,
              sorted.back());
  return 0;
}
