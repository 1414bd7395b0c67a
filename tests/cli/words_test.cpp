// The command line's words for a link it did not follow, one for each reason,
// in both languages: each names the link, where it points and, where there is
// one, who else may change it, and says why in words of its own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cli/language.h"
#include "cli/messages.h"

namespace c3ws::cli {
namespace {

using sys::FileError;
using sys::LinkRefusal;

TEST(LinkWords, EachReasonInItsOwnWords) {
    struct Case {
        LinkRefusal why;
        FileError error;
        const char* chinese;  // a part the Chinese words must hold
        const char* english;
    };
    const Case cases[] = {
        {LinkRefusal::othersLink, FileError::unsafeLink, "属于其他用户（“owner”）", "is another user's (“owner”)"},
        {LinkRefusal::othersMayChange, FileError::unsafeLink, "可由其他用户（“users”）改动",
         "may be pointed elsewhere by others (“users”)"},
        {LinkRefusal::unreadable, FileError::unsafeLink, "无法读出链接", "cannot be read"},
        {LinkRefusal::onShare, FileError::unsafeLink, "位于网络共享上", "lies on a network share"},
        {LinkRefusal::unmappedOwner, FileError::unsafeLink, "没有映射", "is not mapped in this user namespace"},
        {LinkRefusal::unknownKind, FileError::unfollowableLink, "不跟随的一种链接", "of a kind this program does not follow"},
        {LinkRefusal::outsideDrives, FileError::unfollowableLink, "通向所有驱动器之外", "leads outside every drive"},
    };
    for (const Language language : {Language::chinese, Language::english}) {
        setLanguage(language);
        std::set<std::string> seen;
        for (const Case& c : cases) {
            SCOPED_TRACE(static_cast<int>(c.why));
            const sys::RefusedLink link{"/games/c3", "/real", "owner", c.why, "users"};
            const std::string words = messages::causeOf(c.error, link);
            EXPECT_NE(words.find(language == Language::chinese ? c.chinese : c.english), std::string::npos) << words;
            EXPECT_NE(words.find("“/games/c3”"), std::string::npos) << words;
            EXPECT_NE(words.find("“/real”"), std::string::npos) << words;
            EXPECT_TRUE(seen.insert(words).second) << "the same words as another reason: " << words;
        }
    }
    setLanguage(Language::english);
}

// The causes with no link named: each error its own words, never the words for
// an unknown error.
TEST(LinkWords, NewCausesAreNamed) {
    for (const Language language : {Language::chinese, Language::english}) {
        setLanguage(language);
        const std::string unknown = messages::causeOf(FileError::other);
        std::set<std::string> seen;
        for (const FileError error : {FileError::folderMoved, FileError::unfollowableLink, FileError::notOnDisk,
                                      FileError::systemFolder}) {
            const std::string words = messages::causeOf(error);
            EXPECT_NE(words, unknown) << static_cast<int>(error);
            EXPECT_TRUE(seen.insert(words).second) << words;
        }
    }
    setLanguage(Language::english);
}

}  // namespace
}  // namespace c3ws::cli
