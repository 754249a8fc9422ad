#pragma once
#include <map>
#include <string>
#include <vector>

#include "artc/Legend.h"
#include "artc/Palette.h"
#include "artc/Picture.h"
#include "artc/SourceText.h"

namespace artc {

// Reads one sheet source and draws the picture it describes. Directives (see docs/ART.md):
//   size W H                       picture size; must come first
//   cell W H                       cell size used by draw/copy/mirror (default 16 16)
//   legend ... end                 one "CHAR VALUE" per line; VALUE a palette name, index or keep
//   fill VALUE                     paint the whole picture
//   draw C R [on C2 R2]            a grid of one cell follows; "on" starts from a copy of C2 R2
//   block X Y W H [scale S]        a grid of W x H characters follows, drawn S times enlarged
//   copy C R from C2 R2            cell copied as it is
//   mirror C R from C2 R2          cell copied flipped left to right
//   bands X Y W H V1 V2 ...        top-to-bottom gradient through the values, dithered
//   disc X Y R VALUE               filled circle
//   stamp NAME SX SY W H at X Y [scale S]   part of an earlier picture, index 0 transparent
//   tiled NAME SX SY W H over X Y W H       part of an earlier picture repeated over an area
// Pictures named in stamp and tiled must come earlier in the manifest. Everything but a disc
// must lie inside the picture, and scales run from 1 to 64, so no number in a source can make
// the tool run for ever.
class SheetReader {
  public:
    SheetReader(SourceText& source, const Palette& palette,
                const std::map<std::string, Picture>& earlier)
        : source(source), palette(palette), earlier(earlier) {}

    Picture read();

  private:
    using Words = std::vector<std::string>;

    void readDirective(const Words& words);
    void readSize(const Words& words);
    void readCellSize(const Words& words);
    void readLegend();
    void readFill(const Words& words);
    void readDraw(const Words& words);
    void readBlock(const Words& words);
    void readCopy(const Words& words, bool mirrored);
    void readBands(const Words& words);
    void readDisc(const Words& words);
    void readStamp(const Words& words);
    void readTiled(const Words& words);

    void drawGrid(const Region& area, int scale);
    std::uint8_t colourIndex(const std::string& word) const;
    int legendValue(const std::string& word) const;
    Region cellRegion(const std::string& column, const std::string& row) const;
    int readScale(const std::string& word) const;
    Region readRegion(const Words& words, std::size_t first) const;
    const Picture& earlierPicture(const std::string& name) const;
    void expectWords(const Words& words, std::size_t count, const std::string& usage) const;
    void requireInside(const Region& region, const std::string& what) const;

    SourceText& source;
    const Palette& palette;
    const std::map<std::string, Picture>& earlier;
    Legend legend;
    Picture picture;
    bool sized = false;
    int cellW = 16;
    int cellH = 16;
};

}  // namespace artc
