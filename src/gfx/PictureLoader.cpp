#include "gfx/PictureLoader.h"

#include <jpgalleg.h>
#include <loadpng.h>
#include <sys/stat.h>

#include "gfx/PictureFile.h"

// jpgalleg_init registers the .jpg name; Tiled's makers write .jpeg too.
void PictureLoader::registerTypes() {
    static const bool registered = [] {
        register_png_file_type();
        jpgalleg_init();
        register_bitmap_file_type("jpeg", load_jpg, nullptr);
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
    out.bitmap.reset(load_bitmap(path.c_str(), out.palette));
    set_color_conversion(previousConversion);
    if (!out.bitmap) {
        error = "the picture could not be read (PCX, BMP, PNG or JPEG expected)";
        return false;
    }
    out.paletted = bitmap_color_depth(out.bitmap.get()) == 8;
    return true;
}
