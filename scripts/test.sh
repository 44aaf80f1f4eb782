#!/usr/bin/env bash
# Sets up, builds and runs every test: the web build played in headless
# Chromium, the Windows build under Wine, the ordinary build, then the whole suite again under
# AddressSanitizer and UndefinedBehaviourSanitizer, then every fuzz target for
# a few seconds on its corpus, then the install check and the Debian package's
# check (install/check_package.sh: built, linted, installed with apt-get,
# played under Xvfb, purged).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" test
jobs=$(nproc)
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTREL_WERROR=ON >/dev/null
cmake --build "$root/build-test" -j"$jobs"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVORTREL_SANITIZE=ON -DVORTREL_WERROR=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
status=0
echo "== the web build in headless Chromium =="
"$root/scripts/web_test.sh" || status=1
echo "== the Windows build under Wine =="
# Run once more when it fails, as the tests below are: Wine under a loaded
# machine has ended the game with a segmentation fault at its exit (once in
# about twenty runs); a fault of the game fails both times.
wine_stage() {
  "$root/tests/win32/wine_test.sh" "$root/build-win" ||
    { echo "(the Windows stage once more)"; "$root/tests/win32/wine_test.sh" "$root/build-win"; }
}
{ "$root/scripts/windows.sh" >/dev/null && wine_stage; } || status=1
echo "== tests =="
# A test that fails runs once more before it counts as failed: the runs under
# Xvfb wait on X servers and window managers that a machine running every
# suite at once can slow past their patience. A fault fails both times, and
# the first failure's output stays in the log.
retry=(--repeat until-pass:2)
(cd "$root/build-test" && ctest -j"$jobs" --output-on-failure "${retry[@]}") || status=1
echo "== tests under AddressSanitizer and UndefinedBehaviourSanitizer =="
# Leak detection on: a test that leaves memory unreachable fails. System
# libraries' leaks are suppressed in one file, each with its reason.
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 \
   LSAN_OPTIONS=suppressions="$root/tests/leak_suppressions.txt" UBSAN_OPTIONS=print_stacktrace=1 \
   ctest -j"$jobs" --output-on-failure "${retry[@]}") || status=1
echo "== every fuzz target, a few seconds each =="
"$root/fuzz/run.sh" 5 || status=1
echo "== install check =="
"$root/install/check_install.sh" "$root/build-test" || status=1
echo "== Debian package =="
"$root/install/check_package.sh" "$root/build-package" || status=1
exit $status
