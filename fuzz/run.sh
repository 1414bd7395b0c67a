#!/bin/bash
# Runs every harness for a while from the committed seeds.
# Usage: fuzz/run.sh [SECONDS_EACH] [BUILD_FOLDER]   (defaults: 5, build/fuzz)
# New inputs go to a scratch folder, so the committed seeds stay as they are;
# an input that breaks an invariant is kept as build/fuzz/crash-<harness>-*.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-5}
build=${2:-build/fuzz}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failed=0
for harness in hex_image patch_entry build_image arguments; do
  mkdir -p "$scratch/$harness"
  if "$build/fuzz/fuzz_$harness" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$build/crash-$harness-" "$scratch/$harness" "fuzz/corpus/$harness" \
       > "$scratch/$harness.log" 2>&1; then
    echo "fuzz_$harness: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$harness.log" | grep -o '[0-9]*$') runs, no fault"
  else
    echo "fuzz_$harness: FAULT"; tail -40 "$scratch/$harness.log"; failed=1
  fi
done
exit $failed
