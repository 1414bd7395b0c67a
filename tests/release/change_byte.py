#!/usr/bin/env python3
"""Copies a signed Windows program with one bit of one byte flipped.

Usage: change_byte.py EXE code|version-text|signature COPY

code          the middle of the .text section
version-text  the first character of the first "c3widescreen" in its version block
signature     the middle of the Authenticode signature (the certificate table)

Prints the offset of the changed byte.
"""
import struct
import sys


def sections(data: bytes, header: int):
    count, optional_size = struct.unpack_from("<H12xH", data, header + 6)
    table = header + 24 + optional_size
    for i in range(count):
        name, raw_size, raw_offset = struct.unpack_from("<8s8xII", data, table + 40 * i)
        yield name.rstrip(b"\0").decode(), raw_offset, raw_size


def certificate_table(data: bytes, header: int):
    optional = header + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    return struct.unpack_from("<II", data, directories + 4 * 8)  # file offset, size


def main() -> int:
    exe, where, copy = sys.argv[1:4]
    data = bytearray(open(exe, "rb").read())
    header = struct.unpack_from("<I", data, 0x3C)[0]
    found = {name: (offset, size) for name, offset, size in sections(data, header)}
    if where == "code":
        offset, size = found[".text"]
        at = offset + size // 2
    elif where == "version-text":
        offset, size = found[".rsrc"]
        at = data.index("c3widescreen".encode("utf-16-le"), offset, offset + size)
    elif where == "signature":
        offset, size = certificate_table(data, header)
        if size == 0:
            sys.exit(f"{exe} has no signature")
        at = offset + size // 2
    else:
        sys.exit(__doc__)
    data[at] ^= 1
    open(copy, "wb").write(data)
    print(at)
    return 0


if __name__ == "__main__":
    sys.exit(main())
