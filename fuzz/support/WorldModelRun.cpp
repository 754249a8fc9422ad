/*
 * Applies operations drawn from the input to a real Map and to a model of it, and stops at the
 * first difference. WorldRun makes the real call, checks its return code against the model, and
 * then brings the model up to date; checkAll compares the whole state afterwards. expectedWalk and
 * expectDraw change heroModel while they predict, so they must run exactly once for a real walk or
 * draw, and after it. Grid changes go through record and forget.
 */
#include "support/WorldModelRun.h"

#include <allegro.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/StatusLine.h"
#include "engine/Timers.h"
#include "gfx/BitmapPtr.h"
#include "gfx/SpriteSet.h"
#include "support/Check.h"
#include "support/HeadlessLibrary.h"
#include "world/Being.h"
#include "world/Direction.h"
#include "world/Map.h"
#include "world/Thing.h"

namespace tavofuzz {
namespace {

constexpr int NO_ONE = -1;
constexpr std::uint32_t PHASE_MS = 125;

// What the hero should be, written from the walk and animation rules alone.
struct HeroModel {
    Point position{-1, -1};
    bool moving = false;
    bool animating = false;
    Point step = VEC_ZERO;
    Point offset = VEC_ZERO;
    // The first checkAll comes before any walk, so these defaults must equal the state of a newly
    // built Being.
    std::int32_t frame = 7;
    std::int32_t animStep = 0;
    std::uint32_t lastAnimTime = 0;
    std::uint8_t facing = 0;
};

// Only the four exact codes turn the figure; 0 or two codes joined keep the current frame. The
// standing frames lie 3 apart, which leaves room for the frame before and after that expectDraw
// uses.
std::int32_t standingFrame(std::int32_t direction, std::int32_t current) {
    switch (direction) {
        case DIR_UP:
            return 1;
        case DIR_DOWN:
            return 7;
        case DIR_RIGHT:
            return 4;
        case DIR_LEFT:
            return 10;
        default:
            return current;
    }
}

Point scaled(std::int32_t k, Point p) { return Point{k * p.x, k * p.y}; }

class WorldRun {
  public:
    explicit WorldRun(FuzzedDataProvider& input) : input(input) {}

    void run() {
        buildMap();
        buildThings();
        placeHero();
        checkAll();
        // The switch below uses up at least one byte while some remain, so the loop ends. Walk and
        // draw own two of the eight numbers each, so steps are begun and carried on more often
        // than things are placed or removed.
        while (input.remaining_bytes() > 0) {
            switch (input.ConsumeIntegralInRange(0, 7)) {
                case 0:
                    place();
                    break;
                case 1:
                    move();
                    break;
                case 2:
                    remove();
                    break;
                case 3:
                    walk();
                    break;
                case 4:
                    walk();
                    break;
                case 5:
                    draw();
                    break;
                case 6:
                    draw();
                    break;
                default:
                    finishStep();
                    break;
            }
            checkAll();
        }
        // Ends a step that was still under way when the input ran out.
        finishStep();
        checkAll();
    }

  private:
    // --- set-up

    void buildMap() {
        width = input.ConsumeIntegralInRange(0, 9);
        height = input.ConsumeIntegralInRange(0, 9);
        fill.graphic = input.ConsumeIntegral<std::uint8_t>();
        fill.spare = input.ConsumeIntegral<std::uint8_t>();
        fill.blocked = input.ConsumeIntegral<std::uint8_t>();
        fill.state = input.ConsumeIntegral<std::uint8_t>();
        statusLine = 0;
        map = std::make_unique<Map::Map>(width, height, fill);
        const bool empty = width <= 0 || height <= 0;
        // A 0 by 7 map has no cells, so both sides become 0. Then outside() holds for all
        // coordinates, and width == 0 is enough to tell an empty map elsewhere.
        if (empty) width = height = 0;
        cells.assign(static_cast<std::size_t>(width * height), NO_ONE);
    }

