// The radar's rock classes and the energy bar's levels on black, as eyes
// without red, green or blue cones see them: with radar = safe every pair
// (and each against black) stays at least 20 apart in CIEDE2000; the
// standard colours' figures are printed. The palette is the generated art's.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/sprites/bmp_loader.h"
#include "game/game.h"
#include "game/rock_classes.h"
#include "tests/accessibility/colour_vision.h"

namespace {

constexpr double kApart = 20.0;

struct Swatch {
  std::string name;
  int index;
};

// The screen's palette: the first sheet's, as start-up sets it.
std::vector<PALETTE_ENTRY> Game_Palette() {
  BITMAP_FILE_TAG file{};
  const std::string path = std::string(VORTREL_DATA_DIR) + "/corvane.bmp";
  if (!Load_Bitmap_File(&file, path.c_str())) return {};
  std::vector<PALETTE_ENTRY> palette(file.palette, file.palette + 256);
  Unload_Bitmap_File(&file);
  return palette;
}

// Prints every pair's difference under each vision and returns the smallest
// under the three deficiencies.
double Closest_Under_Deficiencies(const char* what, const std::vector<Swatch>& set,
                                  const std::vector<PALETTE_ENTRY>& palette) {
  std::vector<Swatch> with_black = set;
  with_black.push_back({"black", -1});
  double closest = 1e9;
  std::printf("%s:", what);
  for (const Swatch& s : set) {
    const PALETTE_ENTRY& e = palette[s.index];
    std::printf(" %s %d (%d,%d,%d)", s.name.c_str(), s.index, e.peRed, e.peGreen, e.peBlue);
  }
  std::printf("\n");
  for (int v = 0; v < VISIONS; ++v) {
    std::printf("  %-12s", vision_names[v]);
    for (size_t i = 0; i < set.size(); ++i)
      for (size_t j = i + 1; j < with_black.size(); ++j) {
        const auto seen = [&](const Swatch& s) {
          if (s.index < 0) return Seen_As(0, 0, 0, static_cast<VISION>(v));
          const PALETTE_ENTRY& e = palette[s.index];
          return Seen_As(e.peRed, e.peGreen, e.peBlue, static_cast<VISION>(v));
        };
        const double d = Delta_E_2000(seen(set[i]), seen(with_black[j]));
        std::printf(" %s-%s %.1f", set[i].name.c_str(), with_black[j].name.c_str(), d);
        if (v != VISION_NORMAL && d < closest) closest = d;
      }
    std::printf("\n");
  }
  std::printf("  closest under a deficiency: %.1f\n", closest);
  return closest;
}

std::vector<Swatch> Radar_Set(int safe) {
  std::vector<Swatch> set;
  for (const RockClassInfo& c : rock_classes)
    set.push_back({c.name, safe ? c.safe_radar_color : c.radar_color});
  return set;
}

std::vector<Swatch> Energy_Set(int safe) {
  const unsigned char* c = energy_colors[safe];
  return {{"full", c[ENERGY_FULL]}, {"half", c[ENERGY_HALF]}, {"low", c[ENERGY_LOW]}};
}

// The measure itself, against Sharma, Wu and Dalal's CIEDE2000 test data,
// and the simulation: grey stays grey, red and green meet without red cones.
TEST(ColourVision, DifferenceAndSimulationMatchKnownValues) {
  const struct {
    LAB_COLOR one, two;
    double expected;
  } pairs[] = {
      {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
      {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
      {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
      {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
      {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
  };
  for (const auto& p : pairs) {
    EXPECT_NEAR(Delta_E_2000(p.one, p.two), p.expected, 1e-4);
    EXPECT_NEAR(Delta_E_2000(p.two, p.one), p.expected, 1e-4);
  }
  for (int v = 0; v < VISIONS; ++v) {
    const LAB_COLOR grey = Seen_As(128, 128, 128, static_cast<VISION>(v));
    EXPECT_NEAR(grey.a, 0.0, 0.5) << vision_names[v];
    EXPECT_NEAR(grey.b, 0.0, 0.5) << vision_names[v];
  }
  const LAB_COLOR white = Seen_As(255, 255, 255, VISION_NORMAL);
  EXPECT_NEAR(white.L, 100.0, 0.01);
  const double red_green =
      Delta_E_2000(Seen_As(200, 120, 0, VISION_DEUTERANOPIA), Seen_As(120, 150, 0, VISION_DEUTERANOPIA));
  EXPECT_LT(red_green,
            Delta_E_2000(Seen_As(200, 120, 0, VISION_NORMAL), Seen_As(120, 150, 0, VISION_NORMAL)) / 2);
}

TEST(ColourBlindRadar, SafeRadarAndEnergyColoursStayApartUnderEachDeficiency) {
  const std::vector<PALETTE_ENTRY> palette = Game_Palette();
  ASSERT_EQ(palette.size(), 256u) << "no palette in " << VORTREL_DATA_DIR;
  EXPECT_GE(Closest_Under_Deficiencies("radar, safe", Radar_Set(1), palette), kApart);
  EXPECT_GE(Closest_Under_Deficiencies("energy bar, safe", Energy_Set(1), palette), kApart);
}

// The standard colours are today's pictures: only reported, and the safe set
// differs from them only where they fall short.
TEST(ColourBlindRadar, StandardColoursReported) {
  const std::vector<PALETTE_ENTRY> palette = Game_Palette();
  ASSERT_EQ(palette.size(), 256u) << "no palette in " << VORTREL_DATA_DIR;
  const double radar = Closest_Under_Deficiencies("radar, standard", Radar_Set(0), palette);
  const double energy = Closest_Under_Deficiencies("energy bar, standard", Energy_Set(0), palette);
  if (radar >= kApart) {
    for (const RockClassInfo& c : rock_classes) EXPECT_EQ(c.safe_radar_color, c.radar_color) << c.name;
  }
  if (energy >= kApart) {
    for (int i = 0; i < ENERGY_COLORS; ++i) EXPECT_EQ(energy_colors[1][i], energy_colors[0][i]);
  }
}

}  // namespace
