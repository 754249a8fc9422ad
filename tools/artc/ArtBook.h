#pragma once
#include <map>
#include <string>
#include <vector>

#include "artc/Palette.h"
#include "artc/Picture.h"

namespace artc {

// Everything the art folder describes, read and drawn in memory before any file is written,
// so a fault in one source never leaves a half-updated set of pictures behind.
// A manifest (art.txt for the game, maps.txt for the map art) lists, one per line, in drawing
// order:
//   palette SOURCE        the palette source; must come first
//   swatch  FILE          a picture of the palette itself, 8x8 pixels per entry
//   sheet   FILE SOURCE   a picture drawn from a sheet source
class ArtBook {
  public:
    // The manifest of the game's own pictures; the map art has another (see docs/ART.md).
    static constexpr const char* kGameManifest = "art.txt";

    // Reads artDir/manifest and every source it names; throws SourceError on the first fault.
    static ArtBook read(const std::string& artDir, const std::string& manifest = kGameManifest);

    const Palette& palette() const { return colours; }
    // Output file names in manifest order.
    const std::vector<std::string>& fileNames() const { return order; }
    const Picture& picture(const std::string& fileName) const { return pictures.at(fileName); }

    static Picture swatch(const Palette& palette);

  private:
    void addPicture(const std::string& fileName, Picture picture);

    Palette colours;
    std::vector<std::string> order;
    std::map<std::string, Picture> pictures;
};

}  // namespace artc
