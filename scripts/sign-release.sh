#!/usr/bin/env bash
# The signatures of a release, as scripts/release.sh makes them:
#   sign-release.sh check              says what the release will be signed with, or
#                                      refuses a setting that cannot work, before
#                                      anything is built
#   sign-release.sh programs EXE...    signs Windows programs in place (Authenticode)
#   sign-release.sh sums FILE          writes FILE.asc, a detached OpenPGP signature
# The settings come from the environment:
#   C3WS_SIGN_PKCS12         PKCS#12 file with the code-signing key and its certificate chain
#   C3WS_SIGN_PASSWORD_FILE  file whose first line is that file's password
#   C3WS_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamp server (optional)
#   C3WS_GPG_KEY             the OpenPGP key that signs SHA256SUMS (from GNUPGHOME)
# The password is only ever read from its file: on a command line or in the
# environment any process of the same user could read it.
#
# A program signed twice with the same key is the same bytes: RSA signatures
# (PKCS#1 v1.5) are deterministic, and the one time in the signature, its
# signing-time attribute, is set to the commit's (SOURCE_DATE_EPOCH). Windows
# does not judge a signature by that attribute: without a time stamp it checks
# the certificate against the present time. A time stamp is the server's own
# signature of the present time, so it makes every build's bytes differ.
set -euo pipefail

# The only address the project publishes: the packages' Maintainer.
project_address=mailto:maintainers@users.noreply.c-seed-34f888dd.example

fail() { printf 'sign-release.sh: %s\n' "$*" >&2; exit 1; }

pkcs12=${C3WS_SIGN_PKCS12:-}
password_file=${C3WS_SIGN_PASSWORD_FILE:-}
timestamp_url=${C3WS_SIGN_TIMESTAMP_URL:-}
gpg_key=${C3WS_GPG_KEY:-}

# The PKCS#12 file opened as osslsigncode will open it. OpenSSL 3 reads files
# made with the old RC2 cipher (older Windows exports) only through its legacy
# provider, which osslsigncode loads by itself.
pkcs12_open() {  # pkcs12_open OPENSSL-PKCS12-OPTIONS...
  openssl pkcs12 -in "$pkcs12" -passin "file:$password_file" "$@" 2>/dev/null ||
    openssl pkcs12 -legacy -in "$pkcs12" -passin "file:$password_file" "$@" 2>/dev/null
}

# Each check sets its line, or leaves it empty where nothing is to be signed.
programs_line="" sums_line=""

check_authenticode() {
  if [ -z "$pkcs12" ] && [ -z "$password_file" ]; then
    [ -z "$timestamp_url" ] ||
      fail "C3WS_SIGN_TIMESTAMP_URL is set, but no key: set C3WS_SIGN_PKCS12 and C3WS_SIGN_PASSWORD_FILE too"
    return 0
  fi
  [ -n "$pkcs12" ] || fail "C3WS_SIGN_PASSWORD_FILE is set, but not C3WS_SIGN_PKCS12, the key it opens"
  [ -n "$password_file" ] ||
    fail "C3WS_SIGN_PKCS12 is set, but not C3WS_SIGN_PASSWORD_FILE, the file holding its password"
  [ -f "$pkcs12" ] && [ -r "$pkcs12" ] || fail "C3WS_SIGN_PKCS12: cannot read $pkcs12"
  [ -f "$password_file" ] && [ -r "$password_file" ] ||
    fail "C3WS_SIGN_PASSWORD_FILE: cannot read $password_file"
  # openssl takes the first line of the file, osslsigncode all of it less the
  # line's end, CR LF included: only a file of one line ending in LF, or in
  # nothing, is the same password to both.
  [ "$(grep -c '' "$password_file")" -eq 1 ] && ! grep -q $'\r' "$password_file" ||
    fail "C3WS_SIGN_PASSWORD_FILE: $password_file must hold the password alone, on one line ending in LF"
  command -v osslsigncode >/dev/null || fail "osslsigncode is not installed (apt-get install osslsigncode)"
  command -v openssl >/dev/null || fail "openssl is not installed (apt-get install openssl)"

  local certificate usage
  # grep -c reads to the end: -q would leave openssl writing into a closed pipe.
  pkcs12_open -nocerts -noenc | grep -c 'PRIVATE KEY' >/dev/null ||
    fail "$pkcs12 does not open with the password in $password_file, or holds no key"
  certificate=$(pkcs12_open -nokeys -clcerts | openssl x509 2>/dev/null) ||
    fail "$pkcs12 holds no certificate for its key"
  # A certificate made for something else (a web server's) signs without a
  # complaint, and Windows then rejects every signature made with it.
  usage=$(openssl x509 -noout -ext extendedKeyUsage <<< "$certificate" 2>/dev/null || true)
  if [ -n "$usage" ] && ! grep -q 'Code Signing' <<< "$usage"; then
    fail "the certificate in $pkcs12 is not for code signing (its extended key usage: $(tail -n +2 <<< "$usage" | sed "s/^ *//"))"
  fi
  openssl x509 -noout -checkend 0 <<< "$certificate" >/dev/null ||
    fail "the certificate in $pkcs12 has expired ($(openssl x509 -noout -enddate <<< "$certificate"))"

  # The version is part of what makes the bytes: another one may encode the
  # same signature otherwise.
  local subject tool time_stamp="no time stamp"
  subject=$(openssl x509 -noout -subject -nameopt RFC2253 <<< "$certificate")
  tool=$(osslsigncode --version 2>/dev/null | sed -n '1s/,.*//p')
  [ -z "$timestamp_url" ] || time_stamp="time stamp from $timestamp_url"
  programs_line="Windows programs: Authenticode ($tool), SHA-256, signed by ${subject#subject=}, $time_stamp"
}

