#!/bin/bash
# The release as a user meets it. Builds the packages of the checked-out commit
# twice, from clones in two different folders, both signed with the same
# throwaway keys (throwaway_keys.sh), and checks that both give the same
# SHA256SUMS; then checks the packages of the first:
#   - before any build, release.sh --check: it tells each signing setting,
#     refuses one that cannot work, and without any says in one line that the
#     release is unsigned;
#   - each zip holds what it should; its programs' Authenticode signatures
#     verify against the throwaway CA with the right PE checksum, and less
#     their signatures the programs are those built; their resources are as
#     built; one byte changed in the code, the version text or the signature
#     fails the check; c3widescreen-cli.exe prints the version under Wine, and
#     c3widescreen.exe shows its window in a game folder and its refusal
#     elsewhere;
#   - a program signed with a time stamp (from a server on this machine)
#     verifies, time stamp and all, and two such signings differ;
#   - SHA256SUMS.asc verifies with gpg, and fails for a changed SHA256SUMS;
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
# hardening-check (devscripts), osslsigncode, openssl, gpg.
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
# gpg-agent's socket goes in the OpenPGP folder, and a socket's path must be short.
export GNUPGHOME
GNUPGHOME=$(mktemp -d /tmp/c3ws-release-gnupg.XXXXXX)
trap 'gpgconf --kill gpg-agent 2>/dev/null; rm -rf "$GNUPGHOME"' EXIT
keys=$work/keys
gpg_key=$("$here/throwaway_keys.sh" "$keys") || { echo "FAILED: making the throwaway keys"; exit 1; }
echo "not the password" > "$keys/wrong-password.txt"
{ cat "$keys/password.txt"; echo "a second line"; } > "$keys/two-lines.txt"
sed 's/$/\r/' "$keys/password.txt" > "$keys/crlf.txt"
unset C3WS_SIGN_PKCS12 C3WS_SIGN_PASSWORD_FILE C3WS_SIGN_TIMESTAMP_URL C3WS_GPG_KEY
pkcs12=C3WS_SIGN_PKCS12=$keys/signer.p12
password=C3WS_SIGN_PASSWORD_FILE=$keys/password.txt
openpgp=C3WS_GPG_KEY=$gpg_key
timestamp=C3WS_SIGN_TIMESTAMP_URL=http://127.0.0.1:9/

for copy in first second; do
  git clone --quiet --no-hardlinks "$root" "$work/$copy" || exit 1
  git -C "$work/$copy" checkout --quiet "$(git -C "$root" rev-parse HEAD)" || exit 1
done

# The settings as release.sh --check reads them: its status, and its lines but
# the "== step" ones, each matching its pattern whole (none where the second is
# empty).
while IFS='|' read -r what status first second setting; do
  read -ra setting <<< "$setting"
  said=$(env "${setting[@]}" "$work/first/scripts/release.sh" --check 2>&1)
  got=$?
  said=$(grep -v '^== ' <<< "$said")
  check "release.sh --check, $what: status $status ($got), says: $said" bash -c '
    [ "$1" -eq "$2" ] || exit 1
    { read -r one; read -r two; ! read -r _; } <<< "$3" || exit 1
    [[ $one =~ ^($4)$ ]] && { [ -z "$5" ] && [ -z "$two" ] || [[ $two =~ ^($5)$ ]]; }' \
    _ "$got" "$status" "$said" "$first" "$second"
