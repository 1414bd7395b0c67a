#include "app/game_file.h"

#include "patch/game_file.h"
#include "platform/path_join.h"
#include "platform/services.h"

namespace c3ws::app {

namespace {
std::uint32_t lastReadPermissions = sys::plainPermissions;
}  // namespace

std::string gameFilePath() {
    return sys::joinPath(ui::runDirectory(), gameFileName);
}

std::uint32_t gameFilePermissions() { return lastReadPermissions; }

void rememberGameFilePermissions(std::uint32_t permissions) { lastReadPermissions = permissions; }

}  // namespace c3ws::app
