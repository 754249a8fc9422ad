// The editor's JSON beside its XML: Tiled (Debian's `tiled`, run without a display)
// exports each map to JSON at test time, and the two files must read to the same
// map, field by field, and build to the same level. A map the XML reader refuses
// must be refused from its JSON too. The maps: our own (maps/, and one written
// here with every layer format and object shape), and the editor's examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "LevelEquality.h"
#include "MapEquality.h"
#include "TmxFixtures.h"
#include "level/LevelBuilder.h"
#include "level/LevelData.h"
#include "support/Headless.h"

namespace {

namespace fs = std::filesystem;
using namespace tmxtest;

const fs::path REPO = fs::path(__FILE__).parent_path().parent_path().parent_path();
const char* const EXAMPLES = "/usr/share/doc/tiled/examples";

struct Export {
    const char* name;
    const char* map;      // in the scratch folder: maps/ is ours, examples/ the editor's
    const char* options;  // more options for tiled
    const char* json;     // the exported file's name, beside the map
    bool embeds = false;  // the tilesets the map names are embedded in the JSON
};

// What the XML reading of a map says when its tilesets are embedded: no tileset
// file, and none in the list of files.
tmx::Map withEmbeddedTilesets(tmx::Map map) {
    for (tmx::Tileset& t : map.tilesets) {
        map.files.erase(std::remove(map.files.begin(), map.files.end(), t.sourceFile),
                        map.files.end());
        t.sourceFile.clear();
    }
    return map;
}

void PrintTo(const Export& e, std::ostream* out) { *out << e.name; }

// Every layer format, group, object shape and property type, and a tileset with
// a transparent colour, tile classes and an animation; the picture is a BMP of
// the right size, as Tiled reads it.
const char* const FEATURES_TMX = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="4" height="3" tilewidth="16" tileheight="16" infinite="0" nextlayerid="9" nextobjectid="9">
 <properties>
  <property name="colour" type="color" value="#ff102030"/>
  <property name="count" type="int" value="-7"/>
  <property name="dark" type="bool" value="true"/>
  <property name="link" type="object" value="3"/>
  <property name="note" value="two&#10;lines"/>
  <property name="palette" type="file" value="tiles.bmp"/>
  <property name="speed" type="float" value="0.25"/>
 </properties>
 <tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16" spacing="1" margin="2" tilecount="6" columns="3">
  <image source="tiles.bmp" trans="ff00ff" width="53" height="37"/>
  <tile id="1" type="rock"><properties><property name="blocked" type="bool" value="true"/></properties></tile>
  <tile id="4"><animation><frame tileid="4" duration="120"/><frame tileid="5" duration="80"/></animation></tile>
 </tileset>
 <layer id="1" name="csv" width="4" height="3"><data encoding="csv">1,2,3,4,5,6,0,0,2147483649,1073741826,536870915,0</data></layer>
 <layer id="2" name="plain" width="4" height="3"><data encoding="base64">AQAAAAIAAAADAAAABAAAAAUAAAAGAAAAAAAAAAAAAAABAAAAAgAAAAMAAAAAAAAA</data></layer>
 <layer id="3" name="zlib" width="4" height="3"><data encoding="base64" compression="zlib">eJxjZGBgYAJiZiBmAWJWIGZjQABGJHkQAAADSAAc</data></layer>
 <layer id="4" name="gzip" width="4" height="3"><data encoding="base64" compression="gzip">H4sIAAAAAAACA2NkYGBgAmJmIGYBYlYgZmNAAEYkeRAAALHetcAwAAAA</data></layer>
 <group id="5" name="upper" visible="0">
  <properties><property name="deep" value="yes"/></properties>
  <objectgroup id="6" name="things" draworder="index">
   <object id="1" name="hero" type="spawn" x="8" y="8"><point/></object>
   <object id="2" name="pond" x="16" y="0" width="24" height="12.5"><ellipse/></object>
   <object id="3" name="fence" x="4" y="4" rotation="45"><polyline points="0,0 16,-4.5 32,0"/></object>
   <object id="4" name="field" x="4" y="20" visible="0"><polygon points="0,0 8,0 8,8"/></object>
   <object id="5" name="rock" type="sign" gid="2147483650" x="32" y="48" width="16" height="16">
    <properties><property name="text" value="Hello"/></properties>
   </object>
  </objectgroup>
  <layer id="7" name="roof" width="4" height="3" opacity="0.5"><data encoding="csv">0,0,0,0,0,2,2,0,0,0,0,0</data></layer>
 </group>
</map>
)";

