#include "level/LevelBuilder.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "actors/Random.h"
#include "gfx/PaletteMapper.h"
#include "gfx/PictureLoader.h"
#include "level/CharacterReader.h"
#include "level/DrawPlanBuilder.h"
#include "level/LevelObjects.h"
#include "level/LevelWalls.h"
#include "level/ObjectCell.h"
#include "level/PaletteChoice.h"
#include "level/TileSprite.h"
#include "log/Logs.h"

namespace {

const Point FIXED_HERO_START = {2, 2};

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
    // Every picture first, then the palette chosen from them, then each mapped to it.
    MapPictures pictures;
    if (!pictures.load(map, error) || !choosePalette(map, pictures, *level, error)) return nullptr;
    const PaletteMapper mapper(level->colours);
    if (!mapTilePictures(map, pictures, mapper, *level, error)) return nullptr;
    if (!layOutLayers(map, *level, error)) return nullptr;
    level->measureTileReach();
    LevelWalls::closeAll(level->tileLayers, level->tileTable, *level->cells);
    const LevelObjects objects(map);
    level->exits.read(objects, level->notes);
    level->notices.read(objects, level->notes);
    level->stepAreas.read(objects, level->notes);
    namePlaces(objects, *level);
    findHeroStart(objects, *level);
    if (!DrawPlanBuilder::build(map, pictures, mapper, *level, error)) return nullptr;
    loadHeroSheet(*level);
    if (!loadCharacters(objects, *level, error)) return nullptr;
    return level;
}

// The map's `palette` picture, else one from the pictures the level shows.
bool LevelBuilder::choosePalette(const tmx::Map& map, const MapPictures& pictures, Level& level,
                                 tmx::ReadError& error) const {
    std::memcpy(level.colours, fallback, sizeof level.colours);
    const tmx::Property* named = map.properties.find("palette");
    if (named && !named->value.empty()) {
        LoadedPicture own;
        const LoadedPicture* picture = pictures.find(named->value);
        std::string why;
        if (!picture && !PictureLoader::load(named->value, own, why)) {
            error = {named->value, 0, why};
            return false;
        }
        if (!picture) picture = &own;
        if (!picture->paletted) {
            error = {named->value, 0, "a palette picture must have 256 colours (8 bits a pixel)"};
            return false;
        }
        std::memcpy(level.colours, picture->palette, sizeof level.colours);
        return true;
    }
    return paletteFromPictures(map, pictures, level, error);
}

// Without a `palette` property: see PaletteChoice.
bool LevelBuilder::paletteFromPictures(const tmx::Map& map, const MapPictures& pictures,
                                       Level& level, tmx::ReadError& error) const {
    PaletteChoice choice(fallback);
    choice.addMap(map, pictures);
    choice.addCharacterSheets(map, heroSheet.file);
    std::string why;
    if (!choice.choose(level.colours, why)) {
        error = {map.path, 0, why};
        return false;
    }
    return true;
}

// Each tileset's sheet, or each picture of an image collection's tiles, in the
// level's palette, for the tile pictures to be cut from.
bool LevelBuilder::mapTilePictures(const tmx::Map& map, const MapPictures& pictures,
                                   const PaletteMapper& mapper, Level& level,
                                   tmx::ReadError& error) const {
    std::vector<BitmapPtr> sheets;
    for (const tmx::Tileset& tileset : map.tilesets) {
        sheets.emplace_back();
        if (tileset.imageCollection) continue;
        sheets.back() = pictures.mapped(tileset.image, mapper, error);
        if (!sheets.back()) return false;
    }
    level.pictures = std::make_unique<TileGraphics>(std::move(sheets));
    for (std::size_t i = 0; i < map.tilesets.size(); ++i) {
        if (!map.tilesets[i].imageCollection) continue;
        for (const tmx::TileInfo& tile : map.tilesets[i].tiles) {
            if (tile.image.source.empty()) continue;
            BitmapPtr picture = pictures.mapped(tile.image, mapper, error);
            if (!picture) return false;
            level.pictures->addTilePicture(i, tile.id, std::move(picture));
        }
    }
    return true;
}

// Tile layers before the first object layer lie under the occupants, the rest
// over them. Hidden layers are not drawn; every tile layer keeps its GIDs.
bool LevelBuilder::layOutLayers(const tmx::Map& map, Level& level, tmx::ReadError& error) const {
    bool pastObjects = false;
    const std::size_t cellCount = static_cast<std::size_t>(level.width()) * level.height();
    for (const tmx::Layer& layer : map.layers) {
        if (layer.kind == tmx::Layer::Kind::Objects) {
            pastObjects = true;
            continue;
        }
        if (layer.kind != tmx::Layer::Kind::Tiles) continue;
        level.tileLayers.push_back(LayerTiles{layer.name, layer.tiles.gids, nullptr});
        level.tileLayers.back().gids.resize(cellCount, 0);
        if (!layer.visible) continue;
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
        std::vector<Level::LayerCells>& side = pastObjects ? level.over : level.under;
        side.push_back(std::move(drawables));
        level.tileLayers.back().drawables = side.back().data();
    }
    return true;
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
        level.notes.add(level.path(), *object,
                        "the hero's start stands on a closed cell or off the map (" +
                            std::to_string(cell.x) + "," + std::to_string(cell.y) +
                            "); the hero starts elsewhere");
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
        SpriteSet* sheet = setup.sprite.empty() && setup.tile != 0
                               ? tileSheet(objects.map(), level, setup, keys, error)
                               : characterSheet(level, setup, keys, error);
        if (!sheet) return false;
        level.cast.push_back(std::make_unique<Character>(std::move(setup), sheet));
    }
    Thing heroPlace(0, 0);
    level.cells->placeThing(&heroPlace, level.start.x, level.start.y);
    for (std::size_t i = 0; i < level.cast.size(); ++i) {
        if (!placeCharacter(level, *level.cast[i])) {
            level.notes.add(level.path(), *objects.characters()[i],
                            "no free cell is left for this character; it stays off the map");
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

// A character placed as a tile object without a `sprite` shows its tile: one
// sheet per GID (flip bits included), its picture from the level's own tile
// pictures, so in the level's palette already. An animated tile shows the frame
// it has when the level is built.
SpriteSet* LevelBuilder::tileSheet(const tmx::Map& map, Level& level, const CharacterSetup& setup,
                                   std::vector<std::string>& keys, tmx::ReadError& error) const {
    const std::string key = "tile:" + std::to_string(setup.tile);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return level.characterSheets[i].get();
    std::uint32_t drawable = 0;
    std::string why;
    if (!level.pictures->drawableFor(map, setup.tile, drawable, why)) {
        error = {map.path, 0, "character '" + setup.name + "': " + why};
        return nullptr;
    }
    level.characterSheets.push_back(TileSprite::of(level.pictures->picture(drawable)));
    keys.push_back(key);
    return level.characterSheets.back().get();
}
