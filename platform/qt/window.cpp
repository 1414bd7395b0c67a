// The one window: its controls built from the layout the window logic passes,
// the handlers bound to the user's actions, and its placement on the screen.
// Every position, size, text and font comes from the layout; nothing about the
// window is written down here.
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMargins>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QThread>
#include <QWindow>

#include <algorithm>

#include "platform/qt/backend.h"
#include "platform/qt/drop_down_list.h"

namespace c3ws::ui {
namespace qt {
namespace {

class MainWindow final : public QWidget {
public:
    MainWindow()
        : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {}

protected:
    // The close box asks nothing. The window is only hidden, never destroyed
    // here: a Read may be running below this event, inside a button's signal,
    // and finds out from the pump that it has to stop.
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        windowClosed = true;
        // Only the program's own loop is told to end. Before it runs (the close
        // box used during start-up) an exit would instead stay pending and end
        // the next message box's loop at once; runEventLoop sees the flag.
        if (backend().eventLoopRunning) QCoreApplication::exit(0);
    }
};

// List entries of one fixed height: a plain list's plus the layout's extra
// pixels.
class TallerEntries final : public QStyledItemDelegate {
public:
    TallerEntries(int entryHeight, QObject* parent)
        : QStyledItemDelegate(parent), entryHeight_(entryHeight) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(entryHeight_);
        return size;
    }

private:
    int entryHeight_;
};

// The entry height of a plain list with this font, as the style and its
// default delegate make it (margins included, not only the font's line).
int plainEntryHeight(const QFont& font) {
    QComboBox plain;
    plain.setFont(font);
    plain.addItem(QStringLiteral("请1920×1080"));
    return plain.view()->sizeHintForRow(0);
}

QWidget* makeDropDownList(const ControlLayout& c, const WindowLayout& layout,
                          const WindowHandlers& handlers, QWidget* parent) {
    auto* list = new DropDownList(parent);
    list->setEditable(false);
    list->setFont(fontFor(c.font));
    const int entryHeight = plainEntryHeight(list->font()) + layout.listEntryExtraHeight;
    list->setItemDelegate(new TallerEntries(entryHeight, list));
    // The layout's height is that of the list opened; the closed box takes the
    // height its font needs and the entries share the rest, so a longer list
    // scrolls.
    const int closedHeight = std::min(c.height, list->sizeHint().height());
    list->setGeometry(c.left, c.top, c.width, closedHeight);
    // The popup's frame takes its share of that height too (4 pixels here): a
    // font with taller entries leaves no slack to hide it in.
    const QMargins popupFrame = list->view()->parentWidget()->contentsMargins();
    const int openHeight = c.height - closedHeight - popupFrame.top() - popupFrame.bottom();
    if (openHeight >= entryHeight) list->setMaxVisibleItems(openHeight / entryHeight);
    // Queued: the handler runs once the list has finished with the pick, and may
    // change the list itself. Selections made in code emit no activated().
    void (*picked)() = handlers.resolutionPicked;
    QObject::connect(
        list, &QComboBox::activated, list,
        [picked](int) {
            if (picked != nullptr) picked();
        },
        Qt::QueuedConnection);
    return list;
}

QWidget* makePushButton(const ControlLayout& c, void (*clicked)(), QWidget* parent) {
    auto* button = new QPushButton(toQString(c.text), parent);
    button->setFont(fontFor(c.font));
    button->setGeometry(c.left, c.top, c.width, c.height);
    QObject::connect(button, &QPushButton::clicked, button, [clicked] {
        if (clicked != nullptr) clicked();
    });
    return button;
}

QWidget* makeLabel(const ControlLayout& c, QWidget* parent) {
    auto* label = new QLabel(toQString(c.text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(fontFor(c.font));
    label->setGeometry(c.left, c.top, c.width, c.height);
    return label;
}

QWidget* makeEditBox(const ControlLayout& c, QWidget* parent) {
    // Holds no text of its own: see Backend::editTexts.
    auto* edit = new QLineEdit(parent);
    edit->setFont(fontFor(c.font));
    edit->setGeometry(c.left, c.top, c.width, c.height);
    return edit;
}

QWidget* makeProgressBar(const ControlLayout& c, const WindowLayout& layout, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, layout.progressMaximum);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setFont(fontFor(c.font));
    // May start left of the client area and end right of it: the window clips.
    bar->setGeometry(c.left, c.top, c.width, c.height);
    return bar;
}

void (*clickHandlerFor(Control control, const WindowHandlers& handlers))() {
    switch (control) {
        case Control::读入按钮: return handlers.readClicked;
        case Control::写出按钮: return handlers.writeClicked;
        default: return nullptr;
    }
}

// Outer size fixed at the layout's, frame included, centred on the primary
// screen with truncating division.
void place(QWidget* window, QMargins frame) {
    const Backend& b = backend();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 0, 0);
    const int clientWidth = std::max(1, b.outerWidth - frame.left() - frame.right());
    const int clientHeight = std::max(1, b.outerHeight - frame.top() - frame.bottom());
    window->setFixedSize(clientWidth, clientHeight);
    // move() on a window places its frame, not its client area.
    window->move(area.x() + (area.width() - b.outerWidth) / 2,
                 area.y() + (area.height() - b.outerHeight) / 2);
}

// A window manager reports the frame only once it has framed the window, so
// the first placement assumes none and is corrected when the window shows.
void waitUntilExposed(QWidget* window) {
    QElapsedTimer waited;
    waited.start();
    while (!windowClosed && window->windowHandle() != nullptr &&
           !window->windowHandle()->isExposed() && waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(2);
    }
}

}  // namespace
}  // namespace qt

void createMainWindow(const WindowLayout& layout, const WindowHandlers& handlers) {
    qt::Backend& b = qt::backend();
    // The program makes one window; a test may make several in turn.
    if (b.window != nullptr) {
        b.window->hide();
        b.window->deleteLater();
        b.controls = {};
    }
    qt::windowClosed = false;
    b.handlers = handlers;
    b.outerWidth = layout.outerWidth;
    b.outerHeight = layout.outerHeight;

    auto* window = new qt::MainWindow;
    window->setWindowTitle(qt::toQString(layout.title));
    window->setBackgroundRole(QPalette::Button);
    window->setAutoFillBackground(true);
    b.window = window;

    b.editTexts.clear();
    for (const ControlLayout& c : layout.controls) {
        QWidget* widget = nullptr;
        switch (c.kind) {
            case ControlKind::dropDownList:
                widget = qt::makeDropDownList(c, layout, handlers, window);
                break;
            case ControlKind::pushButton:
                widget = qt::makePushButton(c, qt::clickHandlerFor(c.control, handlers), window);
                break;
            case ControlKind::editBox: widget = qt::makeEditBox(c, window); break;
            case ControlKind::label: widget = qt::makeLabel(c, window); break;
            case ControlKind::progressBar: widget = qt::makeProgressBar(c, layout, window); break;
        }
        widget->setEnabled(c.enabled);
        if (!c.visible) widget->hide();
        qt::slotOf(c.control).widget = widget;
    }
    qt::place(window, QMargins());
}

void showMainWindow() {
    QWidget* window = qt::backend().window;
    if (window == nullptr || qt::windowClosed) return;
    window->show();
    window->raise();
    window->activateWindow();
    qt::waitUntilExposed(window);
    if (window->windowHandle() == nullptr) return;
    const QMargins frame = window->windowHandle()->frameMargins();
    if (!frame.isNull()) qt::place(window, frame);
}

}  // namespace c3ws::ui
