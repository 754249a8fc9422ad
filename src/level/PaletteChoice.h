#pragma once
// The palette of a map that does not name one (a `palette` property wins and is
// handled by LevelBuilder before this): from every picture the level shows, the
// tileset sheets, the pictures of image-collection tiles, the image layers, and the
// hero's and characters' sheets.
//   - the map names no picture: the fallback (the built-in world's palette);
//   - every picture is 8-bit and they all hold the same palette (entries 1..255):
//     that palette, exactly as the first holds it;
//   - else one palette built from all of their colours (PaletteQuantizer), so that
//     true-colour art and pictures drawn in different palettes keep their colours;
//     the colours the engine writes its text in and the map's background colour
//     keep exact entries.
// Owns the character sheets it loads for their colours; borrows the map's pictures.
// [main thread only: it loads pictures through the library]
#include <allegro.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "gfx/InterfaceColours.h"
#include "gfx/PictureLoader.h"
#include "level/MapPictures.h"
#include "tmx/TmxMap.h"

class PaletteChoice {
  public:
    explicit PaletteChoice(const PALETTE fallback);
    PaletteChoice(const PaletteChoice&) = delete;
    PaletteChoice& operator=(const PaletteChoice&) = delete;

    // Every use of a picture `map` names, with the `trans` colour it is drawn with.
    void addMap(const tmx::Map& map, const MapPictures& pictures);
    // A character sheet (index 0 or alpha 0 transparent). One that cannot be read is
    // left out: where the level uses it, it says so.
    void addSheet(const std::string& file);
    // The hero's sheet and every `npc`'s own `sprite`.
    void addCharacterSheets(const tmx::Map& map, const std::string& heroFile);

    // The chosen palette; false with `why` when it had to be built and could not be.
    bool choose(PALETTE out, std::string& why) const;

  private:
    struct Use {
        const LoadedPicture* picture;
        std::optional<std::uint32_t> trans;
    };
    void add(const tmx::Image& image, const MapPictures& pictures);
    bool allShareOnePalette() const;

    PALETTE fallback;
    bool mapHasPictures = false;
    std::optional<InterfaceColour> background;  // the map's backgroundcolor, kept exactly
    std::vector<Use> uses;
    std::deque<LoadedPicture> sheets;  // stable addresses: `uses` points into it
    std::vector<std::string> sheetFiles;
};
