#!/bin/bash
# The command line as a Windows user runs it, under Wine: one case per call.
# Usage: cli_test.sh CASE CLI_EXE FIXTURE_EXE WORK_FOLDER [CONSOLE_HOST_EXE [GUI_EXE]]
# Exits 77 for a case that cannot run here (it says why).
set -uo pipefail

case_name=$1 cli=$2 fixture=$3 work=$4 console_host=${5:-} gui=${6:-}
# The messages checked are the Chinese ones: a Chinese UI language under Wine.
export LANG=zh_CN.UTF-8
unset LC_ALL LC_MESSAGES
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
run() { "$here/wine-run.sh" "$@"; }

folder="$work/cli-$case_name"
rm -rf "$folder" && mkdir -p "$folder" && cd "$folder" || exit 1
failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
same_files() { cmp -s "$1" "$2"; }
listing() { find . -mindepth 1 | LC_ALL=C sort; }

run "$fixture" stand-in c3.exe || exit 1

# patch --resolution/--item, with the expected build made straight from the table.
patch_case() {  # ITEM ARGUMENTS... ; the output is out.exe
  local item=$1; shift
  run "$fixture" expected c3.exe "$item" expected.exe || return 1
  run "$cli" patch "$@" --input c3.exe --output out.exe > out.txt 2> err.txt
  local status=$?
  check "exit status 0 (was $status)" test "$status" -eq 0
  check "output equals the expected build of item $item" same_files out.exe expected.exe
}

