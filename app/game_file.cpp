#include "app/game_file.h"

#include "patch/game_file.h"
#include "platform/path_join.h"
#include "platform/services.h"

namespace c3ws::app {

std::string gameFilePath() {
    return sys::joinPath(ui::runDirectory(), gameFileName);
}

}  // namespace c3ws::app
