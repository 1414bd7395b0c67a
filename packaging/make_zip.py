#!/usr/bin/env python3
"""Writes a zip whose bytes depend only on the files and SOURCE_DATE_EPOCH.

Usage: make_zip.py ARCHIVE FILE...   (each FILE stored under its base name)

Every entry gets the same time stamp, from SOURCE_DATE_EPOCH, and no owner or
permission bits. Names outside ASCII are stored in GBK, the code page Chinese
Windows reads names in when the UTF-8 flag is absent: Explorer honours that
flag only on recent Windows, while the zip must open on Windows 7 too. An
Info-ZIP Unicode Path field carries the UTF-8 name beside it for the tools that
read one (7-Zip, unzip).
"""
import os
import struct
import sys
import time
import zipfile
import zlib


def unicode_path_field(stored: bytes, name: str) -> bytes:
    body = struct.pack("<BI", 1, zlib.crc32(stored)) + name.encode("utf-8")
    return struct.pack("<HH", 0x7075, len(body)) + body


class GbkZipInfo(zipfile.ZipInfo):
    """A ZipInfo whose name is written in GBK without the UTF-8 flag."""

    def _encodeFilenameFlags(self):
        try:
            return self.filename.encode("ascii"), self.flag_bits
        except UnicodeEncodeError:
            return self.filename.encode("gbk"), self.flag_bits


def main() -> int:
    archive, files = sys.argv[1], sys.argv[2:]
    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    stamp = time.gmtime(max(epoch, 315532800))[:6]  # zip times start in 1980
    with zipfile.ZipFile(archive, "w") as out:
        for path in files:
            name = os.path.basename(path)
            info = GbkZipInfo(name, date_time=stamp)
            info.create_system = 0
            info.external_attr = 0
            info.compress_type = zipfile.ZIP_DEFLATED
            if not name.isascii():
                info.extra = unicode_path_field(name.encode("gbk"), name)
            with open(path, "rb") as source:
                out.writestr(info, source.read(), compresslevel=9)
    return 0


if __name__ == "__main__":
    sys.exit(main())
