#include "level/LevelBuilder.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "actors/Random.h"
#include "gfx/PaletteMapper.h"
#include "gfx/PictureLoader.h"
#include "level/CharacterReader.h"
#include "level/LevelObjects.h"
#include "level/ObjectCell.h"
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

// FNV-1a: a stable number for a text, the same on every build.
std::uint64_t textHash(const std::string& text) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

}  // namespace

LevelBuilder::LevelBuilder(const PALETTE palette, HeroSheet hero) : heroSheet(std::move(hero)) {
    std::memcpy(fallback, palette, sizeof fallback);
}

std::unique_ptr<Level> LevelBuilder::build(const tmx::Map& map, tmx::ReadError& error) const {
    auto level = std::make_unique<Level>(map);
    level->cells = std::make_unique<Map::Map>(level->width(), level->height());
    std::vector<BitmapPtr> sheets;
    if (!choosePalette(map, *level, error) || !loadSheets(map, *level, sheets, error))
        return nullptr;
    level->pictures = std::make_unique<TileGraphics>(std::move(sheets));
    if (!layOutLayers(map, *level, error)) return nullptr;
    measureTileReach(map, *level);
    closeWalls(map, *level);
    const LevelObjects objects(map);
    std::string why;
    if (!level->exits.read(objects, why)) {
        error = {map.path, 0, why};
        return nullptr;
    }
    level->notices.read(objects);
    namePlaces(objects, *level);
    findHeroStart(objects, *level);
    loadHeroSheet(*level);
    if (!loadCharacters(objects, *level, error)) return nullptr;
    return level;
}

