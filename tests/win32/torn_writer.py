#!/usr/bin/env python3
"""Cuts a file short while a program reads it, as a host program beside Wine
or a network drive can, share modes or not: on the first read that follows
the file's first open, the file is truncated to SIZE bytes.

Usage: torn_writer.py FILE SIZE READY   (READY is made once the watch is set)
"""
import ctypes
import os
import select
import struct
import sys

IN_ACCESS, IN_OPEN = 0x1, 0x20

path, size, ready = sys.argv[1], int(sys.argv[2]), sys.argv[3]
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init1(0)
if fd < 0 or libc.inotify_add_watch(fd, path.encode(), IN_OPEN | IN_ACCESS) < 0:
    sys.exit("cannot watch " + path)
open(ready, "w").close()
opened = False
while select.select([fd], [], [], 60)[0]:
    events = os.read(fd, 4096)
    at = 0
    while at < len(events):
        _, mask, _, length = struct.unpack_from("iIII", events, at)
        at += 16 + length
        opened = opened or bool(mask & IN_OPEN)
        if opened and mask & IN_ACCESS:
            os.truncate(path, size)
            sys.exit(0)
sys.exit("the file was not read within a minute")
