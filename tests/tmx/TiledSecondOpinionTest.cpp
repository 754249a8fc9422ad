// The editor's own word: Tiled (Debian's `tiled`, run without a display) loads a map
// we wrote and saves it again in each layer format it offers, into another folder so
// that it rewrites every relative path. Our reader must find the same cells,
// tilesets, layers and objects in Tiled's file as in ours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "TmxFixtures.h"
#include "support/Headless.h"

namespace {

using namespace tmxtest;

// A w x h 24-bit BMP, for tileset pictures Tiled can open (it reads their size).
std::string bmp(int w, int h) {
    // BMP rows are padded to a multiple of 4 bytes. A width of 5 needs 15 bytes and gets (15 + 3)
    // / 4 * 4 = 16; widths of 32 and 64 need no padding.
    const int row = (w * 3 + 3) / 4 * 4;
    // The pixels start after a 14-byte file header and a 40-byte info header, 54 bytes together.
    const int size = 54 + row * h;
    // Zero is already right for the fields not set below, such as "no compression", and makes each
    // pixel black.
    std::string out(static_cast<std::size_t>(size), '\0');
    // Writes the lowest byte first, as BMP requires, whatever the byte order of the machine. With
    // 4 bytes, 54 becomes 36 00 00 00 in hex.
    const auto put = [&out](int at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, w, 4);
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, row * h, 4);
    return out;
}

// The 5 x 4 cells of the ground layer, row by row. They mix both tilesets (GIDs 1 to 8 and 9 to
// 12), empty cells, each flip flag alone and all three together, so a format that loses high bits
// or zeros shows up.
const std::vector<std::uint32_t> GROUND = {
    1,
    2,
    3,
    4,
    5,  //
    tmx::FLIP_HORIZONTAL | 6,
    tmx::FLIP_VERTICAL | 7,
    tmx::FLIP_DIAGONAL | 8,
    9,
    10,
    0,
    0,
    tmx::FLIP_HORIZONTAL | tmx::FLIP_VERTICAL | tmx::FLIP_DIAGONAL | 11,
    12,
    1,
    8,
    7,
    6,
    5,
    4};

// The comma goes before each cell but the first, so nothing trails: {1, 2} gives "1,2" and no
// cells give an empty string. It serves both the map we write and the text that describe compares.
std::string csvOf(const std::vector<std::uint32_t>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + std::to_string(cells[i]);
    return out;
}

// One layer format to test. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores; the other two are the attribute values as they stand in the file.
struct Format {
    const char* name;
    const char* encoding;
    const char* compression;  // "" for none
};

// gtest finds this by its name and signature and uses it to print the parameter; otherwise it
// would dump the raw bytes of the struct.
void PrintTo(const Format& f, std::ostream* out) { *out << f.name; }

std::string dataOf(const Format& f, const std::vector<std::uint32_t>& cells) {
    // The compression attribute is left out altogether when there is none, instead of being
    // written empty.
    const std::string attributes =
        std::string("encoding=\"") + f.encoding + "\"" +
        (*f.compression ? std::string(" compression=\"") + f.compression + "\"" : "");
    std::string text = csvOf(cells);
    if (std::string(f.encoding) == "base64") {
        const std::string bytes = gidBytes(cells);
        const std::string c = f.compression;
        // Compression comes first and base64 last, since the XML can hold only text. A format
        // without compression encodes the plain bytes.
        text = base64(c == "zlib"   ? zlibCompress(bytes)
                      : c == "gzip" ? gzipCompress(bytes)
                                    : bytes);
    }
    return "<data " + attributes + ">" + text + "</data>";
}

