#!/usr/bin/env bash
# Installs the Debian 12 packages a task needs, and only those missing.
#   install-deps.sh run    build and start the Linux program
#   install-deps.sh test   build everything (Linux, sanitizers, Windows) and test it
set -euo pipefail

run_packages=(cmake g++ make qt6-base-dev qt6-translations-l10n fonts-wqy-microhei xvfb xauth x11-utils imagemagick)
test_packages=("${run_packages[@]}" locales libx11-dev libgtest-dev libbenchmark-dev xdotool xxd hyperfine
               g++-mingw-w64-x86-64-posix wine wine64
               g++-mingw-w64-i686-posix wine32:i386
               git python3 lintian dpkg-dev unzip man-db osslsigncode openssl gnupg
               clang-14 libclang-rt-14-dev e2fsprogs strace bindfs
               tesseract-ocr tesseract-ocr-chi-sim fonts-dejavu-core)
# Installed without the packages they recommend: of devscripts the release test
# uses hardening-check alone, and its recommends are some ninety packages more.
test_bare_packages=(devscripts)

case "${1:-}" in
    run) wanted=("${run_packages[@]}") bare=() ;;
    test) wanted=("${test_packages[@]}") bare=("${test_bare_packages[@]}") ;;
    *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
missing=() missing_bare=()
for p in "${wanted[@]}"; do installed "$p" || missing+=("$p"); done
for p in "${bare[@]}"; do installed "$p" || missing_bare+=("$p"); done
if [ $((${#missing[@]} + ${#missing_bare[@]})) -gt 0 ]; then
    echo "Installing:" "${missing[@]}" "${missing_bare[@]}"
    export DEBIAN_FRONTEND=noninteractive
    # The 32-bit Windows build runs under Wine's 32-bit half, which Debian ships
    # for the i386 architecture only.
    if [[ " ${missing[*]} " == *:i386\ * ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${as_root[@]}" dpkg --add-architecture i386
    fi
    "${as_root[@]}" apt-get update -qq
    [ ${#missing[@]} -eq 0 ] || "${as_root[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
    [ ${#missing_bare[@]} -eq 0 ] ||
        "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing_bare[@]}" >/dev/null
fi

# Wine takes the user's language from the locale, and a locale must exist to be
# taken: the tests run the Windows command line under zh_CN.UTF-8, and the Linux
# command line under the GB locales too, whose terminals take GB18030 or GBK bytes.
if [ "$1" = test ]; then
    for locale in zh_CN.UTF-8:UTF-8:zh_CN.utf8 zh_CN.GB18030:GB18030:zh_CN.gb18030 zh_CN.GBK:GBK:zh_CN.gbk; do
        IFS=: read -r name charset listed <<<"$locale"
        if ! locale -a 2>/dev/null | grep -qix "$listed"; then
            echo "Generating the $name locale"
            "${as_root[@]}" localedef -i zh_CN -f "$charset" "$name"
        fi
    done
fi
exit 0
