#include "level/Level.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "level/LevelWalls.h"
#include "tmx/PathJoin.h"
#include "world/Direction.h"

namespace {

std::int32_t clamp(std::int32_t v, std::int32_t low, std::int32_t high) {
    return v < low ? low : (v > high ? high : v);
}

// An empty value is no script.
std::string scriptOf(const tmx::Map& source) {
    const tmx::Property* named = source.properties.find("script");
    if (!named || named->value.empty()) return std::string();
    return tmx::PathJoin::ofProperty(source, *named);
}

}  // namespace

Level::Level(const tmx::Map& source)
    : mapPath(source.path),
      fileList(source.files),
      script(scriptOf(source)),
      columns(source.width),
      rows(source.height),
      cellWidth(source.tileWidth),
      cellHeight(source.tileHeight),
      tileTable(source),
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

// A character without a name has none to be found by.
Character* Level::findCharacter(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const std::unique_ptr<Character>& who : cast)
        if (who->setup().name == name) return who.get();
    return nullptr;
}

bool Level::hideCharacter(const std::string& name) {
    Character* who = findCharacter(name);
    if (!who) return false;
    if (who->isHidden()) return true;
    const Point at = who->getPosition();
    if (cells->occupantAt(at) == who) cells->removeThing(at.x, at.y);
    who->setHidden(true);
    return true;
}

bool Level::showCharacter(const std::string& name) {
    Character* who = findCharacter(name);
    if (!who) return false;
    if (!who->isHidden()) return true;
    const std::optional<Point> cell = nearestFreeCell(who->getPosition());
    if (!cell) return true;  // every open cell is taken: it waits, hidden, for a later show
    cells->placeThing(who, cell->x, cell->y);
    who->setHidden(false);
    return true;
}

// A being that stands on the cell keeps standing there when its new tile closes
// it: it is not pushed anywhere, and it may still step out.
TileChange Level::setTile(const std::string& layerName, int x, int y, std::int64_t gid) {
    const auto layer = std::find_if(tileLayers.begin(), tileLayers.end(),
                                    [&](const LayerTiles& l) { return l.name == layerName; });
    if (layer == tileLayers.end()) return TileChange::NoSuchLayer;
    const Point cell = {x, y};
    if (!isInside(cell)) return TileChange::OutsideMap;
    if (gid < 0 || gid > std::numeric_limits<std::uint32_t>::max()) return TileChange::BadTile;
    std::uint32_t value = static_cast<std::uint32_t>(gid);
    if ((value & tmx::GID_MASK) == 0) value = 0;  // flip bits of no tile: an empty cell
    if (!tileTable.names(value)) return TileChange::BadTile;
    std::uint32_t drawable = 0;
    if (layer->drawables) {
        std::string why;
        if (!pictures->drawableFor(tileTable.tilesets(), value, drawable, why))
            return TileChange::BadTile;
        measureTileReach();  // a larger picture than any before widens it
        layer->drawables[index(cell)] = drawable;
    }
    layer->gids[index(cell)] = value;
    tileTable.wallsOf(value);  // widens the walls' reach before they are redone
    LevelWalls::redoAround(tileLayers, tileTable, *cells, cell);
    recordChange(static_cast<std::size_t>(layer - tileLayers.begin()), cell, value);
    return TileChange::Done;
}

void Level::recordChange(std::size_t layer, Point cell, std::uint32_t gid) {
    const std::uint64_t key = static_cast<std::uint64_t>(layer) << 32 | index(cell);
    const auto [at, added] = changeAt.emplace(key, changes.size());
    if (added) {
        changes.push_back(ChangedTile{tileLayers[layer].name, cell.x, cell.y, gid});
    } else {
        changes[at->second].gid = gid;
    }
}

// So that the renderer need not look at the tilesets every frame: from the
// pictures the tile layers use, with their tile offsets.
void Level::measureTileReach() {
    const int tw = tileWidth();
    const int th = tileHeight();
    if (tw <= 0 || th <= 0) return;  // nothing to draw
    const TileGraphics::Reach& reach = pictures->reach();
    auto cellsPast = [](int pixels, int cell) {
        return pixels > 0 ? (pixels + cell - 1) / cell : 0;
    };
    reachUp = cellsPast(reach.above - th, th);
    reachRight = cellsPast(reach.right - tw, tw);
    reachLeft = cellsPast(reach.left, tw);
    reachDown = cellsPast(reach.below, th);
}
