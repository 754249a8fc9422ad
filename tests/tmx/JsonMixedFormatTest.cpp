// A map and its tileset may each be in either form, as in Tiled: a TMX map may
// name a .tsj tileset and a JSON map a .tsx one. The four pairings of one map and
// one tileset read to the same map but for the tileset file's name; the values of
// every property type read to the same text from either form.
#include <gtest/gtest.h>

#include "MapEquality.h"
#include "TmxFixtures.h"

namespace {

using namespace tmxtest;

// The XML form of the tileset. The picture's size follows from the grid: four 16-pixel columns,
// three 1-pixel gaps and a 1-pixel margin on both sides make 69, and two rows make 2 + 32 + 1 =
// 35. A change to spacing, margin or columns has to change these numbers too, here and in TSJ.
const char* const TSX = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset name="t" tilewidth="16" tileheight="16" spacing="1" margin="1" tilecount="8" columns="4">
 <properties><property name="kind" value="grass"/></properties>
 <image source="pics/t.bmp" trans="00ff00" width="69" height="35"/>
 <tile id="2" type="door"><properties><property name="blocked" type="bool" value="false"/></properties></tile>
 <tile id="5"><animation><frame tileid="5" duration="100"/><frame tileid="6" duration="50"/></animation></tile>
</tileset>
)";

// The same tileset as TSX, spelt differently where the forms allow it: tile 5 comes before tile 2,
// the tile's type is under "class", and the colour has a leading #. The test passes only if none
// of this shows in the map read, so an edit to one constant needs its twin in the other.
const char* const TSJ = R"({ "type": "tileset", "name": "t", "tilewidth": 16, "tileheight": 16,
 "spacing": 1, "margin": 1, "tilecount": 8, "columns": 4,
 "properties": [{"name": "kind", "type": "string", "value": "grass"}],
 "image": "pics/t.bmp", "transparentcolor": "#00ff00", "imagewidth": 69, "imageheight": 35,
 "tiles": [
  {"id": 5, "animation": [{"tileid": 5, "duration": 100}, {"tileid": 6, "duration": 50}]},
  {"id": 2, "class": "door", "properties": [{"name": "blocked", "type": "bool", "value": false}]}
 ]
}
)";

// `tileset` is the source attribute as written, relative to the map's folder. The last cell,
// 2147483654, is 2147483648 + 6: Tiled's horizontal flip bit on GID 6. It does not fit a signed
// 32-bit integer, so it also checks that cells are read as unsigned.
std::string tmx(const std::string& tileset) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map orientation="orthogonal" width="3" height="2" tilewidth="16" tileheight="16">
 <properties>
  <property name="c" type="class" propertytype="Spot"><properties><property name="x" type="int" value="1"/></properties></property>
  <property name="colour" type="color" value="#80ff0000"/>
  <property name="far" type="float" value="1e-05"/>
  <property name="half" type="float" value="-0.5"/>
  <property name="level" type="int" value="12"/>
  <property name="next" type="file" value="../other/next.tmx"/>
  <property name="on" type="bool" value="true"/>
  <property name="target" type="object" value="4"/>
  <property name="whole" type="float" value="3"/>
 </properties>
 <tileset firstgid="1" source=")" +
           tileset + R"("/>
 <layer name="g" width="3" height="2"><data encoding="csv">1,2,3,4,5,2147483654</data></layer>
 <objectgroup name="o">
  <object id="4" name="door" type="warp" gid="3" x="16" y="32" width="16" height="16"/>
 </objectgroup>
</map>
)";
}

// The JSON twin of tmx(), value for value. Numbers and booleans are bare JSON values here but
// attribute text there, and the class property's member is a plain "x": 1 with no type of its own,
// so the reader must arrive at the same text from both.
std::string tmj(const std::string& tileset) {
    return R"({ "orientation": "orthogonal", "width": 3, "height": 2, "tilewidth": 16, "tileheight": 16,
 "properties": [
  {"name": "c", "type": "class", "propertytype": "Spot", "value": {"x": 1}},
  {"name": "colour", "type": "color", "value": "#80ff0000"},
  {"name": "far", "type": "float", "value": 1e-05},
  {"name": "half", "type": "float", "value": -0.5},
  {"name": "level", "type": "int", "value": 12},
  {"name": "next", "type": "file", "value": "../other/next.tmx"},
  {"name": "on", "type": "bool", "value": true},
  {"name": "target", "type": "object", "value": 4},
  {"name": "whole", "type": "float", "value": 3}
 ],
 "tilesets": [{"firstgid": 1, "source": ")" +
           tileset + R"("}],
 "layers": [
  {"type": "tilelayer", "name": "g", "width": 3, "height": 2, "data": [1, 2, 3, 4, 5, 2147483654]},
  {"type": "objectgroup", "name": "o", "objects": [
   {"id": 4, "name": "door", "type": "warp", "gid": 3, "x": 16, "y": 32, "width": 16, "height": 16}]}
 ]
}
)";
}

