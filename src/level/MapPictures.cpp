/*
 * Loads the picture files a map names into one list and finds them again by file name. The loading
 * pass fills the list and the name index together; mapping then looks a file up and converts it to
 * a chosen palette, so the load must come first.
 */
#include "level/MapPictures.h"

bool MapPictures::load(const tmx::Map& map, tmx::ReadError& error) {
    for (const tmx::Tileset& tileset : map.tilesets) {
        if (!add(tileset.image, error)) return false;
        for (const tmx::TileInfo& tile : tileset.tiles)
            if (!add(tile.image, error)) return false;
    }
    for (const tmx::Layer& layer : map.layers) {
        if (layer.kind == tmx::Layer::Kind::Image && !add(layer.image.image, error)) return false;
    }
    return true;
}

// A picture named a second time is already here: each file is read once.
bool MapPictures::add(const tmx::Image& image, tmx::ReadError& error) {
    // No picture named counts as success, since a tile or tileset need not have one.
    if (image.source.empty() || bySource.count(image.source) != 0) return true;
    LoadedPicture picture;
    std::string why;
    if (!PictureLoader::load(image.source, picture, why)) {
        error = {image.source, 0, why};
        return false;
    }
    // The size before the push is the index the picture is about to get; a failed load returns
    // above and leaves no entry.
    bySource.emplace(image.source, pictures.size());
    pictures.push_back(std::move(picture));
    return true;
}

std::vector<const LoadedPicture*> MapPictures::all() const {
    std::vector<const LoadedPicture*> list;
    list.reserve(pictures.size());
    for (const LoadedPicture& picture : pictures) list.push_back(&picture);
    return list;
}

const LoadedPicture* MapPictures::find(const std::string& source) const {
    const auto found = bySource.find(source);
    return found == bySource.end() ? nullptr : &pictures[found->second];
}

BitmapPtr MapPictures::mapped(const tmx::Image& image, const PaletteMapper& mapper,
                              tmx::ReadError& error) const {
    const LoadedPicture* picture = find(image.source);
    if (!picture) {
        error = {image.source, 0, "the picture was not loaded with the map"};
        return nullptr;
    }
    // Passed as an optional so that colour 0 differs from no colour at all.
    const std::optional<std::uint32_t> trans =
        image.hasTrans ? std::optional<std::uint32_t>(image.trans) : std::nullopt;
    BitmapPtr out = mapper.map(picture->bitmap.get(), picture->palette, trans);
    if (!out) error = {image.source, 0, "out of memory for the picture"};
    return out;
}
