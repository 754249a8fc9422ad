#include "level/LevelBuilder.h"

#include <cmath>
#include <cstring>
#include <ostream>

#include "gfx/PaletteMapper.h"
#include "gfx/PictureLoader.h"
#include "log/Logs.h"
#include "world/Direction.h"

namespace {

constexpr std::uint8_t CELL_BLOCKED = 0x10;  // beside the four direction bits
const Point FIXED_HERO_START = {2, 2};

std::optional<std::uint32_t> transOf(const tmx::Tileset& tileset) {
    if (!tileset.image.hasTrans) return std::nullopt;
    return tileset.image.trans;
}

// What a tile says about walls: CELL_BLOCKED and the direction bits of its sides.
std::uint8_t wallsOf(const tmx::TileInfo* info) {
    if (!info) return 0;
    const tmx::Properties& p = info->properties;
    std::uint8_t bits = p.isTrue("blocked") ? CELL_BLOCKED : 0;
    if (p.isTrue("wall_up")) bits |= DIR_UP;
    if (p.isTrue("wall_down")) bits |= DIR_DOWN;
    if (p.isTrue("wall_left")) bits |= DIR_LEFT;
    if (p.isTrue("wall_right")) bits |= DIR_RIGHT;
    return bits;
}

std::uint8_t opposite(std::uint8_t direction) {
    switch (direction) {
        case DIR_UP:
            return DIR_DOWN;
        case DIR_DOWN:
            return DIR_UP;
        case DIR_LEFT:
            return DIR_RIGHT;
        default:
            return DIR_LEFT;
    }
}

// The cell an object stands on, as Tiled draws it: a point where it is, a shape
// by its centre, a tile object by the centre of its picture (anchored bottom-left).
Point objectCell(const tmx::Object& object, int tileW, int tileH) {
    double x = object.x;
    double y = object.y;
    if (object.gid != 0) {
        x += object.width / 2;
        y -= object.height / 2;
    } else if (!object.isPoint) {
        x += object.width / 2;
        y += object.height / 2;
    }
    return Point{static_cast<std::int32_t>(std::floor(x / tileW)),
                 static_cast<std::int32_t>(std::floor(y / tileH))};
}

}  // namespace

LevelBuilder::LevelBuilder(const PALETTE palette, HeroSheet hero) : heroSheet(std::move(hero)) {
    std::memcpy(fallback, palette, sizeof fallback);
}

std::unique_ptr<Level> LevelBuilder::build(tmx::Map map, tmx::ReadError& error) const {
    auto level = std::make_unique<Level>(std::move(map));
    level->cells = std::make_unique<Map::Map>(level->width(), level->height());
    level->closed.assign(static_cast<std::size_t>(level->width()) * level->height(), 0);
    std::vector<BitmapPtr> sheets;
    if (!choosePalette(*level, error) || !loadSheets(*level, sheets, error)) return nullptr;
    level->pictures = std::make_unique<TileGraphics>(level->file, std::move(sheets));
    if (!layOutLayers(*level, error)) return nullptr;
    closeWalls(*level);
    std::string why;
    if (!level->exits.read(level->file, why)) {
        error = {level->file.path, 0, why};
        return nullptr;
    }
    level->notices.read(level->file);
    findHeroStart(*level);
    loadHeroSheet(*level);
    return level;
}

// The map's `palette` picture, else the first tileset picture's own palette,
// else the fallback.
bool LevelBuilder::choosePalette(Level& level, tmx::ReadError& error) const {
    std::memcpy(level.colours, fallback, sizeof level.colours);
    const tmx::Property* named = level.file.properties.find("palette");
    std::string source = named ? named->value : "";
    const bool required = !source.empty();
    if (!required && !level.file.tilesets.empty()) source = level.file.tilesets[0].image.source;
    if (source.empty()) return true;
    LoadedPicture picture;
    std::string why;
    if (!PictureLoader::load(source, picture, why)) {
        error = {source, 0, why};
        return false;
    }
    if (picture.paletted) {
        std::memcpy(level.colours, picture.palette, sizeof level.colours);
    } else if (required) {
        error = {source, 0, "a palette picture must have 256 colours (8 bits a pixel)"};
        return false;
    }
    return true;
}

bool LevelBuilder::loadSheets(const Level& level, std::vector<BitmapPtr>& sheets,
                              tmx::ReadError& error) const {
    const PaletteMapper mapper(level.colours);
    for (const tmx::Tileset& tileset : level.file.tilesets) {
        LoadedPicture picture;
        std::string why;
        if (!PictureLoader::load(tileset.image.source, picture, why)) {
            error = {tileset.image.source, 0, why};
            return false;
        }
        sheets.push_back(mapper.map(picture.bitmap.get(), picture.palette, transOf(tileset)));
        if (!sheets.back()) {
            error = {tileset.image.source, 0, "out of memory for the picture"};
            return false;
        }
    }
    return true;
}

