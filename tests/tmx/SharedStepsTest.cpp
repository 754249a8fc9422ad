// The reading steps both map formats share, on maps built in code: colours, group
// folding, template merging, tile-object inheritance, the infinite-map layout and
// the file list.
#include <gtest/gtest.h>

#include "tmx/Colour.h"
#include "tmx/FileList.h"
#include "tmx/GroupFold.h"
#include "tmx/InfiniteLayout.h"
#include "tmx/ObjectReader.h"
#include "tmx/TemplateMerge.h"
#include "tmx/TileObjectInheritance.h"
#include "tmx/TmxReader.h"

namespace {

using tmx::TemplateMerge;

// Tests one reading step at a time: a test builds tmx values in code, calls the step and checks
// the fields it should have written or left alone. The steps that can refuse return false and put
// the reason in a string; the refusal tests compare that string word for word, and the others
// print it when the step fails unexpectedly. The builders tileset, crateTemplate, chunk and
// infiniteMap supply valid input, which a test then changes where it needs to. Table-driven tests
// print the text or name of the failing case, as all their cases share one test.
TEST(SharedStepsTest, ColoursAsTiledWritesThem) {
    const struct {
        const char* text;
        bool ok;
        std::uint32_t argb;
    } cases[] = {
        {"#ff102030", true, 0xFF102030u},
        {"80AbCdEf", true, 0x80ABCDEFu},
        {"#102030", true, 0xFF102030u},
        {"a0b0c0", true, 0xFFA0B0C0u},
        {"", false, 0},
        {"#", false, 0},
        {"#12345", false, 0},
        {"#1234567", false, 0},
        {"#123456789", false, 0},
        {"#12345g", false, 0},
        {"##123456", false, 0},
        {" 123456", false, 0},
    };
    // Accepted are six or eight hex digits in either case, after at most one '#'. Six digits get
    // an alpha of FF, so "#102030" becomes 0xFF102030; with eight, the first two are the alpha.
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a parse that returns true without writing its
        // result fails. What is left in it after a refusal is not checked.
        std::uint32_t argb = 7;
        EXPECT_EQ(tmx::Colour::parse(c.text, argb), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(argb, c.argb) << c.text;
        }
    }
}

TEST(SharedStepsTest, GroupsFoldIntoTheirLayers) {
    // The group's look. Offsets add up (10 + 2.5 = 12.5), while parallax, opacity and tint
    // multiply (0.5 x 0.5 = 0.25). The layer leaves parallaxY at its default, so the group's 2
    // must come through unchanged.
    tmx::LayerLook outer;
    outer.offsetX = 10;
    outer.offsetY = -4;
    outer.parallaxX = 0.5;
    outer.parallaxY = 2;
    outer.opacity = 0.5;
    outer.tint = 0xFF808080u;
    tmx::LayerLook own;
    own.offsetX = 2.5;
    own.offsetY = 4;
    own.parallaxX = 0.5;
    own.opacity = 0.5;
    own.tint = 0x80FF0000u;
    const tmx::LayerLook folded = tmx::GroupFold::fold(outer, own);
    EXPECT_TRUE(folded.visible);
    EXPECT_DOUBLE_EQ(folded.offsetX, 12.5);
    EXPECT_DOUBLE_EQ(folded.offsetY, 0);
    EXPECT_DOUBLE_EQ(folded.parallaxX, 0.25);
    EXPECT_DOUBLE_EQ(folded.parallaxY, 2);
    EXPECT_DOUBLE_EQ(folded.opacity, 0.25);
    // Channel by channel, with FF counting as one: alpha FF x 80 gives 80, red 80 x FF gives 80,
    // and green and blue are 80 x 00 = 0.
    EXPECT_EQ(folded.tint, 0x80800000u);

    // Hiding works from both sides: a hidden group hides a visible layer, and a visible group does
    // not show a hidden one.
    tmx::LayerLook hidden;
    hidden.visible = false;
    EXPECT_FALSE(tmx::GroupFold::fold(hidden, own).visible);
    EXPECT_FALSE(tmx::GroupFold::fold(own, hidden).visible);

    tmx::Layer layer;
    tmx::GroupFold::apply(folded, layer);
    EXPECT_DOUBLE_EQ(layer.offsetX, 12.5);
    EXPECT_DOUBLE_EQ(layer.parallaxX, 0.25);
    EXPECT_DOUBLE_EQ(layer.opacity, 0.25);
    EXPECT_EQ(layer.tint, 0x80800000u);
}

