#include "patch/resolution_item.h"

#include <gtest/gtest.h>

#include <string>

namespace c3ws {
namespace {

// The list text, the file name and the numbers of a row are written separately;
// a row whose text says one size and whose numbers another would show one
// resolution and build, pre-select or match on the command line another.
TEST(ResolutionEntries, TextNameAndSizeOfEveryRowAgree) {
    for (ResolutionItem item = promptItem + 1; item < resolutionItemCount; ++item) {
        const ResolutionEntry& entry = *entryOf(item);
        SCOPED_TRACE(testing::Message() << "item " << item << " " << entry.listText);
        const std::string w = std::to_string(entry.width);
        const std::string h = std::to_string(entry.height);
        EXPECT_EQ(entry.listText, w + "×" + h);
        if (entry.fileName != genericFileName) {
            EXPECT_TRUE(entry.fileName == w + "X" + h + ".exe" || entry.fileName == w + "x" + h + ".exe")
                << entry.fileName;
        }
    }
}

TEST(ResolutionEntries, OutsideTheListThereIsNoEntry) {
    for (const ResolutionItem item : {-1, resolutionItemCount, 1000}) {
        EXPECT_EQ(entryOf(item), nullptr) << item;
        EXPECT_EQ(listText(item), "") << item;
        EXPECT_EQ(defaultFileName(item), "C3宽屏启动.exe") << item;
    }
}

}  // namespace
}  // namespace c3ws
