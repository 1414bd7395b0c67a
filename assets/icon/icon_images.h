// The program's icon as PNG images of several sizes, compiled into the program so
// that its window shows the icon without a file beside it. Generated at configure
// time from png/, which render.sh makes from c3widescreen.svg. Plain bytes, no
// toolkit type: the window backend decodes them.
#pragma once

#include <cstdint>
#include <span>

namespace c3ws::icon {

// Every size, smallest first; the bytes live for the whole run.
std::span<const std::span<const std::uint8_t>> pngImages();

}  // namespace c3ws::icon
