// What Tiled writes beyond one sheet of grid-sized tiles: tiles of other sizes and
// offsets, image collections, pictures of undeclared size, templates, zstd,
// infinite maps, image layers and what layers and groups say about their look,
// collision shapes and rotation.
#include <gtest/gtest.h>

#include "TmxFixtures.h"

namespace {

using namespace tmxtest;

// Six GIDs of four bytes each, the 24 bytes that the size messages below expect for a whole layer.
const std::string SIX = gidBytes({1, 2, 3, 4, 5, 6});

// A tileset's tile size is its own and may be smaller or larger than the map's cell, so the map's
// `tileWidth` must still be 16 for each size tried. The negative offset shows that the sign
// survives the reading.
TEST(FeatureTest, TilesOfAnotherSizeWithAnOffset) {
    const struct { int width, height; } sizes[] = {{1, 1}, {32, 48}, {256, 256}, {8, 256}};
    for (const auto& size : sizes) {
        MemoryFiles files;
        const std::string w = std::to_string(size.width), h = std::to_string(size.height);
        files.add("m.tmx", mapXml("<tileset firstgid=\"1\" name=\"big\" tilewidth=\"" + w +
                                  "\" tileheight=\"" + h +
                                  "\" tilecount=\"6\" columns=\"3\"><tileoffset x=\"-32\" "
                                  "y=\"7\"/><image source=\"b.png\"/></tileset>\n" +
                                  csvLayerLine("g", "1,2,3,4,5,6")));
        const tmx::Map map = readOrFail(files, "m.tmx");
        ASSERT_EQ(map.tilesets.size(), 1u) << w << "x" << h;
        EXPECT_EQ(map.tilesets[0].tileWidth, size.width);
        EXPECT_EQ(map.tilesets[0].tileHeight, size.height);
        EXPECT_EQ(map.tilesets[0].tileOffsetX, -32);
        EXPECT_EQ(map.tilesets[0].tileOffsetY, 7);
        EXPECT_EQ(map.tileWidth, 16);
    }
}

// The layer's GIDs sit on the edge between the two tilesets: 99 is the last of "old" and 100 the
// first of "rows". GID 2000 is accepted because no later tileset ends the range of "rows".
TEST(FeatureTest, APictureOfUndeclaredSizeLeavesTheGridToIt) {
    MemoryFiles files;
    files.add("m.tmx", mapXml("<tileset firstgid=\"1\" name=\"old\" tilewidth=\"16\" "
                              "tileheight=\"16\"><image source=\"o.png\"/></tileset>\n"
                              "<tileset firstgid=\"100\" name=\"rows\" tilewidth=\"16\" "
                              "tileheight=\"16\" columns=\"4\"><image source=\"r.png\" "
                              "width=\"64\"/></tileset>\n" +
                              csvLayerLine("g", "1,99,100,2000,0,0")));
    const tmx::Map map = readOrFail(files, "m.tmx");
    ASSERT_EQ(map.tilesets.size(), 2u);
    const tmx::Tileset& old = map.tilesets[0];
    EXPECT_EQ(old.image.width, 0);
    EXPECT_EQ(old.image.height, 0);
    EXPECT_EQ(old.columns, 0);     // the picture's width decides
    EXPECT_EQ(old.tileCount, 99);  // the GIDs up to the next tileset
    EXPECT_EQ(map.tilesets[1].columns, 4);
    // GIDs 100 up to `GID_MASK` belong to the last tileset, both ends included: GID_MASK - 100 + 1
    // tiles.
    EXPECT_EQ(map.tilesets[1].tileCount, static_cast<std::int32_t>(tmx::GID_MASK) - 99);
}

// In a collection each tile has its own picture and ids may have gaps. The file declares three
// tiles, yet GID 8 in the layer is tile id 7, so the count has to be 8 for that GID to be in
// range.
TEST(FeatureTest, ImageCollectionTilesetsKeepEachTilesPicture) {
    MemoryFiles files;
    files.add("maps/m.tmx", mapXml("<tileset firstgid=\"1\" source=\"../sets/objs.tsx\"/>\n" +
                                   csvLayerLine("g", "1,0,0,0,0,8")));
    files.add("sets/objs.tsx",
              "<tileset name=\"objs\" tilewidth=\"384\" tileheight=\"332\" tilecount=\"3\" "
              "columns=\"0\">\n <grid orientation=\"orthogonal\" width=\"1\" height=\"1\"/>\n"
              " <tile id=\"0\"><image width=\"160\" height=\"192\" source=\"alter.png\"/></tile>\n"
              " <tile id=\"7\" type=\"tree\"><image source=\"pics/tree.png\"/></tile>\n"
              " <tile id=\"3\"><image width=\"384\" height=\"332\" source=\"/abs/big.png\"/>"
              "</tile>\n</tileset>\n");
    const tmx::Map map = readOrFail(files, "maps/m.tmx");
    ASSERT_EQ(map.tilesets.size(), 1u);
    const tmx::Tileset& t = map.tilesets[0];
    EXPECT_TRUE(t.imageCollection);
    EXPECT_TRUE(t.image.source.empty());
    EXPECT_EQ(t.tileCount, 8);  // past the highest id
    EXPECT_EQ(t.tileWidth, 384);
    ASSERT_EQ(t.tiles.size(), 3u);
    // In order of id, although the file lists 0, 7, 3. Relative pictures start from the folder of
    // the .tsx, not the map's, and a picture without a declared size keeps 0 by 0.
    const struct {
        std::uint32_t id;
        const char* source;
        int width, height;
    } expected[] = {{0, "sets/alter.png", 160, 192},
                    {3, "/abs/big.png", 384, 332},
                    {7, "sets/pics/tree.png", 0, 0}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(t.tiles[i].id, expected[i].id);
        EXPECT_EQ(t.tiles[i].image.source, expected[i].source);
        EXPECT_EQ(t.tiles[i].image.width, expected[i].width);
        EXPECT_EQ(t.tiles[i].image.height, expected[i].height);
    }
    // The map comes first, then the tileset, then the pictures in the order of the sorted tiles.
    EXPECT_EQ(map.files, (std::vector<std::string>{"maps/m.tmx", "sets/objs.tsx", "sets/alter.png",
                                                   "/abs/big.png", "sets/pics/tree.png"}));
}

// The line breaks and spaces around the payload are there on purpose: they must be skipped before
// the base64 is decoded.
TEST(FeatureTest, ZstdLayers) {
    MemoryFiles files;
    files.add("m.tmx",
              mapXml(TILESET_LINE + layerLine("g", "encoding=\"base64\" compression=\"zstd\"",
                                              "\n   " + base64(zstdCompress(SIX)) + "\n  ")));
    const tmx::Map map = readOrFail(files, "m.tmx");
    ASSERT_EQ(map.layers.size(), 1u);
    EXPECT_EQ(map.layers[0].tiles.gids, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(FeatureTest, ZstdOfTheWrongSizeOrWithBytesAfterItIsRefused) {
    // Five GIDs unpack to 20 bytes and seven to 28, on either side of the expected 24.
    // "two_frames" has a complete first frame, so what follows it is exactly as long as the
    // second. The end of the "cut" message is the zstd library's own error text.
    const struct {
        const char* name;
        std::string payload;
        std::string message;
    } cases[] = {
        {"short", zstdCompress(gidBytes({1, 2, 3, 4, 5})),
         "m.tmx:4: layer 'g': zstd data unpacks to 20 bytes, expected 24"},
        {"long", zstdCompress(gidBytes({1, 2, 3, 4, 5, 6, 7})),
         "m.tmx:4: layer 'g': zstd data unpacks to more than the expected 24 bytes"},
        {"two_frames", zstdCompress(SIX) + zstdCompress(SIX),
         "m.tmx:4: layer 'g': zstd data has " + std::to_string(zstdCompress(SIX).size()) +
             " bytes after the end of its frame"},
        {"cut", zstdCompress(SIX).substr(0, 8),
         "m.tmx:4: layer 'g': broken zstd data: Src size is incorrect"},
    };
    for (const auto& c : cases) {
        MemoryFiles files;
        files.add("m.tmx",
                  mapXml(TILESET_LINE + layerLine("g", "encoding=\"base64\" compression=\"zstd\"",
                                                  base64(c.payload))));
        EXPECT_EQ(refusalOf(files, "m.tmx"), c.message) << c.name;
    }
}

// The 30 by 20 declared here is only a fallback for an infinite map: once a layer has chunks,
// their extent gives the size.
std::string infiniteMap(const std::string& body) {
    return mapXml(TILESET_LINE + body,
                  "orientation=\"orthogonal\" infinite=\"1\" width=\"30\" height=\"20\" "
                  "tilewidth=\"16\" tileheight=\"16\"");
}

// Position and size are in tiles, and the position may be negative. `data` goes in as it stands,
// so the caller encodes it to match the attributes of the enclosing data element.
std::string chunk(int x, int y, int w, int h, const std::string& data) {
    return "<chunk x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\">" + data + "</chunk>";
}

// One chunk at tile (-16, 16) makes a 2 by 2 map with that tile as its origin, and everything else
// has to move with it. The same values are expected from every encoding, so a chunk's payload must
// be decoded just as a whole layer's is.
TEST(FeatureTest, InfiniteMapsInEveryEncoding) {
    const std::string one = gidBytes({1, 2, 3, 4});
    const struct {
        const char* name;
        std::string attributes, chunkData;
    } encodings[] = {
        {"csv", "encoding=\"csv\"", "\n1,2,\n3,4\n"},
        {"base64", "encoding=\"base64\"", base64(one)},
        {"zlib", "encoding=\"base64\" compression=\"zlib\"", base64(zlibCompress(one))},
        {"gzip", "encoding=\"base64\" compression=\"gzip\"", base64(gzipCompress(one))},
        {"zstd", "encoding=\"base64\" compression=\"zstd\"", base64(zstdCompress(one))},
        {"tiles", "", "<tile gid=\"1\"/><tile gid=\"2\"/><tile gid=\"3\"/><tile gid=\"4\"/>"},
    };
    for (const auto& e : encodings) {
        MemoryFiles files;
        files.add("m.tmx",
                  infiniteMap("<layer name=\"g\" width=\"30\" height=\"20\"><data " + e.attributes +
                              ">" + chunk(-16, 16, 2, 2, e.chunkData) +
                              "</data></layer>\n"
                              "<objectgroup><object id=\"1\" x=\"-256\" y=\"272\"/></objectgroup>\n"
                              "<imagelayer name=\"sky\" offsetx=\"5\"/>\n"
                              "<layer name=\"empty\" width=\"30\" height=\"20\"><data " +
                              e.attributes + "/></layer>\n"));
        const tmx::Map map = readOrFail(files, "m.tmx");
        ASSERT_EQ(map.layers.size(), 4u) << e.name;
        EXPECT_EQ(map.width, 2) << e.name;
        EXPECT_EQ(map.height, 2) << e.name;
        EXPECT_EQ(map.originX, -16) << e.name;
        EXPECT_EQ(map.originY, 16) << e.name;
        EXPECT_EQ(map.layers[0].tiles.gids, (std::vector<std::uint32_t>{1, 2, 3, 4})) << e.name;
        // A layer without chunks still gets the size the other layer gave the map: four empty
        // cells, not 30 by 20.
        EXPECT_EQ(map.layers[3].tiles.gids, (std::vector<std::uint32_t>(4, 0))) << e.name;
        // Objects are placed in pixels, so the origin is subtracted at 16 pixels a tile: x is -256
        // - (-16 * 16) = 0 and y is 272 - 16 * 16 = 16.
        EXPECT_EQ(map.layers[1].objects.objects[0].x, 0) << e.name;
        EXPECT_EQ(map.layers[1].objects.objects[0].y, 16) << e.name;
        // An image layer has no cells to move, so the shift goes into its offset: 5 - (-256)
        // across and 0 - 256 down.
        EXPECT_EQ(map.layers[2].offsetX, 5 + 256) << e.name;
        EXPECT_EQ(map.layers[2].offsetY, -256) << e.name;
    }
}

TEST(FeatureTest, InfiniteMapChunksOnOneGridAndAnEmptyOneKeepsItsSize) {
    MemoryFiles files;
    files.add("m.tmx",
              infiniteMap("<layer name=\"a\"><data encoding=\"csv\">" + chunk(0, 0, 2, 1, "1,2") +
                          chunk(3, -1, 1, 2, "3,4") + "</data></layer>\n"));
    tmx::Map map = readOrFail(files, "m.tmx");
    // The chunks cover columns 0 to 3 and rows -1 to 0, hence 4 by 2. Row -1 comes first and holds
    // just the 3; row 0 is 1, 2, a gap and 4. Cells that no chunk covers are 0.
    EXPECT_EQ(map.width, 4);
    EXPECT_EQ(map.height, 2);
    EXPECT_EQ(map.layers[0].tiles.gids, (std::vector<std::uint32_t>{0, 0, 0, 3, 1, 2, 0, 4}));

    files.add("m.tmx", infiniteMap("<layer name=\"a\"><data encoding=\"csv\"/></layer>\n"));
    map = readOrFail(files, "m.tmx");
    EXPECT_EQ(map.width, 30);
    EXPECT_EQ(map.height, 20);
    // With no chunk in the whole map the declared size holds: 30 * 20 cells.
    EXPECT_EQ(map.layers[0].tiles.gids.size(), 600u);
}

// The group is not a layer itself; its look is folded into its two children. Offsets add up, while
// parallax, opacity and tint multiply, and what the group leaves out changes nothing.
TEST(FeatureTest, ImageLayersAndTheLookOfLayersFoldedThroughGroups) {
    MemoryFiles files;
    files.add(
        "maps/m.tmx",
        mapXml(TILESET_LINE +
                   "<group name=\"g\" offsetx=\"10\" offsety=\"-2\" parallaxx=\"0.5\" "
                   "opacity=\"0.5\" tintcolor=\"#808080\">\n"
                   " <imagelayer name=\"sky\" offsetx=\"1.5\" offsety=\"2\" parallaxx=\"0.5\" "
                   "parallaxy=\"0.25\" opacity=\"0.5\" tintcolor=\"#80ff0000\" "
                   "repeatx=\"1\"><image source=\"../art/sky.png\" width=\"640\"/>"
                   "</imagelayer>\n"
                   " <objectgroup name=\"o\" draworder=\"index\" visible=\"0\"/>\n"
                   "</group>\n"
                   "<imagelayer name=\"none\" repeaty=\"1\"/>\n" +
                   csvLayerLine("t", "1,1,1,1,1,1"),
               std::string(MAP_ATTRIBUTES) + " backgroundcolor=\"#27b99a\" parallaxoriginx=\"-8\" "
                                             "parallaxoriginy=\"12.5\""));
    const tmx::Map map = readOrFail(files, "maps/m.tmx");
    EXPECT_TRUE(map.hasBackground);
    // A colour written without alpha counts as opaque, so FF goes in front.
    EXPECT_EQ(map.background, 0xFF27B99Au);
    EXPECT_EQ(map.parallaxOriginX, -8);
    EXPECT_EQ(map.parallaxOriginY, 12.5);
    ASSERT_EQ(map.layers.size(), 4u);
    const tmx::Layer& sky = map.layers[0];
    EXPECT_EQ(sky.kind, tmx::Layer::Kind::Image);
    EXPECT_EQ(sky.image.image.source, "art/sky.png");
    EXPECT_EQ(sky.image.image.width, 640);
    EXPECT_EQ(sky.image.image.height, 0);
    EXPECT_TRUE(sky.image.repeatX);
    EXPECT_FALSE(sky.image.repeatY);
    // 10 + 1.5 across, and -2 + 2 = 0 down.
    EXPECT_EQ(sky.offsetX, 11.5);
    EXPECT_EQ(sky.offsetY, 0);
    EXPECT_EQ(sky.parallaxX, 0.25);
    // The group sets no vertical parallax and so counts as 1, which leaves the layer's own 0.25.
    // Across, it is 0.5 * 0.5.
    EXPECT_EQ(sky.parallaxY, 0.25);
    EXPECT_EQ(sky.opacity, 0.25);
    // Multiplied channel by channel as ARGB: the group's #808080 is opaque, so alpha stays 80, red
    // is FF * 80 / FF = 80, and green and blue are 0.
    EXPECT_EQ(sky.tint, 0x80800000u);
    EXPECT_TRUE(sky.visible);
    const tmx::Layer& objects = map.layers[1];
    // Hidden by its own attribute, not by the group: the sky beside it stays visible.
    EXPECT_FALSE(objects.visible);
    EXPECT_FALSE(objects.objects.drawTopDown);
    EXPECT_EQ(objects.offsetX, 10);
    // An image layer without a picture is kept as a layer, and it adds nothing to the list of
    // files below.
    EXPECT_TRUE(map.layers[2].image.image.source.empty());
    EXPECT_TRUE(map.layers[2].image.repeatY);
    // The last layer holds tiles, so this is the default of its unused object part: top-down
    // unless a draw order says otherwise.
    EXPECT_TRUE(map.layers[3].objects.drawTopDown);
    EXPECT_EQ(map.layers[3].tint, 0xFFFFFFFFu);
    EXPECT_EQ(map.layers[3].opacity, 1);
    // The tileset's picture comes before the image layer's, and "../art" is already resolved
    // against the map's folder.
    EXPECT_EQ(map.files, (std::vector<std::string>{"maps/m.tmx", "maps/t.png", "art/sky.png"}));
}

TEST(FeatureTest, CollisionShapesOfTiles) {
    MemoryFiles files;
    files.add("m.tmx",
              mapXml("<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" "
                     "tilecount=\"8\" columns=\"4\"><image source=\"t.png\"/>\n"
                     "<tile id=\"2\"><objectgroup draworder=\"index\" id=\"2\">"
                     "<object id=\"1\" x=\"0\" y=\"8\" width=\"16\" height=\"8\"/>"
                     "<object id=\"2\" x=\"4\" y=\"4\"><polygon points=\"0,0 4,0 0,4\"/></object>"
                     "</objectgroup></tile>\n</tileset>\n" +
                     csvLayerLine("g", "3,0,0,0,0,0")));
    const tmx::Map map = readOrFail(files, "m.tmx");
    // Looked up by tile id, not by GID: the layer's GID 3 is id 2 in a tileset that starts at 1.
    // The pointer is checked before use because a tile the file doesn't list has no entry to find.
    const tmx::TileInfo* tile = map.tilesets[0].findTile(2);
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->collision.size(), 2u);
    // Shapes are measured within the tile, so this box is the lower half of a 16-pixel tile.
    EXPECT_EQ(tile->collision[0].y, 8);
    EXPECT_EQ(tile->collision[0].height, 8);
    EXPECT_TRUE(tile->collision[1].isPolygon);
    EXPECT_EQ(tile->collision[1].points.size(), 3u);
}

// maps/m.tmx with objects made from templates in maps/tx/ (one of them naming
// the tileset the map also has, one a tileset the map lacks).
MemoryFiles templateFiles() {
    MemoryFiles files;
    files.add("maps/m.tmx",
              mapXml("<tileset firstgid=\"1\" source=\"../sets/a.tsx\"/>\n" +
                     csvLayerLine("g", "1,2,3,4,5,6") +
                     "<objectgroup name=\"o\">\n"
                     "<object id=\"1\" template=\"tx/crate.tx\" x=\"16\" y=\"32\"/>\n"
                     "<object id=\"2\" template=\"tx/crate.tx\" name=\"mine\" x=\"1\" y=\"2\" "
                     "rotation=\"0\" visible=\"1\"><properties><property name=\"weight\" "
                     "type=\"int\" value=\"9\"/></properties></object>\n"
                     "<object id=\"3\" template=\"tx/../tx/lamp.tx\" x=\"0\" y=\"0\" "
                     "gid=\"2147483650\"/>\n"
                     "<object id=\"4\" template=\"tx/lamp.tx\" x=\"0\" y=\"0\"><point/></object>\n"
                     "</objectgroup>\n"));
    // Both tilesets share this grid and picture, so only the name and the file tell "a" from "b",
    // and the picture should be listed once.
    const std::string sheet =
        "tilewidth=\"16\" tileheight=\"16\" tilecount=\"8\" columns=\"4\"><image "
        "source=\"s.png\"/>";
    // Tile 3 carries a class and a property, to show what an object inherits from its tile when
    // neither it nor its template says so.
    files.add("sets/a.tsx", "<tileset name=\"a\" " + sheet +
                                "<tile id=\"3\" type=\"chest\"><properties><property name=\"gold\" "
                                "value=\"10\"/></properties></tile></tileset>");
    files.add("sets/b.tsx", "<tileset name=\"b\" " + sheet + "</tileset>");
    // A template numbers its tiles by its own `firstgid`, not the map's. The gid 1073741832 is
    // 0x40000008: the vertical flip bit and tile 8. Its tileset path, taken from maps/tx/, leads
    // to the same sets/a.tsx that the map names.
    files.add("maps/tx/crate.tx",
              "<?xml version=\"1.0\"?>\n<template>\n <tileset firstgid=\"5\" "
              "source=\"../../sets/a.tsx\"/>\n <object name=\"crate\" gid=\"1073741832\" "
              "width=\"16\" height=\"16\" rotation=\"90\" visible=\"0\"><properties><property "
              "name=\"weight\" type=\"int\" value=\"5\"/></properties></object>\n</template>\n");
    // Gid 3 with a `firstgid` of 1 is tile id 2 of "b". The ellipse is there to be inherited by
    // object 3 and replaced by object 4's point.
    files.add("maps/tx/lamp.tx",
              "<template><tileset firstgid=\"1\" source=\"../../sets/b.tsx\"/><object "
              "type=\"lamp\" gid=\"3\" width=\"8\" height=\"24\"><ellipse/></object></template>");
    return files;
}

TEST(FeatureTest, ObjectsMadeFromTemplates) {
    const tmx::Map map = readOrFail(templateFiles(), "maps/m.tmx");
    ASSERT_EQ(map.layers.size(), 2u);
    const std::vector<tmx::Object>& o = map.layers[1].objects.objects;
    ASSERT_EQ(o.size(), 4u);
    // crate.tx's tile 8 of "a" at 5 is the map's tile 4 of "a" at 1: tile id 3.
    EXPECT_EQ(o[0].name, "crate");
    // The flip bit is set aside while the number is converted, 8 - 5 + 1 = 4, and then put back.
    EXPECT_EQ(o[0].gid, tmx::FLIP_VERTICAL | 4u);
    EXPECT_EQ(o[0].x, 16);
    EXPECT_EQ(o[0].width, 16);
    EXPECT_EQ(o[0].rotation, 90);
    EXPECT_FALSE(o[0].visible);
    EXPECT_EQ(o[0].type, "chest");  // from the tile, after the template
    EXPECT_EQ(o[0].properties.text("weight"), "5");
    // Properties merge by name from three sources: "gold" comes from the tile, "weight" from the
    // template.
    EXPECT_EQ(o[0].properties.text("gold"), "10");
    EXPECT_EQ(o[1].name, "mine");
    // A rotation of 0 and a visible of 1 are also the defaults, yet here they are written out and
    // must win over the template's 90 and 0. The reader therefore has to tell a given attribute
    // from a missing one.
    EXPECT_EQ(o[1].rotation, 0);
    EXPECT_TRUE(o[1].visible);
    EXPECT_EQ(o[1].properties.text("weight"), "9");
    // lamp.tx's tileset b is not the map's: it is appended after a's 8 tiles.
    ASSERT_EQ(map.tilesets.size(), 2u);
    EXPECT_EQ(map.tilesets[1].name, "b");
    EXPECT_EQ(map.tilesets[1].firstGid, 9u);
    EXPECT_EQ(map.tilesets[1].sourceFile, "sets/b.tsx");
    // 2147483650 is 0x80000002, the horizontal flip and tile 2. Renumbering it like a template's
    // gid would point it at another tile.
    EXPECT_EQ(o[2].gid, tmx::FLIP_HORIZONTAL | 2u);  // its own gid, in the map's numbering
    EXPECT_EQ(o[2].type, "lamp");
    EXPECT_TRUE(o[2].isEllipse);
    // Tile id 2 of "b", which now starts at 9: 9 + 2.
    EXPECT_EQ(o[3].gid, 11u);
    EXPECT_TRUE(o[3].isPoint);
    // An object has one shape, so its own point displaces the template's ellipse, while size and
    // gid are still inherited.
    EXPECT_FALSE(o[3].isEllipse);
    EXPECT_EQ(o[3].height, 24);
    // Tileset files come first, the appended one included, then the templates, then the picture.
    // Each path appears once, though crate.tx serves two objects and lamp.tx is spelled in two
    // ways.
    EXPECT_EQ(map.files,
              (std::vector<std::string>{"maps/m.tmx", "sets/a.tsx", "sets/b.tsx",
                                        "maps/tx/crate.tx", "maps/tx/lamp.tx", "sets/s.png"}));
}

TEST(FeatureTest, EachTemplateAndTilesetFileIsReadOnce) {
    const tmx::TmxReader::FileLoader served = templateFiles().loader();
    std::map<std::string, int> reads;
    // Wraps the real loader and counts requests by the path the reader asks for. `served` and
    // `reads` are captured by reference, so both must outlive `counting`.
    const tmx::TmxReader counting([&](const std::string& path, std::string& contents) {
        ++reads[path];
        return served(path, contents);
    });
    tmx::Map map;
    tmx::ReadError error;
    ASSERT_TRUE(counting.read("maps/m.tmx", map, error)) << error.message();
    for (const auto& [path, count] : reads) EXPECT_EQ(count, 1) << path;
    // The map, two tilesets and two templates. A sixth entry would mean that "tx/../tx/lamp.tx"
    // was asked for unresolved, or that the picture, which is only listed, was loaded as well.
    EXPECT_EQ(reads.size(), 5u);
}

}  // namespace
