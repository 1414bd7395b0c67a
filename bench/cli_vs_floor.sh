#!/usr/bin/env bash
# Times `c3widescreen-cli patch` as a whole process against the floor of its job
# (bench/floor.cpp: read, the table's byte writes, temporary file, fsync, rename)
# on the same 1.2 MB stand-in, side by side in one hyperfine run, and prints the
# instruction counts of one run of each under callgrind when valgrind is there.
# Builds nothing: give it the build folder.
#
#   bench/cli_vs_floor.sh [BUILD] [ITEM]
#     BUILD  default: build/linux (from the repository root)
#     ITEM   the list entry to build, default 6 (1366×768)
#   Extra options for hyperfine can be passed in HYPERFINE_OPTIONS.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/linux}" && pwd)
item=${2:-6}
cli=$build/cli/c3widescreen-cli
floor=$build/bench/floor
make_stand_in=$build/tools/c3ws-make-stand-in

command -v hyperfine >/dev/null || { echo "cli_vs_floor: hyperfine is not installed" >&2; exit 1; }
for program in "$cli" "$floor" "$make_stand_in"; do
  [[ -x $program ]] || { echo "cli_vs_floor: no executable at $program; build it first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/cli-vs-floor.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$make_stand_in" "$work/c3.exe" >/dev/null

# One run first: a CLI that fails would otherwise be timed at its error path.
"$cli" patch --item "$item" --input "$work/c3.exe" --output "$work/cli.exe" --force >/dev/null
"$floor" "$work/c3.exe" "$work/floor.exe"

# shellcheck disable=SC2086
hyperfine --warmup 5 --min-runs 40 --style basic -N ${HYPERFINE_OPTIONS:-} \
  --export-json "$work/times.json" \
  -n floor "'$floor' '$work/c3.exe' '$work/floor.exe'" \
  -n "c3widescreen-cli patch --item $item" \
  "'$cli' patch --item $item --input '$work/c3.exe' --output '$work/cli.exe' --force"
echo
echo "Medians, side by side:"
python3 - "$work/times.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
floor = results[0]["median"]
for r in results:
    print(f"  {r['command']:<40} median {r['median'] * 1000:6.2f} ms   {r['median'] / floor:4.2f} x floor")
PY

if command -v valgrind >/dev/null; then
  echo
  echo "Instructions of one run (valgrind --tool=callgrind, whole process):"
  for name in floor cli; do
    if [[ $name == floor ]]; then
      run=("$floor" "$work/c3.exe" "$work/floor.exe")
    else
      run=("$cli" patch --item "$item" --input "$work/c3.exe" --output "$work/cli.exe" --force)
    fi
    valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "${run[@]}" >/dev/null 2>"$work/$name.log"
    printf '  %-6s %s\n' "$name" "$(grep -o 'Collected : [0-9]*' "$work/$name.log" | grep -o '[0-9]*$')"
  done
fi
