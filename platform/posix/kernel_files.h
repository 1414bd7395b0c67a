// The file systems and folders that are the kernel's and the system's own
// rather than a disk's. A file of procfs or sysfs says 0 or 4096 bytes and
// reads as many as the kernel writes out at that moment: its size is not its
// length, and it is no c3.exe. Nothing is made in /dev, the system's folder of
// devices, nor in a kernel file system, where a name made is an order to the
// kernel, not a file.
#pragma once

namespace c3ws::sys {

// Whether the file or folder held by fd lies on a file system the kernel
// makes up as it is read (procfs, sysfs, debugfs, cgroupfs…).
bool onKernelFileSystem(int fd);

// Whether the folder held by fd is one of the system's own: on such a file
// system, or on the file system of /dev (devtmpfs; /dev itself where it is no
// mount of its own). /dev/shm, a tmpfs of its own, is an ordinary folder.
bool systemFolder(int folder);

}  // namespace c3ws::sys