// The map's `palette` picture, else the first tileset picture's own palette,
// else the fallback.
bool LevelBuilder::choosePalette(const tmx::Map& map, Level& level, tmx::ReadError& error) const {
    std::memcpy(level.colours, fallback, sizeof level.colours);
    const tmx::Property* named = map.properties.find("palette");
    std::string source = named ? named->value : "";
    const bool required = !source.empty();
    if (!required && !map.tilesets.empty()) source = map.tilesets[0].image.source;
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

bool LevelBuilder::loadSheets(const tmx::Map& map, const Level& level,
                              std::vector<BitmapPtr>& sheets, tmx::ReadError& error) const {
    const PaletteMapper mapper(level.colours);
    for (const tmx::Tileset& tileset : map.tilesets) {
        if (tileset.imageCollection) {
            error = {map.path, 0,
                     "tileset '" + tileset.name +
                         "' has a picture per tile; tavo draws tilesets of one picture only"};
            return false;
        }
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
bool LevelBuilder::layOutLayers(const tmx::Map& map, Level& level, tmx::ReadError& error) const {
    bool pastObjects = false;
    for (const tmx::Layer& layer : map.layers) {
        if (layer.kind == tmx::Layer::Kind::Objects) {
            pastObjects = true;
            continue;
        }
        // An image layer has no cells; its picture is not drawn yet.
        if (!layer.visible || layer.kind == tmx::Layer::Kind::Image) continue;
        Level::LayerCells drawables(layer.tiles.gids.size());
        std::uint32_t lastGid = 0, lastDrawable = 0;
        for (std::size_t i = 0; i < drawables.size(); ++i) {
            const std::uint32_t gid = layer.tiles.gids[i];
            if (gid != lastGid) {
                std::string why;
                if (!level.pictures->drawableFor(map, gid, lastDrawable, why)) {
                    error = {map.path, 0, "layer '" + layer.name + "': " + why};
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

// Once, so that the renderer need not look at the tilesets every frame.
void LevelBuilder::measureTileReach(const tmx::Map& map, Level& level) {
    if (level.tileWidth() <= 0 || level.tileHeight() <= 0) return;  // nothing to draw
    std::int32_t tallest = level.tileHeight(), widest = level.tileWidth();
    for (const tmx::Tileset& tileset : map.tilesets) {
        tallest = std::max(tallest, tileset.tileHeight);
        widest = std::max(widest, tileset.tileWidth);
    }
    level.reachUp = (tallest - 1) / level.tileHeight();
    level.reachRight = (widest - 1) / level.tileWidth();
}

// Every tile layer counts, hidden ones too (a hidden layer of walls is a common
// way to draw collisions in the editor). A blocked cell is marked closed and
// closes its neighbours' exits toward it; a side wall closes both cells' exits
// through that side. All of it in the grid (see Level::CLOSED_CELL).
void LevelBuilder::closeWalls(const tmx::Map& map, Level& level) const {
    const std::int32_t w = level.width();
    for (const tmx::Layer& layer : map.layers) {
        if (layer.kind != tmx::Layer::Kind::Tiles) continue;
        for (std::size_t i = 0; i < layer.tiles.gids.size(); ++i) {
            const std::uint32_t id = layer.tiles.gids[i] & tmx::GID_MASK;
            const tmx::Tileset* tileset = id ? map.tilesetFor(id) : nullptr;
            if (!tileset) continue;
            const std::uint8_t bits = wallsOf(tileset->findTile(id - tileset->firstGid));
            if (bits == 0) continue;
            const Point cell = {static_cast<std::int32_t>(i % w), static_cast<std::int32_t>(i / w)};
            if (bits & CELL_BLOCKED) level.cells->closeExits(cell.x, cell.y, Level::CLOSED_CELL);
            for (std::uint8_t side : {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT}) {
                const Point next = cell + directionVector(side);
                const auto back = static_cast<std::uint8_t>(oppositeDirection(side));
                if ((bits & CELL_BLOCKED) != 0) level.cells->closeExits(next.x, next.y, back);
                if ((bits & side) != 0) {
                    level.cells->closeExits(cell.x, cell.y, side);
                    level.cells->closeExits(next.x, next.y, back);
                }
            }
        }
    }
}

// Where each name's first object stands: the places doors arrive at.
void LevelBuilder::namePlaces(const LevelObjects& objects, Level& level) {
    level.places.reserve(objects.names().size());
    for (const auto& [name, object] : objects.names())
        level.places.emplace(name, objectCell(*object, level.tileWidth(), level.tileHeight()));
}

// The first object named `hero` on an open cell, else (2, 2), else the first open cell.
void LevelBuilder::findHeroStart(const LevelObjects& objects, Level& level) const {
    for (const tmx::Object* object : objects.heroes()) {
        const Point cell = objectCell(*object, level.tileWidth(), level.tileHeight());
        if (level.isOpen(cell)) {
            level.start = cell;
            return;
        }
        errorLog << "Level: the object 'hero' stands on a closed cell or off the map (" << std::dec
                 << cell.x << "," << cell.y << ")" << std::endl;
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

// Every object of class npc, in file order; then the queue and the director, sized
// for them once. The hero's start is kept free for the hero.
bool LevelBuilder::loadCharacters(const LevelObjects& objects, Level& level,
                                  tmx::ReadError& error) const {
    std::vector<std::string> keys;  // one per sheet in level.characterSheets
    level.cast.reserve(objects.characters().size());
    for (const tmx::Object* object : objects.characters()) {
        CharacterSetup setup;
        std::string why;
        if (!CharacterReader::read(objects, *object, setup, why)) {
            error = {level.path(), 0, why};
            return false;
        }
        SpriteSet* sheet = characterSheet(level, setup, keys, error);
        if (!sheet) return false;
        level.cast.push_back(std::make_unique<Character>(std::move(setup), sheet));
    }
    Thing heroPlace(0, 0);
    level.cells->placeThing(&heroPlace, level.start.x, level.start.y);
    for (const std::unique_ptr<Character>& who : level.cast) {
        if (!placeCharacter(level, *who)) {
            errorLog << "Level: no free cell left for character '" << who->setup().name << "'"
                     << std::endl;
        }
    }
    level.cells->removeThing(level.start.x, level.start.y);
    level.steps = std::make_unique<CharacterQueue>(level.cast.size());
    level.director =
        std::make_unique<CharacterDirector>(level.cast, Random::mix(seed) ^ textHash(level.path()));
    return true;
}

// On its own cell when that is open and free, else on the nearest such cell.
// False, leaving it off the map, when the map has no free open cell left.
bool LevelBuilder::placeCharacter(Level& level, Character& who) const {
    const std::optional<Point> cell = level.nearestFreeCell(who.setup().cell);
    if (!cell) return false;
    level.cells->placeThing(&who, cell->x, cell->y);
    who.setHome(*cell);
    return true;
}

// One sheet per picture and frame size, mapped to the level's palette. The hero's
// sheet (the default) that cannot be read leaves the character invisible, as it
// does the hero; a sheet the map names that cannot be read refuses the map.
SpriteSet* LevelBuilder::characterSheet(Level& level, const CharacterSetup& setup,
                                        std::vector<std::string>& keys,
                                        tmx::ReadError& error) const {
    const bool own = !setup.sprite.empty();
    const std::string file = own ? setup.sprite : heroSheet.file;
    const int w = setup.frameWidth ? setup.frameWidth : heroSheet.frameWidth;
    const int h = setup.frameHeight ? setup.frameHeight : heroSheet.frameHeight;
    const std::string key = std::to_string(w) + "x" + std::to_string(h) + ":" + file;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return level.characterSheets[i].get();
    LoadedPicture picture;
    std::string why;
    if (!PictureLoader::load(file, picture, why)) {
        if (own) {
            error = {file, 0, "sprite of character '" + setup.name + "': " + why};
            return nullptr;
        }
        level.characterSheets.push_back(std::make_unique<SpriteSet>(w, h));
    } else {
        const PaletteMapper mapper(level.colours);
        BitmapPtr mapped = mapper.map(picture.bitmap.get(), picture.palette, std::nullopt);
        level.characterSheets.push_back(std::make_unique<SpriteSet>(mapped.get(), w, h));
        if (own) level.fileList.push_back(file);  // an edit to it reloads the map
    }
    keys.push_back(key);
    return level.characterSheets.back().get();
}
