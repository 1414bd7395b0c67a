// The start and the end of the program on Qt: the application object, the run
// directory as working directory, the event loop and the exit clean-up.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>

#include <cstdlib>

#include "assets/icon/icon_images.h"
#include "platform/posix/run_directory.h"
#include "platform/qt/backend.h"
#include "platform/qt/skin.h"

namespace c3ws::ui {
namespace qt {

Backend& backend() {
    static Backend state;
    return state;
}

bool windowClosed = false;

ControlSlot& slotOf(Control control) {
    return backend().controls.at(static_cast<std::size_t>(control));
}

void runCleanupOnce() { backend().cleanup.runOnce(); }

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The program's icon in every size it comes in, for title bars and the task bar.
static QIcon programIcon() {
    QIcon icon;
    for (std::span<const std::uint8_t> png : c3ws::icon::pngImages()) {
        QPixmap image;
        if (image.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG")) {
            icon.addPixmap(image);
        }
    }
    return icon;
}

}  // namespace qt

void startToolkit(int argc, char** argv) {
    // QApplication keeps a reference to the count for its whole life.
    static int argumentCount = argc;
    qt::Backend& b = qt::backend();
    b.application = new QApplication(argumentCount, argv);
    // The window's own close box ends the program (see window.cpp). Message
    // boxes shown before the window, or after it has gone, must not.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(qt::programIcon());
    qt::installBaseStyle();
    // Qt's own texts (the save dialog, its questions) in Chinese like the rest,
    // where the translations are installed.
    static QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtTexts);
    }
    sys::settleRunDirectory(argc > 0 ? argv[0] : nullptr);
    sys::setWorkingDirectory(sys::settledRunDirectory());
}

void registerExitCleanup(void (*cleanup)()) { qt::backend().cleanup.set(cleanup); }

int runEventLoop() {
    // The close box may already have been used while start-up pumped events.
    int code = 0;
    if (!qt::windowClosed) {
        qt::backend().eventLoopRunning = true;
        code = QApplication::exec();
        qt::backend().eventLoopRunning = false;
    }
    qt::runCleanupOnce();
    return code;
}

void endProgram(int exitCode) {
    qt::runCleanupOnce();
    if (qt::Backend& b = qt::backend(); b.window != nullptr) b.window->hide();
    // The application object is left to the end of the process: this may be
    // called from deep inside a handler, under widgets still on the stack.
    std::exit(exitCode);
}

}  // namespace c3ws::ui
