/*
 * Makes the folder and the two pictures the fuzz inputs' maps draw on, once per process. A
 * non-empty scratchFolder marks the work as done, so it is set only after mkdtemp and chdir have
 * succeeded. `rooms` is made under a relative name, so the folder must be entered first, and the
 * palette must be filled before the pictures are saved with it.
 */
#include "support/SessionScratch.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/GameEngine.h"
#include "support/HeadlessLibrary.h"
#include "support/SessionMapPlan.h"

namespace tavofuzz {
namespace {

std::string scratchFolder;
PALETTE palette;

void removeScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder, ignored);
}

int noTimer(void (*)(), int) { return 0; }

// `columns` cells side by side, each a block of its own colour around a square of
// another, saved as `name`.
void saveStrip(const char* name, int columns, int firstColour) {
    constexpr int CELL = SESSION_TILE;
    BITMAP* strip = create_bitmap(columns * CELL, CELL);
    if (!strip) std::abort();
    for (int i = 0; i < columns; ++i) {
        rectfill(strip, i * CELL, 0, i * CELL + CELL - 1, CELL - 1, firstColour + i);
        // Inset by 3 pixels on each side and 32 colours higher: in a strip that starts at 16, cell
        // 2 has colours 18 and 50.
        rectfill(strip, i * CELL + 3, 3, i * CELL + CELL - 4, CELL - 4, firstColour + i + 32);
    }
    if (save_bitmap(name, strip, palette) != 0) std::abort();
    destroy_bitmap(strip);
}

}  // namespace

void prepareSessionScratch() {
    if (!scratchFolder.empty()) return;
    useHeadlessLibrary();
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string folder = std::string(base) + "/tavo-fuzz-session-XXXXXX";
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) std::abort();
    scratchFolder = folder;
    std::atexit(removeScratchFolder);
    std::filesystem::create_directory("rooms");
    // The three channels step at different rates, so neighbouring entries differ.
    for (int i = 0; i < 256; ++i) {
        // The modulo keeps the channels within Allegro's 0 to 63; entry 13 becomes 1, 39 and 13.
        palette[i].r = static_cast<unsigned char>((i * 5) % 64);
        palette[i].g = static_cast<unsigned char>((i * 3) % 64);
        palette[i].b = static_cast<unsigned char>(i % 64);
    }
    saveStrip(SESSION_TILES, 5, 16);
    saveStrip(SESSION_HERO, 12, 80);
    GameEngine::timerInstaller = noTimer;
}

const std::string& sessionScratchFolder() { return scratchFolder; }

const RGB* sessionPalette() { return palette; }

}  // namespace tavofuzz
