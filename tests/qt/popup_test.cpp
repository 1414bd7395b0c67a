// The program's resolution list opened as a player opens it, in each font the
// program may stand in for 宋体 with: every entry must read whole. Qt elides an
// entry that is wider than the room its row leaves for text, so the check is the
// entry's width in the popup's font against that room, for every entry.
//
// CTest runs this at several QT_SCALE_FACTORs; with C3WS_ARTIFACTS set, each
// case leaves a picture of the open list there.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_window_layout.h"
#include "app/commands.h"
#include "platform/qt/backend.h"
#include "platform/services.h"

namespace c3ws::ui {
namespace {

// A case is a place in the program's list of stand-ins; the place past its end
// is the font taken when none of them is installed.
QString familyOf(std::size_t place) {
    const auto named = qt::songTiFamilies();
    return place < named.size() ? QString::fromUtf8(named[place]) : qt::chineseFallbackFamily();
}

std::string caseName(const ::testing::TestParamInfo<std::size_t>& info) {
    const auto named = qt::songTiFamilies();
    if (info.param >= named.size()) return "ChineseFallback";
    std::string name;
    for (const char* c = named[info.param]; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) != 0) name += *c;
    }
    // 宋体 has no Latin letters to name it by.
    return name.empty() ? "SongTi" : name;
}

std::string scaleName() {
    const char* scale = std::getenv("QT_SCALE_FACTOR");
    return scale != nullptr && *scale != '\0' ? scale : "1";
}

QComboBox* resolutionList() {
    return qobject_cast<QComboBox*>(qt::slotOf(Control::分辨率选择).widget);
}

// The room the style leaves for an entry's text in its row, in the view's
// coordinates. Only the part of the row inside the viewport shows: a row may
// reach under the scroll bar. Qt's styles draw the text a focus-frame margin and
// one pixel in from each side of the text rectangle, eliding what does not fit.
QRect textRoom(const QAbstractItemView* view, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.initFrom(view);
    const QRect row = view->visualRect(index);
    option.rect = QRect(QPoint(std::max(row.left(), 0), row.top()),
                        QPoint(std::min(row.right(), view->viewport()->width() - 1), row.bottom()));
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.text = index.data().toString();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QRect text = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, view) + 1;
    return text.adjusted(margin, 0, -margin, 0);
}

void savePicture(const QWidget* window, const QWidget* popup, const std::string& name) {
    const char* folder = std::getenv("C3WS_ARTIFACTS");
    if (folder == nullptr || *folder == '\0') return;
    QDir().mkpath(QString::fromUtf8(folder));
    const QRect area = window->frameGeometry().united(popup->frameGeometry()).adjusted(-4, -4, 4, 4);
    const QPixmap picture = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString file = QString::fromUtf8(folder) + QStringLiteral("/popup-") +
                         QString::fromStdString(name) + QStringLiteral(".png");
    EXPECT_TRUE(picture.save(file)) << file.toStdString();
}

class OpenList : public ::testing::TestWithParam<std::size_t> {};

TEST_P(OpenList, ShowsEveryEntryWhole) {
    const QString family = familyOf(GetParam());
    if (family.isEmpty() || !QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
        GTEST_SKIP() << "font not installed here: "
                     << (family.isEmpty() ? "no font covers Simplified Chinese" : family.toStdString());
    }

    // The program's window and list, with the 14-pixel font in this family.
    app::createMainWindowAndControls();
    setControlSkin(3);
    QComboBox* box = resolutionList();
    QFont font = qt::fontFor(FontChoice::songTi14);
    font.setFamilies({family});
    box->setFont(font);
    showMainWindow();
    const QWidget* window = qt::backend().window;
    const int closedWidth = box->width();

    // Opened with a click and walked to the prompt at the top with the keys.
    setSelection(Control::分辨率选择, box->count() - 1);
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* view = box->view();
    QWidget* popup = view->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup)) << "the click did not open the list";
    for (int i = 0; i < box->count(); ++i) QTest::keyClick(view, Qt::Key_Up);
    QTest::qWait(50);
    ASSERT_EQ(view->currentIndex().row(), 0);
    ASSERT_EQ(QFontInfo(view->font()).family().toLower(), family.toLower())
        << "the popup draws in another font than the one this case is about";

    const QFontMetrics metrics = view->fontMetrics();
    const int viewportWidth = view->viewport()->width();
    int widest = 0;
    int roomOfWidest = 0;
    for (int row = 0; row < box->count(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        const QString text = index.data().toString();
        const int advance = metrics.horizontalAdvance(text);
        const QRect room = textRoom(view, index);
        SCOPED_TRACE(text.toStdString());
        EXPECT_GE(room.left(), 0);
        EXPECT_LE(room.right(), viewportWidth - 1) << "the text runs under the scroll bar or frame";
        EXPECT_LE(advance, room.width()) << "elided: " << advance << " px of text in " << room.width()
                                         << " px (viewport " << viewportWidth << " px)";
        if (advance > widest) {
            widest = advance;
            roomOfWidest = room.width();
        }
    }
    const QString prompt = box->itemText(0);
    std::printf("%s, scale %s: popup %d px wide (closed list %d px), viewport %d px, "
                "prompt %d px of text in %d px\n",
                family.toUtf8().constData(), scaleName().c_str(), popup->width(), closedWidth, viewportWidth,
                metrics.horizontalAdvance(prompt), textRoom(view, view->model()->index(0, 0)).width());

    // Wide enough and no wider: the widest entry fills its room but for the
    // pixels the text measures round to, unless the closed width is already more.
    EXPECT_GE(popup->width(), closedWidth);
    if (popup->width() > closedWidth) {
        EXPECT_LE(roomOfWidest - widest, 2) << "wider than its widest entry";
    }
    // Still a drop-down of this list: under it, left edges in line, the closed
    // list as the layout made it.
    const QPoint listCorner = box->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(popup->geometry().left(), listCorner.x());
    EXPECT_GE(popup->geometry().top(), listCorner.y() + box->height() - 1);
    EXPECT_EQ(box->width(), app::mainWindowLayout().controls[0].width);

    savePicture(window, popup, caseName({GetParam(), 0}) + "-x" + scaleName());
    box->hidePopup();
}

INSTANTIATE_TEST_SUITE_P(StandInFonts, OpenList,
                         ::testing::Range<std::size_t>(0, qt::songTiFamilies().size() + 1), caseName);

}  // namespace
}  // namespace c3ws::ui

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    c3ws::ui::startToolkit(argc, argv);
    return RUN_ALL_TESTS();
}