    void buildThings() {
        const int plain = input.ConsumeIntegralInRange(1, 5);
        for (int i = 0; i < plain; ++i) {
            things.push_back(std::make_unique<Thing>(i, -i));
            positions.push_back(Point{-1, -1});
            onMap.push_back(false);
        }
        hero = new Being();
        // The hero comes last, so its index is also the number of plain things, and pickPlain
        // leaves it out by stopping one short.
        heroIndex = static_cast<int>(things.size());
        things.emplace_back(hero);
        positions.push_back(Point{-1, -1});
        onMap.push_back(false);
        sheet.reset(create_bitmap(12 * 16, 32));
        clear_to_color(sheet.get(), 3);
        sprites = std::make_unique<SpriteSet>(sheet.get(), 16, 32);
        dest.reset(create_bitmap(48, 48));
        // The clock may start anywhere in 32 bits, also just below the point where it wraps.
        setAnimTicks(input.ConsumeIntegral<std::uint32_t>());
    }

    // The hero stands on the map from the start (unless the map has no cell).
    void placeHero() {
        if (width == 0) return;
        const std::int32_t x = input.ConsumeIntegralInRange(0, width - 1);
        const std::int32_t y = input.ConsumeIntegralInRange(0, height - 1);
        // The map is still empty here and the cell lies inside it, so anything but success is an
        // error.
        FUZZ_CHECK(map->placeThing(hero, x, y) == 0);
        record(heroIndex, Point{x, y});
        heroModel.position = Point{x, y};
    }

    // --- operations

    void place() {
        const int who = pickPlain();
        if (onMap[who]) return;  // the map's callers place a thing at most once
        // Reaches two cells past the map on all sides, so refusals get tested too.
        const std::int32_t x = input.ConsumeIntegralInRange(-2, width + 1);
        const std::int32_t y = input.ConsumeIntegralInRange(-2, height + 1);
        const int result = map->placeThing(things[who].get(), x, y);
        // The outside test must come first, because cellAt does not check its bounds.
        if (outside(x, y)) {
            FUZZ_CHECK(result == 2);
        } else if (cellAt(x, y) != NO_ONE) {
            FUZZ_CHECK(result == 1);
        } else {
            FUZZ_CHECK(result == 0);
            record(who, Point{x, y});
        }
    }

    void move() {
        const int who = input.ConsumeIntegralInRange(0, heroIndex);
        const std::int32_t direction = pickDirection();
        const int result = map->moveThing(things[who].get(), direction);
        FUZZ_CHECK(result == expectedMove(who, direction));
        if (result == 0) {
            // Worked out before the model changes, since record overwrites the position it starts
            // from.
            const Point to = positions[who] + directionVector(direction);
            // forget finds the old cell through positions[who], so it must run before record; the
            // other way round it would clear the new cell and leave the old one taken.
            forget(who);
            record(who, to);
            if (who == heroIndex) heroModel.position = to;
        }
    }

    void remove() {
        const std::int32_t x = input.ConsumeIntegralInRange(-1, width);
        const std::int32_t y = input.ConsumeIntegralInRange(-1, height);
        const int who = outside(x, y) ? NO_ONE : cellAt(x, y);
        if (who == heroIndex) return;  // nothing takes the hero off its map
        Thing* removed = map->removeThing(x, y);
        if (who == NO_ONE) {
            FUZZ_CHECK(removed == nullptr);
            return;
        }
        FUZZ_CHECK(removed == things[who].get());
        // Clears the cell but leaves positions[who] alone: checkThings expects a removed thing to
        // go on reporting its last cell.
        forget(who);
        onMap[who] = false;
    }

    void walk() {
        const std::int32_t direction = pickDirection();
        const bool withMap = input.ConsumeIntegralInRange(0, 15) != 0;
        const int result = hero->walk(withMap ? map.get() : nullptr, direction);
        FUZZ_CHECK(result == expectedWalk(direction, withMap));
    }

    void draw() {
        // Falls on both sides of the 125 tick limit, so some draws advance the animation and
        // others must leave it as it is.
        setAnimTicks(getAnimTicks() + input.ConsumeIntegralInRange<std::uint32_t>(0, 300));
        const int x = input.ConsumeIntegralInRange(-40, 60);
        const int y = input.ConsumeIntegralInRange(-40, 60);
        const bool withSprites = input.ConsumeIntegralInRange(0, 7) != 0;
        // expectDraw is not told about a missing sprite set: the animation must advance just the
        // same without one.
        hero->draw(dest.get(), withSprites ? sprites.get() : nullptr, x, y);
        expectDraw();
    }

