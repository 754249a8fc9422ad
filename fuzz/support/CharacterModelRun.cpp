/*
 * Plays a random game of characters on two small levels and checks the grids and step queues after
 * every move. The input draws both levels, then a chain of operations: the hero steps, time
 * advances, the hero warps to the other level, or a character starts or stops listening. Both
 * levels stay alive throughout and share one hero and one clock, so a hero left behind on the
 * wrong grid shows up as a being too many. The pictures must exist before a level is built, and
 * the hero must be off its grid before the levels are destroyed.
 */
#include "support/CharacterModelRun.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Timers.h"
#include "gfx/SpriteSet.h"
#include "level/LevelBuilder.h"
#include "support/Check.h"
#include "support/HeadlessLibrary.h"
#include "world/Direction.h"

namespace tavofuzz {
namespace {

// Shared by the pictures, the tileset and the maps, so that cell n covers pixels 16n to 16n + 15.
constexpr int TILE = 16;
// GIDs of the tileset: ground, a blocked cell, a wall on the right side, one below.
constexpr std::uint32_t GROUND = 1, BLOCKED = 2, WALL_RIGHT = 3, WALL_DOWN = 4;

// The pictures every level reads, written once into a folder of their own.
struct Pictures {
    std::string tiles;
    std::string hero;
};

// The work is done on the first call only; later calls return the same paths. The library is set
// up first because the bitmaps below need it.
const Pictures& pictures() {
    static Pictures made = [] {
        useHeadlessLibrary();
        // An array, not a pointer to a literal, because mkdtemp writes the real name over the X's.
        char folder[] = "/tmp/tavo-fuzz-characters.XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        Pictures p{std::string(folder) + "/tiles.bmp", std::string(folder) + "/hero.bmp"};
        PALETTE palette;
        get_palette(palette);
        // One tile for each of the four GIDs, so 64 by 16 pixels; the hero's sheet has twelve
        // frames, 192 by 16.
        BITMAP* tiles = create_bitmap(4 * TILE, TILE);
        BITMAP* hero = create_bitmap(12 * TILE, TILE);
        clear_to_color(tiles, 5);
        clear_to_color(hero, 9);
        // A picture that can't be written stops the process here, before any level depends on it.
        if (save_bitmap(p.tiles.c_str(), tiles, palette) != 0) std::abort();
        if (save_bitmap(p.hero.c_str(), hero, palette) != 0) std::abort();
        destroy_bitmap(tiles);
        destroy_bitmap(hero);
        return p;
    }();
    return made;
}

// The id counts from 0 within the tileset while GIDs start at 1, so callers pass the GID less one:
// BLOCKED is GID 2 and tile 1.
tmx::TileInfo tileWith(std::uint32_t id, const char* property) {
    tmx::TileInfo info;
    info.id = id;
    info.properties.items.push_back({property, "bool", "true"});
    return info;
}

// Draws an index, not a direction, so the result is legal whatever numbers the directions have.
std::int32_t pickDirection(FuzzedDataProvider& input) {
    static constexpr std::int32_t directions[] = {DIR_UP, DIR_DOWN, DIR_RIGHT, DIR_LEFT};
    return directions[input.ConsumeIntegralInRange(0, 3)];
}

class CharacterRun {
  public:
    explicit CharacterRun(FuzzedDataProvider& input) : input(input) {}

    // Runs before the members are destroyed, while the level and its grid still exist. The pointer
    // is null when run() stopped before that level was built.
    ~CharacterRun() {
        Level* at = levels[heroLevel].get();
        if (at && hero.isOnMap())
            at->grid().removeThing(hero.getPosition().x, hero.getPosition().y);
    }

    void run() {
        for (auto& level : levels) {
            level = buildLevel();
            if (!level) return;
        }
        // The clock is set before the hero is placed, so that animation starts from this run's
        // time and not from the one the previous run ended with.
        setAnimTicks(now);
        placeHeroAtStart();
        checkAll();
        // Each round draws at least one byte for the choice of operation, so the loop ends with
        // the input.
        while (input.remaining_bytes() > 0) {
            switch (input.ConsumeIntegralInRange(0, 5)) {
                case 0:
                case 1:
                    heroStep();
                    break;
                case 2:
                case 3:
                    advance();
                    break;
                case 4:
                    warp();
                    break;
                default:
                    toggleListening();
                    break;
            }
            checkAll();
        }
    }

  private:
    // --- set-up