// FF leaves the other factor as it is and 00 clears it, in alpha as in the colours. The last case
// tells rounding from truncation, which would give 7E instead of 7F.
TEST(SharedStepsTest, TintsMultiplyPerChannelRounded) {
    const struct {
        std::uint32_t a, b, product;
    } cases[] = {
        {0xFFFFFFFFu, 0x12345678u, 0x12345678u},
        {0x00000000u, 0xFFFFFFFFu, 0x00000000u},
        {0xFF808080u, 0xFF808080u, 0xFF404040u},  // 128*128/255 = 64.25
        {0x7F7F7F7Fu, 0xFEFEFEFEu, 0x7F7F7F7Fu},  // 127*254/255 = 126.5 rounds up
    };
    for (const auto& c : cases) EXPECT_EQ(tmx::GroupFold::multiplyTints(c.a, c.b), c.product);
}

// Covers the GIDs from firstGid to firstGid + tiles - 1, so 10 tiles at 100 end at 109. No tile is
// described and no image is set; tests that need them add them afterwards.
tmx::Tileset tileset(const std::string& name, std::uint32_t firstGid, std::int32_t tiles,
                     const std::string& source) {
    tmx::Tileset t;
    t.name = name;
    t.firstGid = firstGid;
    t.tileCount = tiles;
    t.columns = 1;
    t.tileWidth = t.tileHeight = 16;
    t.sourceFile = source;
    return t;
}

// Fills the template with values that differ from those the test objects carry, so a check can
// tell which side a field came from.
tmx::ObjectTemplate crateTemplate() {
    tmx::ObjectTemplate from;
    from.path = "maps/crate.tx";
    from.object.name = "crate";
    from.object.type = "box";
    from.object.width = 32;
    from.object.height = 24;
    // The GID is in the template's own numbering and has to be moved to the map's, while the flip
    // flag in its high bits must survive the move.
    from.object.gid = tmx::FLIP_HORIZONTAL | 103;  // tile 3 of its tileset at 100
    from.object.visible = false;
    from.object.rotation = 90;
    from.object.properties.items = {{"weight", "int", "5"}, {"colour", "string", "red"}};
    from.hasTileset = true;
    from.tileset = tileset("things", 100, 10, "sets/things.tsx");
    return from;
}

TEST(SharedStepsTest, TemplateGivesWhatTheObjectDoesNotSet) {
    const tmx::ObjectTemplate from = crateTemplate();
    tmx::Map map;
    // The map already has the template's tileset, at 21 instead of 100, so tile 3 becomes GID 24
    // and no tileset is added.
    map.tilesets = {tileset("ground", 1, 20, "sets/ground.tsx"),
                    tileset("things", 21, 10, "sets/things.tsx")};
    tmx::Object object;
    object.id = 4;
    object.x = 7;
    object.y = 9;
    object.name = "own";
    object.width = 8;
    object.rotation = 0;  // set itself: stays 0
    object.properties.items = {{"colour", "string", "blue"}, {"extra", "bool", "true"}};
    std::string why;
    // The flags say which fields the object set itself. They are needed because a value cannot
    // tell: a rotation of 0 that was written looks the same as one left out. Height, type and
    // visibility have no flag here and come from the template.
    ASSERT_TRUE(TemplateMerge::apply(
        from, TemplateMerge::NAME | TemplateMerge::WIDTH | TemplateMerge::ROTATION, object, map,
        why))
        << why;
    EXPECT_EQ(object.id, 4);
    EXPECT_EQ(object.x, 7);
    EXPECT_EQ(object.y, 9);
    EXPECT_EQ(object.name, "own");
    EXPECT_EQ(object.type, "box");
    EXPECT_EQ(object.width, 8);
    EXPECT_EQ(object.height, 24);
    EXPECT_FALSE(object.visible);
    EXPECT_EQ(object.rotation, 0);
    EXPECT_EQ(object.gid, tmx::FLIP_HORIZONTAL | 24u);  // onto the map's "things" at 21
    // Properties merge by name: weight comes from the template, extra from the object, and colour,
    // which both have, counts once with the object's value.
    ASSERT_EQ(object.properties.items.size(), 3u);
    EXPECT_EQ(object.properties.text("weight"), "5");
    EXPECT_EQ(object.properties.text("colour"), "blue");
    EXPECT_EQ(object.properties.text("extra"), "true");
    EXPECT_EQ(map.tilesets.size(), 2u);
}

