/*
 * Draws a sheet by carrying out its directives in source order on one picture, so later directives
 * paint over earlier ones. read() takes a line at a time and readDirective() picks the method for
 * it; the legend and the grid directives then read further lines from the same source themselves.
 * The size, cell size and legend stay in force between directives. Words are checked before use,
 * and a fault ends the reading through source.fail(), which throws.
 */
#include "artc/SheetReader.h"

#include <algorithm>
#include <cmath>

namespace artc {
namespace {

// Numbers have at most six digits, so even the widest grid at this scale, 999999 * 64 = 63999936,
// stays within an int when its bounds are checked.
constexpr int kMaxScale = 64;

// Ordered-dither thresholds: neighbouring pixels switch colour at evenly spread levels.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

std::string quoted(char symbol) { return std::string("'") + symbol + "'"; }

}  // namespace

Picture SheetReader::read() {
    Words words;
    while (source.nextDirective(words)) readDirective(words);
    // Catches a source without any directives; otherwise readDirective() has already insisted on
    // the size.
    if (!sized) source.fail("the sheet has no size directive");
    return picture;
}

// Needs at least one word, which nextDirective() guarantees when it returns true. The size is
// handled ahead of the sized check because it is what sets the flag; the other directives need a
// picture to draw on.
void SheetReader::readDirective(const Words& words) {
    const std::string& name = words[0];
    if (name == "size") return readSize(words);
    if (!sized) source.fail("\"size W H\" must come before \"" + name + "\"");
    if (name == "cell") return readCellSize(words);
    if (name == "legend") return readLegend();
    if (name == "fill") return readFill(words);
    if (name == "draw") return readDraw(words);
    if (name == "block") return readBlock(words);
    if (name == "copy") return readCopy(words, false);
    if (name == "mirror") return readCopy(words, true);
    if (name == "bands") return readBands(words);
    if (name == "disc") return readDisc(words);
    if (name == "stamp") return readStamp(words);
    if (name == "tiled") return readTiled(words);
    source.fail("unknown directive \"" + name + "\"");
}

void SheetReader::readSize(const Words& words) {
    expectWords(words, 3, "size W H");
    // A second size would replace the picture with a blank one and lose what was drawn.
    if (sized) source.fail("the size is given twice");
    int w = source.number(words[1], "width");
    int h = source.number(words[2], "height");
    if (w < 1 || h < 1 || w > 4096 || h > 4096) source.fail("size must be 1 to 4096 each way");
    picture = Picture(w, h);
    sized = true;
}

// May be given again: the new size applies to the cell directives that follow, and cells already
// drawn stay as they are.
void SheetReader::readCellSize(const Words& words) {
    expectWords(words, 3, "cell W H");
    cellW = source.number(words[1], "cell width");
    cellH = source.number(words[2], "cell height");
    if (cellW < 1 || cellH < 1) source.fail("cells must be at least 1x1");
}

// Adds to the legend already held, so a later legend can redefine single characters and keep the
// rest. Its lines are split into words, so neither a space nor '#' can be a legend character, and
// a grid that contains one is rejected.
void SheetReader::readLegend() {
    Words words;
    while (source.nextDirective(words)) {
        if (words.size() == 1 && words[0] == "end") return;
        if (words.size() != 2 || words[0].size() != 1) {
            source.fail("a legend line is one character and a value (or \"end\")");
        }
        legend.add(words[0][0], legendValue(words[1]));
    }
    source.fail("the legend has no \"end\"");
}

void SheetReader::readFill(const Words& words) {
    expectWords(words, 2, "fill VALUE");
    picture.fill({0, 0, picture.width(), picture.height()}, colourIndex(words[1]));
}

void SheetReader::readDraw(const Words& words) {
    bool onBase = words.size() == 6 && words[3] == "on";
    // expectWords() cannot succeed here, since the count is known not to be 3; it is called for
    // its usage message.
    if (words.size() != 3 && !onBase) expectWords(words, 3, "draw C R [on C2 R2]");
    Region cell = cellRegion(words[1], words[2]);
    if (onBase) {
        Region base = cellRegion(words[4], words[5]);
        // The base goes in before the grid, so "keep" characters leave its pixels showing.
        picture.paste(picture, base, cell.x, cell.y, {});
    }
    drawGrid(cell, 1);
}

void SheetReader::readBlock(const Words& words) {
    bool scaled = words.size() == 7 && words[5] == "scale";
    if (words.size() != 5 && !scaled) expectWords(words, 5, "block X Y W H [scale S]");
    // W and H count grid characters, not pixels; drawGrid() applies the scale.
    Region area = readRegion(words, 1);
    drawGrid(area, scaled ? readScale(words[6]) : 1);
}

// Serves both copy and mirror; words[0] puts the right directive name into the messages.
void SheetReader::readCopy(const Words& words, bool mirrored) {
    expectWords(words, 6, words[0] + " C R from C2 R2");
    if (words[3] != "from") source.fail("expected \"from\" in \"" + words[0] + " C R from C2 R2\"");
    Region to = cellRegion(words[1], words[2]);
    Region from = cellRegion(words[4], words[5]);
    PasteStyle style;
    style.mirrored = mirrored;
    picture.paste(picture, from, to.x, to.y, style);
}

void SheetReader::readBands(const Words& words) {
    if (words.size() < 6) source.fail("usage: bands X Y W H V1 V2 ...");
    Region area = readRegion(words, 1);
    requireInside(area, "the bands");
    std::vector<std::uint8_t> values;
    for (std::size_t i = 5; i < words.size(); ++i) values.push_back(colourIndex(words[i]));
    int last = static_cast<int>(values.size()) - 1;
    for (int y = 0; y < area.h; ++y) {
        // Position is measured in bands, with whole numbers at band centres. Two values over 16
        // rows: row 0 gives -0.44, clamped to 0, and row 8 gives 8.5 * 2 / 16 - 0.5 = 0.56. With
        // no rows the loop is skipped, so the height never divides as zero.
        double position = (y + 0.5) * values.size() / area.h - 0.5;
        position = std::clamp(position, 0.0, static_cast<double>(last));
        int lower = static_cast<int>(position);
        // Solid in the middle of a band, dithered only around the boundary with the next one.
        double blend = std::clamp((position - lower - 0.25) * 2.0, 0.0, 1.0);
        for (int x = 0; x < area.w; ++x) {
            // Row 8 of that example has blend 0.625, so pixels with a threshold below 9.5 take the
            // next value: 0, 8 and 2 in its matrix row, three of every four. The 0.5 makes blend 0
            // select no pixel and blend 1 all of them. The lower < last test keeps lower + 1
            // inside the list.
            bool upper = blend * 16.0 > kBayer[y % 4][x % 4] + 0.5 && lower < last;
            picture.set(area.x + x, area.y + y, values[upper ? lower + 1 : lower]);
        }
    }
}

void SheetReader::readDisc(const Words& words) {
    expectWords(words, 5, "disc X Y R VALUE");
    int cx = source.number(words[1], "centre x");
    int cy = source.number(words[2], "centre y");
    int r = source.number(words[3], "radius");
    std::uint8_t index = colourIndex(words[4]);
    // Only the part inside the picture is visited, however large the radius.
    for (int y = std::max(-r, -cy); y <= std::min(r, picture.height() - 1 - cy); ++y) {
        for (int x = std::max(-r, -cx); x <= std::min(r, picture.width() - 1 - cx); ++x) {
            // Offsets can reach six digits when the centre lies far outside, and their squares do
            // not fit in an int.
            long long distance = 1LL * x * x + 1LL * y * y;
            // Adding r makes the limit that of a radius of r + 0.5, which rounds the outline. For
            // r = 2 the limit is 6: offset 2, 1 (5) is painted and 2, 2 (8) is not. A radius of 0
            // paints one pixel.
            if (distance <= 1LL * r * r + r) picture.set(cx + x, cy + y, index);
        }
    }
}

void SheetReader::readStamp(const Words& words) {
    bool scaled = words.size() == 11 && words[9] == "scale";
    if (words.size() != 9 && !scaled)
        expectWords(words, 9, "stamp NAME SX SY W H at X Y [scale S]");
    if (words[6] != "at") source.fail("expected \"at\" in \"stamp NAME SX SY W H at X Y\"");
    const Picture& from = earlierPicture(words[1]);
    Region part = readRegion(words, 2);
    // Without this check a wrong region would go unnoticed, as Picture::at() returns 0 outside and
    // a masked paste skips 0.
    if (!from.contains(part)) source.fail("the stamped part lies outside " + words[1]);
    PasteStyle style;
    style.masked = true;
    style.scale = scaled ? readScale(words[10]) : 1;
    int x = source.number(words[7], "x");
    int y = source.number(words[8], "y");
    // Checks the enlarged size: a 16 x 16 part at scale 3 needs 48 x 48 pixels.
    requireInside({x, y, part.w * style.scale, part.h * style.scale}, "the stamp");
    picture.paste(from, part, x, y, style);
}

void SheetReader::readTiled(const Words& words) {
    expectWords(words, 11, "tiled NAME SX SY W H over X Y W H");
    if (words[6] != "over") source.fail("expected \"over\" in \"tiled NAME SX SY W H over ...\"");
    const Picture& from = earlierPicture(words[1]);
    Region part = readRegion(words, 2);
    // An empty part must be refused here, because the loops below advance by its width and height
    // and would never end.
    if (!from.contains(part) || part.w < 1 || part.h < 1) {
        source.fail("the tiled part lies outside " + words[1]);
    }
    Region area = readRegion(words, 7);
    requireInside(area, "the tiled area");
    for (int y = area.y; y < area.y + area.h; y += part.h) {
        for (int x = area.x; x < area.x + area.w; x += part.w) {
            // The last column and row are cut to what remains: an area 40 wide with a part 16 wide
            // gets pieces of 16, 16 and 8.
            Region piece{part.x, part.y, std::min(part.w, area.x + area.w - x),
                         std::min(part.h, area.y + area.h - y)};
            // The default style is not masked, so index 0 is copied and replaces what was there,
            // unlike in a stamp.
            picture.paste(from, piece, x, y, {});
        }
    }
}

// Reads area.h lines straight after the directive, one character per pixel block. Rows are not
// split into words, so blank lines and comments are not skipped: they count as rows and must pass
// the same checks.
void SheetReader::drawGrid(const Region& area, int scale) {
    requireInside({area.x, area.y, area.w * scale, area.h * scale}, "the grid");
    for (int row = 0; row < area.h; ++row) {
        const std::string& text = source.nextRow(std::to_string(area.h - row) + " more grid rows");
        // Checked before the loop, which indexes the row up to area.w.
        if (static_cast<int>(text.size()) != area.w) {
            source.fail("ragged grid: the row has " + std::to_string(text.size()) +
                        " characters, expected " + std::to_string(area.w));
        }
        for (int column = 0; column < area.w; ++column) {
            char symbol = text[column];
            if (!legend.has(symbol)) source.fail(quoted(symbol) + " is not in the legend");
            int value = legend.valueOf(symbol);
            // Must come before the cast below, which would turn -1 into index 255.
            if (value == Legend::kKeep) continue;
            // At scale 3 with area.x 10, column 2 covers x 16 to 18.
            picture.fill({area.x + column * scale, area.y + row * scale, scale, scale},
                         static_cast<std::uint8_t>(value));
        }
    }
}

std::uint8_t SheetReader::colourIndex(const std::string& word) const {
    auto index = palette.lookUp(word);
    if (!index) source.fail("\"" + word + "\" is not a colour of the palette");
    // The cast loses nothing: lookUp() returns only defined indices, which are 0 to 255.
    return static_cast<std::uint8_t>(*index);
}

int SheetReader::legendValue(const std::string& word) const {
    // "keep" is tested first, so it hides a palette entry of that name. The result is an int
    // because kKeep is negative.
    return word == "keep" ? Legend::kKeep : colourIndex(word);
}

int SheetReader::readScale(const std::string& word) const {
    int scale = source.number(word, "scale");
    if (scale < 1 || scale > kMaxScale) {
        source.fail("scale must be 1 to " + std::to_string(kMaxScale));
    }
    return scale;
}

// Column and row count cells from 0: with 16 x 16 cells, column 2 row 1 starts at 32, 16. The
// products are 64-bit because two six-digit numbers can overflow an int; once the bounds check
// passes, they fit.
Region SheetReader::cellRegion(const std::string& column, const std::string& row) const {
    long long x = 1LL * source.number(column, "cell column") * cellW;
    long long y = 1LL * source.number(row, "cell row") * cellH;
    if (x + cellW > picture.width() || y + cellH > picture.height()) {
        source.fail("cell " + column + " " + row + " does not fit in the " +
                    std::to_string(picture.width()) + "x" + std::to_string(picture.height()) +
                    " picture");
    }
    return {static_cast<int>(x), static_cast<int>(y), cellW, cellH};
}

Region SheetReader::readRegion(const Words& words, std::size_t first) const {
    // The caller must have checked that four words follow from first. Braces evaluate left to
    // right, so the leftmost bad word is the one reported.
    return {source.number(words[first], "x"), source.number(words[first + 1], "y"),
            source.number(words[first + 2], "width"), source.number(words[first + 3], "height")};
}

const Picture& SheetReader::earlierPicture(const std::string& name) const {
    auto found = earlier.find(name);
    if (found == earlier.end()) source.fail("no earlier picture is called \"" + name + "\"");
    // Refers to the picture inside the map, without a copy, so it is valid only while the map
    // keeps that entry.
    return found->second;
}

void SheetReader::expectWords(const Words& words, std::size_t count,
                              const std::string& usage) const {
    if (words.size() != count) source.fail("usage: " + usage);
}

void SheetReader::requireInside(const Region& region, const std::string& what) const {
    // Checking up front matters because Picture drops outside pixels silently, and a drawing would
    // be cut off without a message.
    if (!picture.contains(region)) {
        source.fail(what + " does not fit in the " + std::to_string(picture.width()) + "x" +
                    std::to_string(picture.height()) + " picture");
    }
}

}  // namespace artc
