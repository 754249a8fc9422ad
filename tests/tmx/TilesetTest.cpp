// Tilesets: where their files are, which GIDs they own, their grid and their tiles.
#include <gtest/gtest.h>

#include "TmxFixtures.h"

namespace {

using namespace tmxtest;

// Wraps attributes and child elements in a tileset file. The name is fixed to "s", and the GID
// test below tells the external tileset from the embedded one by it.
std::string tsx(const std::string& attributes, const std::string& inside) {
    return "<?xml version=\"1.0\"?>\n<tileset name=\"s\" " + attributes + ">\n" + inside +
           "</tileset>\n";
}

// The picture's path climbs out of the tileset's folder: from maps/sets it leads to
// maps/img/terrain.png, while from the map's folder it would lead to img/terrain.png.
const std::string TERRAIN_TSX =
    tsx("tilewidth=\"16\" tileheight=\"16\" tilecount=\"8\" columns=\"4\"",
        "<image source=\"../img/terrain.png\" width=\"64\" height=\"32\"/>\n");

// The external tileset owns GIDs 1..8, the embedded one (listed first) 9..12.
tmx::Map twoTilesetMap() {
    MemoryFiles files;
    // The last cell, 2147483660, is 2147483648 + 12: GID 12 with the horizontal flip flag in the
    // top bit. The pictures are not added to the files, as the reader only notes their paths.
    files.add("maps/world.tmx",
              mapXml("<tileset firstgid=\"9\" name=\"things\" tilewidth=\"16\" tileheight=\"16\" "
                     "tilecount=\"4\" columns=\"2\"><image source=\"things.png\"/></tileset>\n"
                     "<tileset firstgid=\"1\" source=\"sets/terrain.tsx\"/>\n" +
                     csvLayerLine("g", "1,8,9,12,0,2147483660")));
    files.add("maps/sets/terrain.tsx", TERRAIN_TSX);
    return readOrFail(files, "maps/world.tmx");
}

TEST(TilesetTest, TilesetsAreSortedByFirstGidWithTheirPathsResolved) {
    const tmx::Map map = twoTilesetMap();
    ASSERT_EQ(map.tilesets.size(), 2u);
    // The external tileset comes first here although the map lists it second.
    EXPECT_EQ(map.tilesets[0].firstGid, 1u);
    EXPECT_EQ(map.tilesets[0].sourceFile, "maps/sets/terrain.tsx");
    EXPECT_EQ(map.tilesets[0].image.source, "maps/img/terrain.png");
    EXPECT_EQ(map.tilesets[1].firstGid, 9u);
    EXPECT_EQ(map.tilesets[1].name, "things");
    // An embedded tileset has no file of its own, so its picture is resolved from the map's
    // folder.
    EXPECT_EQ(map.tilesets[1].sourceFile, "");
    EXPECT_EQ(map.tilesets[1].image.source, "maps/things.png");
    // The map comes first, then the tileset file, then the pictures. Those follow the sorted
    // tilesets: things.png is last although its tileset is listed first.
    EXPECT_EQ(map.files, (std::vector<std::string>{"maps/world.tmx", "maps/sets/terrain.tsx",
                                                   "maps/img/terrain.png", "maps/things.png"}));
}

TEST(TilesetTest, AGidBelongsToTheTilesetWithTheLargestFirstGidNotAboveIt) {
    const tmx::Map map = twoTilesetMap();
    // The cases sit on both sides of the border between 8 and 9. GID 500 still goes to the last
    // tileset, whose tiles end at 12, so a caller can't take a found tileset as proof that the
    // tile exists.
    const struct {
        std::uint32_t gid;
        const char* tileset;  // nullptr: none
    } cases[] = {{0, nullptr}, {1, "s"}, {8, "s"}, {9, "things"}, {12, "things"}, {500, "things"}};
    for (const auto& c : cases) {
        const tmx::Tileset* t = map.tilesetFor(c.gid);
        if (!c.tileset) {
            EXPECT_EQ(t, nullptr) << c.gid;
        } else {
            // Stops before the pointer is used below.
            ASSERT_NE(t, nullptr) << c.gid;
            EXPECT_EQ(t->name, c.tileset) << c.gid;
        }
    }
}

TEST(TilesetTest, AMapWhoseFirstTilesetStartsAboveOneOwnsNothingBelowIt) {
    MemoryFiles files;
    files.add("m.tmx", mapXml("<tileset firstgid=\"5\" name=\"t\" tilewidth=\"16\" "
                              "tileheight=\"16\" tilecount=\"8\" columns=\"4\"><image "
                              "source=\"t.png\"/></tileset>\n" +
                              csvLayerLine("g", "5,6,7,8,12,0")));
    const tmx::Map map = readOrFail(files, "m.tmx");
    // One below the first GID, so no tileset starts at or under it, and the answer is nullptr and
    // not the nearest tileset.
    EXPECT_EQ(map.tilesetFor(4), nullptr);
    EXPECT_NE(map.tilesetFor(5), nullptr);
}

// The three sources are given as a map would write them, the two results as the reader must report
// them.
struct PathCase {
    const char* name;
    std::string mapPath, tsxSource, imageSource;
    std::string tsxPath, imagePath;  // as resolved: the loader is asked only for tsxPath
};

// Lets gtest print the case by its name instead of its raw bytes.
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class TilesetPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(TilesetPathTest, TsxIsRelativeToTheMapAndItsImageToTheTsx) {
    const PathCase& c = GetParam();
    MemoryFiles files;
    files.add(c.mapPath, mapXml("<tileset firstgid=\"1\" source=\"" + c.tsxSource + "\"/>\n" +
                                csvLayerLine("g", "1,2,3,4,5,6")));
    // The file is stored under the expected path only. If the reader resolved the source
    // otherwise, it would ask for a name that was never added.
    files.add(c.tsxPath, tsx("tilewidth=\"16\" tileheight=\"16\" tilecount=\"8\" columns=\"4\"",
                             "<image source=\"" + c.imageSource + "\"/>\n"));
    const tmx::Map map = readOrFail(files, c.mapPath);
    ASSERT_EQ(map.tilesets.size(), 1u);
    EXPECT_EQ(map.tilesets[0].sourceFile, c.tsxPath);
    EXPECT_EQ(map.tilesets[0].image.source, c.imagePath);
    // Checks the whole list and its order, so a path that was noted twice or left unresolved fails
    // as well.
    EXPECT_EQ(map.files, (std::vector<std::string>{c.mapPath, c.tsxPath, c.imagePath}));
}

// Each ".." removes the folder before it: "maps/" with "../shared/t.tsx" gives "shared/t.tsx".
// With "../up/" and "../../t.tsx" the first ".." removes "up" and the other has nothing left to
// remove, so "../../t.tsx" remains. Parts that are "." vanish, and an absolute source replaces the
// folder altogether.
INSTANTIATE_TEST_SUITE_P(
    Each, TilesetPathTest,
    ::testing::Values(PathCase{"all_in_one_folder", "w.tmx", "t.tsx", "t.png", "t.tsx", "t.png"},
                      PathCase{"tsx_beside_the_maps_folder", "maps/w.tmx", "../shared/t.tsx",
                               "img/t.png", "shared/t.tsx", "shared/img/t.png"},
                      PathCase{"absolute_tsx", "maps/w.tmx", "/abs/sets/t.tsx", "../p.png",
                               "/abs/sets/t.tsx", "/abs/p.png"},
                      PathCase{"absolute_image_and_dot_parts", "/games/maps/w.tmx",
                               "./sets/./t.tsx", "/pics/t.png", "/games/maps/sets/t.tsx",
                               "/pics/t.png"},
                      PathCase{"map_above_the_working_folder", "../up/w.tmx", "../../t.tsx",
                               "t.png", "../../t.tsx", "../../t.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// The attributes and the picture's size go in; the columns and the tile count must come out.
struct GridCase {
    const char* name;
    std::string attributes;  // besides the tile size
    int imageWidth, imageHeight;
    int columns, tileCount;
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

class TilesetGridTest : public ::testing::TestWithParam<GridCase> {};

// Stated attributes win, and whatever is missing is worked out from the picture's size, the tile
// size, the margin and the spacing.
TEST_P(TilesetGridTest, ColumnsAndCountComeFromTheAttributesOrElseTheImage) {
    const GridCase& c = GetParam();
    MemoryFiles files;
    files.add("m.tmx", mapXml("<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" "
                              "tileheight=\"16\" " +
                              c.attributes + "><image source=\"t.png\" width=\"" +
                              std::to_string(c.imageWidth) + "\" height=\"" +
                              std::to_string(c.imageHeight) + "\"/></tileset>\n"));
    const tmx::Map map = readOrFail(files, "m.tmx");
    ASSERT_EQ(map.tilesets.size(), 1u);
    EXPECT_EQ(map.tilesets[0].columns, c.columns);
    EXPECT_EQ(map.tilesets[0].tileCount, c.tileCount);
}

// In the first case the picture would hold 4 x 2 tiles, but the stated 3 and 5 stand. With margin
// 1 and spacing 2, a width of 36 is 1 + 16 + 2 + 16 + 1, so 2 columns, and a height of 18 is 1 +
// 16 + 1, so 1 row. In the last case the 48 pixels of height give 3 rows, and with the stated 2
// columns that makes 6 tiles, though 4 would fit across.
INSTANTIATE_TEST_SUITE_P(
    Each, TilesetGridTest,
    ::testing::Values(
        GridCase{"stated", "columns=\"3\" tilecount=\"5\"", 64, 32, 3, 5},
        GridCase{"from_the_image", "", 64, 32, 4, 8},
        GridCase{"from_the_image_with_margin_and_spacing", "margin=\"1\" spacing=\"2\"", 36, 18, 2,
                 2},
        // 57 usable pixels hold 3 tiles of 16 plus spacing 1; the rest is no whole tile.
        GridCase{"partial_tiles_at_the_edge_left_out", "margin=\"2\" spacing=\"1\"", 60, 40, 3, 6},
        GridCase{"columns_stated_count_from_the_image", "columns=\"2\"", 64, 48, 2, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers a plain value, one with a hash and mixed-case digits, and a picture without the
// attribute.
TEST(TilesetTest, TransparentColourWithOrWithoutHash) {
    MemoryFiles files;
    files.add("m.tmx",
              mapXml("<tileset firstgid=\"1\" name=\"a\" tilewidth=\"16\" tileheight=\"16\" "
                     "tilecount=\"1\" columns=\"1\"><image source=\"a.png\" trans=\"ff00ff\"/>"
                     "</tileset>\n"
                     "<tileset firstgid=\"2\" name=\"b\" tilewidth=\"16\" tileheight=\"16\" "
                     "tilecount=\"1\" columns=\"1\"><image source=\"b.png\" trans=\"#00Fe80\"/>"
                     "</tileset>\n"
                     "<tileset firstgid=\"3\" name=\"c\" tilewidth=\"16\" tileheight=\"16\" "
                     "tilecount=\"1\" columns=\"1\"><image source=\"c.png\"/></tileset>\n"));
    const tmx::Map map = readOrFail(files, "m.tmx");
    ASSERT_EQ(map.tilesets.size(), 3u);
    EXPECT_TRUE(map.tilesets[0].image.hasTrans);
    EXPECT_EQ(map.tilesets[0].image.trans, 0xFF00FFu);
    EXPECT_TRUE(map.tilesets[1].image.hasTrans);
    EXPECT_EQ(map.tilesets[1].image.trans, 0x00FE80u);
    // The separate flag is needed because every number is a possible colour: a trans of 0 would be
    // black, not "none".
    EXPECT_FALSE(map.tilesets[2].image.hasTrans);
}

// The tiles are listed with id 5 before id 2, so neither id matches its place in the list and a
// lookup by index would fail. One tile gives its class as "class", the other as "type", and both
// must end up in the same field.
TEST(TilesetTest, TilesKeepClassPropertiesAndAnimationsAndAreFoundByLocalId) {
    MemoryFiles files;
    files.add("m.tmx", mapXml("<tileset firstgid=\"1\" source=\"t.tsx\"/>\n"));
    files.add("t.tsx", tsx("tilewidth=\"16\" tileheight=\"16\" tilecount=\"8\" columns=\"4\"",
                           "<image source=\"t.png\"/>\n"
                           "<tile id=\"5\" class=\"water\">\n"
                           " <animation>\n"
                           "  <frame tileid=\"5\" duration=\"250\"/>\n"
                           "  <frame tileid=\"6\" duration=\"1\"/>\n"
                           // The longest last frame a cycle of a day leaves room for.
                           "  <frame tileid=\"7\" duration=\"86399749\"/>\n"
                           " </animation>\n"
                           "</tile>\n"
                           "<tile id=\"2\" type=\"rock\"><properties><property name=\"blocked\" "
                           "type=\"bool\" value=\"true\"/></properties></tile>\n"
                           "<tile id=\"3\"><objectgroup/></tile>\n"));
    const tmx::Map map = readOrFail(files, "m.tmx");
    ASSERT_EQ(map.tilesets.size(), 1u);
    const tmx::Tileset& t = map.tilesets[0];
    // Only tiles 5 and 2 are kept. The count is checked before the lookups, so a tile kept by
    // mistake shows here first.
    ASSERT_EQ(t.tiles.size(), 2u);  // tile 3 carries nothing this engine uses

    const tmx::TileInfo* water = t.findTile(5);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->type, "water");
    ASSERT_EQ(water->animation.size(), 3u);
    EXPECT_EQ(water->animation[0].tileId, 5u);
    EXPECT_EQ(water->animation[0].durationMs, 250u);
    EXPECT_EQ(water->animation[1].tileId, 6u);
    EXPECT_EQ(water->animation[1].durationMs, 1u);
    // With the other two frames the cycle lasts 250 + 1 + 86399749 = 86400000 ms, exactly 24
    // hours. One more millisecond would pass that limit.
    EXPECT_EQ(water->animation[2].durationMs, 86399749u);

    const tmx::TileInfo* rock = t.findTile(2);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->type, "rock");
    EXPECT_TRUE(rock->properties.isTrue("blocked"));
    // A tile without an animation has an empty list of frames, not one frame of itself.
    EXPECT_TRUE(rock->animation.empty());

    // The remaining ids all give nullptr, for different reasons: 3 was read but dropped, 8 lies
    // past the last tile, and the others have no entry in the file. So nullptr means "nothing
    // special about this tile", not "no such tile".
    for (std::uint32_t id : {0u, 1u, 3u, 4u, 6u, 7u, 8u}) EXPECT_EQ(t.findTile(id), nullptr) << id;
}

}  // namespace