// One row of the suite: the test's name, the path of the map to read, and the bare file name of
// its tileset, which the test places under maps/tiles/.
struct Pairing {
    const char* name;
    const char* map;
    const char* tileset;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Pairing;
// without it a failure prints the struct's raw bytes.
void PrintTo(const Pairing& p, std::ostream* out) { *out << p.name; }

class JsonMixedFormatTest : public ::testing::TestWithParam<Pairing> {};

TEST_P(JsonMixedFormatTest, ReadsAsTheAllXmlMap) {
    MemoryFiles files;
    // The all-XML pair is the reference for every row, which is why it is not a row itself.
    files.add("maps/m.tmx", tmx("tiles/t.tsx"));
    files.add("maps/tiles/t.tsx", TSX);
    files.add("maps/m.tmj", tmj(std::string("tiles/") + GetParam().tileset));
    files.add("maps/m2.tmx", tmx(std::string("tiles/") + GetParam().tileset));
    // The file's text is chosen by comparing strings, as comparing the char pointers would compare
    // addresses. In the row with t.tsx this adds the reference's own tileset again with the same
    // text.
    files.add(std::string("maps/tiles/") + GetParam().tileset,
              std::string(GetParam().tileset) == "t.tsx" ? TSX : TSJ);

    const tmx::Map expected = readOrFail(files, "maps/m.tmx");
    tmx::Map read = readOrFail(files, GetParam().map);
    // The one difference allowed: the tileset's file, here and in the file list.
    const std::string tileset = std::string("maps/tiles/") + GetParam().tileset;
    // An assertion, not an expectation, because the next lines index tilesets[0].
    ASSERT_EQ(read.tilesets.size(), 1u);
    EXPECT_EQ(read.tilesets[0].sourceFile, tileset);
    // Once its real value is checked, the name is set to the reference's, so that the comparison
    // below can demand no difference at all.
    read.tilesets[0].sourceFile = "maps/tiles/t.tsx";
    for (std::string& f : read.files)
        if (f == tileset) f = "maps/tiles/t.tsx";
    EXPECT_EQ(joined(mapDifferences(expected, read)), "");

    // The comparison shows only that both forms agree; these fixed values catch a mistake both
    // would share. The paths show what they are resolved against: "../other/next.tmx" from maps/
    // gives other/next.tmx, and the picture is taken from the tileset's folder, not the map's.
    EXPECT_EQ(read.properties.text("far"), "1e-05");
    EXPECT_EQ(read.properties.text("whole"), "3");
    EXPECT_EQ(read.properties.text("next"), "other/next.tmx");
    EXPECT_EQ(read.tilesets[0].image.source, "maps/tiles/pics/t.bmp");
}

INSTANTIATE_TEST_SUITE_P(Each, JsonMixedFormatTest,
                         ::testing::Values(Pairing{"tmx_with_tsj", "maps/m2.tmx", "t.tsj"},
                                           Pairing{"tmj_with_tsx", "maps/m.tmj", "t.tsx"},
                                           Pairing{"tmj_with_tsj", "maps/m.tmj", "t.tsj"},
                                           Pairing{"tmj_with_json", "maps/m.tmj", "t.json"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// GID 3 counts in the template's own tileset, where firstgid 1 makes it tile 2. It need not be the
// same number in the map that uses the template.
const char* const NPC_TX = R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="tiles/t.tsx"/>
 <object name="ada" type="npc" gid="3" width="16" height="16">
  <properties><property name="text" value="Hi"/><property name="pace" type="int" value="2"/></properties>
 </object>
</template>
)";

// Its tileset is the .tsj, a different file from the .tsx that the maps below name.
const char* const NPC_TJ = R"({ "type": "template",
 "tileset": {"firstgid": 1, "source": "tiles/t.tsj"},
 "object": {"name": "ada", "type": "npc", "gid": 3, "width": 16, "height": 16,
  "properties": [{"name": "text", "type": "string", "value": "Hi"},
                 {"name": "pace", "type": "int", "value": 2}]}
}
)";

// Object 1 takes all but its position from the template; object 2 also sets its name and one of
// the two properties, so "pace" must still come from the template.
std::string tmxWithTemplate(const std::string& templ) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map orientation="orthogonal" width="3" height="2" tilewidth="16" tileheight="16">
 <tileset firstgid="1" source="tiles/t.tsx"/>
 <objectgroup name="o">
  <object id="1" template=")" +
           templ + R"(" x="16" y="32"/>
  <object id="2" template=")" +
           templ +
           R"(" name="bren" x="32" y="32"><properties><property name="text" value="Bye"/></properties></object>
 </objectgroup>
</map>
)";
}

