#!/usr/bin/env bash
# Builds every configuration and runs every test:
#   linux          the engine, the window logic, the command line, the Qt program under Xvfb
#   sanitize       the same engine, window logic and command line under ASan and UBSan
#   windows        the MinGW-w64 build, its command line and window tested under Wine
#   windows-i686   the same for 32-bit Windows, under Wine's 32-bit half
#   release-plain  the build without a preset, as packagers make it
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

jobs=$(nproc)
for preset in linux sanitize windows windows-i686; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done

# The build packagers and most users make: no preset, no option but the build
# type, so -O3 and warnings that only warn. Here a warning still fails the run.
# Its tests run but the Qt program's (qt_*), which need a display and run in the
# linux preset. The cache goes first: the options are then the defaults of this
# commit, while the objects made with the same flags are kept.
echo "== release-plain"
plain=build/release-plain
rm -f "$plain/CMakeCache.txt"
cmake -S . -B "$plain" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$plain" -j "$jobs" 2>&1 | tee "$plain/build.log"
if grep 'warning:' "$plain/build.log"; then
    echo "test.sh: the build without a preset gave the warnings above" >&2
    exit 1
fi
(cd "$plain" && ctest -j "$jobs" -E '^qt_' --output-on-failure)

# The fuzz harnesses of the engine and the argument parsing, a few seconds each
# from the committed seeds; fuzz/run.sh SECONDS runs them longer.
echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
fuzz/run.sh 5

# The release: scripts/release.sh twice, in two folders, both signed with
# throwaway keys (same SHA256SUMS; the signatures verified, and refused once a
# byte is changed), the zips' programs under Wine in the windows preset's
# prefix, the .deb through lintian, installed, used from the PATH and removed again.
echo "== release"
tests/release/release_test.sh "$PWD/build/windows/tests/win32/wineprefix"
