// The signals that ask a program to end: a closed terminal (SIGHUP), kill
// (SIGTERM) and Ctrl+C (SIGINT). Each ends the program as closing its window
// does, so the best scores are saved and it exits with status 0. The handler
// only sets a flag; the next event pump turns it into the window's close.
//
// A closed terminal sends its hangup twice within a millisecond, and scripts
// often repeat a kill: a repeat while the game is still ending is the same
// request, not an order to die before the scores are saved. Only a repeat
// that comes after the game had END_GRACE_MS to end (a game that no longer
// listens) ends it at once. While a file is being saved the signals wait, so
// even that repeat lets the save finish. A signal that was ignored when the
// program started (nohup, a background job of a script) stays ignored.
#include <signal.h>
#include <time.h>

#include "platform/platform_internal.h"

namespace {

enum { END_GRACE_MS = 2000 };

const int kEndSignals[] = {SIGHUP, SIGTERM, SIGINT};

volatile sig_atomic_t end_signal_pending;
timespec first_signal_at;  // written by the handler before the flag
int hold_depth;
sigset_t held_before;

long Milliseconds_Since(const timespec& then) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - then.tv_sec) * 1000L + (now.tv_nsec - then.tv_nsec) / 1000000L;
}

void On_End_Signal(int signal_number) {
  if (!end_signal_pending) {
    clock_gettime(CLOCK_MONOTONIC, &first_signal_at);
    end_signal_pending = 1;
    return;
  }
  if (Milliseconds_Since(first_signal_at) < END_GRACE_MS) return;
  // The game did not end in time: the signal's own action, at once.
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);
}

}  // namespace

void Platform_Catch_End_Signals() {
  struct sigaction action = {};
  action.sa_handler = On_End_Signal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kEndSignals) sigaddset(&action.sa_mask, signal_number);
  // Interrupted reads and writes go on.
  action.sa_flags = SA_RESTART;
  for (int signal_number : kEndSignals) {
    struct sigaction before = {};
    if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
  }
}

int Platform_End_Signal_Pending() {
  return end_signal_pending;
}

void Platform_Hold_End_Signals() {
  if (hold_depth++ > 0) return;
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : kEndSignals) sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, &held_before);
}

void Platform_Release_End_Signals() {
  if (hold_depth <= 0 || --hold_depth > 0) return;
  // A signal that came meanwhile is delivered here, after the save.
  sigprocmask(SIG_SETMASK, &held_before, nullptr);
}