done <<EOF
no setting: one line, unsigned|0|Unsigned release: .*||
the key and its password file|0|Windows programs: Authenticode \(osslsigncode [0-9.]+\), SHA-256, signed by CN=c3widescreen test signer, no time stamp|SHA256SUMS: unsigned .*|$pkcs12 $password
an OpenPGP key alone|0|Windows programs: unsigned .*|SHA256SUMS: OpenPGP, signed by $gpg_key .*|$openpgp
all three, and a time-stamp server|0|Windows programs: Authenticode .*, time stamp from http://127.0.0.1:9/|SHA256SUMS: OpenPGP, .*|$pkcs12 $password $openpgp $timestamp
the key without its password file|1|sign-release.sh: C3WS_SIGN_PKCS12 is set, but not C3WS_SIGN_PASSWORD_FILE.*||$pkcs12
the password file without the key|1|sign-release.sh: C3WS_SIGN_PASSWORD_FILE is set, but not C3WS_SIGN_PKCS12.*||$password
a time-stamp server without a key|1|sign-release.sh: C3WS_SIGN_TIMESTAMP_URL is set, but no key.*||$timestamp
a key file that is not there|1|sign-release.sh: C3WS_SIGN_PKCS12: cannot read .*/missing.p12||C3WS_SIGN_PKCS12=$keys/missing.p12 $password
a password file of two lines|1|sign-release.sh: C3WS_SIGN_PASSWORD_FILE: .*/two-lines.txt must hold the password alone, on one line ending in LF||$pkcs12 C3WS_SIGN_PASSWORD_FILE=$keys/two-lines.txt
a password file ending in CR LF|1|sign-release.sh: C3WS_SIGN_PASSWORD_FILE: .*/crlf.txt must hold the password alone, on one line ending in LF||$pkcs12 C3WS_SIGN_PASSWORD_FILE=$keys/crlf.txt
a wrong password|1|sign-release.sh: .*/signer.p12 does not open with the password in .*/wrong-password.txt.*||$pkcs12 C3WS_SIGN_PASSWORD_FILE=$keys/wrong-password.txt
a web server's certificate|1|sign-release.sh: the certificate in .*/web-server.p12 is not for code signing .*TLS Web Server Authentication.*||C3WS_SIGN_PKCS12=$keys/web-server.p12 $password
an expired certificate|1|sign-release.sh: the certificate in .*/expired.p12 has expired .*||C3WS_SIGN_PKCS12=$keys/expired.p12 $password
an OpenPGP key that is not there|1|sign-release.sh: C3WS_GPG_KEY: no secret key 0000000000000000 .*||C3WS_GPG_KEY=0000000000000000
EOF
check "release.sh --check builds nothing" test ! -e "$work/first/build"

for copy in first second; do
  echo "== release.sh in $work/$copy, signed"
  if ! env "$pkcs12" "$password" "$openpgp" "$work/$copy/scripts/release.sh" > "$work/$copy.log" 2>&1; then
    tail -30 "$work/$copy.log"
    echo "FAILED: release.sh in $work/$copy"
    exit 1
  fi
done
dist=$work/first/dist
built=$work/first/build/release
check "two signed builds in two folders give the same SHA256SUMS" cmp "$dist/SHA256SUMS" "$work/second/dist/SHA256SUMS"
paste -d '\n' <(sed 's/^/first:  /' "$dist/SHA256SUMS") <(sed 's/^/second: /' "$work/second/dist/SHA256SUMS")
check "SHA256SUMS matches the files" bash -c "cd '$dist' && sha256sum --quiet -c SHA256SUMS"
version=$(<"$built/linux/version.txt")

# SHA256SUMS.asc carries the time it was made, so each build's differs; each
# vouches for the same SHA256SUMS.
for copy in first second; do
  gpg --verify "$work/$copy/dist/SHA256SUMS.asc" "$dist/SHA256SUMS" > "$work/gpg-$copy.txt" 2>&1
  check "gpg --verify: the $copy build's SHA256SUMS.asc signs SHA256SUMS" test $? -eq 0
  cat "$work/gpg-$copy.txt"
