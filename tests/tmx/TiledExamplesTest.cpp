// The example maps Debian ships with `tiled` (a test dependency), read as they lie
// in /usr/share/doc/tiled/examples: each orthogonal one must read, with a few facts
// that show the reader understood it. Some are gzipped there; the loader serves
// "X" from "X.gz" when only that exists. A missing file fails the test.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tmx/TmxReader.h"

namespace {

// The trailing slash is needed because names are appended by plain concatenation. The tests
// compare the result character for character with paths the reader reports.
const std::string EXAMPLES = "/usr/share/doc/tiled/examples/";

// Unpacks a whole gzip file into contents. The old contents are dropped only once the file has
// opened, so a failed open leaves them as they were.
bool readGzip(const std::string& path, std::string& contents) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[65536];
    int n = 0;
    contents.clear();
    // gzread returns the number of unpacked bytes, 0 at the end and a negative number on an error.
    // Both of the last two end the loop, so n must outlive it to tell them apart.
    while ((n = gzread(file, buffer, sizeof buffer)) > 0)
        contents.append(buffer, static_cast<std::size_t>(n));
    const bool clean = n == 0;
    gzclose(file);
    return clean;
}

// The callback that TmxReader calls for the text of a file. The plain file wins when both forms
// exist, and the caller never learns of the ".gz", so recorded paths keep the name that was asked
// for.
bool loadExample(const std::string& path, std::string& contents) {
    if (std::filesystem::exists(path)) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        contents = text.str();
        return static_cast<bool>(in);
    }
    return readGzip(path + ".gz", contents);
}

// EXPECT and not ASSERT, because gtest's ASSERT macros work only in functions that return void.
// After a failed read the caller still gets a map, which is why the tests check sizes and pointers
// before they use them.
tmx::Map readExample(const std::string& name) {
    tmx::Map map;
    tmx::ReadError error;
    EXPECT_TRUE(tmx::TmxReader(loadExample).read(EXAMPLES + name, map, error)) << error.message();
    return map;
}

// Returns the first layer with this name, or nullptr. The pointer leads into the map's own vector,
// so it is valid only while that map lives and its layers are not changed.
const tmx::Layer* layerNamed(const tmx::Map& map, const std::string& name) {
    for (const tmx::Layer& layer : map.layers)
        if (layer.name == name) return &layer;
    return nullptr;
}

TEST(TiledExamplesTest, EveryOrthogonalExampleReads) {
    const char* maps[] = {"desert.tmx",
                          "orthogonal-outside.tmx",
                          "perspective_walls.tmx",
                          "rpg/island.tmx",
                          "sewers.tmx",
                          "sticker-knight/map/sandbox.tmx",
                          "sticker-knight/map/sandbox2.tmx",
                          "sewer_automap/sewers.tmx",
                          "sewer_automap/rule_001.tmx",
                          "sewer_automap/rule_002.tmx",
                          "sewer_automap/rule_003.tmx",
                          "sewer_automap/rule_004.tmx",
                          "sewer_automap/rule_005.tmx",
                          "sewer_automap/rule_006.tmx",
                          "sewer_automap/rule_007.tmx",
                          "sewer_automap/rule_008.tmx",
                          "sewer_automap/rule_009.tmx"};
    for (const char* name : maps) {
        // Adds the map's name to failures inside this pass of the loop, including those raised in
        // readExample.
        SCOPED_TRACE(name);
        const tmx::Map map = readExample(name);
        EXPECT_GE(map.width, 1);
        EXPECT_FALSE(map.layers.empty());
        // Guards the index below. A failure here ends the whole test, so the maps after this one
        // are not tried.
        ASSERT_FALSE(map.files.empty());
        // The first entry is the map itself, under the path asked for, even if its text came from
        // the ".gz" beside it.
        EXPECT_EQ(map.files[0], EXAMPLES + name);
    }
}

