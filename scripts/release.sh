#!/usr/bin/env bash
# Makes the release packages of the checked-out commit in dist/:
#   c3widescreen-VERSION-windows-x64.zip   both .exe files, 使用说明.txt, LICENSE, notices
#   c3widescreen-VERSION-windows-x86.zip   the same for 32-bit Windows
#   c3widescreen_VERSION_amd64.deb         the Qt program and the command line
#   SHA256SUMS
#   SHA256SUMS.asc                         with C3WS_GPG_KEY: its OpenPGP signature
# One commit gives the same bytes in any folder: the time stamps come from the
# commit (SOURCE_DATE_EPOCH), and the builds carry no paths. A work tree with
# changes not committed is refused, since its packages could not be made again.
# A failed step stops the script with its message and leaves no dist/ behind.
# C3WS_JOBS sets the build's parallel jobs (default: all processors).
# With C3WS_SIGN_PKCS12 and C3WS_SIGN_PASSWORD_FILE the Windows programs in the
# zips are signed (Authenticode), and still the same bytes for the same key;
# scripts/sign-release.sh tells these settings. Without them the release is
# unsigned and says so.
# release.sh --check checks the work tree and the signing settings, and builds
# nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

fail() { printf 'release.sh: %s\n' "$*" >&2; exit 1; }
case "${1:-}" in
    "") check_only="" ;;
    --check) check_only=yes ;;
    *) echo "usage: release.sh [--check]" >&2; exit 2 ;;
esac

git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    fail "$root is not a git checkout; a release is made from a commit"
changes=$(git status --porcelain)
if [ -n "$changes" ]; then
    fail "the work tree has changes that are not committed, so its packages could not be made again from a commit:
$changes
Commit or stash them first."
fi

export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export TZ=UTC LC_ALL=C.UTF-8
umask 022
jobs=${C3WS_JOBS:-$(nproc)}

# Before the builds: a key that does not open would otherwise fail only after them.
echo "== signatures"
scripts/sign-release.sh check
[ -z "$check_only" ] || exit 0
signing_programs=""
[ -z "${C3WS_SIGN_PKCS12:-}" ] || signing_programs=yes

work=$root/build/release
stage=$work/dist
step=""
begin() { step=$1; echo "== $step"; }
# On any failure: say which step, and leave neither a stage nor a dist/.
trap 'status=$?; if [ $status -ne 0 ]; then
        [ -z "$step" ] || echo "release.sh: failed: $step" >&2
        rm -rf "$stage" "$root/dist"
      fi' EXIT
rm -rf "$work" "$root/dist"
mkdir -p "$stage"

build() {  # build NAME CMAKE-ARGUMENTS...
    local name=$1; shift
    begin "build $name"
    cmake -S "$root" -B "$work/$name" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
        -DC3WS_RELEASE=ON -DBUILD_TESTING=OFF -DC3WS_BENCHMARKS=OFF "$@" >/dev/null
    cmake --build "$work/$name" -j "$jobs" --target c3widescreen c3widescreen-cli 2>&1 |
        tee "$work/$name.log"
}
build windows-x64 --toolchain "$root/cmake/mingw-w64-x86_64.cmake" -DC3WS_GUI=win32
build windows-x86 --toolchain "$root/cmake/mingw-w64-i686.cmake" -DC3WS_GUI=win32

# The Linux programs are hardened as Debian hardens its own packages: with the
# flags of dpkg-buildflags, every hardening feature on. Two kinds of its flags
# are left out: -g -O2, since the Release build type sets the optimisation and
# the programs are stripped; and the path maps, which name the folder of this
# clone, while cmake/release.cmake maps the source and build folders itself.
debian_flags() {  # debian_flags CPPFLAGS|CXXFLAGS|LDFLAGS
    DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath" \
        DEB_CXXFLAGS_MAINT_STRIP="-g -O2" dpkg-buildflags --get "$1"
}
cxxflags="$(debian_flags CPPFLAGS) $(debian_flags CXXFLAGS)"
ldflags=$(debian_flags LDFLAGS)
# Control-flow protection (IBT and SHSTK, the CET note). The dpkg-buildflags of
# Debian 12 has no -fcf-protection, so it is added when missing. Debian 12's glibc
# is built without it: its start files (Scrt1.o, crti.o, crtn.o) carry no marks,
# and a single unmarked input makes the linker leave the note out. So the
# programs are linked first with the linker naming each input without the marks,
# which must be those start files alone; then again with the note set on the
# output (-z ibt -z shstk, which also silence those names). The note is then
# true of all our code and the static C++ runtime, though not of the start
# files' _init, which has no ENDBR64.
[[ " $cxxflags " == *" -fcf-protection"* ]] || cxxflags+=" -fcf-protection"
build linux -DC3WS_GUI=qt -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags -Wl,-z,cet-report=warning"
unmarked=$(grep -E 'warning: missing (IBT|SHSTK)' "$work/linux.log" || true)
ours=$(grep -vE '/(Scrt1|crti|crtn)\.o: ' <<< "$unmarked" || true)
[ -z "$ours" ] || fail "inputs of the Linux programs built without control-flow protection:
$ours"
if [ -n "$unmarked" ]; then
    begin "link linux with the CET note"
    cmake -DCMAKE_EXE_LINKER_FLAGS="$ldflags -Wl,-z,ibt -Wl,-z,shstk" "$work/linux" >/dev/null
    cmake --build "$work/linux" -j "$jobs" --target c3widescreen c3widescreen-cli
fi

