/*
 * Joins the run directory with the game file name, and keeps in one file-local value the rights
 * last passed in, for later writes to read back.
 */
#include "app/game_file.h"

#include <utility>

#include "patch/game_file.h"
#include "platform/path_join.h"
#include "platform/services.h"

namespace c3ws::app {

namespace {
sys::SourceRights lastReadRights;
}  // namespace

std::string gameFilePath() {
    return sys::joinPath(ui::runDirectory(), gameFileName);
}

const sys::SourceRights& gameFileRights() { return lastReadRights; }

void rememberGameFileRights(sys::SourceRights rights) { lastReadRights = std::move(rights); }

}  // namespace c3ws::app
