// The entries offered in the list without a patch table (those with a refusal in
// their row). Picking one is answered with its message; then the prompt is
// selected again and the entry gets its replacement text. The message comes
// first, while the list still shows the pick. Each refused entry is tested in
// list order, reading the selection afresh: after a refusal it is 0.
#include "app/commands.h"
#include "patch/resolution_item.h"
#include "platform/services.h"

namespace c3ws::app {

using ui::Control;

void guardResolutionChoice() {
    for (ResolutionItem item = 0; item < resolutionItemCount; ++item) {
        const std::optional<Refusal>& refusal = entryOf(item)->refusal;
        if (!refusal || ui::getSelection(Control::分辨率选择) != item) continue;
        ui::showMessage(refusal->message, refusal->title, ui::MessageStyle::plain);
        ui::setSelection(Control::分辨率选择, promptItem);
        ui::deleteItem(Control::分辨率选择, item);
        ui::insertItem(Control::分辨率选择, item, refusal->replacement);
    }
}

}  // namespace c3ws::app
