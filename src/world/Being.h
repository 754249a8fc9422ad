#pragma once
// A Thing that walks. `walk` has the map move it at once; the picture then slides
// from the old cell to the new one over four phases of more than 125 ms each,
// timed from animTicks by `advanceWalk` (which `draw` calls), so the animation
// costs nothing between frames and needs no timer of its own. While a step is
// animated further walks are refused.
// [main thread only] It reads animTicks, which the timer thread advances.
#include <cstdint>

#include "world/Thing.h"

namespace Map {
class Map;
}

constexpr std::int32_t BEING_KIND = 0x01000000;

class Being : public Thing {
  public:
    Being();
    ~Being() override;

    // 0 moved; 1 busy animating; -2 the map does not allow it; -1 moveThing refused.
    // `map` is borrowed; a null map refuses the step like a closed one (-2).
    int walk(Map::Map* map, std::int32_t direction);
    void setFacing(std::int32_t direction);
    int isMoving() { return (flags & BEING_MOVING) ? 1 : 0; }
    int isAnimating() { return (flags & BEING_ANIMATING) ? 1 : 0; }

    // Advances a step in progress without drawing: the first call after a walk
    // starts the slide from the old cell, a later one moves on to the next phase
    // once more than 125 ms have passed. Nothing happens while it stands still.
    void advanceWalk();

    using Thing::draw;
    // Advances the walk (advanceWalk) and draws the current frame standing on the
    // bottom edge of the cell at (x, y). `sprites` is borrowed; without one the walk
    // still advances but nothing is drawn.
    int draw(BITMAP* dest, SpriteSet* sprites, int x, int y) override;

    std::uint8_t getFacing() const { return facing; }
    Point getStep() const { return step; }
    Point getOffset() const { return offset; }
    std::int32_t getFrame() const { return frame; }
    std::int32_t getSpriteRow() const { return spriteRow; }
    std::int32_t getAnimStep() const { return animStep; }
    std::uint32_t getLastAnimTime() const { return lastAnimTime; }

  protected:
    // For a kind of being with a Thing kind of its own (see Character).
    Being(std::int32_t kind, std::int32_t subkind);

  private:
    void advanceAnimation();

    std::uint8_t facing;
    Point step;
    Point offset;
    std::int32_t frame;
    std::int32_t spriteRow;
    std::int32_t animStep;
    std::uint32_t lastAnimTime;
};
