/*
 * Turns a manifest into a set of finished pictures in memory, working through its directives from
 * top to bottom. The palette has to come first because swatches and sheets are both made from it.
 * Each picture is stored under its output name, and sheets are handed those made so far, so the
 * order of the lines matters.
 */
#include "artc/ArtBook.h"

#include "artc/PaletteReader.h"
#include "artc/SheetReader.h"
#include "artc/SourceError.h"
#include "artc/SourceText.h"

namespace artc {
namespace {

constexpr int kSwatchSquare = 8;
constexpr int kSwatchColumns = 16;

// Keeps an output name to a single path component: "tiles.bmp" passes, while "sub/tiles.bmp" and
// ".." do not.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

ArtBook ArtBook::read(const std::string& artDir, const std::string& manifestName) {
    ArtBook book;
    SourceText manifest = SourceText::fromFile(artDir + "/" + manifestName);
    bool havePalette = false;
    std::vector<std::string> words;
    while (manifest.nextDirective(words)) {
        if (words[0] == "palette" && words.size() == 2) {
            // The code carries on after fail as if it cannot return; the checks here depend on it
            // throwing.
            if (havePalette) manifest.fail("the palette is given twice");
            SourceText source = SourceText::fromFile(artDir + "/" + words[1]);
            book.colours = PaletteReader(source).read();
            havePalette = true;
            continue;
        }
        if (!havePalette) manifest.fail("\"palette SOURCE\" must come first");
        if (words[0] == "swatch" && words.size() == 2) {
            if (!isPlainFileName(words[1]))
                manifest.fail("\"" + words[1] + "\" is not a file name");
            // A repeat would replace the earlier picture and put its name in the order twice.
            if (book.pictures.count(words[1])) manifest.fail(words[1] + " is listed twice");
            book.addPicture(words[1], swatch(book.colours));
        } else if (words[0] == "sheet" && words.size() == 3) {
            if (!isPlainFileName(words[1]))
                manifest.fail("\"" + words[1] + "\" is not a file name");
            if (book.pictures.count(words[1])) manifest.fail(words[1] + " is listed twice");
            SourceText source = SourceText::fromFile(artDir + "/" + words[2]);
            // The reader sees only pictures from earlier lines, so a sheet that needs another must
            // be listed after it.
            book.addPicture(words[1], SheetReader(source, book.colours, book.pictures).read());
        } else {
            manifest.fail("expected \"palette SOURCE\", \"swatch FILE\" or \"sheet FILE SOURCE\"");
        }
    }
    // Reached without a palette only when the manifest has no directives, as any other first
    // directive fails above.
    if (!havePalette) manifest.fail("the manifest names no palette");
    return book;
}

Picture ArtBook::swatch(const Palette& palette) {
    // Rounds up so that a last, partly filled row still gets its space: 20 entries would need 2
    // rows, not 1.
    int rows = (Palette::kSize + kSwatchColumns - 1) / kSwatchColumns;
    Picture picture(kSwatchColumns * kSwatchSquare, rows * kSwatchSquare);
    for (int index = 0; index < Palette::kSize; ++index) {
        // Skipped entries still keep their place, so a colour's position always tells its index.
        if (!palette.isDefined(index)) continue;
        // Index 18 is column 2 of row 1, so its square starts at pixel (16,8).
        picture.fill({(index % kSwatchColumns) * kSwatchSquare,
                      (index / kSwatchColumns) * kSwatchSquare, kSwatchSquare, kSwatchSquare},
                     static_cast<std::uint8_t>(index));
    }
    return picture;
}

void ArtBook::addPicture(const std::string& fileName, Picture picture) {
    // The map sorts by name, so manifest order is kept separately; both must be updated together,
    // or picture() would throw for a listed name.
    order.push_back(fileName);
    pictures[fileName] = std::move(picture);
}

}  // namespace artc
