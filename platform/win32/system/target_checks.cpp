#include "platform/win32/system/target_checks.h"

#include "platform/win32/system/trust.h"

namespace c3ws::sys {
namespace {

// Another user's file, where that user keeps their say over whatever takes
// its name: the caller is an administrator, whose build that user could then
// change, or the folder lets others make files, so that the file could have
// been put there for the caller to replace.
bool othersFileInSharedPlace(FileNamespace& files, const Security& file, const Security& folder) {
    const Caller& caller = files.caller();
    if (file.owner && isTrusted(caller, *file.owner)) return false;
    if (caller.elevated) return true;
    return !folder.dacl || grantedToOthers(*folder.dacl, caller, rights::writeData).has_value();
}

}  // namespace

WriteResult checkWalkedTarget(FileNamespace& files, const Walked& walked, IfExists ifExists) {
    if (walked.error != FileError::none) return WriteResult::failure(walked.error, walked.refusedLink);
    if (!walked.entry.valid()) return {};
    const std::optional<Facts> facts = files.factsOf(walked.entry);
    if (!facts) return WriteResult::failure(FileError::other);
    if (const FileError kind = files.kindOf(walked.entry); kind != FileError::none) return WriteResult::failure(kind);
    if ((facts->attributes & attributeFolder) != 0) return WriteResult::failure(FileError::isFolder);
    if (ifExists == IfExists::refuse) return WriteResult::failure(FileError::exists);
    const Security file = files.securityOf(walked.entry);
    if (othersFileInSharedPlace(files, file, files.securityOf(walked.folder))) {
        WriteResult result = WriteResult::failure(FileError::othersFile);
        if (file.owner) result.owner = files.accountName(*file.owner);
        return result;
    }
    // Windows refuses to rename over a read-only file, administrators too; Wine
    // does not. Refuse it here so both keep the file, and say why.
    if ((facts->attributes & attributeReadOnly) != 0) return WriteResult::failure(FileError::readOnlyFile);
    return {};
}

FileError whyNotReplaced(FileNamespace& files, const Held& folder, const std::wstring& name, bool existed,
                         FileError reported) {
    if (reported != FileError::accessDenied) return reported;
    // The folder took the temporary file: a new name it refuses is no protection of it.
    if (!existed) return FileError::other;
    Opened probe = files.open(folder, name, OpenAs::probeAlone);
    if (probe.outcome == Opening::shared) return FileError::inUse;
    if (probe.outcome != Opening::opened) return FileError::protectedFile;
    const std::optional<Facts> facts = files.factsOf(probe.held);
    if (facts && (facts->attributes & attributeReadOnly) != 0) return FileError::readOnlyFile;
    probe.held.reset();
    // Nobody holds it, yet it cannot be written: a mapped image, the system's
    // lock on a running program.
    probe = files.open(folder, name, OpenAs::probeWrite);
    if (probe.outcome == Opening::shared || probe.outcome == Opening::mapped) return FileError::runningProgram;
    if (probe.outcome == Opening::failed && probe.error == FileError::accessDenied) return FileError::protectedFile;
    return FileError::inUse;  // held in a way the share modes do not show
}

}  // namespace c3ws::sys
