/*
 * Gathers each use of a picture, with its transparent colour, and settles on one palette for them.
 * Map pictures are borrowed by pointer from the set they were loaded into, character sheets are
 * loaded and kept here, and both end up in one list of uses. Choosing tries the cheap answers
 * first, the fallback and then a shared palette, and builds a new one only when neither fits. The
 * map and the sheets must be added before the choice is made.
 */
#include "level/PaletteChoice.h"

#include <algorithm>
#include <cstring>

#include "gfx/InterfaceColours.h"
#include "gfx/PaletteQuantizer.h"
#include "level/CharacterReader.h"
#include "level/LevelObjects.h"

PaletteChoice::PaletteChoice(const PALETTE palette) {
    // The array parameter is really a pointer, so the size comes from the member.
    std::memcpy(fallback, palette, sizeof fallback);
}

void PaletteChoice::addMap(const tmx::Map& map, const MapPictures& pictures) {
    for (const tmx::Tileset& tileset : map.tilesets) {
        add(tileset.image, pictures);
        for (const tmx::TileInfo& tile : tileset.tiles) add(tile.image, pictures);
    }
    for (const tmx::Layer& layer : map.layers)
        if (layer.kind == tmx::Layer::Kind::Image) add(layer.image.image, pictures);
    // The map's own ground where nothing is drawn: as the editor shows it.
    if (map.hasBackground && (map.background >> 24) != 0) {
        // The colour is packed as alpha, red, green, blue from the top byte down: 0xFF204060 gives
        // 32, 64, 96.
        background = InterfaceColour{static_cast<int>(map.background >> 16 & 0xFF),
                                     static_cast<int>(map.background >> 8 & 0xFF),
                                     static_cast<int>(map.background & 0xFF)};
    }
}

void PaletteChoice::add(const tmx::Image& image, const MapPictures& pictures) {
    const LoadedPicture* picture = pictures.find(image.source);
    if (!picture) return;
    mapHasPictures = true;
    uses.push_back(
        {picture, image.hasTrans ? std::optional<std::uint32_t>(image.trans) : std::nullopt});
}

void PaletteChoice::addSheet(const std::string& file) {
    if (file.empty() || std::find(sheetFiles.begin(), sheetFiles.end(), file) != sheetFiles.end())
        return;
    // Noted before loading, so a sheet that cannot be read is tried only once.
    sheetFiles.push_back(file);
    LoadedPicture picture;
    std::string why;
    if (!PictureLoader::load(file, picture, why)) return;
    sheets.push_back(std::move(picture));
    uses.push_back({&sheets.back(), std::nullopt});
}

// A character whose properties cannot be read is left out here; loading the
// characters refuses the map for it.
void PaletteChoice::addCharacterSheets(const tmx::Map& map, const std::string& heroFile) {
    addSheet(heroFile);
    const LevelObjects objects(map);
    for (const tmx::Object* object : objects.characters()) {
        CharacterSetup setup;
        std::string why;
        if (CharacterReader::read(objects, *object, setup, why)) addSheet(setup.sprite);
    }
}

// Entry 0 is the mask colour and may differ: no opaque pixel is drawn with it.
bool PaletteChoice::allShareOnePalette() const {
    // `uses` is not empty here: the caller has checked mapHasPictures, which is set together with
    // a push.
    const RGB* first = uses.front().picture->palette;
    for (const Use& use : uses) {
        if (!use.picture->paletted) return false;
        const RGB* own = use.picture->palette;
        for (int i = 1; i < PAL_SIZE; ++i)
            if (own[i].r != first[i].r || own[i].g != first[i].g || own[i].b != first[i].b)
                return false;
    }
    return true;
}

bool PaletteChoice::choose(PALETTE out, std::string& why) const {
    // Character sheets alone do not count: without map pictures the fallback stands.
    if (!mapHasPictures) {
        std::memcpy(out, fallback, sizeof(PALETTE));
        return true;
    }
    if (allShareOnePalette()) {
        std::memcpy(out, uses.front().picture->palette, sizeof(PALETTE));
        return true;
    }
    PaletteQuantizer quantizer;
    for (const InterfaceColour& c : InterfaceColours::ALL) quantizer.reserve(c.r, c.g, c.b);
    if (background) quantizer.reserve(background->r, background->g, background->b);
    for (const Use& use : uses)
        quantizer.add(use.picture->bitmap.get(), use.picture->palette, use.trans);
    return quantizer.build(out, why);
}
