// The system's own guard against junctions planted by others: Windows 11 22H2
// and later can refuse, for the whole process, to follow a junction that no
// administrator made. Turned on at start where the system has it; the walk
// (path_walk.h) applies its own owner rule everywhere else, and besides.
#pragma once

namespace c3ws::sys {

// Looked up at run time, so that Windows 7 still starts. True where it is on.
bool refuseOthersJunctions();

}  // namespace c3ws::sys
