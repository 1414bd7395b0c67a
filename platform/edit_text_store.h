// The texts of the window's edit boxes, kept by the backend instead of by the
// controls. The program's one edit box is hidden and never shown: it only holds
// the hex image, several megabytes on one line, between a Read and a Write.
// Toolkit edit controls lay out (Qt) or analyse with Uniscribe (Wine) their
// whole text on every change, half a second and more for such an image, for a
// text nobody sees; here it is moved in and copied out whole. Shared by the
// backends.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/services.h"

namespace c3ws::ui {

class EditTextStore {
public:
    void set(Control edit, std::string text) { texts_.at(indexOf(edit)) = std::move(text); }
    const std::string& get(Control edit) const { return texts_.at(indexOf(edit)); }
    void clear() { texts_ = {}; }

private:
    static std::size_t indexOf(Control control) { return static_cast<std::size_t>(control); }

    std::array<std::string, controlCount> texts_;
};

}  // namespace c3ws::ui
