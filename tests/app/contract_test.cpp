// The backend contract (tests/backend_contract) run against the scripted
// backend, so that the backend the window-logic tests rely on behaves as the
// real ones do.
#include <gtest/gtest.h>

#include "platform/scripted/scripted.h"
#include "tests/backend_contract/contract.h"
#include "tests/fixtures/fixtures.h"

namespace c3ws {
namespace {

constexpr contract::Driver driver{
    [](int index) { scripted::actNow(scripted::pick(index)); },
    [] { scripted::actNow(scripted::closeWindow()); },
};

TEST(ScriptedBackend, KeepsTheBackendContract) {
    const fixtures::TemporaryFolder folder;
    scripted::Script script;
    script.runDirectory = folder.path();
    const scripted::Record record =
        scripted::run(script, [](int, char**) { return contract::runContract(driver); });
    EXPECT_EQ(record.exitCode, 0) << "failed checks; see the lines marked FAILED above";
}

}  // namespace
}  // namespace c3ws
