#include "level/Level.h"

#include <deque>

#include "world/Direction.h"

namespace {

std::int32_t clamp(std::int32_t v, std::int32_t low, std::int32_t high) {
    return v < low ? low : (v > high ? high : v);
}

}  // namespace

Level::Level(const tmx::Map& source)
    : mapPath(source.path),
      fileList(source.files),
      columns(source.width),
      rows(source.height),
      cellWidth(source.tileWidth),
      cellHeight(source.tileHeight),
      steps(std::make_unique<CharacterQueue>(0)),
      director(std::make_unique<CharacterDirector>(cast, 0)) {}

Level::~Level() {
    if (!cells) return;
    for (const std::unique_ptr<Character>& who : cast) {
        const Point at = who->getPosition();
        if (cells->occupantAt(at) == who.get()) cells->removeThing(at.x, at.y);
    }
}

void Level::updateCharacters(std::uint32_t nowMs) {
    director->think(nowMs, *cells, *steps);
    director->deliver(*steps);
}

Character* Level::characterAt(Point cell) const {
    Thing* thing = cells->occupantAt(cell);
    if (!thing || thing->getKind() != CHARACTER_KIND) return nullptr;
    return static_cast<Character*>(thing);
}

// Closed cells are crossed by the search but never chosen: a start drawn inside a
// wall comes out on the nearest side of it.
std::optional<Point> Level::nearestFreeCell(Point wanted) const {
    if (!cells || width() <= 0 || height() <= 0) return std::nullopt;
    const Point first = {clamp(wanted.x, 0, width() - 1), clamp(wanted.y, 0, height() - 1)};
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(width()) * height(), 0);
    std::deque<Point> frontier{first};
    seen[index(first)] = 1;
    while (!frontier.empty()) {
        const Point at = frontier.front();
        frontier.pop_front();
        if (!isClosed(at) && !cells->isOccupied(at.x, at.y)) return at;
        for (std::int32_t side : {DIR_UP, DIR_LEFT, DIR_RIGHT, DIR_DOWN}) {
            const Point next = at + directionVector(side);
            if (!isInside(next) || seen[index(next)]) continue;
            seen[index(next)] = 1;
            frontier.push_back(next);
        }
    }
    return std::nullopt;
}

bool Level::findObjectCell(const std::string& name, Point& cell) const {
    const auto found = places.find(name);
    if (found == places.end()) return false;
    cell = found->second;
    return true;
}
