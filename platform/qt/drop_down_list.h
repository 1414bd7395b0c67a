// The resolution list. Qt's own drop-down, with a popup that grows to its widest
// entry: the Windows style opens the popup at the closed box's width, and there
// the scroll bar leaves too little room for the prompt, which Qt then elides.
#pragma once

#include <QComboBox>

namespace c3ws::ui::qt {

class DropDownList final : public QComboBox {
public:
    explicit DropDownList(QWidget* parent) : QComboBox(parent) {}

    void showPopup() override;
};

}  // namespace c3ws::ui::qt
