/*
 * Brings up Allegro without a display, copies a picture into an 8-bit bitmap and saves it with the
 * converted palette. The constructor records whether the start succeeded; write() and the
 * destructor both depend on that flag.
 */
#include "artc/PictureWriter.h"

#include <allegro.h>

#include <cctype>
#include <cerrno>

#include "gfx/BitmapPtr.h"

namespace artc {
namespace {

std::string extensionOf(const std::string& path) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) return "";
    std::string extension = path.substr(dot + 1);
    // Lower case lets "HERO.PCX" match. The cast to unsigned char is needed because std::tolower
    // must not be given a negative char.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The files store VGA 6-bit channels; the library scales them back to 8 bits when saving.
void toLibraryPalette(const Palette& palette, PALETTE out) {
    for (int i = 0; i < Palette::kSize; ++i) {
        Colour c = palette.colour(i);
        // Dropping the two low bits maps 0..255 to 0..63: 255 becomes 63 and 130 becomes 32.
        out[i].r = static_cast<unsigned char>(c.r >> 2);
        out[i].g = static_cast<unsigned char>(c.g >> 2);
        out[i].b = static_cast<unsigned char>(c.b >> 2);
        out[i].filler = 0;
    }
}

}  // namespace

PictureWriter::PictureWriter(const Palette& palette) : palette(palette) {
    started = install_allegro(SYSTEM_NONE, &errno, nullptr) == 0;
    if (started) set_color_depth(8);
}

PictureWriter::~PictureWriter() {
    // Shuts the library down only if this object started it.
    if (started) allegro_exit();
}

std::string PictureWriter::write(const Picture& picture, const std::string& path) const {
    if (!started) return "the graphics library did not start";
    std::string extension = extensionOf(path);
    // Refused before any bitmap is made, so the choice between the two savers below can treat
    // everything but "pcx" as "bmp".
    if (extension != "pcx" && extension != "bmp") return path + ": only .pcx and .bmp are written";
    BitmapPtr bitmap = newBitmap(8, picture.width(), picture.height());
    if (!bitmap)
        return path + ": cannot create a " + std::to_string(picture.width()) + "x" +
               std::to_string(picture.height()) + " bitmap";
    for (int y = 0; y < picture.height(); ++y) {
        // The values are palette indices, which an 8-bit bitmap stores as they are.
        for (int x = 0; x < picture.width(); ++x) putpixel(bitmap.get(), x, y, picture.at(x, y));
    }
    PALETTE libraryPalette;
    toLibraryPalette(palette, libraryPalette);
    int failed = extension == "pcx" ? save_pcx(path.c_str(), bitmap.get(), libraryPalette)
                                    : save_bmp(path.c_str(), bitmap.get(), libraryPalette);
    if (failed != 0) return path + ": the file could not be written";
    return "";
}

}  // namespace artc
