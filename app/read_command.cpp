// 读入: c3.exe from the run directory, rendered and patched for the entry chosen
// when the button was pressed, stored whole as the text of 编辑框1.
//
// The build gives the window a turn after every step, so the list stays usable
// and the window can be closed meanwhile. A pick during the build still runs the
// guard, but the image is built for the entry taken at the start. A close ends the
// build at once; nothing of the closed window is touched afterwards.
//
// A c3.exe that can't be read, is empty or is too short for the table is refused
// with a message: no image is kept and 写出 stays disabled, so no empty or
// half-patched executable can be written.
#include <new>

#include "app/commands.h"
#include "app/game_file.h"
#include "app/messages.h"
#include "patch/build_image.h"

namespace c3ws::app {
namespace {

using ui::Control;

// The engine's view of the window.
class WindowHost final : public EngineHost {
public:
    bool processPendingEvents() override { return ui::processPendingEvents(); }
    void reportBadOffset() override { ui::showMessage(badOffsetMessage); }
    std::int32_t convertHexText(std::string_view text) override {
        if (const std::optional<std::int32_t> value = ui::hexTextToInt(text)) return *value;
        return EngineHost::convertHexText(text);
    }
};

struct Loaded {
    std::optional<HexImage> image;  // none: the user has been told why
    bool windowGone = false;        // closed during the build: touch nothing
};

// Reads c3.exe and builds its image for the item.
Loaded buildFromGameFile(ResolutionItem item) {
    sys::FileRead read = ui::readWholeFile(gameFilePath());
    if (read.error != sys::FileError::none) {
        show(readFailed(read.error, read.link));
        return {};
    }
    if (read.bytes.empty()) {
        show(emptyGameFile());
        return {};
    }
    const std::size_t size = read.bytes.size();
    rememberGameFileRights(std::move(read.rights));
    WindowHost host;
    BuiltImage built;
    try {
        built = buildHexImage(read.bytes, item, host);
    } catch (const std::bad_alloc&) {
        // The image is three times the file: a large c3.exe can exhaust memory here.
        show(readFailed(sys::FileError::tooLarge));
        return {};
    }
    sys::FileBytes().swap(read.bytes);
    if (const std::optional<Notice> notice = buildNotice(built, size, item)) show(*notice);
    if (built.result == TableResult::cancelled) return {std::nullopt, true};
    if (built.result != TableResult::applied) return {};
    return {std::move(built.image)};
}

}  // namespace

void readCommand() {
    const ResolutionItem item = ui::getSelection(Control::分辨率选择);
    if (item == promptItem) {
        ui::showMessage(text::choosePromptFirst);
        ui::endProgram(0);
    }

    ui::showMessage(text::pleaseWait, text::pleaseWaitTitle, ui::MessageStyle::information);

    ui::setText(Control::编辑框1, {});
    ui::setEnabled(Control::编辑框1, false);
    ui::setEnabled(Control::读入按钮, false);
    ui::setEnabled(Control::写出按钮, false);
    ui::setPosition(Control::进度条1, 0);

    Loaded loaded = buildFromGameFile(item);
    if (loaded.windowGone) return;
    std::optional<HexImage>& image = loaded.image;

    if (image) ui::setText(Control::编辑框1, std::move(*image));
    ui::setEnabled(Control::读入按钮, true);
    ui::setEnabled(Control::写出按钮, image.has_value());
    ui::setEnabled(Control::编辑框1, true);
}

}  // namespace c3ws::app
