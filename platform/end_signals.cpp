// The signals that ask a program to end: a closed terminal (SIGHUP), kill
// (SIGTERM) and Ctrl+C (SIGINT). Each ends the program as closing its window
// does, so the best scores are saved and it exits with status 0. The handler
// only sets a flag; the next event pump turns it into the window's close.
#include <signal.h>

#include "platform/platform_internal.h"

namespace {

volatile sig_atomic_t end_signal_pending;

void On_End_Signal(int) {
  end_signal_pending = 1;
}

}  // namespace

void Platform_Catch_End_Signals() {
  struct sigaction action = {};
  action.sa_handler = On_End_Signal;
  sigemptyset(&action.sa_mask);
  // Interrupted reads and writes go on; a second signal of the same kind
  // ends the program at once, for a player whose game no longer listens.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  const int signals[] = {SIGHUP, SIGTERM, SIGINT};
  for (int signal_number : signals) sigaction(signal_number, &action, nullptr);
}

int Platform_End_Signal_Pending() {
  return end_signal_pending;
}
