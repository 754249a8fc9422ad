// Picture loading behind the graphic sets, on arbitrary bytes: the input is saved as
// a .pcx and as a .bmp and each is loaded by a GFXSet, a TileSet and a SpriteSet;
// saved as a .jpg it is loaded as a map's pictures are (PictureLoader), mapped to
// a palette and cut into tiles as a tileset sheet.
// A picture that does not load leaves every set empty with an empty grid; one that
// loads gives a grid that matches its size. Draws of cells inside, at the edge of
// and outside the grid never crash and report what the sets promise. What loads at
// its own depth gets a palette built for it and is drawn in that palette, as a map's
// pictures are.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/StatusLine.h"
#include "gfx/BitmapPtr.h"
#include "gfx/GFXSet.h"
#include "gfx/PaletteMapper.h"
#include "gfx/PaletteQuantizer.h"
#include "gfx/PictureFile.h"
#include "gfx/PictureLoader.h"
#include "gfx/ScreenColour.h"
#include "gfx/SpriteSet.h"
#include "gfx/TileSet.h"
#include "level/TileGraphics.h"
#include "support/Check.h"
#include "support/HeadlessLibrary.h"

namespace {

// One folder per process, in memory where there is /dev/shm, removed at exit.
const std::string& scratchFolder() {
    static const std::string folder = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/tavo-fuzz-picture-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

void removeScratch() {
    for (const char* name : {"/sheet.pcx", "/sheet.bmp", "/sheet.jpg"})
        std::remove((scratchFolder() + name).c_str());
    rmdir(scratchFolder().c_str());
}

std::string writePicture(const char* name, const std::uint8_t* data, std::size_t size) {
    const std::string path = scratchFolder() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}

// Cells inside the grid, just past each edge and far outside it.
void drawGridCells(IGFXSet& set, BITMAP* dest) {
    const int columns = set.getColumns();
    const int rows = set.getRows();
    const int probes[] = {-1, 0, 1, columns - 1, columns, rows - 1, rows, 1 << 20};
    for (int column : probes) {
        for (int row : probes) {
            const int result = set.drawCell(dest, column, row, 3, 5);
            const bool inside = column >= 0 && row >= 0 && column < columns && row < rows;
            FUZZ_CHECK(result == (inside ? 0 : -2));
        }
    }
    const long long cells = static_cast<long long>(columns) * rows;
    for (long long index : {-1LL, 0LL, 1LL, cells - 1, cells, cells + 1}) {
        const int result = set.drawIndex(dest, static_cast<int>(index), -7, 9);
        FUZZ_CHECK(result == (index >= 0 && index < cells ? 0 : -2));
    }
}

void checkGrid(IGFXSet& set) {
    if (set.isEmpty()) {
        FUZZ_CHECK(set.bitmapWidth() == 0 && set.bitmapHeight() == 0);
        FUZZ_CHECK(set.getColumns() == 0 && set.getRows() == 0);
        return;
    }
    FUZZ_CHECK(set.getColumns() == set.bitmapWidth() / set.cellWidth());
    FUZZ_CHECK(set.getRows() == set.bitmapHeight() / set.cellHeight());
}

void loadThroughEverySet(const std::string& path, BITMAP* dest) {
    statusLine = 0;
    GFXSet plain(path.c_str());
    const bool loaded = !plain.isEmpty();
    FUZZ_CHECK(plain.drawRegion(dest, 0, 0, 0, 0, 16, 16) == (loaded ? 0 : -1));
    FUZZ_CHECK(plain.drawRegion(nullptr, 0, 0, 0, 0, 16, 16) == (loaded ? 0 : -1));
    // The status line is the only word a loaded sheet says.
    FUZZ_CHECK(statusLine == (loaded ? 1 : 0));
    // What loads is what the header check let through, at the size it read.
    const PictureFile header(path.c_str());
    if (loaded) {
        FUZZ_CHECK(!header.isRefused());
        FUZZ_CHECK(plain.bitmapWidth() == header.width() &&
                   plain.bitmapHeight() == header.height());
    }

    TileSet tiles(path.c_str(), 16, 16, 0);
    FUZZ_CHECK(tiles.isEmpty() == !loaded);
    checkGrid(tiles);
    drawGridCells(tiles, dest);

    SpriteSet sprites(path.c_str(), 16, 32);
    FUZZ_CHECK(sprites.isEmpty() == !loaded);
    checkGrid(sprites);
    drawGridCells(sprites, dest);
    sprites.drawBottomAligned(dest, 0, 0, 10, 40);

    // A copy of whatever loaded behaves like the original.
    SpriteSet copy(plain.getBitmap(), 16, 32);
    FUZZ_CHECK(copy.isEmpty() == !loaded);
    checkGrid(copy);
}

// What loads is what the header check let through, at the size it read; in the
// map's palette, every 16 x 16 tile of it can be cut.
void loadAsMapPicture(const std::string& path) {
    LoadedPicture loaded;
    std::string why;
    const bool ok = PictureLoader::load(path, loaded, why);
    FUZZ_CHECK(ok == (loaded.bitmap != nullptr));
    FUZZ_CHECK(ok || !why.empty());
    if (!ok) return;
    const PictureFile header(path.c_str());
    FUZZ_CHECK(!header.isRefused());
    FUZZ_CHECK(loaded.bitmap->w == header.width() && loaded.bitmap->h == header.height());
    PALETTE target;
    get_palette(target);
    const PaletteMapper mapper(target);
    BitmapPtr mapped = mapper.map(loaded.bitmap.get(), loaded.palette, std::nullopt);
    FUZZ_CHECK(mapped && bitmap_color_depth(mapped.get()) == 8);
    tmx::Map map;
    tmx::Tileset sheet;
    sheet.name = "fuzzed";
    sheet.tileWidth = sheet.tileHeight = 16;
    map.tilesets.push_back(sheet);
    std::vector<BitmapPtr> sheets;
    sheets.push_back(std::move(mapped));
    TileGraphics tiles(std::move(sheets));
    const std::uint32_t fitting = (loaded.bitmap->w / 16) * (loaded.bitmap->h / 16);
    for (std::uint32_t gid : {1u, fitting, fitting + 1}) {
        std::uint32_t drawable = 0;
        const bool inside = gid <= fitting;  // GID 0 is nothing, always at hand
        FUZZ_CHECK(tiles.drawableFor(map, gid | tmx::FLIP_DIAGONAL, drawable, why) == inside);
    }
}

// Every opaque pixel is drawn with an entry other than the mask's; with at most 255
// colours, with its own colour as the screen shows it.
void quantizeAndMap(const std::string& path) {
    LoadedPicture picture;
    std::string why;
    if (!PictureLoader::load(path, picture, why)) return;
    BITMAP* source = picture.bitmap.get();
    PaletteQuantizer quantizer;
    quantizer.add(source, picture.palette, std::nullopt);
    PALETTE palette;
    FUZZ_CHECK(quantizer.build(palette, why));
    const BitmapPtr mapped = PaletteMapper(palette).map(source, picture.palette, std::nullopt);
    FUZZ_CHECK(mapped && mapped->w == source->w && mapped->h == source->h);
    const bool exact = quantizer.distinctColours() <= 255;
    const int depth = bitmap_color_depth(source);
    for (int y = 0; y < source->h; ++y) {
        for (int x = 0; x < source->w; ++x) {
            const int pixel = getpixel(source, x, y);
            const int index = mapped->line[y][x];
            if (depth == 8 ? pixel == 0 : depth == 32 && geta32(pixel) == 0) {
                FUZZ_CHECK(index == 0);
                continue;
            }
            FUZZ_CHECK(index != 0);
            if (!exact) continue;
            const RGB& own = picture.palette[depth == 8 ? pixel : 0];
            const int key =
                depth == 8
                    ? ScreenColour::key(ScreenColour::widen(own.r), ScreenColour::widen(own.g),
                                        ScreenColour::widen(own.b))
                    : ScreenColour::key(getr_depth(depth, pixel), getg_depth(depth, pixel),
                                        getb_depth(depth, pixel));
            const RGB shown = ScreenColour::entry(key);
            FUZZ_CHECK(palette[index].r == shown.r && palette[index].g == shown.g &&
                       palette[index].b == shown.b);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tavofuzz::useHeadlessLibrary();
    scratchFolder();
    std::atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static BitmapPtr dest(create_bitmap(64, 64));
    for (const char* name : {"sheet.pcx", "sheet.bmp"}) {
        const std::string path = writePicture(name, data, size);
        loadThroughEverySet(path, dest.get());
        quantizeAndMap(path);
    }
    const std::string jpeg = writePicture("sheet.jpg", data, size);
    loadAsMapPicture(jpeg);
    quantizeAndMap(jpeg);
    return 0;
}
