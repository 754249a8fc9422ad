#pragma once
// Small maps for the level tests, put together by hand the way the map reader
// would fill them, and 8-bit pictures spelled out as rows of palette indices.
#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/BitmapPtr.h"
#include "tmx/TmxMap.h"

namespace leveltest {

using Rows = std::vector<std::vector<int>>;

// 256 different colours (r = i % 64, g = 16 * (i / 64), b = 32), so a picture
// drawn in it keeps every index when mapped to it.
inline void distinctPalette(PALETTE pal) {
    for (int i = 0; i < PAL_SIZE; ++i) {
        pal[i].r = static_cast<unsigned char>(i % 64);
        pal[i].g = static_cast<unsigned char>(16 * (i / 64));
        pal[i].b = 32;
        pal[i].filler = 0;
    }
}

// A different set of 256 colours: the same idea with the channels moved round.
inline void otherPalette(PALETTE pal) {
    for (int i = 0; i < PAL_SIZE; ++i) {
        pal[i].r = 10;
        pal[i].g = static_cast<unsigned char>(i % 64);
        pal[i].b = static_cast<unsigned char>(16 * (i / 64) + 3);
        pal[i].filler = 0;
    }
}

inline BitmapPtr bitmapFromRows(const Rows& rows) {
    BitmapPtr bmp(
        create_bitmap_ex(8, static_cast<int>(rows[0].size()), static_cast<int>(rows.size())));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            bmp->line[y][x] = static_cast<unsigned char>(rows[y][x]);
    }
    return bmp;
}

inline Rows rowsOf(BITMAP* bmp, int x, int y, int w, int h) {
    Rows rows(static_cast<std::size_t>(h), std::vector<int>(static_cast<std::size_t>(w)));
    for (int yy = 0; yy < h; ++yy) {
        for (int xx = 0; xx < w; ++xx) rows[yy][xx] = getpixel(bmp, x + xx, y + yy);
    }
    return rows;
}

// A sheet of `count` square tiles of `size` pixels in one row, tile i filled
// with colour `first + i`, except that the pixel at its top-left corner is
// `corner` when that is not negative.
inline BitmapPtr solidTiles(int size, int count, int first, int corner = -1) {
    BitmapPtr sheet(create_bitmap_ex(8, size * count, size));
    for (int i = 0; i < count; ++i) {
        rectfill(sheet.get(), i * size, 0, i * size + size - 1, size - 1, first + i);
        if (corner >= 0) putpixel(sheet.get(), i * size, 0, corner);
    }
    return sheet;
}

// Writes `bmp` as an 8-bit BMP with `pal`; false when the library cannot.
inline bool saveSheet(const std::string& name, BITMAP* bmp, const PALETTE pal) {
    return save_bitmap(name.c_str(), bmp, pal) == 0;
}

inline tmx::Tileset tileset(const std::string& source, int tileSize, int columns, int count,
                            std::uint32_t firstGid = 1) {
    tmx::Tileset t;
    t.firstGid = firstGid;
    t.name = "set" + std::to_string(firstGid);
    t.tileWidth = t.tileHeight = tileSize;
    t.columns = columns;
    t.tileCount = count;
    t.image.source = source;
    return t;
}

inline tmx::TileInfo tileWith(std::uint32_t id, std::vector<std::string> trueProperties) {
    tmx::TileInfo info;
    info.id = id;
    for (const std::string& name : trueProperties)
        info.properties.items.push_back({name, "bool", "true"});
    return info;
}

inline tmx::Layer tiles(const std::string& name, std::vector<std::uint32_t> gids,
                        bool visible = true) {
    tmx::Layer layer;
    layer.kind = tmx::Layer::Kind::Tiles;
    layer.name = name;
    layer.visible = visible;
    layer.tiles.gids = std::move(gids);
    return layer;
}

inline tmx::Layer objects(const std::string& name, std::vector<tmx::Object> list = {}) {
    tmx::Layer layer;
    layer.kind = tmx::Layer::Kind::Objects;
    layer.name = name;
    layer.objects.objects = std::move(list);
    return layer;
}

inline tmx::Object point(const std::string& name, double x, double y) {
    tmx::Object o;
    o.name = name;
    o.x = x;
    o.y = y;
    o.isPoint = true;
    return o;
}

inline tmx::Map map(int w, int h, int tileSize) {
    tmx::Map m;
    m.path = "test.tmx";
    m.width = w;
    m.height = h;
    m.tileWidth = m.tileHeight = tileSize;
    return m;
}

// w x h cells all holding `gid`.
inline std::vector<std::uint32_t> filled(int w, int h, std::uint32_t gid) {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, gid);
}

}  // namespace leveltest