TEST(SharedStepsTest, TemplateShapeAndOwnGid) {
    tmx::ObjectTemplate from;
    from.path = "t.tx";
    from.object.points = {{0, 0}, {4, 0}, {4, 4}};
    from.object.isPolygon = true;
    tmx::Map map;
    tmx::Object plain;
    std::string why;
    // With no flags set the object takes the template's whole shape. The template shows no tile,
    // so no tileset is needed and the empty map will do.
    ASSERT_TRUE(TemplateMerge::apply(from, 0, plain, map, why)) << why;
    EXPECT_TRUE(plain.isPolygon);
    EXPECT_EQ(plain.points.size(), 3u);
    EXPECT_EQ(plain.gid, 0u);

    tmx::Object point;
    point.isPoint = true;
    // A point has no list of points to show that a shape was set, so the SHAPE flag alone keeps
    // the template's polygon out.
    ASSERT_TRUE(TemplateMerge::apply(from, TemplateMerge::SHAPE, point, map, why)) << why;
    EXPECT_TRUE(point.isPoint);
    EXPECT_FALSE(point.isPolygon);
    EXPECT_TRUE(point.points.empty());

    // An object that sets its own tile keeps it, in the map's numbering.
    const tmx::ObjectTemplate crate = crateTemplate();
    // As the template's tile is not used, its tileset must not be added to the map either.
    tmx::Object tiled;
    tiled.gid = 5;
    ASSERT_TRUE(TemplateMerge::apply(crate, TemplateMerge::GID, tiled, map, why)) << why;
    EXPECT_EQ(tiled.gid, 5u);
    EXPECT_TRUE(map.tilesets.empty());
}

TEST(SharedStepsTest, TemplateTilesetAppendedOnceAtTheNextFreeGid) {
    const tmx::ObjectTemplate from = crateTemplate();
    tmx::Map map;
    // The tileset at 30 has no tiles but still takes up its firstgid, so the next free GID is 31,
    // not 30. Starting at 30 would give two tilesets the same firstgid. Tile 3 then becomes 31 + 3
    // = 34.
    map.tilesets = {tileset("ground", 1, 20, "sets/ground.tsx"),
                    tileset("empty", 30, 0, "sets/empty.tsx")};
    std::string why;
    // The second round has a new object but the same map, so it must find the tileset the first
    // round appended instead of adding another.
    for (int round = 0; round < 2; ++round) {
        tmx::Object object;
        ASSERT_TRUE(TemplateMerge::apply(from, 0, object, map, why)) << why;
        EXPECT_EQ(object.gid, tmx::FLIP_HORIZONTAL | 34u);  // "things" appended at 31
    }
    ASSERT_EQ(map.tilesets.size(), 3u);
    EXPECT_EQ(map.tilesets[2].name, "things");
    EXPECT_EQ(map.tilesets[2].firstGid, 31u);
    EXPECT_EQ(map.tilesetFor(34), &map.tilesets[2]);
}

