// The direction tables by facing: facing 0 points up the screen, 10 right,
// 20 down, 30 left; every sine table holds the upward (mathematical) sine.
#include <gtest/gtest.h>

#include <cmath>

#include "game/state.h"

namespace {

struct Facing {
  int f;
  float cos_unit, sin_unit;  // direction of the facing, y up
};

TEST(DirectionTables, QuarterFacingsPointUpRightDownLeft) {
  Build_Direction_Tables();
  const Facing facings[] = {{0, 0, 1}, {10, 1, 0}, {20, 0, -1}, {30, -1, 0}};
  for (const Facing& c : facings) {
    SCOPED_TRACE(c.f);
    struct Pair {
      const float* cos_table;
      const float* sin_table;
      float length;
    };
    const Pair pairs[] = {
        {Acceleration_vector_x_table, Acceleration_vector_y_table, 0.13f},
        {cos_ship_projection_table, sin_ship_projection_table, 16.0f},
        {cos_bullet_projection_table, sin_bullet_projection_table, 6.0f},
        {cos_bomb_projection_table, sin_bomb_projection_table, 6.0f},
    };
    for (const Pair& p : pairs) {
      EXPECT_NEAR(p.cos_table[c.f], p.length * c.cos_unit, 1e-5);
      EXPECT_NEAR(p.sin_table[c.f], p.length * c.sin_unit, 1e-5);
    }
  }
  // The nose of the ship at facing 0 is 16 pixels straight up on screen.
  EXPECT_FLOAT_EQ(sin_ship_projection_table[0], 16.0f);
  EXPECT_LT(std::fabs(cos_ship_projection_table[0]), 1e-5);
}

TEST(DirectionTables, HigherFacingsTurnClockwise) {
  Build_Direction_Tables();
  // Facing 5 lies between up and right, facing 35 between left and up.
  EXPECT_GT(cos_ship_projection_table[5], 0);
  EXPECT_GT(sin_ship_projection_table[5], 0);
  EXPECT_LT(cos_ship_projection_table[35], 0);
  EXPECT_GT(sin_ship_projection_table[35], 0);
  // Each step is 9 degrees: the nose of facing 1 is 16 sin 9 to the right.
  EXPECT_NEAR(cos_ship_projection_table[1], 16 * std::sin(9 * 3.14159265358979323846 / 180), 1e-5);
}

}  // namespace
