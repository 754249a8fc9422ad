// Every map the reader refuses, with the exact text the player and the log see.
#include <gtest/gtest.h>

#include "TmxFixtures.h"

namespace {

using namespace tmxtest;

struct Refusal {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores; GoogleTest rejects other names when it registers the tests.
    const char* name;
    // An empty map and an empty text are different cases: with no entry at all the reader cannot
    // read m.tmx, while an entry holding "" is read and then fails as XML without a document
    // element. Tileset files are keyed by the path the reader resolves, such as "sets/t.tsx".
    std::map<std::string, std::string> files;  // path -> contents; "m.tmx" is read
    // A std::string rather than a literal because the gzip_of_two_members row works out part of
    // its text at run time, from the size of a compressed stream.
    std::string message;
};

// Six cells for the usual 3x2 map, using GIDs 1 to 6, which all lie inside an 8-tile tileset at
// firstgid 1. Rows about tilesets or map attributes add it so that the layer itself gives no
// reason to refuse.
const std::string CSV_LAYER = csvLayerLine("g", "1,2,3,4,5,6");
// The same six cells as raw layer data, four bytes to a GID, 24 bytes in all. Rows cut or extend
// it by whole cells: substr(0, 20) is five cells, one too few, and adding substr(0, 4) makes 28
// bytes, one cell too many. Keep its length a multiple of four when changing it, or those rows
// would test a broken cell instead of a wrong count.
const std::string BYTES = gidBytes({1, 2, 3, 4, 5, 6});

// The attributes given here replace the usual ones of the map element instead of adding to them.
// That is how the width_missing row gets a map with no width, and why the other rows spell out all
// four sizes even when one of them is under test. The contents are a valid tileset and layer.
std::string withMapAttributes(const std::string& attributes) {
    return mapXml(TILESET_LINE + CSV_LAYER, attributes);
}

std::string tilesetLine(const std::string& attributes, const std::string& inside) {
    return "<tileset firstgid=\"1\" name=\"t\" " + attributes + ">" + inside + "</tileset>\n";
}

// The declared size is what the tile grid is measured against. No row supplies t.png itself, so
// these refusals rest on the map's text alone. The row with 300000 tiles leaves the size out on
// purpose, since with it the grid would not fit the picture and the tile limit would not be what
// is tested.
const std::string IMAGE = "<image source=\"t.png\" width=\"64\" height=\"32\"/>";
// Fills IMAGE exactly: 8 tiles, 4 to a row, make 2 rows, and 4 x 16 by 2 x 16 is 64x32. With
// nothing to spare, a small change is enough for a refusal: a ninth tile starts a third row and
// needs 64x48. Spacing counts between tiles, so a spacing of 65536 needs 4 x 16 + 3 x 65536 =
// 196672 pixels across and 2 x 16 + 65536 = 65568 down.
const std::string GRID = "tilewidth=\"16\" tileheight=\"16\" tilecount=\"8\" columns=\"4\"";

std::string withTileset(const std::string& line) { return mapXml(line + CSV_LAYER); }

std::string withLayer(const std::string& line) { return mapXml(TILESET_LINE + line); }

// Uses the longest side allowed, 4096, so that the width and height pass and only the total of
// cells is refused. One layer is 4096 x 4096 = 16777216 cells; two make 33554432, exactly the
// limit, and the third takes the total to 50331648.
std::string bigMap(int layers) {
    std::string body;
    // The data is left empty, so the expected message also proves an order: the cells are counted
    // from the map's size before any CSV is read, or the complaint would be about 0 cells in a
    // layer. It keeps the test's text small too.
    for (int i = 0; i < layers; ++i) body += "<layer name=\"l\"><data encoding=\"csv\"/></layer>\n";
    return mapXml(body,
                  "orientation=\"orthogonal\" width=\"4096\" height=\"4096\" tilewidth=\"16\" "
                  "tileheight=\"16\"");
}

std::string nestedGroups(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<group>\n";
        close += "</group>\n";
    }
    return mapXml(TILESET_LINE + open + close);
}

