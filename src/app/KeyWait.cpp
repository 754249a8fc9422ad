#include "app/KeyWait.h"

#include <allegro.h>

#include <chrono>
#include <thread>

#include "engine/StopRequest.h"

namespace {

// Short enough that a key or a request is seen at once. Not the library's rest:
// the start-up waits come before the engine installs the library's timer, and
// without it rest(1) returns within microseconds: the wait would take a whole core.
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(1);

}  // namespace

void waitForKeyOrStop() { readKeyOrStop(); }

int readKeyOrStop() {
    if (!keyboard_driver) return 0;
    while (true) {
        if (keypressed()) return readkey();
        if (isStopRequested()) return 0;
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
}