TEST(TiledExamplesTest, StickerKnightsTemplatesImageCollectionAndBackground) {
    const tmx::Map map = readExample("sticker-knight/map/sandbox.tmx");
    EXPECT_TRUE(map.hasBackground);
    EXPECT_EQ(map.background, 0xFF27B99Au);
    ASSERT_EQ(map.tilesets.size(), 1u);
    const tmx::Tileset& objs = map.tilesets[0];
    EXPECT_TRUE(objs.imageCollection);
    EXPECT_EQ(objs.tileWidth, 384);
    // findTile takes an id local to the tileset, counted from 0, and not a GID.
    const tmx::TileInfo* alter = objs.findTile(0);
    ASSERT_NE(alter, nullptr);
    EXPECT_EQ(alter->image.source, EXAMPLES + "sticker-knight/map/alter.png");
    EXPECT_EQ(alter->image.width, 160);
    EXPECT_EQ(alter->image.height, 192);

    const tmx::Layer* game = layerNamed(map, "game");
    ASSERT_NE(game, nullptr);
    const tmx::Object* hero = nullptr;
    // The object is looked up by id because its name is one of the values under test.
    for (const tmx::Object& o : game->objects.objects)
        if (o.id == 58) hero = &o;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->name, "hero");  // from templates/hero.tx
    EXPECT_EQ(hero->type, "hero");
    EXPECT_EQ(hero->gid, 22u);
    EXPECT_EQ(hero->width, 128);
    EXPECT_EQ(hero->x, 45);

    const tmx::Layer* shading = layerNamed(map, "shading");
    ASSERT_NE(shading, nullptr);
    EXPECT_DOUBLE_EQ(shading->opacity, 0.36);
    const tmx::Layer* parallax = layerNamed(map, "parallax");
    ASSERT_NE(parallax, nullptr);
    bool turned = false;
    // The flag stays false both when object 107 is missing and when its angle differs, so one
    // check covers both.
    for (const tmx::Object& o : parallax->objects.objects)
        if (o.id == 107) turned = o.rotation == -10.4469;
    EXPECT_TRUE(turned);
    const std::string folder = EXAMPLES + "sticker-knight/map/";
    // Looks for presence, not position: the tileset, the templates and a tile's picture must each
    // be listed among the files the map depends on.
    for (const char* file : {"objs.tsx", "templates/hero.tx", "templates/block.tx",
                             "templates/diamond.tx", "alter.png"}) {
        EXPECT_NE(std::find(map.files.begin(), map.files.end(), folder + file), map.files.end())
            << file;
    }
}

TEST(TiledExamplesTest, PerspectiveWallsTilesLargerThanTheGridWithAnOffset) {
    const tmx::Map map = readExample("perspective_walls.tmx");
    EXPECT_EQ(map.tileWidth, 31);
    ASSERT_EQ(map.tilesets.size(), 1u);
    const tmx::Tileset& walls = map.tilesets[0];
    EXPECT_EQ(walls.tileWidth, 64);
    EXPECT_EQ(walls.tileHeight, 64);
    EXPECT_EQ(walls.tileOffsetX, -32);
    EXPECT_EQ(walls.tileOffsetY, 0);
    EXPECT_EQ(walls.image.source, EXAMPLES + "perspective_walls.png");
    EXPECT_EQ(walls.image.width, 0);  // not given: the picture's own size counts
    EXPECT_EQ(walls.columns, 0);
    // A property's value is kept as the text in the file, so a true flag reads as "true".
    EXPECT_EQ(walls.findTile(13)->properties.text("door"), "true");
}

TEST(TiledExamplesTest, OrthogonalOutside) {
    const tmx::Map map = readExample("orthogonal-outside.tmx");
    EXPECT_EQ(map.width, 45);
    EXPECT_EQ(map.height, 31);
    ASSERT_EQ(map.tilesets.size(), 1u);
    EXPECT_EQ(map.tilesets[0].name, "outdoor");
    EXPECT_EQ(map.tilesets[0].tileCount, 288);
    EXPECT_EQ(map.tilesets[0].columns, 24);
    std::size_t tileLayers = 0;
    for (const tmx::Layer& layer : map.layers)
        if (layer.kind == tmx::Layer::Kind::Tiles) {
            ++tileLayers;
            // One GID for each cell, empty ones included: 45 x 31 = 1395.
            EXPECT_EQ(layer.tiles.gids.size(), 45u * 31u);
        }
    // Without this count the test would pass on a map in which no tile layer was found.
    EXPECT_GE(tileLayers, 1u);
}

}  // namespace
