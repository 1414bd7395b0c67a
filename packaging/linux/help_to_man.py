#!/usr/bin/env python3
"""Turns the command line's --help text into a manual page, so the two never differ.

Usage: help_to_man.py PROGRAM VERSION < HELP_TEXT > PAGE

The first line, "program：summary" (or "program: summary" in English), gives
NAME; a line ending in "：" or ":" opens a section; every other line is kept as
it is, in no-fill mode. SEE ALSO points to the window's page, c3widescreen(1).
"""
import datetime
import os
import sys


def roff_escape(line: str) -> str:
    line = line.replace("\\", "\\e")
    # A leading dot or quote would be read as a request.
    if line.startswith((".", "'")):
        line = "\\&" + line
    return line


def main() -> int:
    program, version = sys.argv[1], sys.argv[2]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    date = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).strftime("%Y-%m-%d")
    lines = sys.stdin.read().rstrip("\n").split("\n")
    separator = "：" if "：" in lines[0] else ": "
    name, _, summary = lines[0].partition(separator)
    if name != program or not summary:
        sys.exit(f"help_to_man.py: the help text should open with '{program}：summary'")
    out = ['.\\" -*- coding: UTF-8 -*-',
           f'.TH {program.upper()} 1 "{date}" "c3widescreen {version}" "User Commands"',
           ".SH NAME", f"{program} \\- {roff_escape(summary)}"]
    for line in lines[1:]:
        if line.endswith(("：", ":")) and not line.startswith(" "):
            out += [".fi", f".SH {roff_escape(line[:-1].upper())}", ".nf"]
        elif line.strip() or out[-1] != ".nf":
            out.append(roff_escape(line) if line.strip() else ".sp")
    out += [".fi", ".SH SEE ALSO", ".BR c3widescreen (1)"]
    sys.stdout.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
