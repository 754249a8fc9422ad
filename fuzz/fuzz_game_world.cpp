// game.ini on arbitrary bytes, all the way into the running world: the engine's
// world set-up reads the file, loads the sheet it names with the frame size it
// gives, and then frames of arrow and W/A/S/D keys walk the hero about while the
// renderer draws it. Whatever the file says, the world is complete, the hero stays
// on the map, the sprite set has the frame size the reading rules give, and a sheet
// loads exactly when the name leads to one of the pictures in the folder.
#include <allegro.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/GameEngine.h"
#include "engine/Timers.h"
#include "gfx/SpriteSet.h"
#include "player/Player.h"
#include "support/Check.h"
#include "support/HeadlessLibrary.h"
#include "support/ReferenceConfigReader.h"
#include "world/Being.h"
#include "world/Map.h"

namespace {

GameEngine* engine = nullptr;
std::string folder;
std::set<std::string> sheets;  // real paths of the pictures that load

void removeFolder() {
    for (const char* name : {"game.ini", "tilepal.pcx", "npc.pcx", "tall.bmp"}) {
        std::remove((folder + "/" + name).c_str());
    }
    rmdir(folder.c_str());
}

// Fills a w x h picture with a pattern and saves it; returns its real path.
std::string savePicture(const char* name, int w, int h) {
    BITMAP* picture = create_bitmap(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) putpixel(picture, x, y, (x / 4 + y) % 7);
    }
    PALETTE palette;
    get_palette(palette);
    if (save_bitmap(name, picture, palette) != 0) std::abort();
    destroy_bitmap(picture);
    char* real = realpath(name, nullptr);
    std::string path(real);
    std::free(real);
    return path;
}

int noTimer(void (*)(), int) { return 0; }

bool nameLeadsToASheet(const char* name) {
    char* real = realpath(name, nullptr);
    if (!real) return false;
    const bool known = sheets.count(real) > 0;
    std::free(real);
    return known;
}

void writeIni(const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen("game.ini", "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

// A step takes four phases of more than 125 ms: 130 ms per frame ends it in five.
// The picture is shown once per key: the 2x stretch onto the screen is the same
// whatever game.ini says, and it is the slowest part of a frame.
void runFrames(int key, int frames) {
    engine->handleKey(key);
    for (int i = 0; i < frames; ++i) {
        engine->dispatchMessage();
        engine->renderAll();
        setAnimTicks(getAnimTicks() + 130);
    }
    engine->showAll();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tavofuzz::useHeadlessLibrary();
    // The world reads its files from the working folder: one per process, in
    // memory where there is /dev/shm, removed at exit.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    folder = std::string(base) + "/tavo-fuzz-world-XXXXXX";
    if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) std::abort();
    std::atexit(removeFolder);
    sheets.insert(savePicture("tilepal.pcx", 128, 64));
    sheets.insert(savePicture("npc.pcx", 192, 16));
    sheets.insert(savePicture("tall.bmp", 192, 32));
    GameEngine::timerInstaller = noTimer;
    engine = new GameEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeIni(data, size);
    engine->releaseTables();
    engine->PseudoLoadGame();

    FUZZ_CHECK(engine->getMapCount() == 1 && engine->getGfxSetCount() == 2);
    FUZZ_CHECK(engine->getGraphicEngineCount() == 1 && engine->getPlayerCount() == 1);
    const tavofuzz::ReferenceConfig expected = tavofuzz::ReferenceConfigReader(data, size).read();
    auto* sprites = static_cast<SpriteSet*>(engine->getGfxSet(1));
    FUZZ_CHECK(sprites->cellWidth() == expected.frameWidth);
    FUZZ_CHECK(sprites->cellHeight() == expected.frameHeight);
    FUZZ_CHECK(sprites->isEmpty() == !nameLeadsToASheet(expected.spriteSheet.c_str()));

    Being* hero = engine->getPlayer(0)->getHero();
    Map::Map* map = engine->getMap(0);
    for (int key :
         {KEY_RIGHT << 8, KEY_RIGHT << 8, KEY_DOWN << 8, KEY_D << 8 | 'd', KEY_S << 8 | 's',
          KEY_LEFT << 8, KEY_A << 8 | 'a', KEY_UP << 8, KEY_W << 8 | 'w', KEY_X << 8 | 'x'}) {
        runFrames(key, 6);
        const Point p = hero->getPosition();
        FUZZ_CHECK(!map->isOutside(p.x, p.y) && map->occupantAt(p) == hero);
        FUZZ_CHECK(!hero->isMoving() && !hero->isAnimating());
    }
    return 0;
}
