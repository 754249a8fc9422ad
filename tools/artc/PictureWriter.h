#pragma once
#include <string>

#include "artc/Palette.h"
#include "artc/Picture.h"

namespace artc {

// Saves pictures as 8-bit PCX or BMP files through the graphics library, every one with the same
// palette. It brings the library up without a display for its own lifetime; only one may exist
// at a time.
class PictureWriter {
  public:
    explicit PictureWriter(const Palette& palette);
    ~PictureWriter();
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    // True when the library came up; write() fails otherwise.
    bool ready() const { return started; }
    // Writes by the extension of path (.pcx or .bmp); returns an empty string or what went wrong.
    std::string write(const Picture& picture, const std::string& path) const;

  private:
    Palette palette;
    bool started = false;
};

}  // namespace artc