// An infinite map of two 16x16 chunks (no empty one: Tiled drops those), a
// template with a tile from a .tsx, an image layer, collision shapes, a group's
// look folded into its layers, and the map's background.
std::string chunkCsv(std::uint32_t first) {
    std::string out;
    for (std::uint32_t i = 0; i < 256; ++i)
        out += (i ? "," : "") + std::to_string(1 + (first + i) % 6);
    return out;
}

std::string infiniteTmx() {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="30" height="20" tilewidth="16" tileheight="16" infinite="1" backgroundcolor="#80203040" nextlayerid="6" nextobjectid="4">
 <tileset firstgid="1" source="tiles.tsx"/>
 <group id="1" name="scene" offsetx="4" offsety="-2" parallaxx="0.5" opacity="0.5" tintcolor="#ff8080ff">
  <layer id="2" name="ground" width="32" height="16" offsetx="2" tintcolor="#80ff0000">
   <data encoding="csv">
    <chunk x="-16" y="0" width="16" height="16">)" +
           chunkCsv(0) + R"(</chunk>
    <chunk x="0" y="0" width="16" height="16">)" +
           chunkCsv(3) + R"(</chunk>
   </data>
  </layer>
  <imagelayer id="3" name="sky" offsetx="8" offsety="16" repeatx="1">
   <image source="tiles.bmp" width="53" height="37"/>
  </imagelayer>
 </group>
 <objectgroup id="4" name="people">
  <object id="1" template="npc.tx" x="-40" y="24"/>
  <object id="2" template="npc.tx" name="bren" x="8" y="40"><properties><property name="text" value="Bye"/></properties></object>
  <object id="3" name="hero" x="24" y="24"><point/></object>
 </objectgroup>
</map>
)";
}

const char* const TILES_TSX = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="tiles" tilewidth="16" tileheight="16" spacing="1" margin="2" tilecount="6" columns="3">
 <tileoffset x="2" y="-3"/>
 <image source="tiles.bmp" width="53" height="37"/>
 <tile id="1" type="npc"><properties><property name="speed" type="int" value="3"/></properties></tile>
 <tile id="3"><objectgroup draworder="index"><object id="1" x="0" y="8" width="16" height="8"/><object id="2" x="2" y="2"><polygon points="0,0 4,0 4,4"/></object></objectgroup></tile>
</tileset>
)";

const char* const NPC_TX = R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="tiles.tsx"/>
 <object name="ada" gid="2" width="16" height="16"><properties><property name="text" value="Hi"/></properties></object>
</template>
)";

// One picture per tile: read from both forms, and refused by the level from both.
const char* const COLLECTION_TMX = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="2" height="2" tilewidth="16" tileheight="16" infinite="0" nextlayerid="2" nextobjectid="1">
 <tileset firstgid="1" name="pictures" tilewidth="53" tileheight="37" tilecount="2" columns="0">
  <grid orientation="orthogonal" width="1" height="1"/>
  <tile id="0"><image width="53" height="37" source="tiles.bmp"/></tile>
  <tile id="3" type="tree"><image width="53" height="37" source="tiles.bmp"/></tile>
 </tileset>
 <layer id="1" name="g" width="2" height="2"><data encoding="csv">1,4,0,1</data></layer>
</map>
)";

// An 8-bit picture of w x h pixels, for the tileset Tiled and the level builder open.
void writePicture(const char* path, int w, int h) {
    tavotest::useHeadlessAllegro();
    PALETTE pal;
    leveltest::distinctPalette(pal);
    const BitmapPtr picture(create_bitmap_ex(8, w, h));
    clear_to_color(picture.get(), 3);
    ASSERT_EQ(save_bitmap(path, picture.get(), pal), 0);
}

class JsonExportTest : public ::testing::TestWithParam<Export> {
  protected:
    void SetUp() override {
        ASSERT_EQ(std::system("command -v tiled >/dev/null 2>&1"), 0)
            << "the Tiled editor is not installed: install the Debian package tiled "
               "(scripts/setup.sh does) to run this test";
        ASSERT_TRUE(fs::is_directory(EXAMPLES))
            << EXAMPLES << " is missing: the Debian package tiled installs it";
        dir = std::make_unique<tavotest::ScratchDir>();
        fs::copy(REPO / "maps", "maps", fs::copy_options::recursive);
        fs::copy(EXAMPLES, "examples", fs::copy_options::recursive);
        ASSERT_EQ(std::system("find examples -name '*.gz' -exec gunzip {} +"), 0);
        dir->write("maps/features.tmx", FEATURES_TMX);
        dir->write("maps/infinite.tmx", infiniteTmx());
        dir->write("maps/tiles.tsx", TILES_TSX);
        dir->write("maps/npc.tx", NPC_TX);
        dir->write("maps/collection.tmx", COLLECTION_TMX);
        writePicture("maps/tiles.bmp", 53, 37);
    }

