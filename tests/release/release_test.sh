#!/bin/bash
# The release as a user meets it. Builds the packages of the checked-out commit
# twice, from clones in two different folders, and checks that both give the
# same SHA256SUMS; then checks the packages of the first:
#   - each zip holds what it should, and its c3widescreen-cli.exe prints the
#     version under Wine;
#   - the programs are hardened, read back from the files (hardening.sh): in the
#     zips ASLR (with high entropy on x64) and DEP, in the .deb PIE, the stack
#     protector, fortified functions, full RELRO and the CET note;
#   - lintian reports no error for the .deb;
#   - the .deb installs; c3widescreen-cli runs from the PATH, its manual page
#     shows, and c3widescreen started by name in a folder with a stand-in c3.exe
#     shows the main window (and in a folder without one, the refusal); it is
#     removed again at the end.
# Usage: release_test.sh WINEPREFIX   (a prefix made by tests/win32/wine-run.sh)
# Runs as root or through sudo (dpkg -i); needs xvfb-run, xdotool, lintian, man,
# hardening-check (devscripts).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
export C3WS_WINEPREFIX=${1:?usage: release_test.sh WINEPREFIX}
work=$root/build/release-test
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

rm -rf "$work" && mkdir -p "$work"
for copy in first second; do
  git clone --quiet --no-hardlinks "$root" "$work/$copy" || exit 1
  git -C "$work/$copy" checkout --quiet "$(git -C "$root" rev-parse HEAD)" || exit 1
  echo "== release.sh in $work/$copy"
  if ! "$work/$copy/scripts/release.sh" > "$work/$copy.log" 2>&1; then
    tail -30 "$work/$copy.log"
    echo "FAILED: release.sh in $work/$copy"
    exit 1
  fi
done
dist=$work/first/dist
check "two builds in two folders give the same SHA256SUMS" cmp "$dist/SHA256SUMS" "$work/second/dist/SHA256SUMS"
cat "$dist/SHA256SUMS"
check "SHA256SUMS matches the files" bash -c "cd '$dist' && sha256sum --quiet -c SHA256SUMS"
version=$(<"$work/first/build/release/linux/version.txt")

# The zips.
for arch in x64 x86; do
  zip=$dist/c3widescreen-$version-windows-$arch.zip
  unpacked=$work/zip-$arch
  mkdir -p "$unpacked"
  check "the $arch zip unpacks" unzip -q "$zip" -d "$unpacked"
  listing=$(cd "$unpacked" && ls | LC_ALL=C sort | tr '\n' ' ')
  check "the $arch zip holds the programs, the guide, the licence and notices ($listing)" \
    test "$listing" = "LICENSE THIRD-PARTY-NOTICES.txt c3widescreen-cli.exe c3widescreen.exe 使用说明.txt "
  check "the $arch guide names the version" grep -q "$version" "$unpacked/使用说明.txt"
  check "the $arch programs are hardened" \
    "$here/hardening.sh" pe "$arch" "$unpacked/c3widescreen.exe" "$unpacked/c3widescreen-cli.exe"
  reported=$(cd "$unpacked" && "$root/tests/win32/wine-run.sh" c3widescreen-cli.exe --version | tr -d '\r')
  check "the $arch c3widescreen-cli.exe --version under Wine says $version ('$reported')" \
    test "$reported" = "c3widescreen-cli $version"
done

# The Debian package.
deb=$dist/c3widescreen_${version}_amd64.deb
check "the .deb unpacks" dpkg-deb -x "$deb" "$work/deb-files"
check "the .deb's programs are hardened" \
  "$here/hardening.sh" elf "$work/deb-files/usr/bin/c3widescreen" "$work/deb-files/usr/bin/c3widescreen-cli"
lintian --tag-display-limit 0 "$deb" > "$work/lintian.txt" 2>&1
cat "$work/lintian.txt"
check "lintian reports no error" bash -c "! grep -q '^E:' '$work/lintian.txt'"

"${as_root[@]}" dpkg -i "$deb" > "$work/dpkg.txt" 2>&1
check "dpkg -i installs it" test $? -eq 0
check "c3widescreen-cli is found on the PATH in /usr/bin" test "$(command -v c3widescreen-cli)" = /usr/bin/c3widescreen-cli
check "c3widescreen-cli --version from the PATH" test "$(cd / && c3widescreen-cli --version)" = "c3widescreen-cli $version"
page=$(LANG=zh_CN.UTF-8 MANPAGER=cat MANWIDTH=100 man c3widescreen-cli 2>&1)
check "man c3widescreen-cli shows its Chinese page under a Chinese locale" grep -q "退出码" <<< "$page"
page=$(LANG=C.UTF-8 MANPAGER=cat MANWIDTH=100 man c3widescreen-cli 2>&1)
check "man c3widescreen-cli shows its English page otherwise" grep -q "EXIT STATUS" <<< "$page"
check "man c3widescreen shows its page" bash -c "MANPAGER=cat man c3widescreen 2>&1 | grep -q 游戏文件夹"

# Started by name in a folder, as a user of the package does.
game=$work/game empty=$work/empty
mkdir -p "$game" "$empty"
head -c 4096 /dev/urandom > "$game/c3.exe"
# -noreset: between the two starts the server has no client, and a server that
# resets then refuses the next program's connection.
xvfb-run -a -s "-screen 0 1366x768x24 -noreset" bash "$here/started_by_name.sh" "$game" "$empty" "$work" \
  > "$work/gui.txt" 2>&1
cat "$work/gui.txt"
check "c3widescreen by name in a game folder shows the main window" grep -qx "main window: shown" "$work/gui.txt"
check "c3widescreen by name elsewhere shows the refusal only" grep -qx "refusal: shown, no main window" "$work/gui.txt"
check "the refusal ends the program with status 0" grep -qx "refusal: exit 0" "$work/gui.txt"

"${as_root[@]}" dpkg -r c3widescreen > /dev/null 2>&1
check "dpkg -r removes it" test ! -e /usr/bin/c3widescreen-cli

[ "$failures" -eq 0 ] && echo "release tests: all passed" || echo "release tests: $failures failed"
[ "$failures" -eq 0 ]