check_sums() {
  [ -n "$gpg_key" ] || return 0
  command -v gpg >/dev/null || fail "gpg is not installed (apt-get install gnupg)"
  local keys
  keys=$(gpg --batch --with-colons --list-secret-keys -- "$gpg_key" 2>/dev/null) ||
    fail "C3WS_GPG_KEY: no secret key $gpg_key in ${GNUPGHOME:-~/.gnupg}"
  # The primary key's line: validity in field 2, and in field 12 the capital
  # letters the key as a whole is still usable for.
  local validity capabilities uid
  IFS=: read -r _ validity _ _ _ _ _ _ _ _ _ capabilities _ < <(grep -m1 '^sec:' <<< "$keys")
  case $validity in
    e|r) fail "C3WS_GPG_KEY: the key $gpg_key is $([ "$validity" = e ] && echo expired || echo revoked)" ;;
  esac
  [[ $capabilities == *S* ]] || fail "C3WS_GPG_KEY: the key $gpg_key cannot sign"
  uid=$(grep -m1 '^uid:' <<< "$keys" | cut -d: -f10)
  sums_line="SHA256SUMS: OpenPGP, signed by $gpg_key ($uid)"
}

check() {
  check_authenticode
  check_sums
  if [ -z "$programs_line$sums_line" ]; then
    echo "Unsigned release: no C3WS_SIGN_PKCS12 for the Windows programs, no C3WS_GPG_KEY for SHA256SUMS"
    return
  fi
  echo "${programs_line:-Windows programs: unsigned (no C3WS_SIGN_PKCS12)}"
  echo "${sums_line:-SHA256SUMS: unsigned (no C3WS_GPG_KEY)}"
}

programs() {
  [ -n "$pkcs12" ] && [ -n "$password_file" ] || fail "programs: C3WS_SIGN_PKCS12 and C3WS_SIGN_PASSWORD_FILE must be set"
  : "${SOURCE_DATE_EPOCH:?must be the commit time, written as the signing time}"
  local exe name time_stamp=()
  [ -z "$timestamp_url" ] || time_stamp=(-ts "$timestamp_url")
  for exe in "$@"; do
    name=$(basename "$exe" .exe)
    rm -f "$exe.signed"
    osslsigncode sign -pkcs12 "$pkcs12" -readpass "$password_file" -h sha256 \
      -n "$name" -i "$project_address" -time "$SOURCE_DATE_EPOCH" "${time_stamp[@]}" \
      -in "$exe" -out "$exe.signed" > "$exe.signing.log" 2>&1 ||
      { cat "$exe.signing.log" >&2; rm -f "$exe.signed"; fail "could not sign $exe"; }
    rm -f "$exe.signing.log"
    mv "$exe.signed" "$exe"
  done
}

sums() {
  [ -n "$gpg_key" ] || fail "sums: C3WS_GPG_KEY must be set"
  local file=${1:?sums: which file}
  # The signature carries the time it was made. Set to the commit's instead,
  # two releases would give the same bytes, but gpg refuses to date a signature
  # before the key was made (a key newer than the commit could not sign), and a
  # back-dated signature would blur when the key was used, which matters once
  # a key is revoked. SHA256SUMS is what a rebuild must match; this signature
  # only says who vouches for it.
  rm -f "$file.asc"
  gpg --local-user "$gpg_key" --digest-algo SHA256 --armor --detach-sign --output "$file.asc" "$file"
}

case "${1:-}" in
  check) check ;;
  programs) shift; programs "$@" ;;
  sums) shift; sums "$@" ;;
  *) echo "usage: sign-release.sh check | programs EXE... | sums FILE" >&2; exit 2 ;;
esac