    // However a step was begun, five draws each more than 125 ticks after the last
    // bring the hero to a standstill on its cell.
    void finishStep() {
        // A step not yet drawn needs all five: one draw to start the animation and four to go
        // through its phases. One already under way ends sooner, and the draws left over change
        // nothing.
        for (int i = 0; i < 5; ++i) {
            setAnimTicks(getAnimTicks() + PHASE_MS + 1);
            hero->draw(dest.get(), sprites.get(), 16, 16);
            expectDraw();
        }
        FUZZ_CHECK(!hero->isMoving() && !hero->isAnimating());
        FUZZ_CHECK(hero->getOffset() == VEC_ZERO && hero->getStep() == VEC_ZERO);
    }

    // --- the model

    int expectedMove(int who, std::int32_t direction) const {
        // The order of these tests matters when several reasons hold: a blocked move at the map's
        // edge gives 3, not 2. The map is filled with one tile, so fill.blocked serves for any
        // cell. A direction with a zero vector leads back to the thing's own cell and gives 1.
        if (!onMap[who]) return -1;  // the map holds nothing for it at its position
        const Point from = positions[who];
        if ((fill.blocked & direction) != 0) return 3;
        const Point to = from + directionVector(direction);
        if (outside(to.x, to.y)) return 2;
        if (cellAt(to.x, to.y) != NO_ONE) return 1;
        return 0;
    }

    int expectedWalk(std::int32_t direction, bool withMap) {
        HeroModel& h = heroModel;
        // A step is refused only once a draw has started its animation. Two walks to the right
        // from (2, 2) with no draw between them end on (4, 2), with the step still one cell.
        if (h.moving && h.animating) return 1;
        // Facing and frame change before the tests below, so a refused walk still turns the hero.
        // Facing keeps the low byte only: direction 300 is stored as 44.
        h.facing = static_cast<std::uint8_t>(direction & 0xFF);
        h.frame = standingFrame(direction, h.frame);
        if (!withMap || width == 0) return -2;
        const Point to = h.position + directionVector(direction);
        if (outside(to.x, to.y) || (fill.blocked & direction) != 0) return -2;
        if (cellAt(to.x, to.y) != NO_ONE) return -2;
        forget(heroIndex);
        record(heroIndex, to);
        h.position = to;
        h.moving = true;
        h.step = directionVector(direction);
        // animating stays false here; the next draw sets it.
        return 0;
    }

    void expectDraw() {
        HeroModel& h = heroModel;
        if (!h.moving) return;
        const std::uint32_t now = getAnimTicks();
        // The first draw starts the phase clock, however long ago the walk was. The hero already
        // counts as on its new cell, so the offset of -16 along the step puts it back over the old
        // one. Later phases take it through -12, -8 and -4 to 0.
        if (!h.animating) {
            h.animating = true;
            h.lastAnimTime = now;
            h.offset = scaled(-16, h.step);
            h.animStep = 0;
            return;
        }
        // Exactly 125 ticks is not enough. The unsigned difference holds across a wrap: from
        // 4294967290 to 130 is 136. One draw advances one phase at most, even after 300 ticks,
        // because the time is then set to now.
        if (now - h.lastAnimTime <= PHASE_MS) return;
        h.lastAnimTime = now;
        ++h.animStep;
        if (h.animStep == 1) {
            h.offset = scaled(-12, h.step);
            // Facing down, the frame goes 7, 6, 7, 8 and back to 7, so a finished step ends on its
            // standing frame.
            --h.frame;
        } else if (h.animStep == 2) {
            h.offset = scaled(-8, h.step);
            ++h.frame;
        } else if (h.animStep == 3) {
            h.offset = scaled(-4, h.step);
            ++h.frame;
        } else {
            h.step = VEC_ZERO;
            h.offset = VEC_ZERO;
            --h.frame;
            h.moving = h.animating = false;
            h.animStep = 0;
        }
    }

    // --- checks

    void checkAll() {
        checkCells();
        checkThings();
        checkHero();
    }

