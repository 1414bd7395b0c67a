#!/bin/bash
# Reads the hardening of released programs back from the files themselves, and
# fails naming each protection a program lacks.
#   hardening.sh elf PROGRAM...      Linux, through hardening-check (devscripts):
#                                    PIE, stack protector, fortified functions,
#                                    full RELRO (GNU_RELRO and BIND_NOW), CET note
#   hardening.sh pe x64|x86 PROGRAM...   Windows, from the PE header's
#                                    DllCharacteristics: DYNAMIC_BASE, NX_COMPAT,
#                                    and on x64 HIGH_ENTROPY_VA
# hardening-check's own status is not enough: it passes a program in which it
# finds no fortifiable call ("unknown"), so each line must say "yes".
set -uo pipefail

missing=0
lacks() {  # lacks PROGRAM WHAT
  echo "MISSING in $1: $2"
  missing=$((missing + 1))
}

elf() {
  local program report line
  for program in "$@"; do
    report=$(hardening-check "$program" 2>&1)
    echo "$report"
    for line in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
                "Read-only relocations" "Immediate binding" "Control flow integrity"; do
      grep -q "^ $line: yes" <<< "$report" || lacks "$program" "$line"
    done
  done
}

pe() {
  local arch=$1 program flags wanted flag; shift
  wanted=(DYNAMIC_BASE NX_COMPAT)
  [ "$arch" = x64 ] && wanted+=(HIGH_ENTROPY_VA)
  for program in "$@"; do
    # The flags are listed one a line under the DllCharacteristics value.
    flags=$(x86_64-w64-mingw32-objdump -p "$program" |
      sed -n '/^DllCharacteristics/,/^[^[:space:]]/{/^[[:space:]]/p}' | tr -s '[:space:]' ' ')
    echo "$program: DllCharacteristics:$flags"
    for flag in "${wanted[@]}"; do
      [[ " $flags " == *" $flag "* ]] || lacks "$program" "$flag"
    done
  done
}

usage() {
  echo "usage: hardening.sh elf PROGRAM... | hardening.sh pe x64|x86 PROGRAM..." >&2
  exit 2
}
case "${1:-}" in
  elf) [ $# -gt 1 ] || usage; shift; elf "$@" ;;
  pe) [[ $# -gt 2 && ( $2 == x64 || $2 == x86 ) ]] || usage; shift; pe "$@" ;;
  *) usage ;;
esac
[ "$missing" -eq 0 ]