// Serves the rows that go one past a limit: 1025 frames or properties, 4097 points, 262145 tiles.
// The copies carry no line breaks, so the reported line does not depend on the count. They are
// also alike, and so the row of 262145 tiles, all with id 0, shows that the limit is checked
// before tiles described twice. A count of zero gives an empty string.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

std::string withAnimation(const std::string& frames) {
    return withTileset(
        tilesetLine(GRID, IMAGE + "<tile id=\"1\"><animation>" + frames + "</animation></tile>"));
}

std::string withObjects(const std::string& objects) {
    return withLayer("<objectgroup name=\"o\">" + objects + "</objectgroup>\n");
}

// Builds the whole table anew on each call. The reader reports one refusal for a map, so a new row
// should hold one fault; with two, the expected text would depend on which check runs first. Some
// texts end in a library's own words, such as zlib's "incorrect header check" and zstd's "Unknown
// frame descriptor", and may change with that library. The row of two gzip members measures its
// own stream because compressed sizes can differ between zlib builds.
std::vector<Refusal> refusals() {
    // Two ways of counting meet in the layer rows. CSV cells are numbered from 1, as "CSV cell 7",
    // while a cell's place is given as column and row from 0: in "1,2,3,4,9,6" on a map 3 wide,
    // the 9 has index 4, so it is cell (1, 1). Flip flags are taken off before a GID is reported:
    // 2147483657 is the top bit plus 9, and the text says 9. One tileset row needs 65536 +
    // 268435455 x 16 = 4295032816 pixels in height, past 32 bits, so a narrower sum would wrap
    // round.
    return {
        // The files themselves.
        {"missing_map", {}, "m.tmx: cannot read the file"},
        {"xml_error",
         {{"m.tmx", "<?xml version=\"1.0\"?>\n<map width=\"3\">\n<layer>\n</map>\n"}},
         "m.tmx:4: XML error: Start-end tags mismatch"},
        {"empty_file", {{"m.tmx", ""}}, "m.tmx:1: XML error: No document element found"},
        {"root_is_not_a_map",
         {{"m.tmx", "<tileset/>"}},
         "m.tmx:1: expected a <map> element, found <tileset>"},
        {"missing_tsx",
         {{"m.tmx", mapXml("<tileset firstgid=\"1\" source=\"gone.tsx\"/>\n" + CSV_LAYER)}},
         "m.tmx:3: cannot read the tileset file 'gone.tsx'"},
        {"tsx_xml_error",
         {{"m.tmx", mapXml("<tileset firstgid=\"1\" source=\"sets/t.tsx\"/>\n" + CSV_LAYER)},
          {"sets/t.tsx", "<tileset name=\"t\">\n<image source=\"t.png\">\n</tileset>"}},
         "sets/t.tsx:3: XML error: Start-end tags mismatch"},
        {"tsx_root_is_not_a_tileset",
         {{"m.tmx", mapXml("<tileset firstgid=\"1\" source=\"t.tsx\"/>\n" + CSV_LAYER)},
          {"t.tsx", "<map/>"}},
         "t.tsx:1: expected a <tileset> element, found <map>"},

        // The map's kind and size.
        {"isometric",
         {{"m.tmx", withMapAttributes("orientation=\"isometric\" width=\"3\" height=\"2\" "
                                      "tilewidth=\"16\" tileheight=\"16\"")}},
         "m.tmx:2: orientation 'isometric' is not supported; tavo plays orthogonal maps only"},
        {"hexagonal",
         {{"m.tmx", withMapAttributes("orientation=\"hexagonal\" width=\"3\" height=\"2\" "
                                      "tilewidth=\"16\" tileheight=\"16\"")}},
         "m.tmx:2: orientation 'hexagonal' is not supported; tavo plays orthogonal maps only"},
        {"tiles_too_small",
         {{"m.tmx",
           withMapAttributes("width=\"3\" height=\"2\" tilewidth=\"4\" tileheight=\"16\"")}},
         "m.tmx:2: map tiles of 4x16 pixels are not supported; tiles must be 8 to 64 pixels on "
         "each side"},
        {"tiles_too_large",
         {{"m.tmx",
           withMapAttributes("width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"65\"")}},
         "m.tmx:2: map tiles of 16x65 pixels are not supported; tiles must be 8 to 64 pixels "
         "on "
         "each side"},
        {"width_zero",
         {{"m.tmx",
           withMapAttributes("width=\"0\" height=\"2\" tilewidth=\"16\" tileheight=\"16\"")}},
         "m.tmx:2: <map> attribute width=\"0\" is not a whole number from 1 to 4096"},
        {"height_negative",
         {{"m.tmx",
           withMapAttributes("width=\"3\" height=\"-2\" tilewidth=\"16\" tileheight=\"16\"")}},
         "m.tmx:2: <map> attribute height=\"-2\" is not a whole number from 1 to 4096"},
        {"width_over_max_side",
         {{"m.tmx",
           withMapAttributes("width=\"4097\" height=\"2\" tilewidth=\"16\" tileheight=\"16\"")}},
         "m.tmx:2: <map> attribute width=\"4097\" is not a whole number from 1 to 4096"},
        {"width_not_a_number",
         {{"m.tmx",
           withMapAttributes("width=\"3x\" height=\"2\" tilewidth=\"16\" tileheight=\"16\"")}},
         "m.tmx:2: <map> attribute width=\"3x\" is not a whole number from 1 to 4096"},
        {"width_missing",
         {{"m.tmx", withMapAttributes("height=\"2\" tilewidth=\"16\" tileheight=\"16\"")}},
         "m.tmx:2: <map> has no width attribute"},
        {"too_many_cells_in_all_layers",
         {{"m.tmx", bigMap(3)}},
         "m.tmx:2: 3 tile layers of 4096x4096 hold 50331648 cells, more than the 33554432 this "
         "engine plays"},

        // Tilesets.
        {"tileset_tiles_wider_than_256_pixels",
         {{"m.tmx",
           withTileset(tilesetLine(
               "tilewidth=\"257\" tileheight=\"16\" tilecount=\"8\" columns=\"4\"", IMAGE))}},
         "m.tmx:3: <tileset> attribute tilewidth=\"257\" is not a whole number from 1 to 256"},
        {"external_tileset_tiles_of_no_height",
         {{"m.tmx", mapXml("<tileset firstgid=\"1\" source=\"t.tsx\"/>\n" + CSV_LAYER)},
          {"t.tsx",
           "<tileset name=\"big\" tilewidth=\"32\" tileheight=\"0\" tilecount=\"8\" "
           "columns=\"4\">" +
               IMAGE + "</tileset>"}},
         "t.tsx:1: <tileset> attribute tileheight=\"0\" is not a whole number from 1 to 256"},
        {"image_collection_tile_without_source",
         {{"m.tmx", withTileset(tilesetLine(GRID, "<tile id=\"0\"><image width=\"8\"/></tile>"))}},
         "m.tmx:3: tileset 't': <image> has no source"},
        {"image_collection_picture_inside_the_file",
         {{"m.tmx", withTileset(tilesetLine(GRID,
                                            "<tile id=\"0\"><image format=\"png\"><data "
                                            "encoding=\"base64\">AAAA</data></image></tile>"))}},
         "m.tmx:3: tileset 't': <image> holds its picture inside the file; save it as a file of "
         "its own"},
        {"image_without_source",
         {{"m.tmx", withTileset(tilesetLine(GRID, "<image width=\"64\"/>"))}},
         "m.tmx:3: tileset 't': <image> has no source"},
        {"unknown_tile_count_and_a_tile_past_the_next_tileset",
         {{"m.tmx", mapXml(tilesetLine("tilewidth=\"16\" tileheight=\"16\"",
                                       "<image source=\"t.png\"/><tile id=\"4\" type=\"x\"/>") +
                           "<tileset firstgid=\"5\" name=\"u\" " + GRID + ">" + IMAGE +
                           "</tileset>\n" + CSV_LAYER)}},
         "m.tmx:2: tileset 't' describes tile 4, past the 4 GIDs before the next tileset"},
        {"image_narrower_than_a_tile",
         {{"m.tmx",
           withTileset(tilesetLine("tilewidth=\"16\" tileheight=\"16\" margin=\"4\"",
                                   "<image source=\"t.png\" width=\"20\" height=\"16\"/>"))}},
         "m.tmx:3: tileset 't': its image is narrower than one tile with its margins"},
        {"trans_not_a_colour",
         {{"m.tmx", withTileset(tilesetLine(GRID, "<image source=\"t.png\" trans=\"#ff00f\"/>"))}},
         "m.tmx:3: <image> attribute trans=\"#ff00f\" is not a colour like ff00ff or #ff00ff"},
        {"spacing_negative",
         {{"m.tmx", withTileset(tilesetLine(GRID + " spacing=\"-1\"", IMAGE))}},
         "m.tmx:3: <tileset> attribute spacing=\"-1\" is not a whole number from 0 to 65536"},
        {"firstgid_zero",
         {{"m.tmx",
           mapXml("<tileset firstgid=\"0\" " + GRID + ">" + IMAGE + "</tileset>\n" + CSV_LAYER)}},
         "m.tmx:3: <tileset> attribute firstgid=\"0\" is not a whole number from 1 to "
         "268435455"},
        {"two_tilesets_at_one_firstgid",
         {{"m.tmx", mapXml(TILESET_LINE + "<tileset firstgid=\"1\" name=\"u\" " + GRID + ">" +
                           IMAGE + "</tileset>\n" + CSV_LAYER)}},
         "m.tmx:4: tilesets 't' and 'u' both start at firstgid 1"},
        {"tile_id_beyond_tilecount",
         {{"m.tmx", withTileset(tilesetLine(GRID, IMAGE + "\n<tile id=\"8\" type=\"x\"/>"))}},
         "m.tmx:4: tileset 't': <tile id=\"8\"> is beyond its 8 tiles"},
        {"tile_described_twice",
         {{"m.tmx", withTileset(tilesetLine(
                        GRID, IMAGE + "<tile id=\"2\" type=\"a\"/><tile id=\"2\" type=\"b\"/>"))}},
         "m.tmx:3: tileset 't' describes tile 2 twice"},
        {"animation_frame_beyond_tilecount",
         {{"m.tmx", withTileset(tilesetLine(
                        GRID, IMAGE + "<tile id=\"1\"><animation>\n<frame tileid=\"1\" "
                                      "duration=\"100\"/>\n<frame tileid=\"9\" duration=\"100\"/>"
                                      "</animation></tile>"))}},
         "m.tmx:5: tileset 't': an animation frame shows tile 9, beyond its 8 tiles"},
        {"animation_frame_of_0_ms",
         {{"m.tmx",
           withTileset(tilesetLine(GRID, IMAGE + "<tile id=\"1\"><animation><frame tileid=\"1\" "
                                                 "duration=\"0\"/></animation></tile>"))}},
         "m.tmx:3: tileset 't': an animation frame lasts 0 ms; give it at least 1 ms"},
        {"animation_duration_not_a_number",
         {{"m.tmx",
           withTileset(tilesetLine(GRID, IMAGE + "<tile id=\"1\"><animation><frame tileid=\"1\" "
                                                 "duration=\"1.5\"/></animation></tile>"))}},
         "m.tmx:3: <frame> attribute duration=\"1.5\" is not a whole number from 0 to "
         "4294967295"},

        {"animation_frame_longer_than_a_day",
         {{"m.tmx", withAnimation("<frame tileid=\"1\" duration=\"4294967295\"/>")}},
         "m.tmx:3: tileset 't': an animation frame lasts 4294967295 ms, longer than a day "
         "(86400000 ms)"},
        {"animation_longer_than_a_day_in_all",
         {{"m.tmx", withAnimation("<frame tileid=\"1\" duration=\"86400000\"/>\n"
                                  "<frame tileid=\"2\" duration=\"1\"/>")}},
         "m.tmx:4: tileset 't': the animation of tile 1 lasts 86400001 ms up to this frame, "
         "longer than a day (86400000 ms)"},
        {"animation_of_more_than_1024_frames",
         {{"m.tmx", withAnimation(repeated("<frame tileid=\"1\" duration=\"1\"/>", 1025))}},
         "m.tmx:3: tileset 't': the animation of tile 1 has more than 1024 frames"},
        {"tiles_need_more_rows_than_the_image_has",
         {{"m.tmx",
           withTileset(tilesetLine(
               "tilewidth=\"16\" tileheight=\"16\" tilecount=\"9\" columns=\"4\"", IMAGE))}},
         "m.tmx:3: tileset 't': its 9 tiles, 4 to a row, need a picture of 64x48 pixels, "
         "larger "
         "than its image's 64x32"},
        {"spacing_wider_than_the_image",
         {{"m.tmx", withTileset(tilesetLine(GRID + " spacing=\"65536\"", IMAGE))}},
         "m.tmx:3: tileset 't': its 8 tiles, 4 to a row, need a picture of 196672x65568 "
         "pixels, "
         "larger than its image's 64x32"},
        {"tilecount_beyond_an_image_of_declared_height",
         {{"m.tmx",
           withTileset(tilesetLine("tilewidth=\"16\" tileheight=\"16\" tilecount=\"268435455\" "
                                   "columns=\"1\" margin=\"65536\"",
                                   "<image source=\"t.png\" height=\"32\"/>"))}},
         "m.tmx:3: tileset 't': its 268435455 tiles, 1 to a row, need a picture of "
         "65552x4295032816 pixels, larger than its image's ?x32"},
        {"external_tileset_larger_than_its_image",
         {{"m.tmx", mapXml("<tileset firstgid=\"1\" source=\"t.tsx\"/>\n" + CSV_LAYER)},
          {"t.tsx",
           "<tileset name=\"small\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"8\" "
           "columns=\"4\">\n<image source=\"t.png\" width=\"48\" height=\"32\"/></tileset>"}},
         "t.tsx:1: tileset 'small': its 8 tiles, 4 to a row, need a picture of 64x32 pixels, "
         "larger than its image's 48x32"},
        {"more_tiles_described_than_a_picture_holds",
         {{"m.tmx", withTileset(tilesetLine(
                        "tilewidth=\"16\" tileheight=\"16\" tilecount=\"300000\" columns=\"4\"",
                        "<image source=\"t.png\"/>\n" + repeated("<tile id=\"0\"/>", 262145)))}},
         "m.tmx:4: tileset 't' describes more than 262144 tiles"},

        // Layer data.
        {"zstd_broken",
         {{"m.tmx", withLayer(layerLine("g", "encoding=\"base64\" compression=\"zstd\"", "AAAA"))}},
         "m.tmx:4: layer 'g': broken zstd data: Unknown frame descriptor"},
        {"unknown_compression",
         {{"m.tmx", withLayer(layerLine("g", "encoding=\"base64\" compression=\"lzma\"", "AAAA"))}},
         "m.tmx:4: layer 'g': compression 'lzma' is not supported; use zlib, gzip, zstd or none"},
        {"compression_without_base64",
         {{"m.tmx",
           withLayer(layerLine("g", "encoding=\"csv\" compression=\"zlib\"", "1,2,3,4,5,6"))}},
         "m.tmx:4: layer 'g': compression 'zlib' needs base64 encoding"},
        {"unknown_encoding",
         {{"m.tmx", withLayer(layerLine("g", "encoding=\"hex\"", "01"))}},
         "m.tmx:4: layer 'g': encoding 'hex' is not supported; use csv or base64"},
        {"chunks_in_a_finite_map",
         {{"m.tmx",
           withLayer(layerLine("g", "encoding=\"csv\"",
                               "<chunk x=\"0\" y=\"0\" width=\"3\" height=\"2\">1,2,3,4,5,6"
                               "</chunk>"))}},
         "m.tmx:4: layer 'g' is stored in chunks, but the map is not infinite (infinite=\"1\")"},
        {"csv_one_cell_short",
         {{"m.tmx", withLayer(csvLayerLine("g", "1,2,3,4,5"))}},
         "m.tmx:4: layer 'g': CSV holds 5 cells, expected 6 cells"},
        {"csv_one_cell_long",
         {{"m.tmx", withLayer(csvLayerLine("g", "1,2,3,4,5,6,7"))}},
         "m.tmx:4: layer 'g': CSV cell 7 is one more than the layer's 6 cells"},
        {"csv_empty",
         {{"m.tmx", withLayer(csvLayerLine("g", "\n  \n"))}},
         "m.tmx:4: layer 'g': CSV holds 0 cells, expected 6 cells"},
        {"csv_trailing_comma",
         {{"m.tmx", withLayer(csvLayerLine("g", "1,2,3,4,5,6,"))}},
         "m.tmx:4: layer 'g': CSV cell 7 is not a number"},
        {"csv_negative",
         {{"m.tmx", withLayer(csvLayerLine("g", "1,2,-3,4,5,6"))}},
         "m.tmx:4: layer 'g': CSV cell 3 is not a number"},
        {"csv_missing_comma",
         {{"m.tmx", withLayer(csvLayerLine("g", "1,2 3,4,5,6"))}},
         "m.tmx:4: layer 'g': CSV cell 2 is followed by '3', not a comma"},
        {"csv_gid_over_32_bits",
         {{"m.tmx", withLayer(csvLayerLine("g", "1,2,4294967296,4,5,6"))}},
         "m.tmx:4: layer 'g': CSV cell 3 is larger than a GID can be"},
        {"base64_plain_one_cell_short",
         {{"m.tmx", withLayer(layerLine("g", "encoding=\"base64\"", base64(BYTES.substr(0, 20))))}},
         "m.tmx:4: layer 'g': base64 data decodes to 20 bytes, expected 24 (6 cells x 4)"},
        {"base64_bad_character",
         {{"m.tmx", withLayer(layerLine("g", "encoding=\"base64\"", "AAAA*AAA"))}},
         "m.tmx:4: layer 'g': base64 text holds a character outside its alphabet"},
        {"zlib_one_cell_short",
         {{"m.tmx", withLayer(layerLine("g", "encoding=\"base64\" compression=\"zlib\"",
                                        base64(zlibCompress(BYTES.substr(0, 20)))))}},
         "m.tmx:4: layer 'g': zlib data inflates to 20 bytes, expected 24"},
        {"zlib_stream_cut_short",
         {{"m.tmx", withLayer(layerLine("g", "encoding=\"base64\" compression=\"zlib\"",
                                        base64(zlibCompress(BYTES).substr(0, 8))))}},
         "m.tmx:4: layer 'g': zlib data ends early, after 5 of the expected 24 bytes"},
        {"gzip_one_cell_long",
         {{"m.tmx", withLayer(layerLine("g", "encoding=\"base64\" compression=\"gzip\"",
                                        base64(gzipCompress(BYTES + BYTES.substr(0, 4)))))}},
         "m.tmx:4: layer 'g': gzip data inflates to more than the expected 24 bytes"},
        {"gzip_given_as_zlib",
         {{"m.tmx", withLayer(layerLine("g", "encoding=\"base64\" compression=\"zlib\"",
                                        base64(gzipCompress(BYTES))))}},
         "m.tmx:4: layer 'g': broken zlib data: incorrect header check"},
        {"zlib_with_bytes_after_its_end",
         {{"m.tmx", withLayer(layerLine("g", "encoding=\"base64\" compression=\"zlib\"",
                                        base64(zlibCompress(BYTES) + std::string(4, '\0'))))}},
         "m.tmx:4: layer 'g': zlib data has 4 bytes after the end of its stream"},
        {"gzip_of_two_members",
         {{"m.tmx", withLayer(layerLine("g", "encoding=\"base64\" compression=\"gzip\"",
                                        base64(gzipCompress(BYTES) + gzipCompress(BYTES))))}},
         "m.tmx:4: layer 'g': gzip data has " + std::to_string(gzipCompress(BYTES).size()) +
             " bytes after the end of its stream"},
        {"layer_of_another_size",
         {{"m.tmx", withLayer("<layer name=\"g\" width=\"2\" height=\"3\"><data encoding=\"csv\">"
                              "1,2,3,4,5,6</data></layer>\n")}},
         "m.tmx:4: layer 'g' is 2x3 cells but the map is 3x2"},
        {"layer_without_data",
         {{"m.tmx", withLayer("<layer name=\"g\"/>\n")}},
         "m.tmx:4: layer 'g' has no <data>"},
        {"gid_beyond_tilecount",
         {{"m.tmx", withLayer(csvLayerLine("g", "1,2,3,4,9,6"))}},
         "m.tmx:4: layer 'g', cell (1, 1): GID 9 is beyond tileset 't', which has 8 tiles "
         "(GIDs "
         "1 to 8)"},
        {"flipped_gid_beyond_tilecount",
         {{"m.tmx", withLayer(csvLayerLine("g", "1,2,3,4,5,2147483657"))}},
         "m.tmx:4: layer 'g', cell (2, 1): GID 9 is beyond tileset 't', which has 8 tiles "
         "(GIDs "
         "1 to 8)"},
        // A later tileset starting inside an earlier one's range owns the GIDs from
        // its firstgid on: 5 is beyond 'u' though it would fit in 't'.
        {"gid_beyond_a_tileset_that_starts_inside_another",
         {{"m.tmx", mapXml("<tileset firstgid=\"1\" name=\"t\" " + GRID + ">" + IMAGE +
                           "</tileset>\n<tileset firstgid=\"3\" name=\"u\" tilewidth=\"16\" "
                           "tileheight=\"16\" tilecount=\"2\" columns=\"4\">" +
                           IMAGE + "</tileset>\n" + csvLayerLine("g", "1,2,5,3,4,1"))}},
         "m.tmx:5: layer 'g', cell (2, 0): GID 5 is beyond tileset 'u', which has 2 tiles "
         "(GIDs "
         "3 to 4)"},
        {"gid_below_every_firstgid",
         {{"m.tmx", mapXml("<tileset firstgid=\"5\" name=\"t\" " + GRID + ">" + IMAGE +
                           "</tileset>\n" + csvLayerLine("g", "5,6,7,8,4,5"))}},
         "m.tmx:4: layer 'g', cell (1, 1): GID 4 belongs to no tileset"},
        {"gid_in_a_map_without_tilesets",
         {{"m.tmx", mapXml(csvLayerLine("g", "0,0,0,0,0,1"))}},
         "m.tmx:3: layer 'g', cell (2, 1): GID 1 belongs to no tileset"},
        {"layer_visible_not_a_flag",
         {{"m.tmx", withLayer("<layer name=\"g\" visible=\"no\"><data encoding=\"csv\">1,2,3,4,"
                              "5,6</data></layer>\n")}},
         "m.tmx:4: <layer> attribute visible=\"no\" is neither 0 nor 1"},
        {"groups_nested_too_deep",
         {{"m.tmx", nestedGroups(65)}},
         "m.tmx:68: layer groups nest deeper than 64 levels"},

        // Objects and properties.
        {"object_gid_beyond_tilecount",
         {{"m.tmx", withLayer("<objectgroup name=\"o\">\n<object id=\"3\" gid=\"12\"/>\n"
                              "</objectgroup>\n")}},
         "m.tmx:5: object 3 in layer 'o': GID 12 is beyond tileset 't', which has 8 tiles "
         "(GIDs "
         "1 to 8)"},
        {"object_x_not_a_number",
         {{"m.tmx",
           withLayer("<objectgroup name=\"o\"><object id=\"3\" x=\"1,5\"/></objectgroup>\n")}},
         "m.tmx:4: <object> attribute x=\"1,5\" is not a number"},
        {"object_x_infinite",
         {{"m.tmx",
           withLayer("<objectgroup name=\"o\"><object id=\"3\" x=\"inf\"/></objectgroup>\n")}},
         "m.tmx:4: <object> attribute x=\"inf\" is not a number"},
        {"object_x_beyond_a_billion_pixels",
         {{"m.tmx", withObjects("<object id=\"3\" x=\"1e300\"/>")}},
         "m.tmx:4: <object> attribute x=\"1e300\" is not a number from -1000000000 to "
         "1000000000"},
        {"object_height_just_beyond_a_billion_pixels",
         {{"m.tmx", withObjects("<object id=\"3\" height=\"-1000000000.5\"/>")}},
         "m.tmx:4: <object> attribute height=\"-1000000000.5\" is not a number from "
         "-1000000000 "
         "to 1000000000"},
        {"polyline_point_beyond_a_billion_pixels",
         {{"m.tmx", withObjects("<object id=\"3\"><polyline points=\"0,0 5,1e10\"/></object>")}},
         "m.tmx:4: <polyline> point \"5,1e10\" lies more than 1000000000 pixels from its "
         "object"},
        {"polygon_of_more_than_4096_points",
         {{"m.tmx", withObjects("<object id=\"3\"><polygon points=\"" + repeated("1,1 ", 4097) +
                                "\"/></object>")}},
         "m.tmx:4: <polygon> has more than 4096 points"},
        {"more_than_65536_objects_in_all_layers",
         {{"m.tmx", withLayer("<objectgroup name=\"a\">" + repeated("<object/>", 65536) +
                              "</objectgroup>\n<objectgroup name=\"b\">\n<object/>\n"
                              "</objectgroup>\n")}},
         "m.tmx:6: the map holds more than 65536 objects, the most tavo reads"},
        {"object_of_more_than_1024_properties",
         {{"m.tmx",
           withObjects("<object id=\"3\"><properties>\n" +
                       repeated("<property name=\"p\"/>", 1025) + "</properties></object>")}},
         "m.tmx:5: <object> has more than 1024 properties"},
        {"polyline_point_not_a_pair",

         {{"m.tmx", withLayer("<objectgroup name=\"o\"><object id=\"3\"><polyline points=\"0,0 "
                              "4\"/></object></objectgroup>\n")}},
         "m.tmx:4: <polyline> point \"4\" is not a pair of numbers like 4,-2.5"},
        {"int_property_not_a_number",
         {{"m.tmx", mapXml("<properties>\n<property name=\"speed\" type=\"int\" value=\"3px\"/>\n"
                           "</properties>\n" +
                           TILESET_LINE + CSV_LAYER)}},
         "m.tmx:4: property 'speed' of type int has the value \"3px\", which is not a valid "
         "int"},
        {"bool_property_not_true_or_false",
         {{"m.tmx", withTileset(tilesetLine(
                        GRID, IMAGE + "<tile id=\"0\"><properties><property name=\"blocked\" "
                                      "type=\"bool\" value=\"1\"/></properties></tile>"))}},
         "m.tmx:3: property 'blocked' of type bool has the value \"1\", which is not a valid "
         "bool"},
        {"float_property_not_a_number",
         {{"m.tmx", mapXml("<properties><property name=\"f\" type=\"float\" value=\"nan\"/>"
                           "</properties>\n" +
                           TILESET_LINE + CSV_LAYER)}},
         "m.tmx:3: property 'f' of type float has the value \"nan\", which is not a valid "
         "float"},
        {"color_property_not_a_colour",
         {{"m.tmx", mapXml("<properties><property name=\"c\" type=\"color\" value=\"#12345\"/>"
                           "</properties>\n" +
                           TILESET_LINE + CSV_LAYER)}},
         "m.tmx:3: property 'c' of type color has the value \"#12345\", which is not a valid "
         "color"},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Refusal. Without it a failing test would show the row as a dump of its bytes instead of its
// name.
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

// Holds no state of its own; the base class gives the test body its row through GetParam().
class RefusalTest : public ::testing::TestWithParam<Refusal> {};

// Runs once for each row. The files are added to a new MemoryFiles every time, so nothing left by
// one row can satisfy another, and the text is compared whole, so a wrong line number fails as
// surely as wrong words.
TEST_P(RefusalTest, NamesTheFileTheLineAndWhatIsWrong) {
    MemoryFiles files;
    // GetParam() returns a reference to the stored row, so looping over its files member directly
    // is fine; a call that returned the row by value would leave the loop with a destroyed map.
    for (const auto& [path, text] : GetParam().files) files.add(path, text);
    EXPECT_EQ(refusalOf(files, "m.tmx"), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Each, RefusalTest, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