// Builds the map under test, with both tile layers in the given format. Its relative paths start
// from maps/, where the test saves it. The second tileset begins at GID 9 because the first one
// owns 1 to 8.
std::string worldTmx(const Format& f) {
    // Must hold 5 x 4 = 20 cells to match the layer's stated size. The two filled cells use the
    // first two tiles of the embedded tileset, GIDs 9 and 10.
    std::vector<std::uint32_t> roofs(20, 0);
    roofs[3] = 9;
    roofs[4] = tmx::FLIP_HORIZONTAL | 10;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" "
           "width=\"5\" height=\"4\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\" "
           "nextlayerid=\"6\" nextobjectid=\"3\">\n"
           // In name order: Tiled saves properties sorted by name.
           " <properties><property name=\"level\" type=\"int\" value=\"3\"/>"
           "<property name=\"palette\" type=\"file\" "
           "value=\"../tiles/terrain.bmp\"/></properties>\n"
           " <tileset firstgid=\"1\" source=\"../tiles/terrain.tsx\"/>\n"
           " <tileset firstgid=\"9\" name=\"things\" tilewidth=\"16\" tileheight=\"16\" "
           "tilecount=\"4\" columns=\"2\">\n"
           "  <image source=\"things.bmp\" trans=\"ff00ff\" width=\"32\" height=\"32\"/>\n"
           "  <tile id=\"1\" type=\"rock\"><properties><property name=\"blocked\" type=\"bool\" "
           "value=\"true\"/></properties></tile>\n"
           "  <tile id=\"2\"><animation><frame tileid=\"2\" duration=\"300\"/><frame tileid=\"3\" "
           "duration=\"200\"/></animation></tile>\n"
           " </tileset>\n"
           " <layer id=\"1\" name=\"ground\" width=\"5\" height=\"4\">" +
           dataOf(f, GROUND) +
           "</layer>\n"
           " <group id=\"2\" name=\"upper\">\n"
           "  <objectgroup id=\"3\" name=\"spawns\">\n"
           "   <object id=\"1\" name=\"hero\" type=\"spawn\" x=\"40\" y=\"24\"><point/></object>\n"
           "   <object id=\"2\" name=\"fence\" x=\"8\" y=\"8\"><polyline points=\"0,0 16,-4.5 "
           "32,0\"/></object>\n"
           "  </objectgroup>\n"
           "  <layer id=\"4\" name=\"roofs\" width=\"5\" height=\"4\" visible=\"0\">" +
           dataOf(f, roofs) +
           "</layer>\n"
           " </group>\n"
           "</map>\n";
}

// Saved in tiles/, so the picture's path starts from there. The 64 x 32 picture gives 4 columns
// and 2 rows of 16-pixel tiles, the 8 stated.
const char* const TERRAIN_TSX =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tileset version=\"1.8\" name=\"terrain\" tilewidth=\"16\" tileheight=\"16\" "
    "tilecount=\"8\" columns=\"4\">\n"
    " <image source=\"terrain.bmp\" width=\"64\" height=\"32\"/>\n"
    " <tile id=\"5\" type=\"water\"><animation><frame tileid=\"5\" duration=\"250\"/>"
    "<frame tileid=\"6\" duration=\"250\"/></animation></tile>\n"
    "</tileset>\n";

// Everything the reader found, as text, so that a difference shows where it is.
std::string describe(const tmx::Map& map) {
    std::ostringstream out;
    out << map.width << "x" << map.height << " tiles " << map.tileWidth << "x" << map.tileHeight
        << "\n";
    for (const tmx::Property& p : map.properties.items)
        out << "property " << p.name << " " << p.type << " " << p.value << "\n";
    for (const tmx::Tileset& t : map.tilesets) {
        out << "tileset " << t.firstGid << " " << t.name << " tsx=" << t.sourceFile
            << " image=" << t.image.source << " trans=" << t.image.hasTrans << "/" << t.image.trans
            << " " << t.columns << " columns, " << t.tileCount << " tiles\n";
        for (const tmx::TileInfo& tile : t.tiles) {
            out << " tile " << tile.id << " " << tile.type;
            for (const tmx::Property& p : tile.properties.items)
                out << " " << p.name << "=" << p.value;
            for (const tmx::AnimationFrame& f : tile.animation)
                out << " frame " << f.tileId << "/" << f.durationMs;
            out << "\n";
        }
    }
    for (const tmx::Layer& layer : map.layers) {
        out << "layer " << layer.name << " visible=" << layer.visible << " ";
        // The GIDs are printed with their flip flags, so a lost flag shows as a different number.
        if (layer.kind == tmx::Layer::Kind::Tiles) out << csvOf(layer.tiles.gids);
        for (const tmx::Object& o : layer.objects.objects) {
            out << "\n object " << o.id << " " << o.name << " " << o.type << " at " << o.x << ","
                << o.y << (o.isPoint ? " point" : "");
            for (const tmx::Object::Vertex& v : o.points) out << " " << v.x << "," << v.y;
        }
        out << "\n";
    }
    // Starts at 1 because the first entry is the map's own path, which differs between our copy
    // and Tiled's. The rest must resolve to the same paths in the same order.
    for (std::size_t i = 1; i < map.files.size(); ++i) out << "file " << map.files[i] << "\n";
    return out.str();
}

