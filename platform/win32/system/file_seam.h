// Test seams of the Windows file layer. Under Wine every file is the one
// user's, so the tests hand the layer the owners whose links and leftovers it
// must judge; and they stop a write between its steps. The program itself never
// sets them; left alone they cost a null check.
#pragma once

#include <string>

namespace c3ws::sys::seam {

enum class Step {
    created,  // the temporary file exists, marked for deletion; nothing written yet
    written,  // the bytes are in it and flushed; next: the last check and the rename
};

struct FileSeam {
    // The owner, as a SID string, of the object the system places at that
    // path (under Wine, what a host link leads to); empty: ask the system.
    std::wstring (*ownerOf)(const std::wstring& placedAt) = nullptr;
    void (*pause)(Step) = nullptr;
};

FileSeam& fileSeam();

}  // namespace c3ws::sys::seam
