#!/usr/bin/env bash
# Times `c3widescreen-cli patch` as a whole process against the floor of its job
# (bench/floor.cpp: read, the table's byte writes, temporary file, fsync, rename)
# on the same 1.2 MB stand-in, side by side in alternating hyperfine runs, and prints the
# instruction counts of one run of each under callgrind when valgrind is there. Run as
# root it counts one run more, as a user who does not own the input: that run may
# take no read lease on it, and reads it twice instead.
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
"$floor" "$work/c3.exe" "$work/floor.exe" "$item"
cmp -s "$work/cli.exe" "$work/floor.exe" || { echo "cli_vs_floor: the floor's output differs from the CLI's" >&2; exit 1; }

# Several short hyperfine runs, the two programs' order changed each time, and
# their times pooled: the disk's fsync latency here drifts over seconds, and one
# long run of each would give one program the quiet stretch and the other the
# slow one. ROUNDS in the environment sets how many (default 6).
rounds=${ROUNDS:-6}
floor_command="'$floor' '$work/c3.exe' '$work/floor.exe' $item"
cli_command="'$cli' patch --item $item --input '$work/c3.exe' --output '$work/cli.exe' --force"
for ((round = 1; round <= rounds; round++)); do
  if ((round % 2)); then
    order=(-n floor "$floor_command" -n cli "$cli_command")
  else
    order=(-n cli "$cli_command" -n floor "$floor_command")
  fi
  # shellcheck disable=SC2086
  hyperfine --warmup 3 --runs 20 --style none -N ${HYPERFINE_OPTIONS:-} \
    --export-json "$work/times-$round.json" "${order[@]}"
done
echo "Medians of $rounds alternating hyperfine runs of 20 each, side by side (c3widescreen-cli patch --item $item):"
python3 - "$work"/times-*.json <<'PY'
import json, statistics, sys
pooled = {"floor": [], "cli": []}
ratios = []
for path in sys.argv[1:]:
    runs = {r["command"]: r["times"] for r in json.load(open(path))["results"]}
    for name, times in runs.items():
        pooled[name] += times
    ratios.append(statistics.median(runs["cli"]) / statistics.median(runs["floor"]))
floor = statistics.median(pooled["floor"])
for name, times in pooled.items():
    median = statistics.median(times)
    print(f"  {name:<6} median {median * 1000:6.2f} ms   {median / floor:4.2f} x floor   ({len(times)} runs)")
print(f"  the ratio in each run: {', '.join(f'{r:.2f}' for r in ratios)}")
PY

if command -v valgrind >/dev/null; then
  echo
  echo "Instructions of one run (valgrind --tool=callgrind, whole process):"
  for name in floor cli; do
    if [[ $name == floor ]]; then
      run=("$floor" "$work/c3.exe" "$work/floor.exe" "$item")
    else
      run=("$cli" patch --item "$item" --input "$work/c3.exe" --output "$work/cli.exe" --force)
    fi
    valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "${run[@]}" >/dev/null 2>"$work/$name.log"
    printf '  %-6s %s\n' "$name" "$(grep -o 'Collected : [0-9]*' "$work/$name.log" | grep -o '[0-9]*$')"
  done
  if [[ $(id -u) == 0 ]] && command -v setpriv >/dev/null; then
    other=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chmod 755 "$work"
    mkdir "$work/other" && chown nobody: "$work/other"
    run=("$cli" patch --item "$item" --input "$work/c3.exe" --output "$work/other/cli.exe" --force)
    "${other[@]}" "${run[@]}" >/dev/null
    "${other[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "${run[@]}" >/dev/null 2>"$work/other.log"
    printf '  %-6s %s   (as a user who does not own the input: no read lease, two reads)\n' cli \
      "$(grep -o 'Collected : [0-9]*' "$work/other.log" | grep -o '[0-9]*$')"
  fi
fi
