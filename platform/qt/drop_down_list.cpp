#include "platform/qt/drop_down_list.h"

#include <QAbstractItemView>
#include <QScrollBar>

namespace c3ws::ui::qt {

void DropDownList::showPopup() {
    // Worked out on every opening: the entries and the font may have changed
    // since the last one (a refused resolution is renamed in place).
    QAbstractItemView* list = view();
    // The delegate's width already holds the margins it draws the text within.
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (count() > maxVisibleItems()) width += list->verticalScrollBar()->sizeHint().width();
    // QComboBox opens the popup at least as wide as the closed box and widens
    // it to the container's minimum, which the view's minimum feeds; it keeps
    // the popup's left edge under the box unless the screen ends first.
    list->setMinimumWidth(width);
    QComboBox::showPopup();
}

}  // namespace c3ws::ui::qt
