#pragma once
// Anything that can stand in a map cell: identification, state flags and a cell.
// A plain Thing draws itself as a green disc; Being overrides the sprite draw.
// [main thread only]
#include <cstdint>

#include "world/Point.h"

struct BITMAP;
class SpriteSet;

constexpr std::uint32_t THING_ON_MAP = 1;
constexpr std::uint32_t THING_FLAG4 = 4;
constexpr std::uint32_t BEING_ANIMATING = 64;
constexpr std::uint32_t BEING_MOVING = 256;

class Thing {
  public:
    Thing(std::int32_t kind, std::int32_t subkind);
    virtual ~Thing();

    virtual std::int32_t getKind();
    virtual std::int32_t getSubkind();
    virtual Point getPosition();
    virtual void setPosition(Point p);
    virtual void setPosition(std::int32_t x, std::int32_t y);
    virtual int isOffMap();
    virtual int isOnMap();
    virtual int hasFlag4();
    virtual void place(std::int32_t x, std::int32_t y);
    virtual void lift();
    // A green disc of radius 7 in the 16x16 cell whose top-left pixel is (x, y).
    virtual int draw(BITMAP* dest, int x, int y);
    // The same disc here; `sprites` is borrowed and unused by a plain Thing.
    virtual int draw(BITMAP* dest, SpriteSet* sprites, int x, int y);

    void setFlags(std::uint32_t bits) { flags |= bits; }
    void clearFlags(std::uint32_t bits) { flags &= ~bits; }
    std::uint32_t getFlags() const { return flags; }

  protected:
    std::int32_t kind;
    std::int32_t subkind;
    std::uint32_t flags;
    Point position;
};
