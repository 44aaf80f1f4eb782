// The seven sound effects, synthesised: 8-bit unsigned mono at 11025 Hz.
// Noise comes from a fixed-seed generator, so every run writes the same
// bytes. Each one-shot sound loses its DC offset, gets a few-millisecond fade
// at both ends and is scaled to a peak well inside 1..254 (no clipping).
#include <algorithm>
#include <cmath>

#include "assets/assets.h"
#include "game/data_files.h"

namespace art {
namespace {

constexpr double kRate = 11025.0;
constexpr double kTau = 6.283185307179586;

using Wave = std::vector<double>;

int Samples(double seconds) {
  return ((int)std::lround(seconds * kRate) + 1) & ~1;
}

struct Noise {
  Rng rng;
  double operator()() { return Uniform(rng, -1.f, 1.f); }
};

// State-variable filter; set the cutoff per sample for sweeps.
struct Svf {
  double low = 0, band = 0;
  // One sample in; the low-, band- and high-pass outputs out.
  void Step(double in, double cutoff, double q, double& lo, double& bp, double& hp) {
    double f = 2.0 * std::sin(kTau * 0.5 * std::min(cutoff, kRate / 6.5) / kRate);
    double damp = 1.0 / q;
    double high = in - low - damp * band;
    band += f * high;
    low += f * band;
    lo = low;
    bp = band;
    hp = high;
  }
};

double Env(double t, double attack, double tau) {
  double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  return a * std::exp(-t / tau);
}

void Remove_Dc(Wave& w) {
  double mean = 0;
  for (double v : w) mean += v;
  mean /= w.size();
  for (double& v : w) v -= mean;
}

// The largest magnitude (never 0, so dividing by it is safe).
double Peak(const Wave& w) {
  double m = 1e-9;
  for (double v : w) m = std::max(m, std::fabs(v));
  return m;
}

// Scaled so the loudest sample reaches `peak` of full scale, kept inside 1..254.
std::vector<uint8_t> To_Bytes(const Wave& w, double peak) {
  const double m = Peak(w);
  std::vector<uint8_t> out(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    long s = 128 + std::lround(w[i] / m * peak * 127.0);
    out[i] = (uint8_t)std::max(1L, std::min(254L, s));
  }
  return out;
}

// `drive` above 0 squeezes the peaks softly (tanh) so the body of a noisy
// sound is louder without clipping.
std::vector<uint8_t> Finish(Wave w, double peak, double fade_in, double fade_out, double drive = 0) {
  Remove_Dc(w);
  if (drive > 0) {
    const double m = Peak(w);
    for (double& v : w) v = std::tanh(drive * v / m) / std::tanh(drive);
    Remove_Dc(w);
  }
  int fi = std::max(1, (int)(fade_in * kRate)), fo = std::max(1, (int)(fade_out * kRate));
  for (int i = 0; i < fi && i < (int)w.size(); ++i) w[i] *= (double)i / fi;
  for (int i = 0; i < fo && i < (int)w.size(); ++i) w[w.size() - 1 - i] *= (double)i / fo;
  return To_Bytes(w, peak);
}

// Laser shot: a fast falling chirp with a bright edge and a short zap of noise.
std::vector<uint8_t> Gun() {
  int n = Samples(0.16);
  Wave w(n);
  Noise nz{{0x6A11ULL}};
  Svf hp;
  double ph1 = 0, ph2 = 0;
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    double f = 1700.0 * std::exp(-t / 0.045) + 260.0;
    ph1 += kTau * f / kRate;
    ph2 += kTau * f * 1.5 / kRate;
    double tone = std::tanh(2.5 * std::sin(ph1)) * 0.8 + 0.3 * std::sin(ph2);
    double lo, bp, hi;
    hp.Step(nz(), 3000.0, 0.8, lo, bp, hi);
    double zap = hi * std::exp(-t / 0.012) * 0.5;
    w[i] = tone * Env(t, 0.002, 0.05) + zap;
  }
  return Finish(w, 0.78, 0.002, 0.01);
}

// Bomb launch: a low thump under a whoosh that rises and falls.
std::vector<uint8_t> Bomb() {
  int n = Samples(0.45);
  Wave w(n);
  Noise nz{{0xB0B0ULL}};
  Svf f;
  double ph = 0;
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    double fr = 45.0 + 110.0 * std::exp(-t / 0.06);
    ph += kTau * fr / kRate;
    double thump = std::sin(ph) * Env(t, 0.004, 0.11);
    double cut = 300.0 + 1900.0 * std::sin(std::min(1.0, t / 0.4) * 3.14159) * std::exp(-t / 0.3);
    double lo, bp, hi;
    f.Step(nz(), cut, 2.5, lo, bp, hi);
    double swell = std::min(1.0, t / 0.08) * std::exp(-std::max(0.0, t - 0.08) / 0.12);
    w[i] = 0.9 * thump + 0.9 * bp * swell;
  }
  return Finish(w, 0.8, 0.003, 0.03);
}

