/*
 * Keeps a walker's cell and its picture apart: walk moves it on the map at once, and the drawing
 * offset catches up afterwards. BEING_MOVING marks a step taken, BEING_ANIMATING that its slide
 * has begun; both are cleared together when the slide ends. The slide goes on only as draw or
 * advanceWalk is called.
 */
#include "world/Being.h"

#include "engine/Timers.h"
#include "gfx/SpriteSet.h"
#include "world/Direction.h"
#include "world/Map.h"

namespace {

// A phase lasts until more than this many milliseconds have passed.
constexpr std::uint32_t PHASE_MS = 125;
constexpr std::int32_t CELL_PIXELS = 16;

}  // namespace

Being::Being() : Being(BEING_KIND, BEING_KIND) {}

Being::Being(std::int32_t kind, std::int32_t subkind)
    : Thing(kind, subkind),
      facing(0),
      step(VEC_ZERO),
      offset(VEC_ZERO),
      frame(7),
      spriteRow(0),
      animStep(0),
      lastAnimTime(0) {}

Being::~Being() = default;

int Being::walk(Map::Map* map, std::int32_t direction) {
    if ((flags & (BEING_MOVING | BEING_ANIMATING)) == (BEING_MOVING | BEING_ANIMATING)) return 1;
    Point target = position + directionVector(direction);
    // Turning comes before the checks, so a step that is refused below still changes the facing.
    setFacing(direction);
    if (!map) return -2;
    if (!map->canMove(position.x, position.y, direction)) return -2;
    if (map->isOccupied(target.x, target.y)) return -2;
    if (map->moveThing(this, direction) != 0) return -1;
    setFlags(BEING_MOVING);
    step = directionVector(direction);
    return 0;
}

void Being::setFacing(std::int32_t direction) {
    facing = static_cast<std::uint8_t>(direction & 0xFF);
    // Each frame here is the middle of three, since a step also shows the one below and the one
    // above: DIR_DOWN walks through 6, 7, 8 and back to 7. Another code keeps the current frame.
    switch (direction) {
        case DIR_UP:
            frame = 1;
            break;
        case DIR_DOWN:
            frame = 7;
            break;
        case DIR_RIGHT:
            frame = 4;
            break;
        case DIR_LEFT:
            frame = 10;
            break;
        default:
            break;
    }
}

// Start: the picture still stands on the old cell. Phases 1-3 slide it a quarter
// cell each while the frame goes F-1, F, F+1; the fourth ends the step on F.
void Being::advanceAnimation() {
    if (!(flags & BEING_ANIMATING)) {
        setFlags(BEING_ANIMATING);
        lastAnimTime = getAnimTicks();
        // The map position is already the new cell, so the picture is set one cell back: a step of
        // (1, 0) gives (-16, 0).
        offset = -CELL_PIXELS * step;
        animStep = 0;
        return;
    }
    std::uint32_t now = getAnimTicks();
    if (now - lastAnimTime <= PHASE_MS) return;  // unsigned: survives the wrap
    // Restarting from now means a late call moves on by one phase and skips none.
    lastAnimTime = now;
    ++animStep;
    switch (animStep) {
        case 1:
            offset = -12 * step;
            --frame;
            break;
        case 2:
            offset = -8 * step;
            ++frame;
            break;
        case 3:
            offset = -4 * step;
            ++frame;
            break;
        default:
            step = VEC_ZERO;
            offset = VEC_ZERO;
            --frame;
            clearFlags(BEING_MOVING | BEING_ANIMATING);
            animStep = 0;
            break;
    }
}

void Being::advanceWalk() {
    if (flags & BEING_MOVING) advanceAnimation();
}

int Being::draw(BITMAP* dest, SpriteSet* sprites, int x, int y) {
    advanceWalk();
    if (!sprites) return 0;
    sprites->drawBottomAligned(dest, frame, spriteRow, x + offset.x, y + offset.y + CELL_PIXELS);
    return 0;
}