    void checkCells() const {
        // Starts at -1 and runs to the height inclusive, so the ring of cells round the map is
        // checked to be empty as well.
        for (std::int32_t y = -1; y <= height; ++y) {
            for (std::int32_t x = -1; x <= width; ++x) {
                const int who = outside(x, y) ? NO_ONE : cellAt(x, y);
                Thing* expected = who == NO_ONE ? nullptr : things[who].get();
                FUZZ_CHECK(map->occupantAt(x, y) == expected);
                FUZZ_CHECK(map->isOccupied(x, y) == (who != NO_ONE));
            }
        }
    }

    void checkThings() {
        for (std::size_t i = 0; i < things.size(); ++i) {
            Thing* t = things[i].get();
            FUZZ_CHECK(t->isOnMap() == (onMap[i] ? 1 : 0));
            FUZZ_CHECK(t->getPosition() == positions[i]);
            // Asked only of things on the map: another may since have taken a removed thing's last
            // cell.
            if (onMap[i]) FUZZ_CHECK(map->occupantAt(positions[i]) == t);
        }
        if (width > 0) {
            const Point p = hero->getPosition();
            FUZZ_CHECK(!map->isOutside(p.x, p.y) && map->occupantAt(p) == hero);
        }
    }

    void checkHero() const {
        const HeroModel& h = heroModel;
        FUZZ_CHECK(hero->isMoving() == (h.moving ? 1 : 0));
        FUZZ_CHECK(hero->isAnimating() == (h.animating ? 1 : 0));
        FUZZ_CHECK(hero->getStep() == h.step);
        FUZZ_CHECK(hero->getOffset() == h.offset);
        FUZZ_CHECK(hero->getFrame() == h.frame);
        FUZZ_CHECK(hero->getAnimStep() == h.animStep);
        FUZZ_CHECK(hero->getFacing() == h.facing);
        FUZZ_CHECK(hero->getSpriteRow() == 0);
        FUZZ_CHECK(hero->getLastAnimTime() == h.lastAnimTime);
        // The fourth phase sets the counter back to 0 within the same draw, so 4 is never seen
        // from outside.
        FUZZ_CHECK(h.animStep >= 0 && h.animStep <= 3);
    }

    // --- helpers

    int pickPlain() { return input.ConsumeIntegralInRange(0, heroIndex - 1); }

    // Mostly the four codes; sometimes none, a combination or any number.
    std::int32_t pickDirection() {
        switch (input.ConsumeIntegralInRange(0, 7)) {
            case 0:
                return DIR_UP;
            case 1:
                return DIR_DOWN;
            case 2:
                return DIR_RIGHT;
            case 3:
                return DIR_LEFT;
            case 4:
                return 0;
            case 5:
                return DIR_UP | DIR_LEFT;
            default:
                return input.ConsumeIntegral<std::int32_t>();
        }
    }

    bool outside(std::int32_t x, std::int32_t y) const {
        return x < 0 || y < 0 || x >= width || y >= height;
    }
    // Row by row: on a map 3 wide, cell (1, 2) is index 7. Callers must rule out outside() first.
    int cellAt(std::int32_t x, std::int32_t y) const { return cells[y * width + x]; }
    void record(int who, Point p) {
        cells[p.y * width + p.x] = who;
        positions[who] = p;
        onMap[who] = true;
    }
    void forget(int who) { cells[positions[who].y * width + positions[who].x] = NO_ONE; }

    FuzzedDataProvider& input;
    std::int32_t width = 0;
    std::int32_t height = 0;
    Tile fill{};
    std::unique_ptr<Map::Map> map;
    std::vector<int> cells;
    std::vector<std::unique_ptr<Thing>> things;
    std::vector<Point> positions;
    std::vector<bool> onMap;
    Being* hero = nullptr;  // owned through `things`
    int heroIndex = 0;
    HeroModel heroModel;
    BitmapPtr sheet;
    BitmapPtr dest;
    // Declared after the sheet it was built on, so it is destroyed before it.
    std::unique_ptr<SpriteSet> sprites;
};

}  // namespace

void runWorldModel(FuzzedDataProvider& input) {
    // Must come before the run, which creates bitmaps. A new WorldRun for each call keeps one
    // input's model from reaching the next.
    useHeadlessLibrary();
    WorldRun(input).run();
}

}  // namespace tavofuzz
