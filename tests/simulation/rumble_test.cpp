// The gamepad's rumble: a crash and a blast that reaches the ship each ask
// the host for one shake whose strength and length follow the damage; a lost
// ship shakes hardest; nothing without damage, with rumble off or without a
// gamepad.
#include "engine/input/input_devices.h"
#include "app/options.h"
#include "tests/simulation/simulation_fixture.h"

namespace sim {
namespace {

class RumbleTest : public SimulationTest {
 public:
  void SetUp() override {
    SimulationTest::SetUp();
    Headless_Set_Joystick(1, "pad");
    ASSERT_EQ(DInput_Init(), 1);
    joystick = DI_Init_Joystick(-1, 1, -1, 1) ? 1 : 0;
    ASSERT_EQ(joystick, 1);
    settings_now = Settings_Defaults();
  }

  // The one request a step made, or strength -1 when it made none or several.
  template <typename Step>
  static HEADLESS_RUMBLE One_Request(Step step) {
    const int before = Headless_Rumble_Count();
    step();
    if (Headless_Rumble_Count() != before + 1) return HEADLESS_RUMBLE{0, -1, 0};
    const int kept = Headless_Rumble_Count() < 64 ? Headless_Rumble_Count() : 64;
    return Headless_Rumble(kept - 1);
  }

  static void Crash(int rock_class, float start_x, int hp) {
    numberofbigrocks = numberofmediumrocks = numberofsmallrocks = 0;
    energy = MAX_ENERGY;
    corvane.xv = 5;
    corvane.yv = 0;
    Add_Rock(rock_class, start_x, 0, 0, 0, hp);
    Move_Rocks();
  }

  static void Blast(float x, float y) {
    energy = MAX_ENERGY;
    Add_Bomb(1, x, y, 2);
    Draw_Bombs();
  }
};

TEST_F(RumbleTest, CrashesShakeByTheirDamage) {
  // The crashes of the collision examples: 476 and 1330 energy.
  const HEADLESS_RUMBLE small = One_Request([] { Crash(SMALL, 15, 384); });
  const HEADLESS_RUMBLE big = One_Request([] { Crash(BIG, 35, 1099); });
  ASSERT_GT(small.strength, 0);
  ASSERT_GT(big.strength, 0);
  EXPECT_EQ(small.index, 0);
  EXPECT_GT(big.strength, small.strength);
  EXPECT_GT(big.duration_ms, small.duration_ms);
  EXPECT_LE(big.strength, 65535);
  EXPECT_LE(big.duration_ms, 500u);

  // A crash that loses the ship: the hardest there is.
  const HEADLESS_RUMBLE lost = One_Request([] {
    energy = 10;
    numberofbigrocks = numberofmediumrocks = numberofsmallrocks = 0;
    corvane.xv = 5;
    Add_Rock(BIG, 35, 0, 0, 0, 1099);
    Move_Rocks();
  });
  EXPECT_EQ(playerdead, 1);
  EXPECT_EQ(lost.strength, 65535);
  EXPECT_EQ(lost.duration_ms, 500u);
}

TEST_F(RumbleTest, BlastsShakeByTheirDamage) {
  const HEADLESS_RUMBLE near_edge = One_Request([] { Blast(59, 0); });  // 13 to 17 damage
  const HEADLESS_RUMBLE closer = One_Request([] { Blast(18, -24); });   // 381 to 569
  ASSERT_GT(near_edge.strength, 0);
  EXPECT_GT(closer.strength, near_edge.strength);
  EXPECT_GT(closer.duration_ms, near_edge.duration_ms);
  // Out of reach, or too weak to hurt: no damage, no shake.
  EXPECT_EQ(One_Request([] { Blast(60, 0); }).strength, -1);
  EXPECT_EQ(One_Request([] { Blast(0, -59.8f); }).strength, -1);
}

TEST_F(RumbleTest, NoneWhenOffInTheSettingsOrWithoutAGamepad) {
  const int before = Headless_Rumble_Count();
  settings_now.rumble = 0;
  Crash(BIG, 35, 1099);
  Blast(0, 0);
  settings_now.rumble = 1;
  joystick = 0;
  Crash(BIG, 35, 1099);
  Damage_Player(0);
  EXPECT_EQ(Headless_Rumble_Count(), before);
  joystick = 1;
  Damage_Player(0);  // no damage, nothing to feel
  EXPECT_EQ(Headless_Rumble_Count(), before);
}

}  // namespace
}  // namespace sim
