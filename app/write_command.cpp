// 写出: asks where to save, decodes the image in 编辑框1 and writes it there,
// whole or not at all. A failed write is reported; the target stays as it was.
// The proposed name follows the selection at the time of writing; the image is
// that of the last Read.
#include <new>

#include "app/commands.h"
#include "app/game_file.h"
#include "app/messages.h"
#include "patch/hex_image.h"
#include "patch/resolution_item.h"

namespace c3ws::app {
namespace {

using ui::Control;

void setCommandsEnabled(bool enabled) {
    ui::setEnabled(Control::写出按钮, enabled);
    ui::setEnabled(Control::读入按钮, enabled);
    ui::setEnabled(Control::编辑框1, enabled);
}

void writeImageTo(const ui::SaveChoice& choice) {
    const std::string& path = choice.path;
    std::string text;
    try {
        text = ui::getText(Control::编辑框1);
    } catch (const std::bad_alloc&) {
        show(writeFailed(sys::WriteResult::failure(sys::FileError::tooLarge), path));
        return;
    }
    const std::span<const std::uint8_t> bytes = hexImageToBytesInPlace(text);
    if (bytes.empty()) {
        show(nothingToWrite());
        return;
    }
    // Only the file the user confirmed is replaced: one that took the name
    // since the dialog closed stays.
    const sys::IfExists ifExists = choice.replaceConfirmed ? sys::IfExists::replace : sys::IfExists::refuse;
    const sys::WriteResult result = ui::writeWholeFile(path, bytes, gameFileRights(), ifExists);
    if (result.error != sys::FileError::none) show(writeFailed(result, path));
}

}  // namespace

void writeCommand() {
    const ui::SaveDialogSetup setup{
        .initialFolder = ui::runDirectory(),
        .initialName = std::string(defaultFileName(ui::getSelection(Control::分辨率选择))),
        .filter = std::string(text::saveFilter),
    };
    setCommandsEnabled(false);
    if (const std::optional<ui::SaveChoice> choice = ui::askSaveFileName(setup)) writeImageTo(*choice);
    setCommandsEnabled(true);
}

}  // namespace c3ws::app
