// The signals that ask the program to end: each child process here catches
// them as the window's opening does, raises some, and reports how it fared.
// A repeat soon after the first is the same request (a closed terminal sends
// two hangups a millisecond apart); only a late repeat ends the program at
// once, and never while a file is being saved; a signal ignored at start
// (nohup) stays ignored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/platform_internal.h"

namespace {

// The child's end: the status it exits with, or the signal that killed it.
struct Outcome {
  int exited = -1;
  int killed_by = 0;
};

Outcome In_Child(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) _exit(body());
  Outcome outcome;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return outcome;
  if (WIFEXITED(status)) outcome.exited = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.killed_by = WTERMSIG(status);
  return outcome;
}

void Sleep_Ms(int ms) {
  usleep(static_cast<useconds_t>(ms) * 1000);
}

TEST(EndSignals, ARepeatSoonAfterTheFirstIsTheSameRequest) {
  for (int signal_number : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal_number));
    const Outcome outcome = In_Child([=] {
      Platform_Catch_End_Signals();
      raise(signal_number);
      Sleep_Ms(2);
      raise(signal_number);
      raise(signal_number == SIGHUP ? SIGTERM : SIGHUP);  // another kind, the same
      return Platform_End_Signal_Pending() ? 0 : 1;
    });
    EXPECT_EQ(outcome.killed_by, 0);
    EXPECT_EQ(outcome.exited, 0);
  }
}

// A game that did not end two seconds after the first signal no longer
// listens: the repeat ends it with the signal's own action.
TEST(EndSignals, ALateRepeatEndsAtOnce) {
  const Outcome outcome = In_Child([] {
    Platform_Catch_End_Signals();
    raise(SIGTERM);
    Sleep_Ms(2100);
    raise(SIGTERM);
    return 0;
  });
  EXPECT_EQ(outcome.killed_by, SIGTERM);
}

// While a file is saved even a late repeat waits; it acts once the save is
// done.
TEST(EndSignals, ASaveInProgressIsNeverCutShort) {
  const Outcome outcome = In_Child([] {
    Platform_Catch_End_Signals();
    raise(SIGHUP);
    Sleep_Ms(2100);
    Platform_Hold_End_Signals();
    Platform_Hold_End_Signals();  // nested, as a save inside a save
    raise(SIGHUP);
    Platform_Release_End_Signals();
    if (write(STDOUT_FILENO, "", 0) != 0) return 3;  // still here after the inner release
    Platform_Release_End_Signals();
    return 4;  // the repeat should have ended it here
  });
  EXPECT_EQ(outcome.killed_by, SIGHUP);
  EXPECT_EQ(outcome.exited, -1);

  // A first signal during a save is only noted, after the save.
  const Outcome first = In_Child([] {
    Platform_Catch_End_Signals();
    Platform_Hold_End_Signals();
    raise(SIGINT);
    const int seen_during = Platform_End_Signal_Pending();
    Platform_Release_End_Signals();
    return !seen_during && Platform_End_Signal_Pending() ? 0 : 1;
  });
  EXPECT_EQ(first.exited, 0);
}

// nohup, or a script's background job (SIGINT ignored): the ignored signal
// neither ends the program nor counts as a request; the others still do.
TEST(EndSignals, SignalsIgnoredAtStartStayIgnored) {
  for (int signal_number : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal_number));
    const Outcome outcome = In_Child([=] {
      signal(signal_number, SIG_IGN);
      Platform_Catch_End_Signals();
      raise(signal_number);
      if (Platform_End_Signal_Pending()) return 1;
      raise(SIGTERM);
      return Platform_End_Signal_Pending() ? 0 : 2;
    });
    EXPECT_EQ(outcome.killed_by, 0);
    EXPECT_EQ(outcome.exited, 0);
  }
}

}  // namespace
