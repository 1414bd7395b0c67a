// Where a followed link leads, as Windows reads its text: an absolute text
// from its root, a relative one from the link's folder with ".." climbing the
// folders the walk went through, a "\"-rooted one from the root of the volume
// the link is on; and what is no link the walk knows: refused in words that
// say so, or opened as the system opens it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/win32/system/link_text.h"
#include "tests/windows_files/walk_helpers.h"

namespace c3ws::wintest {
namespace {

// Builds reparse data as a 4-byte version followed by each string in UTF-16LE, low byte first,
// each ending in a two-byte zero. For example, {L"ab"} gives 3,0,0,0,'a',0,'b',0,0,0.
std::vector<std::uint8_t> utf16(std::initializer_list<std::wstring_view> strings) {
    std::vector<std::uint8_t> bytes{3, 0, 0, 0};  // a version
    for (const std::wstring_view text : strings) {
        for (const wchar_t c : text) {
            bytes.push_back(static_cast<std::uint8_t>(c));
            bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        bytes.push_back(0);
        bytes.push_back(0);
    }
    return bytes;
}

// Each case gets the three files set up in the loop below, and the expected content says which of
// them a link reached.
TEST(WindowsLinkTexts, LeadWhereWindowsReadsThem) {
    struct Case {
        const char* name;
        std::function<void(MemoryNamespace&)> setUp;
        std::wstring path;
        std::string content;  // of the file reached; empty where refused
        FileError error = FileError::none;
        std::optional<LinkRefusal> refusal = {};
        std::string pointsTo = {};
    };
    const Case cases[] = {
        {"a junction's absolute text", [](MemoryNamespace& f) { f.junction(L"C:\\j", L"\\??\\D:\\real\\c3"); },
         L"C:\\j\\c3.exe", "real"},
        {"a folder link's absolute text",
         [](MemoryNamespace& f) { f.symbolicLink(L"C:\\s", L"\\??\\D:\\real\\c3", false, true); }, L"C:\\s\\c3.exe",
         "real"},
        {"a file link's absolute text",
         [](MemoryNamespace& f) { f.symbolicLink(L"C:\\c3.exe", L"\\??\\D:\\real\\c3\\c3.exe", false); },
         L"C:\\c3.exe", "real"},
        {"a relative text from the link's folder",
         [](MemoryNamespace& f) { f.symbolicLink(L"C:\\Games\\s", L"sub", true, true); }, L"C:\\Games\\s\\c3.exe",
         "sub"},
        {"a relative text with .. and .",
         [](MemoryNamespace& f) { f.symbolicLink(L"C:\\Games\\a\\s", L".\\..\\sub", true, true); },
         L"C:\\Games\\a\\s\\c3.exe", "sub"},
        {"a relative text climbing above the root stays at the root",
         [](MemoryNamespace& f) { f.symbolicLink(L"C:\\s", L"..\\..\\Games\\sub", true, true); }, L"C:\\s\\c3.exe",
         "sub"},
        {"a \\-rooted relative text starts at the volume's root, not the link's folder",
         [](MemoryNamespace& f) {
             // A relative text with a leading backslash counts from C:\, so it reaches
             // C:\Games\sub ("sub").
             f.symbolicLink(L"C:\\Games\\a\\s", L"\\Games\\sub", true, true);
             // This decoy would be read instead if the text were wrongly taken from the link's
             // folder.
             f.file(L"C:\\Games\\a\\Games\\sub\\c3.exe", "beside the link");
         },
         L"C:\\Games\\a\\s\\c3.exe", "sub"},
        {"a \\-rooted text behind a junction starts at the root of the volume it led to",
         [](MemoryNamespace& f) {
             f.junction(L"C:\\j", L"\\??\\D:\\real");
             // The path starts on C:, but the link lies on D: behind the junction, so "\top" means
             // D:\top and gives "top".
             f.symbolicLink(L"D:\\real\\s", L"\\top", true, true);
         },
         L"C:\\j\\s\\c3.exe", "top"},
        {"a relative .. behind a junction climbs the folders it led to",
         [](MemoryNamespace& f) {
             f.junction(L"C:\\Games\\j", L"\\??\\D:\\real\\c3");
             // From D:\real\c3 the first ".." reaches D:\real and the second reaches D:\, so the
             // walk lands on D:\top. It climbs the folders on D:, not C:\Games.
             f.symbolicLink(L"D:\\real\\c3\\up", L"..\\..\\top", true, true);
         },
         L"C:\\Games\\j\\up\\c3.exe", "top"},
        {"a volume mount point",
         [](MemoryNamespace& f) {
             f.junction(L"C:\\mnt", L"\\??\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\");
             f.file(L"\\\\?\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\c3.exe", "volume");
         },
         L"C:\\mnt\\c3.exe", "volume"},
        {"links in a chain",
         [](MemoryNamespace& f) {
             // C:\a leads to C:\b, which leads to D:\real. The relative "c3" on D:\real\c then
             // reaches D:\real\c3, so the chain ends at "real".
             f.junction(L"C:\\a", L"\\??\\C:\\b");
             f.junction(L"C:\\b", L"\\??\\D:\\real");
             f.symbolicLink(L"D:\\real\\c", L"c3", true, true);
         },
         L"C:\\a\\c\\c3.exe", "real"},
        {"a loop", [](MemoryNamespace& f) { f.junction(L"C:\\loop", L"\\??\\C:\\loop"); }, L"C:\\loop\\c3.exe", "",
         FileError::linkLoop},
        {"a link to nothing", [](MemoryNamespace& f) { f.junction(L"C:\\gone", L"\\??\\D:\\gone"); },
         L"C:\\gone\\c3.exe", "", FileError::notFound},
        {"a text under GLOBALROOT",
         [](MemoryNamespace& f) { f.junction(L"C:\\g", L"\\??\\GLOBALROOT\\Device\\HarddiskVolume2\\real"); },
         L"C:\\g\\c3.exe", "", FileError::unfollowableLink, LinkRefusal::outsideDrives,
         "GLOBALROOT\\Device\\HarddiskVolume2\\real"},
        {"a device's own path",
         [](MemoryNamespace& f) { f.symbolicLink(L"C:\\d", L"\\Device\\HarddiskVolume2\\real", false, true); },
         L"C:\\d\\c3.exe", "", FileError::unfollowableLink, LinkRefusal::outsideDrives,
         "\\Device\\HarddiskVolume2\\real"},
        {"a WSL link",
         [](MemoryNamespace& f) {
             // For a link of this kind the walk does not follow, the refusal still reports the
             // text its data holds as pointsTo.
             f.reparseFile(L"C:\\Games\\c3.exe", sys::tagWslLink, {2, 0, 0, 0, '/', 'e', 't', 'c'});
         },
         L"C:\\Games\\c3.exe", "", FileError::unfollowableLink, LinkRefusal::unknownKind, "/etc"},
        {"a name-surrogate tag of no kind the walk knows",
         [](MemoryNamespace& f) { f.reparseFile(L"C:\\Games\\c3.exe", 0xA0000099); }, L"C:\\Games\\c3.exe", "",
         FileError::unfollowableLink, LinkRefusal::unknownKind, "reparse tag 0xA0000099"},
        {"an app execution alias",
         [](MemoryNamespace& f) {
             // The refusal reports the third string of the alias data as where it points.
             f.reparseFile(L"C:\\Games\\c3.exe", sys::tagAppExecLink,
                           utf16({L"Game_8wekyb3d8bbwe", L"Game!App", L"C:\\Program Files\\WindowsApps\\game.exe"}),
                           false);
         },
         L"C:\\Games\\c3.exe", "", FileError::unfollowableLink, LinkRefusal::unknownKind,
         "C:\\Program Files\\WindowsApps\\game.exe"},
        {"a reparse point no driver here opens",
         [](MemoryNamespace& f) { f.reparseFile(L"C:\\Games\\c3.exe", 0x80000099, {}, false); }, L"C:\\Games\\c3.exe",
         "", FileError::unfollowableLink, LinkRefusal::unknownKind, "reparse tag 0x80000099"},
        {"WSL's named pipe", [](MemoryNamespace& f) { f.reparseFile(L"C:\\Games\\c3.exe", sys::tagWslPipe); },
         L"C:\\Games\\c3.exe", "", FileError::isPipe},
        {"WSL's socket", [](MemoryNamespace& f) { f.reparseFile(L"C:\\Games\\c3.exe", sys::tagWslSocket); },
         L"C:\\Games\\c3.exe", "", FileError::isSocket},
        {"WSL's device", [](MemoryNamespace& f) { f.reparseFile(L"C:\\Games\\c3.exe", sys::tagWslCharacterDevice); },
         L"C:\\Games\\c3.exe", "", FileError::isDevice},
        {"a cloud file, opened as the system opens it",
         [](MemoryNamespace& f) { f.reparseFile(L"C:\\Games\\c3.exe", 0x9000101A).content = "cloud"; },
         L"C:\\Games\\c3.exe", "cloud"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryNamespace files;
        // These three files are the only ones the expected contents "real", "sub" and "top" can
        // come from.
        files.file(L"D:\\real\\c3\\c3.exe", "real");
        files.file(L"C:\\Games\\sub\\c3.exe", "sub");
        files.file(L"D:\\top\\c3.exe", "top");
        c.setUp(files);
        const Outcome read = readPath(files, c.path);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.content, c.content);
        if (c.error == FileError::none) {
            // Cases that read successfully must also open for writing. Refused cases already have
            // their read error checked.
            EXPECT_EQ(writeTarget(files, c.path).error, FileError::none);
        }
        // Only unfollowable links carry a refusal. The pipe, socket and device cases return their
        // own errors with none.
        if (c.refusal) {
            ASSERT_TRUE(read.link.has_value());
            EXPECT_EQ(read.link->why, *c.refusal);
            EXPECT_EQ(read.link->pointsTo, c.pointsTo);
        }
    }
}

// The data as FSCTL_GET_REPARSE_POINT gives it, typed out byte by byte.
TEST(WindowsLinkTexts, AreReadFromTheReparseData) {
    // The stated length 32 covers the 8 bytes of offsets, the 16-byte substitute name with its
    // terminator, and the 8-byte print name.
    const std::vector<std::uint8_t> junction = {
        0x03, 0x00, 0x00, 0xA0, 0x20, 0x00, 0x00, 0x00,  // tag, length 32, reserved
        0x00, 0x00, 0x0E, 0x00, 0x10, 0x00, 0x04, 0x00,  // substitute at 0 (14 bytes), print at 16 (4 bytes)
        '\\', 0, '?', 0, '?', 0, '\\', 0, 'D', 0, ':', 0, '\\', 0, 0, 0,  // "\??\D:\"
        'D', 0, ':', 0, 0, 0, 0, 0,                                     // "D:"
    };
    // The length 18 is 8 bytes of offsets, 4 bytes of flags and the 6-byte name. Because the
    // print-name length is 0, shown falls back to the target "..".
    const std::vector<std::uint8_t> relative = {
        0x0C, 0x00, 0x00, 0xA0, 0x12, 0x00, 0x00, 0x00,  // tag, length 18, reserved
        0x00, 0x00, 0x04, 0x00, 0x06, 0x00, 0x00, 0x00,  // substitute at 0 (4 bytes), no print name
        0x01, 0x00, 0x00, 0x00,                          // relative
        '.', 0, '.', 0, 0, 0,                            // ".."
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        bool read;
        std::wstring target, shown;
        bool relative;
    };
    // Dropping 20 of the junction's 40 bytes ends the data before its names, and 6 bytes is
    // shorter than the 8-byte header. Both reads must return false.
    const Case cases[] = {
        {"a junction", junction, true, L"\\??\\D:\\", L"D:", false},
        {"a relative link without a print name", relative, true, L"..", L"..", true},
        {"cut short in its names", {junction.begin(), junction.end() - 20}, false, L"", L"", false},
        {"cut short in its header", {junction.begin(), junction.begin() + 6}, false, L"", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sys::LinkText text;
        ASSERT_EQ(sys::readLinkText(c.data, text), c.read);
        // For data that must not read, only the return value is checked.
        if (!c.read) continue;
        EXPECT_EQ(sys::utf8Of(text.target), sys::utf8Of(c.target));
        EXPECT_EQ(sys::utf8Of(text.shown), sys::utf8Of(c.shown));
        EXPECT_EQ(text.relative, c.relative);
    }
}

}  // namespace
}  // namespace c3ws::wintest
