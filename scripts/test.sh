#!/usr/bin/env bash
# `make test`: three lanes side by side, each starting its tests as soon as
# its own build is done:
#   web     the web app, then every browser test file, several at a time
#           (each file owns its browser, profile, server and ports);
#   native  the native tree and its tests;
#   asan    the sanitized tree and its tests.
# The builds run at a lower priority than the browsers, whose waits on the
# page are what a busy machine slows down. Each step's output goes to
# build/logs/; a failed step's is shown at the end. Fails if any step fails.
set -uo pipefail
cd "$(dirname "$0")/.."

cores=$(nproc)
jobs=${JOBS:-$cores}
browsers=${E2E_JOBS:-$(( cores < 2 ? 2 : cores ))}
logs=build/logs
rm -rf "$logs"
mkdir -p "$logs"
start=$SECONDS

say() { printf '[%2d:%02d] %s\n' $(( (SECONDS - start) / 60 )) $(( (SECONDS - start) % 60 )) "$*"; }

# One step of a lane: its output to a log of its own, its outcome to a file
# the summary reads, one line on the terminal when it ends.
step() {
  local name=$1; shift
  local began=$SECONDS
  if "$@" >"$logs/$name.log" 2>&1; then
    echo ok >"$logs/$name.status"
    say "$name: passed ($(( SECONDS - began )) s)$(summary "$name")"
  else
    echo failed >"$logs/$name.status"
    say "$name: FAILED ($(( SECONDS - began )) s)$(summary "$name")"
    return 1
  fi
}

# The counts a test step printed, for its line on the terminal.
summary() {
  local log="$logs/$1.log"
  case $1 in
    *-tests)
      local line
      line=$(grep -E '^[0-9]+% tests passed' "$log" | tail -1)
      [ -n "$line" ] && { echo ", $line"; return; }
      local tests pass
      tests=$(grep -E '^# tests [0-9]+' "$log" | tail -1 | awk '{print $3}')
      pass=$(grep -E '^# pass [0-9]+' "$log" | tail -1 | awk '{print $3}')
      [ -n "$tests" ] && echo ", $pass of $tests tests passed"
      ;;
  esac
}



# What the builds need, installed first and once (never two apt-gets at once).
say "installing what is missing"
if ! step deps make --no-print-directory deps browser-deps; then
  cat "$logs/deps.log"
  exit 1
fi

web_lane() {
  step web-build make --no-print-directory web JOBS="$jobs" || return
  say "browser tests: started, $browsers files at a time"
  step e2e-tests env -C e2e node --test --test-reporter=tap --test-concurrency="$browsers" tests/ everywhere/
}
native_lane() {
  step native-build nice -n 10 make --no-print-directory native JOBS="$jobs" || return
  step native-tests nice -n 10 make --no-print-directory test-native JOBS="$jobs"
}
asan_lane() {
  step asan-build nice -n 10 make --no-print-directory asan JOBS="$jobs" || return
  step asan-tests nice -n 10 make --no-print-directory test-asan JOBS="$jobs"
}

say "building the web app, the native tree and the sanitized tree on $cores cores"
web_lane & web=$!
native_lane & native=$!
asan_lane & asan=$!
wait $web $native $asan

# What failed, each with its own output: a build's last lines (its errors),
# a test step's report (ctest's failed tests with their output, the browser
# tests' failing tests).
failed=0
for name in web-build e2e-tests native-build native-tests asan-build asan-tests; do
  status=$(cat "$logs/$name.status" 2>/dev/null || echo "not run")
  [ "$status" = ok ] && continue
  [ "$status" = "not run" ] && continue
  failed=1
  echo
  echo "=== $name failed: $logs/$name.log ==="
  case $name in
    *-build) grep -E 'error|Error|undefined reference' "$logs/$name.log" | head -40; echo '...'; tail -30 "$logs/$name.log" ;;
    e2e-tests) grep -E -A40 '^ *not ok ' "$logs/$name.log" | head -300 ;;
    *) grep -v -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed ' "$logs/$name.log" | head -400 ;;
  esac
done
if [ $failed -ne 0 ]; then
  say "make test: FAILED (logs in $logs/)"
  exit 1
fi
say "make test: every step passed"
