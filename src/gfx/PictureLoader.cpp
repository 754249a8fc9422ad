#include "gfx/PictureLoader.h"

#include <jpgalleg.h>
#include <loadpng.h>
#include <sys/stat.h>

#include <climits>
#include <fstream>
#include <vector>

#include "gfx/JpegDecoderTables.h"
#include "gfx/PictureFile.h"

namespace {

// The JPEG decoder reads a little past the end of the data it is given when the
// entropy-coded data runs on (seen under valgrind): it is given a copy of the
// file followed by end markers, so whatever it reads past the end is its own.
constexpr std::size_t JPEG_PADDING = 4096;

BITMAP* loadJpeg(const std::string& path, RGB* palette) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff end = file.tellg();
    if (!file || end <= 0 || end > static_cast<std::streamoff>(INT_MAX - JPEG_PADDING))
        return nullptr;
    const auto size = static_cast<std::size_t>(end);
    std::vector<char> bytes(size + JPEG_PADDING);
    file.seekg(0);
    if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) return nullptr;
    for (std::size_t i = size; i + 1 < bytes.size(); i += 2) {
        bytes[i] = static_cast<char>(0xFF);
        bytes[i + 1] = static_cast<char>(0xD9);
    }
    BITMAP* picture = load_memory_jpg(bytes.data(), static_cast<int>(size), palette);
    JpegDecoderTables::release();
    return picture;
}

}  // namespace

// JPEG pictures (.jpg and .jpeg) are read from memory (loadJpeg), not by name.
void PictureLoader::registerTypes() {
    static const bool registered = [] {
        register_png_file_type();
        jpgalleg_init();
        return true;
    }();
    (void)registered;
}

bool PictureLoader::load(const std::string& path, LoadedPicture& out, std::string& error) {
    registerTypes();
    out.bitmap.reset();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "cannot open the picture";
        return false;
    }
    const PictureFile header(path.c_str());
    if (header.isRefused()) {
        error = "not a picture tavo can read (" + header.reason() + ")";
        return false;
    }
    // Loaded at its own depth: the caller maps colours to the palette it chooses.
    const int previousConversion = get_color_conversion();
    set_color_conversion(COLORCONV_NONE);
    out.bitmap.reset(PictureFile::isJpegName(path) ? loadJpeg(path, out.palette)
                                                   : load_bitmap(path.c_str(), out.palette));
    set_color_conversion(previousConversion);
    if (!out.bitmap) {
        error = "the picture could not be read (PCX, BMP, PNG or JPEG expected)";
        return false;
    }
    out.paletted = bitmap_color_depth(out.bitmap.get()) == 8;
    return true;
}
