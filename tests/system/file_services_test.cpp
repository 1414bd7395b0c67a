// The file services the Qt and Win32 windows use (platform/system_file_services.cpp),
// on a real file system and without a toolkit: what the window's Write leaves on
// disk. The save dialog has already asked before an existing file is replaced,
// so the service replaces it; a read-only file it must still leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "platform/services.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws::sys {

// gtest finds this PrintTo through FileError's namespace and uses it to show errors in failed
// expectations; an error without a case here prints as "FileError" and its number.
void PrintTo(FileError error, std::ostream* out) {
    switch (error) {
        case FileError::none: *out << "none"; return;
        case FileError::notFound: *out << "notFound"; return;
        case FileError::accessDenied: *out << "accessDenied"; return;
        case FileError::exists: *out << "exists"; return;
        default: *out << "FileError " << static_cast<int>(error); return;
    }
}

}  // namespace c3ws::sys

namespace c3ws::ui {
namespace {

using sys::FileError;
namespace fs = std::filesystem;

Bytes asBytes(const sys::FileBytes& bytes) { return Bytes(bytes.begin(), bytes.end()); }

// Read without the code under test.
testing::AssertionResult holds(const std::string& path, const Bytes& expected) {
    // Checks in order: a regular file, then the same size, then the first differing byte; with the
    // sizes equal, the three-iterator mismatch stays inside expected. A file of 100 bytes that
    // first differs at index 40 reports "differs from byte 40".
    if (!fs::is_regular_file(path)) return testing::AssertionFailure() << "no file";
    const Bytes found = fixtures::readFile(path);
    if (found.size() != expected.size()) {
        return testing::AssertionFailure() << found.size() << " bytes, not " << expected.size();
    }
    const auto differ = std::mismatch(found.begin(), found.end(), expected.begin());
    if (differ.first != found.end()) {
        return testing::AssertionFailure() << "differs from byte " << differ.first - found.begin();
    }
    return testing::AssertionSuccess();
}

TEST(WindowFileServices, WriteWholeFile) {
    const Bytes build = fixtures::pseudoRandomBytes(1'200'000);
    // before is 5000 bytes of 0xAA, longer than the 100-byte and empty contents written over it,
    // so a kept tail would fail holds.
    const Bytes before(5000, 0xAA);  // longer than some of the new contents: no tail may stay
    struct Case {
        const char* name;
        const char* file;
        bool existing;
        std::optional<fs::perms> permissions;
        Bytes bytes;
        FileError error;
    };
    const Case cases[] = {
        {"a new file", "1920x1080.exe", false, {}, build, FileError::none},
        {"an existing file, replaced", "c3.exe", true, {}, build, FileError::none},
        {"an existing longer file, replaced by a shorter", "c3.exe", true, {}, Bytes(100, 0x5A), FileError::none},
        {"an existing file, emptied", "c3.exe", true, {}, {}, FileError::none},
        {"a read-only file", "c3.exe", true, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         build, FileError::readOnlyFile},
        {"a file in a folder that is not there", "missing/1920x1080.exe", false, {}, build, FileError::notFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so a file from an earlier case never counts as existing.
        const fixtures::TemporaryFolder folder;
        const std::string path = folder.file(c.file);
        if (c.existing) fixtures::writeFile(path, before);
        // Permissions are set after the old contents are written, so the read-only file still
        // holds them.
        if (c.permissions) fs::permissions(path, *c.permissions);

        // Every case asks to replace an existing file, as the window's Write does once its save
        // dialog has asked.
        EXPECT_EQ(writeWholeFile(path, c.bytes, sys::SourceRights{}, sys::IfExists::replace).error, c.error);
        if (c.error == FileError::none) {
            EXPECT_TRUE(holds(path, c.bytes));
        } else if (c.existing) {
            EXPECT_TRUE(holds(path, before));
            EXPECT_EQ(fs::status(path).permissions(), *c.permissions);
        } else {
            EXPECT_FALSE(fileExists(path));
        }
        // Checked after failures too: no temporary file from the write may stay behind.
        EXPECT_TRUE(fixtures::writeLeftovers(folder.path()).empty());
    }
}

TEST(WindowFileServices, ReadBackAndExistence) {
    const fixtures::TemporaryFolder folder;
    const Bytes build = fixtures::pseudoRandomBytes(1'200'000, 7);
    ASSERT_EQ(writeWholeFile(folder.file("out.exe"), build, sys::SourceRights{}, sys::IfExists::replace).error, FileError::none);
    // The read goes through the service itself, so a 1,200,000-byte round trip must come back byte
    // for byte.
    const sys::FileRead read = readWholeFile(folder.file("out.exe"));
    EXPECT_EQ(read.error, FileError::none);
    EXPECT_EQ(asBytes(read.bytes), build);

    // A missing file is an error that carries no bytes.
    const sys::FileRead missing = readWholeFile(folder.file("c3.exe"));
    EXPECT_EQ(missing.error, FileError::notFound);
    EXPECT_TRUE(missing.bytes.empty());

    EXPECT_TRUE(fileExists(folder.file("out.exe")));
    EXPECT_TRUE(fileExists(folder.path()));  // a folder counts
    EXPECT_FALSE(fileExists(folder.file("c3.exe")));
}

}  // namespace
}  // namespace c3ws::ui