done
{ head -c 1 "$dist/SHA256SUMS" | tr 0-9a-f 1-9a-f0; tail -c +2 "$dist/SHA256SUMS"; } > "$work/SHA256SUMS.changed"
check "gpg --verify fails for a SHA256SUMS changed in one character" \
  bash -c '! gpg --verify "$1" "$2" 2>/dev/null' _ "$dist/SHA256SUMS.asc" "$work/SHA256SUMS.changed"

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
  case $arch in x64) binutils=x86_64-w64-mingw32 ;; x86) binutils=i686-w64-mingw32 ;; esac
  check "the $arch signed programs' version block, icon, manifest and header" \
    "$here/resources_test.sh" "$binutils-windres" "$binutils-objdump" "$version" \
      "$unpacked/c3widescreen.exe" "$unpacked/c3widescreen-cli.exe"

  for program in app/c3widescreen cli/c3widescreen-cli; do
    name=${program#*/}
    exe=$unpacked/$name.exe
    report=$work/verify-$arch-$name.txt
    osslsigncode verify -CAfile "$keys/ca.pem" -in "$exe" > "$report" 2>&1
    status=$?
    echo "-- osslsigncode verify -CAfile ca.pem -in $arch/$name.exe"
    cat "$report"
    check "$arch $name.exe: its signature verifies against the test CA" \
      bash -c '[ "$1" -eq 0 ] && grep -qx "Signature verification: ok" "$2"' _ "$status" "$report"
    # One "PE checksum" line where the header's checksum is the file's; the
    # header's and the file's where they differ.
    check "$arch $name.exe: its PE checksum is the file's" \
      bash -c 'grep -qE "^PE checksum +: [0-9A-F]{8}$" "$1" && ! grep -qi "invalid PE checksum" "$1"' _ "$report"
    check "$arch $name.exe: the signature names the program and the project" \
      bash -c 'grep -qx "	Text description: $2" "$1" && grep -qx "	URL description: mailto:maintainers@.*" "$1"' \
        _ "$report" "$name"
    osslsigncode remove-signature -in "$exe" -out "$work/unsigned-$arch-$name.exe" > /dev/null 2>&1
    check "$arch $name.exe less its signature is the program built, byte for byte" \
      cmp "$work/unsigned-$arch-$name.exe" "$built/windows-$arch/$program.exe"
  done

  reported=$(cd "$unpacked" && "$root/tests/win32/wine-run.sh" c3widescreen-cli.exe --version | tr -d '\r')
  check "the $arch c3widescreen-cli.exe --version under Wine says $version ('$reported')" \
    test "$reported" = "c3widescreen-cli $version"

  # The signed window, started in a game folder and elsewhere, as a player does.
  started=$work/started-$arch
  mkdir -p "$started/game" "$started/elsewhere"
  head -c 4096 /dev/urandom > "$started/game/c3.exe"
  cp "$unpacked/c3widescreen.exe" "$started/game/"
  cp "$unpacked/c3widescreen.exe" "$started/elsewhere/"
  # The Wine session the command line just ran in has no display, and a window
  # opened in it is never shown: the session is ended first, and a new one
  # starts on the virtual screen.
  WINEPREFIX=$C3WS_WINEPREFIX timeout 30 wineserver -k 2>/dev/null
  xvfb-run -a -s "-screen 0 1366x768x24 -noreset" bash "$here/started_by_name.sh" \
    "$started/game" "$started/elsewhere" "$started" "$root/tests/win32/wine-run.sh" c3widescreen.exe \
    > "$started/gui.txt" 2>&1
  WINEPREFIX=$C3WS_WINEPREFIX timeout 30 wineserver -k 2>/dev/null
  cat "$started/gui.txt"
  check "the $arch c3widescreen.exe under Wine in a game folder shows the main window" \
    grep -qx "main window: shown" "$started/gui.txt"
  check "the $arch c3widescreen.exe under Wine elsewhere shows the refusal only, and ends with status 0" \
    bash -c 'grep -qx "refusal: shown, no main window" "$1" && grep -qx "refusal: exit 0" "$1"' _ "$started/gui.txt"
done

# A signed program changed in one byte after signing.
for where in code version-text signature; do
  changed=$work/changed-$where.exe
  at=$(python3 "$here/change_byte.py" "$work/zip-x64/c3widescreen-cli.exe" "$where" "$changed")
  check "osslsigncode verify fails for c3widescreen-cli.exe changed in one byte of its $where (at $at)" \
    bash -c '[ -s "$2" ] && ! osslsigncode verify -CAfile "$1" -in "$2" > /dev/null 2>&1' _ "$keys/ca.pem" "$changed"
done

# C3WS_SIGN_TIMESTAMP_URL, with a time-stamp server on this machine: the time
# stamp verifies, and it makes two signings of one program differ.
coproc tsa { python3 "$here/local_tsa.py" "$keys" 2 120; }
tsa_pid=$tsa_PID
read -r tsa_url <&"${tsa[0]}"
for copy in 1 2; do
  mkdir -p "$work/time-stamped-$copy"
  cp "$built/windows-x64/cli/c3widescreen-cli.exe" "$work/time-stamped-$copy/"
  env "$pkcs12" "$password" C3WS_SIGN_TIMESTAMP_URL="$tsa_url" \
    SOURCE_DATE_EPOCH="$(git -C "$work/first" log -1 --format=%ct)" \
    "$work/first/scripts/sign-release.sh" programs "$work/time-stamped-$copy/c3widescreen-cli.exe"
done
wait "$tsa_pid"
osslsigncode verify -CAfile "$keys/ca.pem" -TSA-CAfile "$keys/ca.pem" \
  -in "$work/time-stamped-1/c3widescreen-cli.exe" > "$work/verify-time-stamped.txt" 2>&1
status=$?
grep -E 'Timestamp time|verification' "$work/verify-time-stamped.txt"
check "a program signed with a time stamp from $tsa_url verifies, and so does its time stamp" \
  bash -c '[ "$1" -eq 0 ] && grep -qx "Timestamp Server Signature verification: ok" "$2" &&
           grep -qx "Signature verification: ok" "$2"' _ "$status" "$work/verify-time-stamped.txt"
check "two signings with time stamps differ" \
  bash -c '! cmp -s "$1" "$2"' _ "$work/time-stamped-1/c3widescreen-cli.exe" "$work/time-stamped-2/c3widescreen-cli.exe"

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