// Tile layers before the first object layer lie under the occupants, the rest
// over them. Hidden layers are not drawn.
bool LevelBuilder::layOutLayers(Level& level, tmx::ReadError& error) const {
    bool pastObjects = false;
    for (const tmx::Layer& layer : level.file.layers) {
        if (layer.kind == tmx::Layer::Kind::Objects) {
            pastObjects = true;
            continue;
        }
        if (!layer.visible) continue;
        Level::LayerCells drawables(layer.tiles.gids.size());
        std::uint32_t lastGid = 0, lastDrawable = 0;
        for (std::size_t i = 0; i < drawables.size(); ++i) {
            const std::uint32_t gid = layer.tiles.gids[i];
            if (gid != lastGid) {
                std::string why;
                if (!level.pictures->drawableFor(gid, lastDrawable, why)) {
                    error = {level.file.path, 0, "layer '" + layer.name + "': " + why};
                    return false;
                }
                lastGid = gid;
            }
            drawables[i] = gid == 0 ? 0 : lastDrawable;
        }
        (pastObjects ? level.over : level.under).push_back(std::move(drawables));
    }
    return true;
}

// Every tile layer counts, hidden ones too (a hidden layer of walls is a common
// way to draw collisions in the editor). A blocked cell closes its neighbours'
// exits toward it; a side wall closes both cells' exits through that side.
void LevelBuilder::closeWalls(Level& level) const {
    const std::int32_t w = level.width();
    for (const tmx::Layer& layer : level.file.layers) {
        if (layer.kind != tmx::Layer::Kind::Tiles) continue;
        for (std::size_t i = 0; i < layer.tiles.gids.size(); ++i) {
            const std::uint32_t id = layer.tiles.gids[i] & tmx::GID_MASK;
            const tmx::Tileset* tileset = id ? level.file.tilesetFor(id) : nullptr;
            if (!tileset) continue;
            const std::uint8_t bits = wallsOf(tileset->findTile(id - tileset->firstGid));
            if (bits == 0) continue;
            const Point cell = {static_cast<std::int32_t>(i % w), static_cast<std::int32_t>(i / w)};
            if (bits & CELL_BLOCKED) level.closed[i] = 1;
            for (std::uint8_t side : {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT}) {
                const Point next = cell + directionVector(side);
                if ((bits & CELL_BLOCKED) != 0)
                    level.cells->closeExits(next.x, next.y, opposite(side));
                if ((bits & side) != 0) {
                    level.cells->closeExits(cell.x, cell.y, side);
                    level.cells->closeExits(next.x, next.y, opposite(side));
                }
            }
        }
    }
}

// The object named `hero`, else (2, 2), else the first open cell.
void LevelBuilder::findHeroStart(Level& level) const {
    for (const tmx::Layer& layer : level.file.layers) {
        for (const tmx::Object& object : layer.objects.objects) {
            if (object.name != "hero") continue;
            const Point cell = objectCell(object, level.tileWidth(), level.tileHeight());
            if (level.isOpen(cell)) {
                level.start = cell;
                return;
            }
            errorLog << "Level: the object 'hero' stands on a closed cell or off the map ("
                     << std::dec << cell.x << "," << cell.y << ")" << std::endl;
        }
    }
    if (level.isOpen(FIXED_HERO_START)) {
        level.start = FIXED_HERO_START;
        return;
    }
    for (std::int32_t y = 0; y < level.height(); ++y) {
        for (std::int32_t x = 0; x < level.width(); ++x) {
            if (level.isOpen({x, y})) {
                level.start = {x, y};
                return;
            }
        }
    }
    level.start = VEC_ZERO;  // every cell is closed: the hero stands in the corner
}

// A sheet that cannot be read leaves the hero invisible, as in the built-in world.
void LevelBuilder::loadHeroSheet(Level& level) const {
    LoadedPicture picture;
    std::string why;
    if (!PictureLoader::load(heroSheet.file, picture, why)) {
        errorLog << "Level: hero sheet \"" << heroSheet.file << "\": " << why << std::endl;
        level.hero = std::make_unique<SpriteSet>(heroSheet.frameWidth, heroSheet.frameHeight);
        return;
    }
    const PaletteMapper mapper(level.colours);
    BitmapPtr mapped = mapper.map(picture.bitmap.get(), picture.palette, std::nullopt);
    level.hero =
        std::make_unique<SpriteSet>(mapped.get(), heroSheet.frameWidth, heroSheet.frameHeight);
}