version=$(<"$work/linux/version.txt")
begin "check the version the command line reports"
reported=$("$work/linux/cli/c3widescreen-cli" --version)
[ "$reported" = "c3widescreen-cli $version" ] ||
    fail "c3widescreen-cli --version says '$reported', the build says $version"

# Windows reads texts in the local code page unless they start with a byte-order
# mark, and older Notepads break lines at CR LF only.
windows_text() {  # windows_text SOURCE TARGET
    { printf '\xef\xbb\xbf'; sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "$1"; } > "$2"
}
for arch in x64 x86; do
    files=$work/zip-$arch
    mkdir -p "$files"
    cp "$work/windows-$arch/app/c3widescreen.exe" "$work/windows-$arch/cli/c3widescreen-cli.exe" "$files/"
    # The copies are signed: the build's own stay as built, to compare with.
    if [ -n "$signing_programs" ]; then
        begin "sign the Windows $arch programs"
        scripts/sign-release.sh programs "$files/c3widescreen.exe" "$files/c3widescreen-cli.exe"
    fi
    begin "zip for Windows $arch"
    windows_text packaging/windows/使用说明.txt "$files/使用说明.txt"
    windows_text LICENSE "$files/LICENSE"
    windows_text packaging/THIRD-PARTY-NOTICES.txt "$files/THIRD-PARTY-NOTICES.txt"
    python3 packaging/make_zip.py "$stage/c3widescreen-$version-windows-$arch.zip" \
        "$files/c3widescreen.exe" "$files/c3widescreen-cli.exe" "$files/使用说明.txt" \
        "$files/LICENSE" "$files/THIRD-PARTY-NOTICES.txt"
done

begin "Debian package"
tree=$work/deb
date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)
install -d "$tree/usr/bin" "$tree/usr/share/man/man1" "$tree/usr/share/man/zh_CN/man1" \
    "$tree/usr/share/doc/c3widescreen" "$tree/DEBIAN"
install -m 755 "$work/linux/app/c3widescreen" "$work/linux/cli/c3widescreen-cli" "$tree/usr/bin/"
# The command line's page in both its languages, each from its help text: English
# as the default page, Chinese for Chinese locales.
for page in "C.UTF-8 man1" "zh_CN.UTF-8 zh_CN/man1"; do
    read -r locale folder <<< "$page"
    env -u LC_ALL -u LC_MESSAGES LANG="$locale" "$work/linux/cli/c3widescreen-cli" --help |
        python3 packaging/linux/help_to_man.py c3widescreen-cli "$version" |
        gzip -9n > "$tree/usr/share/man/$folder/c3widescreen-cli.1.gz"
done
sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$date/g" packaging/linux/c3widescreen.1.in |
    gzip -9n > "$tree/usr/share/man/man1/c3widescreen.1.gz"
for size in 16 24 32 48 64 128 256; do
    install -D -m 644 "assets/icon/png/c3widescreen-$size.png" \
        "$tree/usr/share/icons/hicolor/${size}x${size}/apps/c3widescreen.png"
done
install -D -m 644 assets/icon/c3widescreen.svg "$tree/usr/share/icons/hicolor/scalable/apps/c3widescreen.svg"
install -m 644 packaging/linux/copyright "$tree/usr/share/doc/c3widescreen/copyright"
printf '%s\n' "c3widescreen ($version) unstable; urgency=medium" "" \
    "  * Release $version, built from commit $(git rev-parse --short=12 HEAD)." "" \
    " -- c3widescreen maintainers <maintainers@users.noreply.c-seed-34f888dd.example>  $(date -u -R -d "@$SOURCE_DATE_EPOCH")" |
    gzip -9n > "$tree/usr/share/doc/c3widescreen/changelog.gz"

# The libraries the programs link, with the versions they need, from the system's
# own records; the Qt platform plugin and a Chinese font are needed at run time
# without being linked.
shlibs=$work/shlibs
mkdir -p "$shlibs/debian"
printf 'Source: c3widescreen\n\nPackage: c3widescreen\nArchitecture: amd64\n' > "$shlibs/debian/control"
linked=$(cd "$shlibs" && dpkg-shlibdeps -O "-e$tree/usr/bin/c3widescreen" "-e$tree/usr/bin/c3widescreen-cli" 2>/dev/null)
linked=${linked#shlibs:Depends=}
[ -n "$linked" ] || fail "dpkg-shlibdeps found no libraries"
depends="$linked, qt6-qpa-plugins, fonts-wqy-microhei | fonts-noto-cjk"
size=$(du -s --apparent-size --block-size=1024 "$tree/usr" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@INSTALLED_SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
    packaging/linux/control.in > "$tree/DEBIAN/control"
(cd "$tree" && find usr -type f | LC_ALL=C sort | xargs md5sum) > "$tree/DEBIAN/md5sums"
chmod 644 "$tree/DEBIAN/control" "$tree/DEBIAN/md5sums"
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$tree" \
    "$stage/c3widescreen_${version}_amd64.deb" >/dev/null

begin "checksums"
(cd "$stage" && sha256sum -- *.zip *.deb) > "$stage/SHA256SUMS.tmp"
mv "$stage/SHA256SUMS.tmp" "$stage/SHA256SUMS"
if [ -n "${C3WS_GPG_KEY:-}" ]; then
    begin "sign SHA256SUMS"
    scripts/sign-release.sh sums "$stage/SHA256SUMS"
fi
mv "$stage" "$root/dist"
step=""
echo "Release $version of $(git rev-parse --short=12 HEAD) in dist/:"
cat "$root/dist/SHA256SUMS"
[ ! -e "$root/dist/SHA256SUMS.asc" ] || echo "SHA256SUMS.asc: signed by $C3WS_GPG_KEY"