// A short low thud: filtered noise over a falling sine.
std::vector<uint8_t> Thud() {
  int n = Samples(0.3);
  Wave w(n);
  Noise nz{{0x7D0DULL}};
  Svf f;
  double ph = 0;
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    double lo, bp, hi;
    f.Step(nz(), 150.0 + 700.0 * std::exp(-t / 0.04), 0.9, lo, bp, hi);
    ph += kTau * (48.0 + 60.0 * std::exp(-t / 0.05)) / kRate;
    w[i] = 1.3 * lo * Env(t, 0.003, 0.06) + 0.8 * std::sin(ph) * Env(t, 0.004, 0.08);
  }
  return Finish(w, 0.8, 0.003, 0.03);
}

// Explosion: a noise burst whose brightness falls, crackle, and a rumble
// underneath. `big` makes it longer, deeper and adds after-blasts.
std::vector<uint8_t> Explosion(double seconds, bool big, uint64_t seed) {
  int n = Samples(seconds);
  Wave w(n);
  Noise nz{{seed}};
  Noise cr{{seed ^ 0xC4AC1EULL}};
  Svf main, crack, rumble_f;
  double ph1 = 0, ph2 = 0;
  double brown = 0;
  double tau = big ? 0.45 : 0.17;
  struct Burst {
    double at, gain, tau;
  };
  std::vector<Burst> bursts = {{0.0, 1.0, tau}};
  if (big) {
    bursts.push_back({0.22, 0.55, 0.2});
    bursts.push_back({0.5, 0.4, 0.25});
    bursts.push_back({0.85, 0.28, 0.3});
  }
  double crackle = 0;
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    double white = nz();
    brown = 0.985 * brown + 0.12 * white;
    double env = 0;
    for (const Burst& b : bursts)
      if (t >= b.at) env += b.gain * Env(t - b.at, 0.004, b.tau);
    double cut = (big ? 100.0 : 160.0) + (big ? 1800.0 : 2000.0) * std::exp(-t / (big ? 0.4 : 0.15));
    double lo, bp, hi;
    main.Step(0.6 * white + 0.8 * brown, cut, 0.7, lo, bp, hi);
    double body = lo * env;
    // first crack: bright noise for a few tens of milliseconds
    double clo, cbp, chi;
    crack.Step(white, 2500.0, 0.7, clo, cbp, chi);
    double snap = chi * std::exp(-t / (big ? 0.03 : 0.015)) * (big ? 0.5 : 0.35);
    // crackle: sparse decaying clicks, smoothed so they pop rather than tick
    double c = cr();
    double density = (big ? 0.02 : 0.03) * std::exp(-t / (big ? 0.6 : 0.25));
    double imp = (c > 1.0 - 2.0 * density) ? (cr() * 0.9) : 0.0;
    crackle = 0.6 * crackle + imp;
    // rumble
    ph1 += kTau * (big ? 38.0 : 55.0) / kRate;
    ph2 += kTau * (big ? 29.0 : 41.0) / kRate;
    double rlo, rbp, rhi;
    rumble_f.Step(brown, big ? 90.0 : 130.0, 0.7, rlo, rbp, rhi);
    double rumble = (0.5 * std::sin(ph1) + 0.35 * std::sin(ph2) + 2.0 * rlo) *
                    Env(t, big ? 0.02 : 0.01, big ? 0.7 : 0.25) * (big ? 0.9 : 0.6);
    w[i] = 1.6 * body + snap + 0.5 * crackle * env + rumble;
  }
  return Finish(w, 0.82, 0.003, big ? 0.15 : 0.06, 2.2);
}

