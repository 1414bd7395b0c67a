// The fixture of the tests that act as other users: the users found, and a
// folder of root's that every user may enter. Skips, saying why, without root.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/fixtures/fixtures.h"
#include "tests/system/other_users.h"

namespace c3ws::testing {

class AsOtherUsers : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<OtherUsers> found = otherUsers();
        if (!found) GTEST_SKIP() << "needs root, to act as other users (CI runs as root)";
        users = *found;
        ::chmod(folder.path().c_str(), 0755);
    }
    uid_t uidOf(Who who) const { return users.uidOf(who); }

    OtherUsers users{};
    const fixtures::TemporaryFolder folder;
};

}  // namespace c3ws::testing