// Uses the reader's default loader, so path is taken from the working directory. As in any helper
// that returns a value, a failure is noted by EXPECT and the caller goes on.
tmx::Map readFromDisk(const std::string& path) {
    tmx::Map map;
    tmx::ReadError error;
    EXPECT_TRUE(tmx::TmxReader().read(path, map, error)) << error.message();
    return map;
}

class TiledSecondOpinionTest : public ::testing::TestWithParam<Format> {};

TEST_P(TiledSecondOpinionTest, WhatTiledSavesReadsAsWhatWeWrote) {
    // Asked first, so that a missing editor is reported as such and not as a failed export.
    ASSERT_EQ(std::system("command -v tiled >/dev/null 2>&1"), 0)
        << "the Tiled editor is not installed: install the Debian package tiled "
           "(scripts/setup.sh does) to run this test";
    // Must come before the lines below: their relative paths, and those in the shell command,
    // count on this directory being the working one.
    const tavotest::ScratchDir dir;
    std::filesystem::create_directories("maps");
    std::filesystem::create_directories("tiles");
    // One level deeper than maps/, so "../tiles" has to become "../../tiles" in the saved file.
    // With equal depth the path could stay as it was and the test would prove less.
    std::filesystem::create_directories("out/saved");
    dir.write("maps/world.tmx", worldTmx(GetParam()));
    // Sized to agree with the tileset in the map: 2 x 2 tiles of 16 pixels.
    dir.write("maps/things.bmp", bmp(32, 32));
    dir.write("tiles/terrain.tsx", TERRAIN_TSX);
    dir.write("tiles/terrain.bmp", bmp(64, 32));

    // The offscreen platform lets Qt start without a display. The output goes to a log that is
    // shown if the export fails.
    const int status = std::system(
        "QT_QPA_PLATFORM=offscreen tiled --export-map tmx maps/world.tmx out/saved/world.tmx "
        ">tiled.log 2>&1");
    ASSERT_EQ(status, 0) << "tiled failed:\n" << dir.read("tiled.log");

    // Tiled keeps the map's layer format: the format under test is really what we read.
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file("out/saved/world.tmx"));
    // pugixml returns an empty node or attribute for a missing one, and its value is "". So a
    // wrong structure fails the comparisons below without a crash, and a missing compression
    // attribute equals the "" of an uncompressed format.
    const pugi::xml_node data = saved.child("map").child("layer").child("data");
    EXPECT_STREQ(data.attribute("encoding").value(), GetParam().encoding);
    EXPECT_STREQ(data.attribute("compression").value(), GetParam().compression);
    EXPECT_STREQ(saved.child("map").child("tileset").attribute("source").value(),
                 "../../tiles/terrain.tsx");

    const tmx::Map ours = readFromDisk("maps/world.tmx");
    const tmx::Map theirs = readFromDisk("out/saved/world.tmx");
    EXPECT_EQ(describe(theirs), describe(ours));
    // The group adds no layer of its own: its two children are listed beside the ground layer,
    // which makes three.
    ASSERT_EQ(ours.layers.size(), 3u);
    // Comparing the two descriptions would not notice a mistake made alike in both files, so our
    // own cells are also checked against the source data.
    EXPECT_EQ(ours.layers[0].tiles.gids, GROUND);
}

INSTANTIATE_TEST_SUITE_P(EachLayerFormat, TiledSecondOpinionTest,
                         ::testing::Values(Format{"csv", "csv", ""}, Format{"base64", "base64", ""},
                                           Format{"base64_zlib", "base64", "zlib"},
                                           Format{"base64_gzip", "base64", "gzip"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
