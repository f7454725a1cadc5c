// The test's game window on its own, for trying the program by hand and for the
// README's screenshots: the board with a marker, the end-of-game screen after the
// marker is clicked, the board again after Play. Runs until it is sent a signal.
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>

#include "../GameWindow.h"

namespace {
volatile std::sig_atomic_t stopped = 0;
void Stop(int) { stopped = 1; }
}  // namespace

int main() {
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    try {
        GameWindow game(TestGame());
        std::printf("0x%lx\n", static_cast<unsigned long>(game.id()));
        std::fflush(stdout);
        while (!stopped) pause();
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "zen_game_window: %s\n", e.what());
        return 1;
    }
    return 0;
}
