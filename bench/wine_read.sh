#!/usr/bin/env bash
# Times the Read in the Win32 window under Wine (tests/win32/read_bench.cpp)
# twice, each time with a wineserver of its own: as the system schedules Wine,
# and with the program and its wineserver kept on one CPU.
#
# Almost every call into the window system is a round trip to the wineserver,
# a process of its own. On a virtual machine whose second CPU sleeps while it
# is idle, waking it for each round trip costs some hundreds of microseconds;
# on one CPU the hand-over is a plain context switch. The bench prints what one
# round trip costs in each run, so the two figures can be told apart.
# Builds nothing: run `ctest --preset windows` first, which builds the bench
# and makes the tests' Wine prefix.
#
#   bench/wine_read.sh [BUILD] [ROUNDS]
#     BUILD   default: build/windows (from the repository root)
#     ROUNDS  Reads per run, default 15
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/windows}" && pwd)
rounds=${2:-15}
bench=$build/tests/win32/c3ws-read-bench.exe
export C3WS_WINEPREFIX=$build/tests/win32/wineprefix

[[ -f $bench ]] || { echo "wine_read: no bench at $bench; build the windows preset first" >&2; exit 1; }
[[ -d $C3WS_WINEPREFIX ]] || { echo "wine_read: no prefix at $C3WS_WINEPREFIX; run ctest --preset windows first" >&2; exit 1; }
for tool in xvfb-run taskset wineserver; do
  command -v "$tool" >/dev/null || { echo "wine_read: $tool is not installed" >&2; exit 1; }
done

run() {  # TITLE [taskset -c 0]
  local title=$1; shift
  # A running wineserver keeps the CPUs it was started on.
  WINEPREFIX=$C3WS_WINEPREFIX wineserver -k 2>/dev/null || true
  WINEPREFIX=$C3WS_WINEPREFIX wineserver -w 2>/dev/null || true
  echo "== $title"
  "$@" xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
    "$root/tests/win32/wine-run.sh" "$bench" "$rounds" 2>/dev/null | tr -d '\r' | grep -v '^X connection'
}

run "Wine as the system schedules it"
run "Wine and its wineserver on one CPU" taskset -c 0
