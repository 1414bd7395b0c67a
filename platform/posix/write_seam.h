// Test seams of the whole-file read and write: the tests make the write take
// the paths of file systems that lack unnamed files or a rename that never
// replaces, and stop either between its steps (to swap a folder, cut the input,
// or kill the process, at a moment of their choosing). The program itself never
// sets them; left alone they cost a null check per step.
#pragma once

namespace c3ws::sys::seam {

enum class Step {
    found,     // the input is found by the walk; it is not open yet
    measured,  // the input is open and its size taken; nothing is read yet
    read,      // the input's bytes are read; not yet known to be one state of it
    checked,  // the target is found and checked; no temporary file exists yet
    written,  // the bytes are in the temporary file and flushed; it has no name yet
    named,    // the temporary file has its name; next: the last check and the rename
};

struct WriteSeam {
    bool noUnnamedFiles = false;     // as on file systems without O_TMPFILE
    bool noRenameNoReplace = false;  // as on systems without renameat2(RENAME_NOREPLACE)
    void (*pause)(Step) = nullptr;   // called at each step
    // As a network file system that repeats a request: the rename or link into
    // place is done, and the call still says this errno (ENOENT, EEXIST).
    int movedYetReports = 0;
};

WriteSeam& writeSeam();

// Stops at the step where a test asked to; nothing otherwise.
inline void pauseAt(Step step) {
    if (const auto hook = writeSeam().pause) hook(step);
}

}  // namespace c3ws::sys::seam
