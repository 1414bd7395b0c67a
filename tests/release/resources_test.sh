#!/bin/bash
# Reads the resources and the PE header back from built Windows executables, as
# Explorer would show them: the version block with the project's version and the
# file's own name, the icon, the subsystem version the imports need, and no link
# time stamp. Usage: resources_test.sh WINDRES OBJDUMP VERSION EXE...
set -uo pipefail
export TZ=UTC

windres=$1 objdump=$2 version=$3
shift 3
IFS=. read -r major minor patch <<< "$version"
failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
has() { grep -qF -- "$1" <<< "$listing"; }
has_value() { grep -qE "VALUE \"$1\", \"$2\"\$" <<< "$listing"; }

for exe in "$@"; do
  name=$(basename "$exe")
  echo "== $name"
  listing=$("$windres" -J coff -i "$exe" -O rc 2>&1)
  check "$name: a version block" has "1 VERSIONINFO"
  check "$name: FILEVERSION $major,$minor,$patch,0" has "FILEVERSION $major, $minor, $patch, 0"
  check "$name: PRODUCTVERSION $major,$minor,$patch,0" has "PRODUCTVERSION $major, $minor, $patch, 0"
  for field in FileVersion ProductVersion; do
    check "$name: $field $version" has_value "$field" "$version"
  done
  for field in FileDescription ProductName LegalCopyright; do
    check "$name: $field present" has_value "$field" ".+"
  done
  check "$name: OriginalFilename $name" has_value OriginalFilename "$name"
  check "$name: icon 1" has "1 14 /* RT_GROUP_ICON */"
  check "$name: the manifest" has "1 24 /* RT_MANIFEST */"

  header=$("$objdump" -p "$exe")
  check "$name: subsystem version 6.0" grep -qzE 'MajorSubsystemVersion\s+6\s+MinorSubsystemVersion\s+0' <<< "$header"
  check "$name: no link time stamp" grep -qE 'Time/Date\s+Thu Jan  1 00:00:00 1970' <<< "$header"
done
[ "$failures" -eq 0 ]