// Engine rumble for looping. Its length is a whole number of periods of every
// part (all frequencies are multiples of 11025 / n), so the end runs straight
// into the start; it begins at an upward zero crossing, so starting it is
// silent too.
std::vector<uint8_t> Rev() {
  const int n = 8820;  // 0.8 s; base frequency 1.25 Hz
  const double f0 = kRate / n;
  Wave w(n, 0.0);
  // hum: harmonics of 55 Hz (44 x f0)
  const double hum[] = {1.0, 0.55, 0.32, 0.2, 0.1};
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    double s = 0;
    for (int h = 0; h < 5; ++h) s += hum[h] * std::sin(kTau * 55.0 * (h + 1) * t + h * 0.7);
    double throb = 1.0 + 0.28 * std::sin(kTau * 12.5 * t);  // 10 x f0
    double whine = 0.025 * std::sin(kTau * 880.0 * t) * (1.0 + 0.5 * std::sin(kTau * 2.5 * t));
    w[i] = 0.5 * s * throb + whine;
  }
  // rumbling noise as a sum of harmonics 60..600 Hz with fixed random phases
  Rng rng{0x4EE5ULL};
  for (int k = 48; k <= 480; ++k) {
    double f = k * f0;
    double amp = 0.055 / std::sqrt(f / 60.0) * (0.6 + 0.4 * Uniform(rng, 0.f, 1.f));
    double ph = Uniform(rng, 0.f, (float)kTau);
    double step = kTau * k / n;
    for (int i = 0; i < n; ++i) w[i] += amp * std::sin(step * i + ph);
  }
  // rotate to an upward zero crossing with the smallest jump
  int best = 0;
  double bv = 1e9;
  for (int i = 0; i < n; ++i) {
    double a = w[(i + n - 1) % n], b = w[i];
    if (a < 0 && b >= 0 && std::fabs(b) + std::fabs(a) < bv) {
      bv = std::fabs(b) + std::fabs(a);
      best = i;
    }
  }
  std::rotate(w.begin(), w.begin() + best, w.end());
  return To_Bytes(w, 0.7);  // no fades: the loop has no ends
}

// Level cleared: a bright rising arpeggio of bell tones.
std::vector<uint8_t> Excellent() {
  int n = Samples(0.85);
  Wave w(n, 0.0);
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  for (int k = 0; k < 4; ++k) {
    double at = k * 0.1;
    double tau = k == 3 ? 0.3 : 0.16;
    double ph = 0;
    for (int i = (int)(at * kRate); i < n; ++i) {
      double t = i / kRate - at;
      double vib = k == 3 ? 1.0 + 0.004 * std::sin(kTau * 6.0 * t) * std::min(1.0, t / 0.15) : 1.0;
      ph += kTau * notes[k] * vib / kRate;
      double s = std::sin(ph) + 0.45 * std::sin(2.0 * ph) * std::exp(-t / 0.08) +
                 0.2 * std::sin(3.0 * ph) * std::exp(-t / 0.05);
      w[i] += 0.5 * s * Env(t, 0.004, tau);
    }
  }
  // shimmer on the last note
  for (int i = (int)(0.3 * kRate); i < n; ++i) {
    double t = i / kRate - 0.3;
    w[i] += 0.12 * std::sin(kTau * 2093.0 * t) * Env(t, 0.01, 0.2) * (0.7 + 0.3 * std::sin(kTau * 9.0 * t));
  }
  return Finish(w, 0.8, 0.003, 0.05);
}

}  // namespace

std::vector<Sound_File> Make_Sounds() {
  return {
      {data_sounds[SOUND_BOMB2], Bomb()},
      {data_sounds[SOUND_EXPLODE0], Thud()},
      {data_sounds[SOUND_EXPLODE1], Explosion(0.75, false, 0xE1ULL)},
      {data_sounds[SOUND_EXPLODE2], Explosion(1.8, true, 0xE2ULL)},
      {data_sounds[SOUND_GUN3], Gun()},
      {data_sounds[SOUND_REV], Rev()},
      {data_sounds[SOUND_EXCELLENT], Excellent()},
  };
}

}  // namespace art
