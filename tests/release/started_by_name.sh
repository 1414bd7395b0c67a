#!/bin/bash
# Runs inside xvfb-run: the installed c3widescreen started by its bare name, as
# `cd GAME_DIR && c3widescreen` does, once in a folder with c3.exe and once in
# one without. Prints what appeared, one line per finding.
# Usage: started_by_name.sh GAME_FOLDER EMPTY_FOLDER WORK_FOLDER [COMMAND...]
# COMMAND, run in each folder, starts the program in place of the bare name:
# for the Windows program, wine-run.sh and c3widescreen.exe copied into both.
set -uo pipefail
game=$1 empty=$2 work=$3
shift 3
command=("$@")
[ ${#command[@]} -gt 0 ] || command=(c3widescreen)

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
wait_for() {  # wait_for TITLE: the window id, or nothing after 60 s
  local id=""
  for _ in $(seq 300); do
    id=$(visible "$1")
    [ -n "$id" ] && break
    sleep 0.2
  done
  echo "$id"
}

(cd "$game" && exec "${command[@]}") & pid=$!
if [ -n "$(wait_for Varnel)" ]; then
  echo "main window: shown"
  import -window root "$work/started-in-game-folder.png"
else
  echo "main window: missing"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null

(cd "$empty" && exec "${command[@]}") & pid=$!
box=$(wait_for "文件位置错误")
if [ -n "$box" ] && [ -z "$(visible Varnel)" ]; then
  echo "refusal: shown, no main window"
  import -window root "$work/started-elsewhere.png"
  xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key Return
else
  echo "refusal: missing (message box '${box}')"
  kill "$pid" 2>/dev/null
fi
wait "$pid"
echo "refusal: exit $?"
