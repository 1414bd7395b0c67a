#include "app/game_file.h"

#include "patch/game_file.h"
#include "platform/services.h"

namespace c3ws::app {

std::string gameFilePath() {
    return ui::runDirectory() + sys::pathSeparator() + std::string(gameFileName);
}

}  // namespace c3ws::app
