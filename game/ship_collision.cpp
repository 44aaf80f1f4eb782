// A rock touching the ship: the two exchange momentum like bodies of
// different mass, the jolt the ship feels becomes crash damage to both, and a
// rock that survives is pushed out of contact. Intermediates are doubles;
// velocities are stored back as floats.
#include <cmath>

#include "game/game.h"
#include "game/rock_classes.h"
#include "game/state.h"

double arctangent(double x, double y) {
  const double pi = 3.141592653589793;
  if (x == 0) return (y <= 0) ? 1.5707963267948966 : 4.71238898038469;
  double a = atan(y / x);
  if (y > 0) return (x < 0) ? pi - a : 6.283185307179586 - a;
  return (x < 0) ? pi - a : -a;
}

int Ship_Collision_Step(int rock_class, int i) {
  const RockClassInfo& c = rock_classes[rock_class];
  BOB_TYP& rock = c.rocks[i];
  const float h = (float)c.contact;
  if (playerdead != 0 || fabsf(rock.x) > h || fabsf(rock.y) > h) return 0;

  const double M = CORVANE_MASS, m = c.mass;
  const double ux = corvane.xv, uy = corvane.yv;
  const double vx = rock.xv, vy = rock.yv;

  // Head-on elastic exchange on each axis ...
  const double ux_full = ((M - m) * ux + 2 * m * vx) / (M + m);
  const double uy_full = ((M - m) * uy + 2 * m * vy) / (M + m);
  const double vx_full = ((m - M) * vx + 2 * M * ux) / (M + m);
  const double vy_full = ((m - M) * vy + 2 * M * uy) / (M + m);

  // ... of which only the share along the line between the two takes place.
  const double theta = arctangent(rock.x, rock.y);
  const double cos_t = cos(theta), sin_t = sin(theta);
  const double c_share = fabs(cos_t), s_share = fabs(sin_t);

  rock.xv = (float)(vx - (vx - vx_full) * c_share);
  rock.yv = (float)(vy - (vy - vy_full) * s_share);
  const double dx = (ux - ux_full) * c_share;
  const double dy = (uy - uy_full) * s_share;

  // The ship's change of speed, scaled by 1 / 9.1 (its top speed).
  const double dmg = sqrt(dx * dx + dy * dy) * 0.10989010989010989 * CRASH_DAMAGE;
  const int crash = (int)dmg;
  Damage_Player(crash);
  if (playerdead == 0) {
    corvane.xv = (float)(ux - dx);
    corvane.yv = (float)(uy - dy);
  }

  c.hp[i] -= crash;
  if (c.hp[i] <= 0) {
    // A rock broken by the ship earns nothing and makes no sound.
    const float x = rock.x, y = rock.y, xv = rock.xv, yv = rock.yv;
    Break_Up_Rock(rock_class, x, y);
    if (c.spark_when_crashed) Start_Damage(x, y, xv, yv);
    c.remove(i);
    return 1;
  }

  // Push the rock away from the ship, 2 pixels a step on the axes it lies
  // along, until it is out of contact. |sin| and |cos| cannot both be below
  // 0.69, so every step moves it. A lost ship leaves the rock where it is.
  if (playerdead == 0) {
    while (!(fabsf(rock.x) > h || fabsf(rock.y) > h)) {
      if (sin_t >= 0.69)
        rock.y -= 2;
      else if (sin_t <= -0.69)
        rock.y += 2;
      if (cos_t >= 0.69)
        rock.x += 2;
      else if (cos_t <= -0.69)
        rock.x -= 2;
    }
  }
  return 0;
}