    std::unique_ptr<Level> buildLevel() {
        // Sizes down to 1 by 1 are drawn, so a level may have a single cell, or none that is free.
        const int w = input.ConsumeIntegralInRange(1, 24);
        const int h = input.ConsumeIntegralInRange(1, 24);
        tmx::Map map;
        // Just a label: the map is built in memory and never read from this path.
        map.path = "fuzz" + std::to_string(w) + "x" + std::to_string(h) + ".tmx";
        map.width = w;
        map.height = h;
        map.tileWidth = map.tileHeight = TILE;
        tmx::Tileset tileset;
        tileset.name = "t";
        tileset.tileWidth = tileset.tileHeight = TILE;
        tileset.columns = tileset.tileCount = 4;
        tileset.image.source = pictures().tiles;
        // Three tiles carry a property each; GROUND, tile 0, has none and stays open.
        tileset.tiles = {tileWith(BLOCKED - 1, "blocked"), tileWith(WALL_RIGHT - 1, "wall_right"),
                         tileWith(WALL_DOWN - 1, "wall_down")};
        map.tilesets.push_back(tileset);
        tmx::Layer ground;
        ground.name = "ground";
        // With a share of 3, the draws 0, 1 and 2 out of 0 to 7 make a wall, which is 3 cells in
        // 8. A share of 0 leaves all the ground open, and 6 is the most.
        const int wallShare = input.ConsumeIntegralInRange(0, 6);  // of 8
        for (int i = 0; i < w * h; ++i) {
            const bool wall = input.ConsumeIntegralInRange(0, 7) < wallShare;
            // One GID for each cell, row by row, so the list ends with exactly w * h entries.
            ground.tiles.gids.push_back(wall ? input.ConsumeIntegralInRange(BLOCKED, WALL_DOWN)
                                             : GROUND);
        }
        map.layers.push_back(ground);
        map.layers.push_back(people(w, h));
        LevelBuilder builder(default_palette, HeroSheet{pictures().hero, TILE, TILE});
        // Whatever the level draws at random follows from the input, so a failing run can be
        // repeated.
        builder.setSeed(input.ConsumeIntegral<std::uint32_t>());
        tmx::ReadError error;
        std::unique_ptr<Level> level = builder.build(std::move(map), error);
        FUZZ_CHECK(level != nullptr);  // every property written here is valid
        return level;
    }

    // Up to 60 characters of every kind, anywhere in or a little outside the map.
    tmx::Layer people(int w, int h) {
        tmx::Layer layer;
        layer.kind = tmx::Layer::Kind::Objects;
        // There can be far more people than free cells; those that find none stay off the map, and
        // checkLevel() skips them.
        const int count = input.ConsumeIntegralInRange(0, 60);
        for (int i = 0; i < count; ++i) {
            tmx::Object o;
            o.id = i + 1;
            o.name = "n" + std::to_string(i);
            o.type = "npc";
            o.isPoint = true;
            // Pixels, up to two tiles beyond each edge: a map 10 cells wide covers 0 to 159, and x
            // is drawn from -32 to 192.
            o.x = input.ConsumeIntegralInRange(-2 * TILE, (w + 2) * TILE);
            o.y = input.ConsumeIntegralInRange(-2 * TILE, (h + 2) * TILE);
            switch (input.ConsumeIntegralInRange(0, 2)) {
                case 0:
                    break;
                case 1:
                    o.properties.items = {
                        {"move", "string", "wander"},
                        {"pace_ms", "int", std::to_string(input.ConsumeIntegralInRange(1, 2000))},
                        {"radius", "int", std::to_string(input.ConsumeIntegralInRange(0, 5))}};
                    break;
                default:
                    // The walker names its line, so "n3" patrols "pathn3". The line starts at the
                    // walker's own position, which is why x and y are drawn before this.
                    o.properties.items = {{"move", "string", "patrol"},
                                          {"path", "string", "path" + o.name}};
                    layer.objects.objects.push_back(path(o, w, h));
                    break;
            }
            layer.objects.objects.push_back(o);
        }
        return layer;
    }

    // The points are offsets from the line's own position, so a route may lead well outside the
    // map. One point is enough to make a line, and then there is nowhere else to go.
    tmx::Object path(const tmx::Object& walker, int w, int h) {
        tmx::Object line;
        line.name = "path" + walker.name;
        line.x = walker.x;
        line.y = walker.y;
        const int points = input.ConsumeIntegralInRange(1, 4);
        for (int i = 0; i < points; ++i) {
            line.points.push_back({double(input.ConsumeIntegralInRange(-w * TILE, w * TILE)),
                                   double(input.ConsumeIntegralInRange(-h * TILE, h * TILE))});
        }
        return line;
    }

    // When the first level has no free cell the hero stays off the map; its steps then do nothing
    // until a warp finds it a place.
    void placeHeroAtStart() {
        hero.setFacing(DIR_DOWN);
        const std::optional<Point> cell = levels[0]->nearestFreeCell(levels[0]->heroStart());
        if (cell) FUZZ_CHECK(levels[0]->grid().placeThing(&hero, cell->x, cell->y) == 0);
    }

    // --- operations

    void heroStep() {
        if (!hero.isOnMap()) return;
        hero.walk(&levels[heroLevel]->grid(), pickDirection(input));
    }

