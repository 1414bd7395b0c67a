// What the tests of the Windows walk share: a path read or a write's target
// found through the in-memory namespace, with what came of it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/win32/system/path_text.h"
#include "platform/win32/system/path_walk.h"
#include "platform/win32/system/target_checks.h"
#include "tests/windows_files/memory_namespace.h"

namespace c3ws::wintest {

using sys::FileError;
using sys::LinkRefusal;

struct Outcome {
    FileError error = FileError::none;
    std::string content;  // what the file found holds, where the walk found one
    std::optional<sys::RefusedLink> link;
    std::string shown;  // the path as the walk reached it
    bool throughLink = false;
};

// Reads the path as the program reads its input; every object closed again.
inline Outcome readPath(MemoryNamespace& files, const std::wstring& path) {
    Outcome outcome;
    {
        sys::Walked walked = sys::walkPath(files, path, sys::WalkFor::reading);
        outcome.error = walked.error;
        outcome.link = walked.refusedLink;
        outcome.shown = sys::utf8Of(walked.shown);
        outcome.throughLink = walked.throughLink;
        if (walked.entry.valid()) outcome.content = files.contentOf(walked.entry);
    }
    EXPECT_EQ(files.openCount(), 0) << "objects left open by the read of " << sys::utf8Of(path);
    return outcome;
}

// Finds and checks the path as a write's target; content is the file it
// would replace, where there is one.
inline Outcome writeTarget(MemoryNamespace& files, const std::wstring& path,
                           sys::IfExists ifExists = sys::IfExists::replace) {
    Outcome outcome;
    {
        sys::Walked walked = sys::walkPath(files, path, sys::WalkFor::writing);
        const sys::WriteResult checked = sys::checkWalkedTarget(files, walked, ifExists);
        outcome.error = checked.error;
        outcome.link = checked.link;
        outcome.shown = sys::utf8Of(walked.shown);
        outcome.throughLink = walked.throughLink;
        if (checked.error == FileError::othersFile) outcome.content = checked.owner;
        else if (walked.entry.valid()) outcome.content = files.contentOf(walked.entry);
        if (walked.error == FileError::none) {
            EXPECT_TRUE(walked.folder.valid()) << "no folder held for the write to " << sys::utf8Of(path);
        }
    }
    EXPECT_EQ(files.openCount(), 0) << "objects left open by the write to " << sys::utf8Of(path);
    return outcome;
}

inline const char* nameOf(LinkRefusal why) {
    switch (why) {
        case LinkRefusal::othersLink: return "othersLink";
        case LinkRefusal::othersMayChange: return "othersMayChange";
        case LinkRefusal::unreadable: return "unreadable";
        case LinkRefusal::onShare: return "onShare";
        case LinkRefusal::unmappedOwner: return "unmappedOwner";
        case LinkRefusal::unknownKind: return "unknownKind";
        case LinkRefusal::outsideDrives: return "outsideDrives";
    }
    return "?";
}

}  // namespace c3ws::wintest

namespace c3ws::sys {

// Readable failures: the error's number and the refusal's reason by name.
inline void PrintTo(LinkRefusal why, std::ostream* out) { *out << wintest::nameOf(why); }
inline void PrintTo(FileError error, std::ostream* out) { *out << "FileError " << static_cast<int>(error); }

}  // namespace c3ws::sys