std::string tmjWithTemplate(const std::string& templ) {
    return R"({"orientation": "orthogonal", "width": 3, "height": 2, "tilewidth": 16, "tileheight": 16,
 "tilesets": [{"firstgid": 1, "source": "tiles/t.tsx"}],
 "layers": [{"type": "objectgroup", "name": "o", "objects": [
  {"id": 1, "template": ")" +
           templ + R"(", "x": 16, "y": 32},
  {"id": 2, "template": ")" +
           templ + R"(", "name": "bren", "x": 32, "y": 32,
   "properties": [{"name": "text", "type": "string", "value": "Bye"}]}]}]
}
)";
}

// A template in either form, named from a map in either form, makes the same
// objects: the template's name, class, tile, size and properties, each
// overridden by what the object sets itself.
TEST(JsonTemplateTest, EachPairingOfMapAndTemplateMakesTheSameObjects) {
    MemoryFiles files;
    files.add("maps/tiles/t.tsx", TSX);
    files.add("maps/tiles/t.tsj", TSJ);
    files.add("maps/npc.tx", NPC_TX);
    files.add("maps/npc.tj", NPC_TJ);
    files.add("maps/a.tmx", tmxWithTemplate("npc.tx"));
    files.add("maps/b.tmx", tmxWithTemplate("npc.tj"));
    files.add("maps/c.tmj", tmjWithTemplate("npc.tx"));
    files.add("maps/d.tmj", tmjWithTemplate("npc.tj"));
    // The all-XML pair is checked by value first, then serves as the reference for the other
    // three.
    const tmx::Map expected = readOrFail(files, "maps/a.tmx");
    ASSERT_EQ(expected.layers.size(), 1u);
    const std::vector<tmx::Object>& objects = expected.layers[0].objects.objects;
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].name, "ada");
    EXPECT_EQ(objects[0].gid, 3u);
    EXPECT_EQ(objects[0].properties.text("text"), "Hi");
    EXPECT_EQ(objects[1].name, "bren");
    EXPECT_EQ(objects[1].properties.text("text"), "Bye");
    EXPECT_EQ(objects[1].properties.text("pace"), "2");
    for (const char* path : {"maps/b.tmx", "maps/c.tmj", "maps/d.tmj"}) {
        SCOPED_TRACE(path);
        tmx::Map map = readOrFail(files, path);
        // The template's tileset is the map's own (the same .tsx) or, from the .tj,
        // a second one: only the objects are compared.
        ASSERT_EQ(map.layers.size(), 1u);
        // A fresh copy for each path, since `expected` is const and the tilesets and files are
        // cleared before comparing.
        tmx::Map a = expected;
        a.tilesets.clear();
        a.files.clear();
        map.tilesets.clear();
        map.files.clear();
        // How far the template's tileset was moved in this map. Were it placed at firstgid 9,
        // after the first one's 8 tiles, GID 3 would become 11 and the shift 8; with the .tsx
        // shared it is 0. The first object sets the shift, so the second must have moved by the
        // same amount to match.
        const std::uint32_t shift = map.layers[0].objects.objects[0].gid - 3u;
        for (tmx::Object& o : map.layers[0].objects.objects) o.gid -= shift;
        EXPECT_EQ(joined(mapDifferences(a, map)), "");
    }
}

}  // namespace