    // Both levels go on living: the one shown and the one the hero left. One frame
    // is think (checked) then deliver (checked).
    void advance() {
        // A step of 0 is possible, so two frames can fall on the same time.
        now += input.ConsumeIntegralInRange<std::uint32_t>(0, 400);
        setAnimTicks(now);
        hero.draw(nullptr, static_cast<SpriteSet*>(nullptr), 0, 0);
        for (auto& level : levels) {
            CharacterDirector& director = level->characterDirector();
            director.think(now, level->grid(), level->characterSteps());
            // The queue has to be checked between the two calls: think() fills it, and after
            // deliver() it is empty and would have nothing to compare.
            checkQueue(*level);
            director.deliver(level->characterSteps());
            FUZZ_CHECK(level->characterSteps().isEmpty());
            // Over the whole run no step may be lost or delivered twice, so the two totals must
            // agree after each frame.
            FUZZ_CHECK(director.postedSteps() == director.deliveredSteps());
        }
    }

    // Moves the hero to the other level, 0 to 1 or 1 to 0. The new cell is found before the old
    // one is given up, so a full level leaves the hero where it was.
    void warp() {
        const int to = 1 - heroLevel;
        Level& target = *levels[to];
        // From -1 to the width or height, one cell beyond each edge, so the search also starts
        // from outside the map.
        const Point wanted = {input.ConsumeIntegralInRange(-1, target.width()),
                              input.ConsumeIntegralInRange(-1, target.height())};
        const std::optional<Point> cell = target.nearestFreeCell(wanted);
        if (!cell) return;  // full: the hero stays where it is
        if (hero.isOnMap()) {
            const Point at = hero.getPosition();
            // The grid returns what it removed; anything but the hero means that the grid and the
            // hero's own position had come apart.
            FUZZ_CHECK(levels[heroLevel]->grid().removeThing(at.x, at.y) == &hero);
        }
        // Tested before the hero is put down, since afterwards the cell is occupied by the hero
        // itself.
        FUZZ_CHECK(target.isOpen(*cell) && !target.grid().isOccupied(cell->x, cell->y));
        FUZZ_CHECK(target.grid().placeThing(&hero, cell->x, cell->y) == 0);
        heroLevel = to;
    }

    // Picks from either level, so characters on the level the hero is not on change too.
    void toggleListening() {
        Level& level = *levels[input.ConsumeIntegralInRange(0, 1)];
        // Without this, the size less one would wrap round to a huge index on a level with no
        // characters.
        if (level.characters().empty()) return;
        const std::size_t last = level.characters().size() - 1;
        Character& who = *level.characters()[input.ConsumeIntegralInRange<std::size_t>(0, last)];
        who.setListening(!who.isListening());
    }

    // --- checks

    void checkAll() {
        // At most one level is told that it has the hero. On the other one a forgotten hero is an
        // extra occupant and fails the count.
        for (int i = 0; i < 2; ++i) checkLevel(*levels[i], i == heroLevel && hero.isOnMap());
    }

    // Every being on the level stands on its own open cell inside the map, the grid
    // holds exactly those beings, and so no cell holds two.
    void checkLevel(Level& level, bool heroHere) {
        std::size_t onMap = 0;
        for (const auto& who : level.characters()) {
            if (!who->isOnMap()) continue;  // the map had no free cell for it
            ++onMap;
            checkStanding(level, *who);
            FUZZ_CHECK(level.characterAt(who->getPosition()) == who.get());
        }
        if (heroHere) {
            ++onMap;
            checkStanding(level, hero);
            // The hero stands on the grid but is not one of the level's characters, so
            // characterAt() must not report it.
            FUZZ_CHECK(level.characterAt(hero.getPosition()) == nullptr);
        }
        std::size_t occupied = 0;
        for (std::int32_t y = 0; y < level.height(); ++y)
            for (std::int32_t x = 0; x < level.width(); ++x)
                occupied += level.grid().occupantAt(x, y) ? 1 : 0;
        // Each being was found on its own cell above, so equal counts leave no room for a
        // stranger: three beings and four occupied cells fail here.
        FUZZ_CHECK(occupied == onMap);
        checkQueue(level);
    }

    // Compares the grid's pointer with the being itself, so someone else standing on that cell is
    // not enough.
    void checkStanding(Level& level, Being& who) {
        const Point at = who.getPosition();
        FUZZ_CHECK(level.isInside(at));
        FUZZ_CHECK(!level.isClosed(at));
        FUZZ_CHECK(level.grid().occupantAt(at) == &who);
    }

    // Each character may have one step waiting. If one had two in the queue, the queue would be
    // longer than the number of characters marked as waiting.
    void checkQueue(Level& level) {
        std::size_t waiting = 0;
        for (const auto& who : level.characters()) waiting += who->hasStepQueued() ? 1 : 0;
        FUZZ_CHECK(level.characterSteps().size() == waiting);
        FUZZ_CHECK(level.characterSteps().size() <= level.characterSteps().capacity());
    }

    FuzzedDataProvider& input;
    std::unique_ptr<Level> levels[2];
    Being hero;  // declared after the levels: taken off its grid before they go
    int heroLevel = 0;
    std::uint32_t now = 1000;
};

}  // namespace

// Making the pictures also sets up the library, so it comes before anything else. The run is a
// temporary: the hero leaves its grid and both levels are gone when the statement ends.
void runCharacterModel(FuzzedDataProvider& input) {
    pictures();
    CharacterRun(input).run();
}

}  // namespace tavofuzz