case $case_name in
  list)
    run "$cli" list > list.txt
    check "exit status 0" test $? -eq 0
    check "11 entries" test "$(grep -c . list.txt)" -eq 11
    check "entry 10 is 1920×1080 with its file name" grep -q $'^10\t1920×1080\t1920x1080.exe\t' list.txt
    check "entry 0 is the prompt" grep -q $'^0\t请选择相应游戏分辨率大小\t' list.txt
    ;;
  patch-item)
    patch_case 10 --item 10
    ;;
  patch-resolution-x)
    patch_case 6 --resolution 1366x768
    ;;
  patch-resolution-times)
    # The multiplication sign arrives through the wide command line.
    patch_case 3 --resolution 1280×800
    ;;
  default-name-in-unicode-folder)
    # A folder name outside any single code page; the default output lands beside the input.
    mkdir -p "凯撒大帝3 Ελληνικά" && cp c3.exe "凯撒大帝3 Ελληνικά/c3.exe"
    run "$fixture" expected c3.exe 7 expected.exe
    run "$cli" patch --resolution 1440x900 --input "凯撒大帝3 Ελληνικά\\c3.exe" > out.txt
    check "exit status 0" test $? -eq 0
    check "1440x900.exe written beside the input" same_files "凯撒大帝3 Ελληνικά/1440x900.exe" expected.exe
    ;;
  errors)
    before=$(listing)
    run "$cli" patch --item 10 --input missing.exe --output out.exe > out.txt 2> err.txt
    check "missing input: exit status 2" test $? -eq 2
    check "missing input: a message on stderr" test -s err.txt
    rm -f out.txt err.txt
    check "missing input: nothing written" test "$(listing)" = "$before"

    run "$cli" patch --item 10 --input c3.exe --output "no such folder\\out.exe" > /dev/null 2> err.txt
    check "output folder missing: exit status 3" test $? -eq 3
    rm -f err.txt
    check "output folder missing: nothing written" test "$(listing)" = "$before"

    cp c3.exe taken.exe
    run "$cli" patch --item 10 --input c3.exe --output taken.exe > /dev/null 2> err.txt
    check "existing output without --force: exit status 3" test $? -eq 3
    check "existing output without --force: left as it was" same_files taken.exe c3.exe
    rm -f err.txt taken.exe

    run "$cli" patch --item 1 --input c3.exe --output out.exe > /dev/null 2> err.txt
    check "entry without a table: exit status 1" test $? -eq 1
    run "$fixture" stand-in short.exe 1000
    run "$cli" patch --item 10 --input short.exe --output out.exe > /dev/null 2> err.txt
    check "input too short: exit status 2" test $? -eq 2
    rm -f err.txt short.exe
    check "no output and no temporary file left" test "$(listing)" = "$before"
    ;;
  inspect)
    run "$fixture" expected c3.exe 10 patched.exe
    run "$cli" inspect --input patched.exe > out.txt
    check "exit status 10: a build" test $? -eq 10
    check "first line names the build" test "$(head -n 1 out.txt | tr -d '\r')" = "build 10 1920x1080"
    check "gives the file size" grep -q "1200000" out.txt
    run "$fixture" stand-in short.exe 1000
    run "$cli" inspect --input short.exe > out.txt
    check "exit status 13: shorter than every table" test $? -eq 13
    check "first line says short" test "$(head -n 1 out.txt | tr -d '\r')" = "short"
    run "$cli" patch --item 6 --input patched.exe --output out.exe > /dev/null 2> err.txt
    check "a build of another resolution: exit status 2" test $? -eq 2
    check "a build of another resolution: nothing written" test ! -e out.exe
    ;;
  language)
    LANG=zh_CN.UTF-8 run "$cli" --help > zh.txt
    check "Chinese help under a Chinese locale" grep -q "用法" zh.txt
    LANG=en_US.UTF-8 run "$cli" --help > en.txt
    check "English help under an English locale" grep -q "^Usage:" en.txt
    ;;
  drive-relative-input)
    # "Z:c3.exe" is c3.exe in drive Z:'s current folder, here this folder.
    run "$fixture" expected c3.exe 10 expected.exe
    run "$cli" patch --item 10 --input Z:c3.exe > out.txt 2> err.txt
    check "exit status 0" test $? -eq 0
    check "1920x1080.exe written beside the input" same_files 1920x1080.exe expected.exe
    ;;
  special-files)
    before=$(listing)
    run "$cli" patch --item 10 --input NUL --output out.exe > /dev/null 2> err.txt
    check "device as input: exit status 2" test $? -eq 2
    check "device as input: named in the message" grep -q "NUL.*设备" err.txt
    run "$cli" patch --item 10 --input c3.exe --output NUL --force > /dev/null 2> err.txt
    check "device as output: exit status 3" test $? -eq 3
    check "device as output: named in the message" grep -q "NUL.*设备" err.txt
    rm -f err.txt
    check "nothing written" test "$(listing)" = "$before"
    ;;
  race-without-force)
    # Two runs towards the same new name: one writes, the other finds it there.
    run "$fixture" expected c3.exe 6 expected6.exe
    run "$fixture" expected c3.exe 10 expected10.exe
    for round in 1 2 3; do
      rm -f out.exe
      run "$cli" patch --item 6 --output out.exe > /dev/null 2> err6.txt & first=$!
      run "$cli" patch --item 10 --output out.exe > /dev/null 2> err10.txt & second=$!
      wait $first; status6=$?
      wait $second; status10=$?
      check "round $round: one succeeds, one is refused ($status6, $status10)" \
        test "$((status6 + status10))" -eq 3 -a "$((status6 * status10))" -eq 0
      if [[ $status6 -eq 0 ]]; then winner=expected6.exe; else winner=expected10.exe; fi
      check "round $round: the output is the winner's build" same_files out.exe "$winner"
      check "round $round: no temporary file" test -z "$(find . -name '.c3widescreen-*')"
    done
    ;;
  folder-swap)
    # Two game folders swapped again and again by a host program while runs
    # build beside their input: a build lands beside the c3.exe it was made
    # from, or nothing is written and the words say what moved; never a
    # success for a build elsewhere, never "in use", "too large" or an unknown
    # error for a folder that moved.
    mkdir -p A B
    run "$fixture" stand-in A/c3.exe && run "$fixture" stand-in B/c3.exe 1300000 || exit 1
    run "$fixture" expected A/c3.exe 10 A/expected.exe && run "$fixture" expected B/c3.exe 10 B/expected.exe || exit 1
    written=0 refused=0
    for round in $(seq 1 12); do
      rm -f stop A/1920x1080.exe B/1920x1080.exe
      ( while [[ ! -e stop ]]; do mv A T && mv B A && mv T B; sleep 0.0$((RANDOM % 5)); done ) & swapper=$!
      run "$cli" patch --item 10 --input 'A\c3.exe' > out.txt 2> err.txt
      status=$?
      touch stop; wait "$swapper"
      builds=$(ls A/1920x1080.exe B/1920x1080.exe 2>/dev/null | wc -l)
      if [[ $status -eq 0 ]]; then
        written=$((written + 1))
        check "round $round: one build ($builds)" test "$builds" -eq 1
        for f in A B; do
          [[ -e $f/1920x1080.exe ]] && check "round $round: the build in $f is of the c3.exe beside it" \
            same_files "$f/1920x1080.exe" "$f/expected.exe"
        done
      else
        refused=$((refused + 1))
        check "round $round: refused ($status), no build made" test "$builds" -eq 0
        check "round $round: true words: $(tr -d '\r' < err.txt)" \
          bash -c "! grep -qE '正被其他程序使用|未知的系统错误|太大' err.txt"
      fi
      # Wine deletes by the path a file was made under: a temporary file in a
      # folder moved meanwhile stays, and the words must say so.
      left=$(find A B -name '.c3widescreen-*' | wc -l)
      [[ $left -eq 0 ]] || check "round $round: the temporary file left is named" grep -q '临时文件' err.txt
      find A B -name '.c3widescreen-*' -delete
    done
    echo "$written written, $refused refused"
    ;;
  beside-the-file-read)
    # An input reached through a host link (a junction's stand-in under Wine):
    # the default output goes into the folder of the file read, the one the
    # walk ended in, and the line names it there.
    mkdir -p game shortcut
    mv c3.exe game/c3.exe
    ln -s "$folder/game/c3.exe" shortcut/c3.exe
    run "$fixture" expected game/c3.exe 10 expected.exe
    run "$cli" patch --item 10 --input 'shortcut\c3.exe' > out.txt 2> err.txt
    check "exit status 0" test $? -eq 0
    check "the build beside the file read" same_files game/1920x1080.exe expected.exe
    check "nothing beside the link" test ! -e shortcut/1920x1080.exe
    check "the line names the folder of the file read: $(tr -d '\r' < out.txt)" grep -q 'game\\1920x1080.exe' out.txt
    ;;
  name-as-written)
    # Windows drops the dots and spaces a name ends in: the line names the
    # file as it was written, not as it was typed.
    run "$cli" patch --item 10 --input c3.exe --output 'out.exe. ' > out.txt 2> err.txt
    check "exit status 0" test $? -eq 0
    check "out.exe written" test -e out.exe
    check "the line names out.exe as the file written: $(tr -d '\r' < out.txt)" \
      grep -q '实际写入的文件是 “out.exe”' out.txt
    ;;
  killed-mid-write)
    # Killed at moments spread over a whole run: the target is the old file or
    # the whole build, and the temporary file goes with the process.
    run "$fixture" expected c3.exe 10 expected.exe
    head -c 1000 c3.exe > old.exe
    start=$(date +%s%N)
    run "$cli" patch --item 10 --output out.exe > /dev/null 2>&1
    whole=$(( ($(date +%s%N) - start) / 1000 ))
    kept=0
    for round in $(seq 1 12); do
      cp old.exe out.exe
      # wine-run.sh ends in exec, so the pid is the Windows program's own.
      "$here/wine-run.sh" "$cli" patch --item 10 --output out.exe --force > /dev/null 2>&1 & child=$!
      sleep "$(awk -v us=$(((RANDOM * 32768 + RANDOM) % (whole * 4))) 'BEGIN { printf "%.6f", us / 1e6 }')"
      kill -9 "$child" 2>/dev/null; wait "$child" 2>/dev/null
      # Ends this prefix's Wine session, which closes whatever the killed program
      # held; a session left with a half-started program can hang later runs.
      WINEPREFIX=$C3WS_WINEPREFIX timeout 60 wineserver -k 2>/dev/null
      WINEPREFIX=$C3WS_WINEPREFIX timeout 60 wineserver -w
      check "round $round: the target is whole" eval 'same_files out.exe old.exe || same_files out.exe expected.exe'
      check "round $round: no temporary file" test -z "$(find . -name '.c3widescreen-*')"
      same_files out.exe old.exe && kept=$((kept + 1))
    done
    echo "$kept of 12 runs killed before the rename (a whole run takes $whole µs)"
    ;;
  oversized-inputs)
    # Sparse files. One byte above the limit: refused before reading. At the
    # limit itself: read and built.
    before=$(listing)
    truncate -s $((16 * 1024 * 1024 + 1)) big.exe
    run "$cli" patch --item 10 --input big.exe --output out.exe > /dev/null 2> err.txt
    check "above the limit: exit status 2" test $? -eq 2
    check "above the limit: the limit in the message" grep -q "big.exe.*16 MiB" err.txt
    rm -f big.exe err.txt
    check "nothing written" test "$(listing)" = "$before"
    truncate -s $((16 * 1024 * 1024)) limit.exe
    run "$cli" patch --item 10 --input limit.exe --output out.exe > /dev/null 2> err.txt
    check "at the limit: exit status 0" test $? -eq 0
    check "at the limit: the build as large as the input" test "$(stat -c %s out.exe)" -eq $((16 * 1024 * 1024))
    ;;
  torn-input)
    # A host program cuts the input to 1,000,000 bytes while it is read. The
    # run either reads it whole before the cut (and builds from all of it),
    # or sees it changed (and writes nothing), or finds it cut already (too
    # short, nothing written); never a build of part of it.
    run "$fixture" stand-in original.exe 16000000
    run "$fixture" expected original.exe 10 expected.exe
    changed=0
    for round in 1 2 3 4 5; do
      rm -f out.exe ready && cp original.exe c3.exe
      python3 "$here/torn_writer.py" c3.exe 1000000 ready & writer=$!
      while [[ ! -e ready ]]; do sleep 0.05; done
      run "$cli" patch --item 10 --input c3.exe --output out.exe > out.txt 2> err.txt
      status=$?
      kill "$writer" 2>/dev/null; wait "$writer" 2>/dev/null
      if [[ $status -eq 0 ]]; then
        check "round $round: a build is one of the whole input" same_files out.exe expected.exe
      elif grep -q "在读取期间被改动了；未写出任何内容" err.txt; then
        changed=$((changed + 1))
        check "round $round: changed while read, exit status 2 ($status)" test "$status" -eq 2
        check "round $round: changed while read, nothing written" test ! -e out.exe
      else
        check "round $round: cut before it was read: exit status 2 ($status)" test "$status" -eq 2
        check "round $round: cut before it was read: nothing written" test ! -e out.exe
      fi
      check "round $round: no temporary file" test -z "$(find . -name '.c3widescreen-*')"
    done
    echo "$changed of 5 runs saw the input change while they read it"
    check "the cut fell within a read at least once" test "$changed" -ge 1
    ;;
  read-only-output)
    # The read-only flag, set as Windows sets it: refused with --force, with
    # words that say so and no advice to run as administrator.
    run "$fixture" expected c3.exe 10 expected.exe
    cp c3.exe ro.exe
    run attrib +r ro.exe > /dev/null
    run "$cli" patch --item 10 --input c3.exe --output ro.exe --force > /dev/null 2> err.txt
    check "exit status 3" test $? -eq 3
    check "the words name the read-only flag" grep -q "文件是只读的：要替换它，请先去掉它的只读属性" err.txt
    check "no word of protection or administrators" bash -c "! grep -qE '受保护|管理员' err.txt"
    LANG=en_US.UTF-8 run "$cli" patch --item 10 --input c3.exe --output ro.exe --force > /dev/null 2> err.txt
    check "in English too" grep -q "the file is read-only: clear its read-only flag to replace it" err.txt
    check "left as it was" same_files ro.exe c3.exe
    run attrib -r ro.exe > /dev/null
    run "$cli" patch --item 10 --input c3.exe --output ro.exe --force > /dev/null 2> err.txt
    check "replaced once the flag is cleared" same_files ro.exe expected.exe
    check "no temporary file" test -z "$(find . -name '.c3widescreen-*')"
    ;;
  running-program)
    # The program's own window, started from a copy, is the running program
    # the build is asked to replace: "in use as a running program", never
    # "permission denied" or a protected folder.
    if [[ -z $gui ]] || ! command -v xvfb-run > /dev/null || ! command -v xdotool > /dev/null; then
      echo "skipped: the window, xvfb-run or xdotool is missing"; exit 77
    fi
    cp "$gui" game.exe
    cp game.exe game-before.exe
    export cli here
    xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash -c '
      "$here/wine-run.sh" game.exe > /dev/null 2>&1 & program=$!
      timeout 60 xdotool search --sync --name "^Varnel" > /dev/null
      "$here/wine-run.sh" "$cli" patch --item 10 --input c3.exe --output game.exe --force > /dev/null 2> err.txt
      echo $? > status.txt
      LANG=en_US.UTF-8 "$here/wine-run.sh" "$cli" patch --item 10 --input c3.exe --output game.exe --force         > /dev/null 2> err-en.txt
      kill $program; WINEPREFIX=$C3WS_WINEPREFIX timeout 30 wineserver -k' 2> /dev/null
    check "exit status 3 ($(cat status.txt))" test "$(cat status.txt)" = 3
    check "the words name a running program" grep -q "文件正作为程序运行（游戏是否正从它运行？）" err.txt
    check "in English too" grep -q "in use as a running program (is the game running from it?)" err-en.txt
    check "no word of protection or permission" bash -c "! grep -qE '受保护|没有权限|管理员' err.txt"
    check "the program left as it was" same_files game.exe game-before.exe
    check "no temporary file" test -z "$(find . -name '.c3widescreen-*')"
    ;;
  leftover-after-crash)
    # Wine's server killed mid-write, as a crash or a power cut would end the
    # system: the temporary file stays. The next write into that folder
    # removes it, as its process is provably gone.
    run "$fixture" stand-in c3.exe 16000000
    # The processes of this prefix's Wine session, found by their environment:
    # a server killed outright leaves its helpers running.
    end_session() {
      local environ pid
      for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}; pid=${pid%/environ}
        tr '\0' '\n' < "$environ" 2> /dev/null | grep -qx "WINEPREFIX=$C3WS_WINEPREFIX" && kill -9 "$pid" 2> /dev/null
      done
    }
    # The session is started anew by the killed runs, with no output of the test's to hold.
    WINEPREFIX=$C3WS_WINEPREFIX timeout 60 wineserver -k 2> /dev/null
    WINEPREFIX=$C3WS_WINEPREFIX timeout 60 wineserver -w
    left=
    for round in 1 2 3 4 5 6; do
      "$here/wine-run.sh" "$cli" patch --item 10 --output out.exe --force > /dev/null 2>&1 & child=$!
      for _ in $(seq 1 20000); do
        left=$(find . -maxdepth 1 -name '.c3widescreen-*.tmp' | head -1)
        [[ -n $left ]] && break
        kill -0 "$child" 2> /dev/null || break
      done
      # SIGKILL: the server has no time to close the handles, as a crash would not.
      [[ -n $left ]] && WINEPREFIX=$C3WS_WINEPREFIX timeout 30 wineserver -k9 2> /dev/null
      kill -9 "$child" 2> /dev/null; wait "$child" 2> /dev/null
      end_session
      WINEPREFIX=$C3WS_WINEPREFIX timeout 60 wineserver -w
      [[ -n $left && -e $left ]] && break
      left=
    done
    if [[ -z $left ]]; then echo "skipped: no kill fell between the temporary file and the rename"; exit 77; fi
    echo "left behind: $left"
    run "$cli" patch --item 6 --output other.exe > /dev/null 2> err.txt
    check "the next run succeeds" test $? -eq 0
    check "and removes the file the killed run left" test ! -e "$left"
    check "no temporary file at all" test -z "$(find . -name '.c3widescreen-*')"
    ;;
  console)
    # In a cmd window of code page 437 (no Chinese) and 936 (GBK): the console
    # shows the very text a redirected run writes, and its code pages are as
    # they were. Wine's console needs a display.
    if ! command -v xvfb-run > /dev/null || [[ -z $console_host ]]; then
      echo "skipped: xvfb-run or the console host is missing"; exit 77
    fi
    # A Wine session started without a display keeps a console that shows
    # nothing; each run here starts one of its own, and ends it.
    in_console() {  # CODEPAGE REPORT ARGUMENTS...
      local page=$1 report=$2; shift 2
      WINEPREFIX=$C3WS_WINEPREFIX timeout 60 wineserver -w
      xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$here/wine-run.sh" "$console_host" "$page" "$report" \
        "$cli" "$@" 2> /dev/null
      WINEPREFIX=$C3WS_WINEPREFIX timeout 60 wineserver -w
    }
    run "$cli" --help > help.txt
    run "$cli" inspect --input "游戏 $(printf '\e')[2J.exe" > /dev/null 2> refusal.txt
    for page in 437 936; do
      in_console "$page" help-$page.txt --help
      check "code page $page: the help's status 0" grep -qx "status 0" help-$page.txt
      check "code page $page: the code pages before the run" grep -qx "before $page $page" help-$page.txt
      check "code page $page: the same code pages after it" grep -qx "after $page $page" help-$page.txt
      check "code page $page: the console shows the whole help" \
        diff <(sed '1,/^screen:$/d' help-$page.txt) <(tr -d '\r' < help.txt; echo)
      in_console "$page" refusal-$page.txt inspect --input "游戏 $(printf '\e')[2J.exe"
      check "code page $page: a refusal's status 2" grep -qx "status 2" refusal-$page.txt
      check "code page $page: the code pages after a refusal" grep -qx "after $page $page" refusal-$page.txt
      check "code page $page: the console shows the refusal, the name escaped" \
        diff <(sed '1,/^screen:$/d' refusal-$page.txt) <(tr -d '\r' < refusal.txt; echo)
    done
    check "the refusal names the file escaped" grep -qF '“游戏 \e[2J.exe”' refusal.txt
    ;;
  redirected)
    # To a file or a pipe: UTF-8 with CR LF, whole.
    run "$cli" --help > help.txt
    check "exit status 0" test $? -eq 0
    check "UTF-8" iconv -f UTF-8 -t UTF-8 help.txt -o /dev/null
    check "the first line" test "$(head -n 1 help.txt)" = $'c3widescreen-cli：把《凯撒大帝3》的 c3.exe 改成宽屏版\r'
    check "the last line, so nothing was cut" grep -q $'（\\\\e、\\\\n、\\\\xff）。\r$' help.txt
    check "every line ends in CR LF" test "$(grep -c $'\r$' help.txt)" -eq "$(wc -l < help.txt)"
    run "$cli" --help | cat > piped.txt
    check "through a pipe the same bytes" same_files piped.txt help.txt
    ;;
  output-errors)
    run "$fixture" expected c3.exe 10 expected.exe
    run "$cli" list > /dev/full 2> err.txt
    check "list to a full disk: exit status 5" test $? -eq 5
    check "list to a full disk: one line on stderr" test "$(tr -d '\r' < err.txt)" = "无法写出到标准输出：磁盘空间不足"
    # A pipe whose reader has gone: the FIFO's only reader is closed before the run.
    mkfifo gone
    exec 4<> gone 5> gone 4<&-
    run "$cli" patch --item 10 --output out.exe >&5 2> err.txt
    check "patch to a pipe without reader: exit status 0" test $? -eq 0
    check "patch to a pipe without reader: the build written" same_files out.exe expected.exe
    check "patch to a pipe without reader: nothing on stderr" test ! -s err.txt
    exec 5>&-
    ;;
  hostile-values)
    before=$(listing)
    run "$cli" patch --item $'\e[2J\nFAKE: wrote ok' > out.txt 2> err.txt
    check "an escape sequence as --item: exit status 1" test $? -eq 1
    run "$cli" patch --item 10 --input $'\e]0;PWNED\a.exe' > /dev/null 2>> err.txt
    check "an escape sequence as --input: exit status 2" test $? -eq 2
    check "no escape character reaches stderr" bash -c "! grep -q $'\e' err.txt"
    check "two messages, one line each" test "$(wc -l < err.txt)" -eq 2
    check "the value shown escaped" grep -qF '“\e[2J\nFAKE: wrote ok”' err.txt
    check "the name shown escaped" grep -qF '“\e]0;PWNED\a.exe”' err.txt
    rm -f out.txt err.txt
    check "nothing written" test "$(listing)" = "$before"
    ;;
  options)
    run "$fixture" expected c3.exe 10 expected.exe
    cp c3.exe ./-h
    run "$cli" patch --item 10 --input -h > out.txt 2> err.txt
    check "--input -h: exit status 0" test $? -eq 0
    check "--input -h: the file -h read" same_files 1920x1080.exe expected.exe
    run "$cli" patch --item 10 -- -h > out.txt 2> err.txt
    check "-h after --: exit status 1" test $? -eq 1
    check "-h after --: no help" test ! -s out.txt
    ;;
  drive-root)
    # A drive Q: of the prefix's own, with c3.exe in its root.
    mkdir -p root && cp c3.exe root/
    run "$fixture" expected c3.exe 10 expected.exe
    drive=$C3WS_WINEPREFIX/dosdevices/q:
    rm -f "$drive" && ln -s "$folder/root" "$drive"
    run "$cli" patch --item 10 --input 'Q:\c3.exe' > out.txt 2> err.txt
    status=$?
    rm -f "$drive"
    check "exit status 0 ($status)" test "$status" -eq 0
    check "the build beside the input" same_files root/1920x1080.exe expected.exe
    check "named with one separator" grep -qF '“Q:\1920x1080.exe”' out.txt
    ;;
  *)
    echo "unknown case $case_name"; exit 2 ;;
esac

echo "$case_name: $failures failed"
[[ $failures -eq 0 ]]
