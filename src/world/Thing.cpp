#include "world/Thing.h"

#include <allegro.h>

Thing::Thing(std::int32_t kind, std::int32_t subkind)
    : kind(kind), subkind(subkind), flags(0), position{-1, -1} {}

Thing::~Thing() {}

std::int32_t Thing::getKind() { return kind; }

std::int32_t Thing::getSubkind() { return subkind; }

Point Thing::getPosition() { return position; }

void Thing::setPosition(Point p) { position = p; }

void Thing::setPosition(std::int32_t x, std::int32_t y) { position = {x, y}; }

int Thing::isOffMap() { return (flags & THING_ON_MAP) ? 0 : 1; }

int Thing::isOnMap() { return (flags & THING_ON_MAP) ? 1 : 0; }

int Thing::hasFlag4() { return (flags & THING_FLAG4) ? 1 : 0; }

// Goes through the virtual setter so that a subclass that tracks its position
// (or reacts to being moved) sees the placement too.
void Thing::place(std::int32_t x, std::int32_t y) {
    setPosition(x, y);
    setFlags(THING_ON_MAP);
}

void Thing::lift() { clearFlags(THING_ON_MAP); }

int Thing::draw(BITMAP* dest, int x, int y) {
    if (!dest) return 0;
    circlefill(dest, x + 8, y + 8, 7, makecol(0, 255, 0));
    return 0;
}

int Thing::draw(BITMAP* dest, SpriteSet* /*sprites*/, int x, int y) { return draw(dest, x, y); }