    // The JSON export of the case's map, beside it; the test fails if Tiled fails.
    std::string exportJson() {
        const fs::path json = fs::path(GetParam().map).parent_path() / GetParam().json;
        const std::string command = std::string("QT_QPA_PLATFORM=offscreen tiled ") +
                                    GetParam().options + " --export-map json " + GetParam().map +
                                    " " + json.string() + " >tiled.log 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << "tiled failed:\n" << dir->read("tiled.log");
        return json.string();
    }

    std::unique_ptr<tavotest::ScratchDir> dir;
};

// Tiled writes an image layer's picture size in XML but not in JSON: there the
// picture's own size counts (0), as the data model allows.
tmx::Map withoutImageLayerSizes(tmx::Map map) {
    for (tmx::Layer& layer : map.layers) {
        if (layer.kind != tmx::Layer::Kind::Image) continue;
        layer.image.image.width = 0;
        layer.image.image.height = 0;
    }
    return map;
}

struct Reading {
    bool ok = false;
    tmx::Map map;
    tmx::ReadError error;
};

Reading readMap(const std::string& path) {
    Reading r;
    r.ok = tmx::TmxReader().read(path, r.map, r.error);
    return r;
}

std::unique_ptr<Level> buildLevel(const tmx::Map& map, tmx::ReadError& error) {
    PALETTE fallback;
    leveltest::distinctPalette(fallback);
    return LevelBuilder(fallback, HeroSheet{"hero.bmp", 16, 16}).build(map, error);
}

TEST_P(JsonExportTest, TheJsonReadsAndBuildsAsTheXml) {
    const std::string json = exportJson();
    const Reading xml = readMap(GetParam().map);
    const Reading fromJson = readMap(json);
    if (!xml.ok) {
        EXPECT_FALSE(fromJson.ok) << "the XML is refused (" << xml.error.message()
                                  << ") but its JSON is read";
        return;
    }
    ASSERT_TRUE(fromJson.ok) << fromJson.error.message();
    EXPECT_EQ(fromJson.map.path, json);
    const tmx::Map expected =
        withoutImageLayerSizes(GetParam().embeds ? withEmbeddedTilesets(xml.map) : xml.map);
    EXPECT_EQ(joined(mapDifferences(expected, fromJson.map)), "");

    tavotest::useHeadlessAllegro();
    PALETTE pal;
    leveltest::distinctPalette(pal);
    ASSERT_TRUE(leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, 60).get(), pal));
    tmx::ReadError xmlError;
    tmx::ReadError jsonError;
    const std::unique_ptr<Level> a = buildLevel(xml.map, xmlError);
    const std::unique_ptr<Level> b = buildLevel(fromJson.map, jsonError);
    ASSERT_EQ(a != nullptr, b != nullptr) << xmlError.message() << " / " << jsonError.message();
    if (!a) {
        EXPECT_EQ(jsonError.what, xmlError.what);
        return;
    }
    EXPECT_EQ(joined(levelDifferences(*a, *b)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Maps, JsonExportTest,
    ::testing::Values(
        Export{"village", "maps/village.tmx", "", "village.tmj"},
        Export{"village_embedded", "maps/village.tmx", "--embed-tilesets", "village.json", true},
        Export{"village_minimized", "maps/village.tmx", "--minimize", "village_min.tmj"},
        Export{"house", "maps/house.tmx", "", "house.tmj"},
        Export{"features", "maps/features.tmx", "", "features.tmj"},
        Export{"infinite", "maps/infinite.tmx", "", "infinite.tmj"},
        Export{"collection", "maps/collection.tmx", "", "collection.json"},
        Export{"desert", "examples/desert.tmx", "", "desert.tmj"},
        Export{"sewers", "examples/sewers.tmx", "", "sewers.tmj"},
        Export{"orthogonal_outside", "examples/orthogonal-outside.tmx", "",
               "orthogonal-outside.tmj"},
        Export{"perspective_walls", "examples/perspective_walls.tmx", "", "perspective_walls.tmj"},
        Export{"island", "examples/rpg/island.tmx", "", "island.tmj"},
        Export{"sandbox", "examples/sticker-knight/map/sandbox.tmx", "", "sandbox.tmj"},
        Export{"isometric", "examples/isometric_grass_and_water.tmx", "", "isometric.tmj"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
