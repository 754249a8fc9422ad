#pragma once
// Every picture one map names (tileset sheets, the pictures of image-collection
// tiles, image layers), each file loaded once, at its own depth and with its own
// palette, and kept so until the level is built: the map's palette is chosen
// from all of them first, then each is mapped to it where it is used (a use is
// a file and its `trans` colour). Owns the loaded pictures; what mapped() returns
// is the caller's.
// [main thread only: it loads pictures through the library]
#include <allegro.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/BitmapPtr.h"
#include "gfx/PaletteMapper.h"
#include "gfx/PictureLoader.h"
#include "tmx/TmxMap.h"
#include "tmx/TmxReader.h"

class MapPictures {
  public:
    MapPictures() = default;
    MapPictures(const MapPictures&) = delete;
    MapPictures& operator=(const MapPictures&) = delete;

    // Loads each picture `map` names, in the order the map names them; false with
    // `error` (naming the file) at the first that cannot be read.
    bool load(const tmx::Map& map, tmx::ReadError& error);

    // The loaded pictures in the order they were first named.
    std::vector<const LoadedPicture*> all() const;
    // The loaded picture of `source`; null when the map does not name it.
    const LoadedPicture* find(const std::string& source) const;

    // `image`'s picture in the palette `mapper` maps to, its `trans` colour
    // transparent; null with `error` when the map did not name it or memory runs out.
    BitmapPtr mapped(const tmx::Image& image, const PaletteMapper& mapper,
                     tmx::ReadError& error) const;

  private:
    bool add(const tmx::Image& image, tmx::ReadError& error);

    std::vector<LoadedPicture> pictures;
    std::unordered_map<std::string, std::size_t> bySource;
};
