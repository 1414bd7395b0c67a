#!/usr/bin/env bash
# Builds every configuration and runs every test:
#   linux          the engine, the window logic, the command line, the Qt program under Xvfb
#   sanitize       the same engine, window logic and command line under ASan and UBSan
#   windows        the MinGW-w64 build, its command line and window tested under Wine
#   windows-i686   the same for 32-bit Windows, under Wine's 32-bit half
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

# The fuzz harnesses of the engine and the argument parsing, a few seconds each
# from the committed seeds; fuzz/run.sh SECONDS runs them longer.
echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
fuzz/run.sh 5

# The release: scripts/release.sh twice, in two folders (same SHA256SUMS), the
# zips' command line under Wine in the windows preset's prefix, the .deb through
# lintian, installed, used from the PATH and removed again.
echo "== release"
tests/release/release_test.sh "$PWD/build/windows/tests/win32/wineprefix"
