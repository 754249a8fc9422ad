// What a map holds besides its tilesets: properties, layers in order, groups, objects.
#include <gtest/gtest.h>

#include "TmxFixtures.h"

namespace {

using namespace tmxtest;

// A property of type file must come out relative to the file that names it: "../sound/a.ogg" in
// maps/m.tmx becomes sound/a.ogg. Other types keep their text as written, so 1.5e-2 is not turned
// into 0.015. Only the map and the tileset are added to files, since the test looks at the paths
// and not at the sound or picture behind them.
TEST(MapContentTest, PropertiesOfEachTypeWithFileValuesRelativeToTheirFile) {
    MemoryFiles files;
    files.add("maps/m.tmx",
              mapXml("<properties>\n"
                     " <property name=\"title\" value=\"Meadow\"/>\n"
                     " <property name=\"story\">Once upon\na time</property>\n"
                     " <property name=\"count\" type=\"int\" value=\"-12\"/>\n"
                     " <property name=\"speed\" type=\"float\" value=\"1.5e-2\"/>\n"
                     " <property name=\"dark\" type=\"bool\" value=\"false\"/>\n"
                     " <property name=\"tint\" type=\"color\" value=\"#ff102030\"/>\n"
                     " <property name=\"music\" type=\"file\" value=\"../sound/a.ogg\"/>\n"
                     " <property name=\"target\" type=\"object\" value=\"7\"/>\n"
                     " <property name=\"door\" type=\"class\" propertytype=\"Door\">"
                     "<properties><property name=\"open\" type=\"bool\" value=\"true\"/>"
                     "</properties></property>\n"
                     " <property name=\"palette\" type=\"file\" value=\"pal/colours.pcx\"/>\n"
                     "</properties>\n"
                     "<tileset firstgid=\"1\" source=\"../sets/t.tsx\"/>\n"));
    files.add("sets/t.tsx",
              "<tileset name=\"t\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"4\" "
              "columns=\"2\"><image source=\"t.png\"/><tile id=\"1\"><properties><property "
              "name=\"sound\" type=\"file\" value=\"steps.wav\"/></properties></tile></tileset>");
    const tmx::Map map = readOrFail(files, "maps/m.tmx");

    // In file order. A property without a type is a string, "story" takes its value from the
    // element's text, and "door" has an empty value because its content is nested properties. The
    // nested "open" gets no row of its own.
    const struct {
        const char* name;
        const char* type;
        const char* value;
    } expected[] = {
        {"title", "string", "Meadow"},
        {"story", "string", "Once upon\na time"},
        {"count", "int", "-12"},
        {"speed", "float", "1.5e-2"},
        {"dark", "bool", "false"},
        {"tint", "color", "#ff102030"},
        {"music", "file", "sound/a.ogg"},
        {"target", "object", "7"},
        {"door", "class", ""},
        {"palette", "file", "maps/pal/colours.pcx"},
    };
    // Has to be an ASSERT: the loop indexes items by the rows of expected and would run past the
    // end of a shorter list.
    ASSERT_EQ(map.properties.items.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(map.properties.items[i].name, expected[i].name);
        // The streamed name tells which row failed, as the loop shares one source line among the
        // rows.
        EXPECT_EQ(map.properties.items[i].type, expected[i].type) << expected[i].name;
        EXPECT_EQ(map.properties.items[i].value, expected[i].value) << expected[i].name;
    }
    ASSERT_EQ(map.tilesets.size(), 1u);
    // The 1 is the tile's id inside the tileset, not a gid; with firstgid 1 this tile's gid would
    // be 2.
    const tmx::TileInfo* tile = map.tilesets[0].findTile(1);
    ASSERT_NE(tile, nullptr);
    // Resolved against sets/, where the tileset lies, and not against maps/, where the map lies.
    EXPECT_EQ(tile->properties.text("sound"), "sets/steps.wav");
    // The palette comes last in the list of files, although its property stands before the tileset
    // in the map.
    EXPECT_EQ(map.files.back(), "maps/pal/colours.pcx");
}

// This property has no type attribute, so by the rules of the test above it would stay plain text.
// The name "palette" alone must make it a path: "../art/p.bmp" seen from maps/ is art/p.bmp.
TEST(MapContentTest, APaletteGivenAsTextIsAPictureRelativeToTheMapToo) {
    MemoryFiles files;
    files.add("maps/m.tmx", mapXml("<properties><property name=\"palette\" "
                                   "value=\"../art/p.bmp\"/></properties>\n"));
    const tmx::Map map = readOrFail(files, "maps/m.tmx");
    EXPECT_EQ(map.properties.text("palette"), "art/p.bmp");
    // The exact list also fixes the order, the map first and then its palette, and that neither
    // appears twice.
    EXPECT_EQ(map.files, (std::vector<std::string>{"maps/m.tmx", "art/p.bmp"}));
}

// A group leaves no entry of its own; its children take its place in the list. Two ways of being
// hidden are covered: "roofs" says visible="1" but sits in a hidden group, and "off" is hidden
// itself inside a visible group.
TEST(MapContentTest, LayersInFileOrderWithGroupsFlattenedAndHiddenPassedDown) {
    MemoryFiles files;
    files.add("m.tmx", mapXml(TILESET_LINE + csvLayerLine("ground", "1,1,1,1,1,1") +
                              "<imagelayer name=\"sky\"><image source=\"sky.png\"/></imagelayer>\n"
                              "<group name=\"shown\">\n" +
                              csvLayerLine("details", "0,2,0,0,0,0") +
                              "<group name=\"hidden\" visible=\"0\">\n"
                              "<objectgroup name=\"spawns\"/>\n" +
                              "<layer name=\"roofs\" width=\"3\" height=\"2\" visible=\"1\"><data "
                              "encoding=\"csv\">3,3,3,0,0,0</data></layer>\n"
                              "</group>\n"
                              "<layer name=\"off\" width=\"3\" height=\"2\" visible=\"0\"><data "
                              "encoding=\"csv\">0,0,0,0,0,4</data></layer>\n"
                              "</group>\n" +
                              csvLayerLine("tops", "0,0,0,5,0,0")));
    const tmx::Map map = readOrFail(files, "m.tmx");
    using Kind = tmx::Layer::Kind;
    // The order in which the layers appear in the file, read from top to bottom through the nested
    // groups. "spawns" has no visible attribute and is hidden only through its group.
    const struct {
        const char* name;
        Kind kind;
        bool visible;
    } expected[] = {{"ground", Kind::Tiles, true},  {"sky", Kind::Image, true},
                    {"details", Kind::Tiles, true}, {"spawns", Kind::Objects, false},
                    {"roofs", Kind::Tiles, false},  {"off", Kind::Tiles, false},
                    {"tops", Kind::Tiles, true}};
    // Two extra entries here would mean that the groups were counted as layers. It also keeps the
    // indexes below in range.
    ASSERT_EQ(map.layers.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(map.layers[i].name, expected[i].name);
        EXPECT_EQ(map.layers[i].kind, expected[i].kind) << expected[i].name;
        EXPECT_EQ(map.layers[i].visible, expected[i].visible) << expected[i].name;
    }
    // Index 4 is "roofs": the cells of a hidden layer must still be read.
    EXPECT_EQ(map.layers[4].tiles.gids, (std::vector<std::uint32_t>{3, 3, 3, 0, 0, 0}));
}

// One object per shape, with ids 1 to 6 in file order, so o[n] below is the object with id n + 1.
// The numbers include a fraction, negative values and an exponent, to show that coordinates are
// read as floating point.
TEST(MapContentTest, ObjectsOfEachShape) {
    MemoryFiles files;
    files.add("m.tmx",
              mapXml(TILESET_LINE +
                     "<objectgroup name=\"things\">\n"
                     "<object id=\"1\" name=\"box\" type=\"trigger\" x=\"16\" y=\"32.5\" "
                     "width=\"48\" height=\"16\"><properties><property name=\"once\" "
                     "type=\"bool\" value=\"true\"/></properties></object>\n"
                     "<object id=\"2\" name=\"hero\" class=\"spawn\" x=\"40\" y=\"24\"><point/>"
                     "</object>\n"
                     "<object id=\"3\" x=\"0\" y=\"0\" width=\"10\" height=\"6\"><ellipse/>"
                     "</object>\n"
                     "<object id=\"4\" x=\"8\" y=\"8\"><polyline points=\"0,0 16,-4.5 32,0\"/>"
                     "</object>\n"
                     "<object id=\"5\" x=\"-8\" y=\"1e1\"><polygon points=\"0,0 8,0 8,8\"/>"
                     "</object>\n"
                     "<object id=\"6\" gid=\"2147483656\" x=\"0\" y=\"16\" width=\"16\" "
                     "height=\"16\" visible=\"0\"/>\n"
                     "</objectgroup>\n"));
    const tmx::Map map = readOrFail(files, "m.tmx");
    ASSERT_EQ(map.layers.size(), 1u);
    // A reference into map, so it is valid only as long as map lives and its layers are not
    // changed.
    const std::vector<tmx::Object>& o = map.layers[0].objects.objects;
    ASSERT_EQ(o.size(), 6u);

    EXPECT_EQ(o[0].name, "box");
    EXPECT_EQ(o[0].type, "trigger");
    EXPECT_DOUBLE_EQ(o[0].y, 32.5);
    EXPECT_DOUBLE_EQ(o[0].width, 48);
    // A plain rectangle is recognised by what is missing: no point, no ellipse and no list of
    // vertices.
    EXPECT_FALSE(o[0].isPoint || o[0].isEllipse || !o[0].points.empty());
    EXPECT_TRUE(o[0].properties.isTrue("once"));

    EXPECT_EQ(o[1].name, "hero");
    // The kind of the object is written as class="spawn" here and as type="trigger" on the box;
    // both spellings must land in type.
    EXPECT_EQ(o[1].type, "spawn");
    EXPECT_TRUE(o[1].isPoint);
    EXPECT_DOUBLE_EQ(o[1].x, 40);

    EXPECT_TRUE(o[2].isEllipse);
    EXPECT_FALSE(o[2].isPoint);

    // Guards the access to points[1] below, which would be out of range on an empty list.
    ASSERT_EQ(o[3].points.size(), 3u);
    // The flag is what tells an open line from a closed shape, as both keep their vertices in
    // points.
    EXPECT_FALSE(o[3].isPolygon);
    EXPECT_DOUBLE_EQ(o[3].points[1].x, 16);
    EXPECT_DOUBLE_EQ(o[3].points[1].y, -4.5);

    ASSERT_EQ(o[4].points.size(), 3u);
    EXPECT_TRUE(o[4].isPolygon);
    EXPECT_DOUBLE_EQ(o[4].x, -8);
    // Written as "1e1" in the file.
    EXPECT_DOUBLE_EQ(o[4].y, 10);
    // The third vertex of "0,0 8,0 8,8". Its y stays 8 and not 18, because vertices are kept
    // relative to the object's own position.
    EXPECT_DOUBLE_EQ(o[4].points[2].y, 8);

    // 2147483656 is 0x80000000 + 8, so the flip bit stays in an object's gid just as it does in a
    // layer's cells.
    EXPECT_EQ(o[5].gid, tmx::FLIP_HORIZONTAL | 8u);
    EXPECT_FALSE(o[5].visible);
    // The box has no visible attribute, so this checks that objects are shown by default.
    EXPECT_TRUE(o[0].visible);
    // The address gives the position in the vector: the first object is at 0 and must have id 1.
    // The loop variable has to be a reference, since a copy would lie outside the vector.
    for (const tmx::Object& object : o) EXPECT_EQ(object.id, &object - o.data() + 1);
}

}  // namespace
