#include "game/game.h"

int main() {
  return WinMain(nullptr, nullptr, nullptr, 0);
}