TEST(SharedStepsTest, TemplateRefusals) {
    // The template's tileset covers GIDs 100 to 109, so 99 and 110 are the nearest misses on
    // either side. In the last case the map's 4 tiles start at GID_MASK - 5, which leaves GIDs
    // from GID_MASK - 1 on, too few for ten tiles.
    const struct {
        const char* name;
        std::uint32_t gid;
        bool hasTileset;
        std::uint32_t mapLastFirstGid;
        const char* why;
    } cases[] = {
        {"no_tileset", 103, false, 1, "template 'maps/crate.tx' shows GID 103 but has no tileset"},
        {"below_its_tileset", 99, true, 1,
         "template 'maps/crate.tx' shows GID 99, beyond its tileset 'things'"},
        {"past_its_tileset", 110, true, 1,
         "template 'maps/crate.tx' shows GID 110, beyond its tileset 'things'"},
        {"no_gids_left", 103, true, tmx::GID_MASK - 5,
         "template 'maps/crate.tx': no GIDs are left for its tileset 'things'"},
    };
    for (const auto& c : cases) {
        tmx::ObjectTemplate from = crateTemplate();
        from.object.gid = c.gid;
        from.hasTileset = c.hasTileset;
        tmx::Map map;
        map.tilesets = {tileset("last", c.mapLastFirstGid, 4, "last.tsx")};
        tmx::Object object;
        std::string why;
        EXPECT_FALSE(TemplateMerge::apply(from, 0, object, map, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        // A refused template must leave the map's tilesets as they were.
        EXPECT_EQ(map.tilesets.size(), 1u) << c.name;
    }
}

TEST(SharedStepsTest, TileObjectsInheritTheirTilesClassAndProperties) {
    tmx::Map map;
    map.tilesets = {tileset("t", 1, 8, "t.tsx")};
    tmx::TileInfo tile;
    // Tile ids count from 0 within their tileset, so id 2 at firstgid 1 is GID 3. The flip flag on
    // the object's GID must be ignored when its tile is looked up.
    tile.id = 2;
    tile.type = "chest";
    tile.properties.items = {{"gold", "int", "10"}, {"locked", "bool", "true"}};
    map.tilesets[0].tiles = {tile};
    tmx::Layer layer;
    layer.kind = tmx::Layer::Kind::Objects;
    tmx::Object bare;
    bare.gid = tmx::FLIP_VERTICAL | 3;
    // Shares the tile but has its own class and its own gold. Both must stay, even gold's 0, and
    // only the missing locked property is added, after its own.
    tmx::Object own = bare;
    own.type = "mimic";
    own.properties.items = {{"gold", "int", "0"}};
    tmx::Object other;  // a tile that carries nothing
    other.gid = 4;
    tmx::Object shape;  // no tile at all
    layer.objects.objects = {bare, own, other, shape};
    map.layers = {layer};
    tmx::TileObjectInheritance::apply(map);
    // The layer and its objects were copied into the map, so the results are in the map; the local
    // objects above are unchanged.
    const std::vector<tmx::Object>& out = map.layers[0].objects.objects;
    EXPECT_EQ(out[0].type, "chest");
    EXPECT_EQ(out[0].properties.text("gold"), "10");
    EXPECT_EQ(out[0].properties.text("locked"), "true");
    EXPECT_EQ(out[1].type, "mimic");
    ASSERT_EQ(out[1].properties.items.size(), 2u);
    EXPECT_EQ(out[1].properties.items[0].value, "0");
    EXPECT_EQ(out[1].properties.items[1].name, "locked");
    EXPECT_TRUE(out[2].type.empty() && out[2].properties.items.empty());
    EXPECT_TRUE(out[3].type.empty() && out[3].properties.items.empty());
}

// Numbers the cells row by row from first, so each cell can be recognised after the layout: a 2x2
// chunk from 1 holds 1 and 2 above 3 and 4.
tmx::Chunk chunk(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                 std::uint32_t first) {
    tmx::Chunk c{x, y, w, h, {}};
    for (std::int32_t i = 0; i < w * h; ++i)
        c.gids.push_back(first + static_cast<std::uint32_t>(i));
    return c;
}

// Tiles are 16 wide but 8 high, so a shift worked out with the wrong side shows up. Layers 0 and 2
// hold tiles, layer 1 an object and layer 3 an image; the tests rely on these positions.
tmx::Map infiniteMap() {
    tmx::Map map;
    map.width = 30;
    map.height = 20;
    map.tileWidth = 16;
    map.tileHeight = 8;
    tmx::Layer tiles;
    tmx::Layer objects;
    objects.kind = tmx::Layer::Kind::Objects;
    tmx::Object o;
    o.id = 1;
    o.x = 100;
    o.y = 50;
    objects.objects.objects = {o};
    tmx::Layer image;
    image.kind = tmx::Layer::Kind::Image;
    image.offsetX = 3;
    image.offsetY = 4;
    map.layers = {tiles, objects, tiles, image};
    return map;
}

TEST(SharedStepsTest, InfiniteChunksLaidOnOneGrid) {
    tmx::Map map = infiniteMap();
    // One list of chunks per map layer, at the layer's own index; those of the object and image
    // layers stay empty.
    std::vector<std::vector<tmx::Chunk>> chunks(4);
    // The grid is the box around the chunks of all layers together: layer 2 alone reaches row 1,
    // yet layer 0 gets that row too, filled with zeros.
    chunks[0] = {chunk(-2, -1, 2, 2, 1), chunk(1, 0, 1, 1, 50)};
    chunks[2] = {chunk(0, 1, 2, 1, 7)};
    std::string why;
    ASSERT_TRUE(tmx::InfiniteLayout::lay(map, chunks, why)) << why;
    EXPECT_EQ(map.width, 4);   // cells -2 to 1
    EXPECT_EQ(map.height, 3);  // cells -1 to 1
    EXPECT_EQ(map.originX, -2);
    EXPECT_EQ(map.originY, -1);
    // A cell (x, y) lands at index (y + 1) x 4 + (x + 2), as the grid starts at (-2, -1) and is 4
    // wide. So 50 at (1, 0) goes to 7, and layer 2's 7 at (0, 1) goes to 10.
    const std::vector<std::uint32_t> first = {1, 2, 0, 0, 3, 4, 0, 50, 0, 0, 0, 0};
    const std::vector<std::uint32_t> second = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 8};
    EXPECT_EQ(map.layers[0].tiles.gids, first);
    EXPECT_EQ(map.layers[2].tiles.gids, second);
    EXPECT_TRUE(map.layers[1].tiles.gids.empty());
    // The grid's corner lies 2 tiles left of and 1 above the old origin, so things placed in
    // pixels move by 2 x 16 = 32 and 1 x 8 = 8 to stay over the same cells.
    EXPECT_DOUBLE_EQ(map.layers[1].objects.objects[0].x, 132);
    EXPECT_DOUBLE_EQ(map.layers[1].objects.objects[0].y, 58);
    EXPECT_DOUBLE_EQ(map.layers[3].offsetX, 35);
    EXPECT_DOUBLE_EQ(map.layers[3].offsetY, 12);
    EXPECT_DOUBLE_EQ(map.layers[1].offsetX, 0);  // the objects moved, not their layer
}

TEST(SharedStepsTest, InfiniteMapWithoutChunksKeepsItsSize) {
    tmx::Map map = infiniteMap();
    std::string why;
    ASSERT_TRUE(tmx::InfiniteLayout::lay(map, std::vector<std::vector<tmx::Chunk>>(4), why)) << why;
    EXPECT_EQ(map.width, 30);
    EXPECT_EQ(map.height, 20);
    EXPECT_EQ(map.originX, 0);
    // The declared 30 x 20 size is kept, and the tile layers still get their 600 cells, all empty.
    EXPECT_EQ(map.layers[0].tiles.gids, std::vector<std::uint32_t>(600, 0));
    EXPECT_DOUBLE_EQ(map.layers[1].objects.objects[0].x, 100);
}

TEST(SharedStepsTest, InfiniteLayoutRefusals) {
    const std::int32_t side = tmx::TmxReader::MAX_SIDE;
    // The too_tall case spans nearly the whole 32-bit range: its height of 4294967295 does not fit
    // an int32, so the span has to be worked out in a wider type. In object_pushed_too_far the
    // object is within bounds until the layout adds 2000 x 16 = 32000 pixels.
    const struct {
        const char* name;
        std::vector<tmx::Chunk> first, second;
        double objectX;
        int moreTileLayers;
        const char* why;
    } cases[] = {
        {"too_wide",
         {chunk(-side, 0, 1, 1, 1), chunk(0, 0, 1, 1, 1)},
         {},
         0,
         0,
         "the chunks of this infinite map span 4097x1 cells from cell (-4096, 0), more than "
         "4096 on a side; keep the painted cells closer together"},
        {"too_tall",
         {chunk(0, 2147483646, 1, 1, 1), chunk(0, -2147483647 - 1, 1, 1, 1)},
         {},
         0,
         0,
         "the chunks of this infinite map span 1x4294967295 cells from cell (0, -2147483648), "
         "more than 4096 on a side; keep the painted cells closer together"},
        {"too_many_cells",
         {chunk(0, 0, 1, 1, 1), chunk(4095, 4095, 1, 1, 1)},
         {},
         0,
         1,
         "the chunks of this infinite map span 4096x4096 cells from cell (0, 0); its 3 tile "
         "layers would hold 50331648 cells, more than the 33554432 this engine plays"},
        {"chunk_without_its_cells",
         {tmx::Chunk{0, 0, 2, 2, {1, 2, 3}}},
         {},
         0,
         0,
         "a chunk at (0, 0) does not hold its 2x2 cells"},
        {"object_pushed_too_far",
         {chunk(-2000, 0, 1, 1, 1)},
         {},
         999990000,
         0,
         "object 1 in layer '' lies more than 1000000000 pixels from the top-left corner of the "
         "map's chunks"},
    };
    for (const auto& c : cases) {
        tmx::Map map = infiniteMap();
        map.layers[1].objects.objects[0].x = c.objectX;
        // Added at the end, so layers 0 and 2 stay the ones that get chunks. One more makes three
        // tile layers of 16777216 cells each.
        map.layers.insert(map.layers.end(), static_cast<std::size_t>(c.moreTileLayers),
                          tmx::Layer());
        std::vector<std::vector<tmx::Chunk>> chunks(map.layers.size());
        chunks[0] = c.first;
        chunks[2] = c.second;
        std::string why;
        EXPECT_FALSE(tmx::InfiniteLayout::lay(map, chunks, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
}

TEST(SharedStepsTest, InfiniteLayoutAtTheCellBound) {
    tmx::Map map = infiniteMap();
    // The image layer moves up to index 2, which is why there are three lists of chunks. The grid
    // has the longest sides allowed, 4096 each, and its single tile layer stays below the limit on
    // cells.
    map.layers.erase(map.layers.begin() + 2);  // one tile layer
    std::vector<std::vector<tmx::Chunk>> chunks(3);
    chunks[0] = {chunk(0, 0, 1, 1, 1), chunk(4095, 4095, 1, 1, 2)};
    std::string why;
    ASSERT_TRUE(tmx::InfiniteLayout::lay(map, chunks, why)) << why;
    EXPECT_EQ(map.layers[0].tiles.gids.size(), 4096u * 4096u);
    // The far corner's chunk must land in the very last cell.
    EXPECT_EQ(map.layers[0].tiles.gids.back(), 2u);
}

TEST(SharedStepsTest, FileListInOrderEachOnce) {
    tmx::Map map;
    map.path = "maps/m.tmx";
    map.tilesets = {tileset("a", 1, 4, "sets/a.tsx"), tileset("b", 5, 4, "")};
    // Both tilesets name the same picture, which must appear once, at its first place. The same
    // goes for the two equal tiles, and for sets/a.tsx, which is passed again among the templates.
    map.tilesets[0].image.source = "sets/a.png";
    map.tilesets[1].image.source = "sets/a.png";
    map.tilesets[1].imageCollection = true;
    tmx::TileInfo tile;
    tile.image.source = "sets/one.png";
    map.tilesets[1].tiles = {tile, tile};
    tmx::Layer image;
    image.kind = tmx::Layer::Kind::Image;
    image.image.image.source = "maps/sky.png";
    tmx::Layer empty;
    empty.kind = tmx::Layer::Kind::Image;
    map.layers = {image, empty};
    map.properties.items = {{"palette", "file", "maps/p.pcx"}};
    // An earlier list must be replaced, not extended.
    map.files = {"stale"};
    tmx::FileList::fill(map, {"maps/crate.tx", "sets/a.tsx", "maps/lamp.tx"});
    // The order is the map, tileset files, templates, tileset pictures, tile pictures, layer
    // pictures and last the properties of type file. The image layer without a picture adds
    // nothing.
    const std::vector<std::string> expected = {"maps/m.tmx",   "sets/a.tsx", "maps/crate.tx",
                                               "maps/lamp.tx", "sets/a.png", "sets/one.png",
                                               "maps/sky.png", "maps/p.pcx"};
    EXPECT_EQ(map.files, expected);
}

}  // namespace
