// Every JSON map the reader refuses, with the exact text the player and the log
// see: the file, the line of the value at fault where the text has one, the JSON
// pointer to it, and what is wrong. No input escapes as an exception or a crash.
#include <gtest/gtest.h>

#include "TmxFixtures.h"
#include "tmx/JsonFile.h"
#include "tmx/ObjectReader.h"
#include "tmx/PropertyReader.h"
#include "tmx/TilesetReader.h"

namespace {

using namespace tmxtest;

// A 3x2 map with one tileset of 8 tiles, a tile layer and an object layer; each
// line is numbered in the comments the cases' messages give.
const std::string BASE =
    "{ \"type\": \"map\", \"orientation\": \"orthogonal\", \"infinite\": false,\n"   // 1
    " \"width\": 3, \"height\": 2, \"tilewidth\": 16, \"tileheight\": 16,\n"         // 2
    " \"tilesets\": [\n"                                                             // 3
    "  {\"firstgid\": 1, \"name\": \"t\", \"tilewidth\": 16, \"tileheight\": 16,\n"  // 4
    "   \"tilecount\": 8, \"columns\": 4, \"image\": \"t.bmp\",\n"                   // 5
    "   \"imagewidth\": 64, \"imageheight\": 32}\n"                                  // 6
    " ],\n"                                                                          // 7
    " \"layers\": [\n"                                                               // 8
    "  {\"type\": \"tilelayer\", \"name\": \"g\", \"width\": 3, \"height\": 2,\n"    // 9
    "   \"data\": [1, 2, 3,\n"                                                       // 10
    "            4, 5, 6]},\n"                                                       // 11
    "  {\"type\": \"objectgroup\", \"name\": \"o\", \"objects\": [\n"                // 12
    "   {\"id\": 1, \"x\": 8, \"y\": 8, \"point\": true}]}\n"                        // 13
    " ]\n"                                                                           // 14
    "}\n";                                                                           // 15

// `text` with its first `from` replaced by `to`; the case is wrong if `from` is not there.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // The sentence returned is not JSON, so a row whose `from` no longer occurs in BASE fails on
    // its message and does not go on to read an unchanged map.
    if (at == std::string::npos) return "the fixture has no " + from;
    return text.replace(at, from.size(), to);
}

// One edit to a fresh copy of BASE; rows that need two edits pass the result to replaced(). The
// edit must leave the rest well formed, or the JSON parser refuses the file before the check under
// test: the row that turns "layers" into 5 therefore hands the old array to a key called "more".
// Line breaks in `to` move all that follows, and with it the line numbers in the messages.
std::string with(const std::string& from, const std::string& to) {
    return replaced(BASE, from, to);
}

// `count` copies of `item` as the inside of a JSON array: commas between them, none after the
// last, and nothing at all for a count of 0. No line breaks are added, so however many copies
// there are, the value at fault stays on the line where the text was inserted.
std::string repeated(const std::string& item, std::int64_t count) {
    std::string out;
    for (std::int64_t i = 0; i < count; ++i) out += (i ? "," : "") + item;
    return out;
}

// BASE as an infinite map whose tile layer holds `chunks` instead of its data.
std::string infiniteWith(const std::string& chunks) {
    return replaced(with("\"infinite\": false", "\"infinite\": true"),
                    "\"data\": [1, 2, 3,\n            4, 5, 6]", "\"chunks\": [" + chunks + "]");
}

// A side x side chunk of empty cells, zlib-packed (4096: the largest a chunk may be).
std::string packedChunk(std::size_t side) {
    // Four zero bytes a cell, the 32-bit GID 0 that means an empty cell. A side of 4096 is
    // 67108864 bytes before packing, which is why the row that uses it is made only when it runs;
    // packed, a run of zeros is short.
    const std::string data = base64(zlibCompress(std::string(side * side * 4, '\0')));
    const std::string n = std::to_string(side);
    // The chunk does not say how its data is packed. The layer holding it has to declare base64
    // and zlib, or the string would be taken for csv data and refused for that instead.
    return "{\"x\": 0, \"y\": 0, \"width\": " + n + ", \"height\": " + n + ", \"data\": \"" + data +
           "\"}";
}

// Like repeated() but with no commas, for text that is simply joined, such as the "/layers/0"
// steps of a JSON pointer.
std::string times(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// `depth` groups, each the only layer of the one around it, with the innermost empty. At 65 they
// make 130 levels of JSON, an object and an array each, and the map and its layers array add 2:
// 132 is under the 160 levels the JSON check allows, so it is the limit on groups that refuses the
// map. A higher group limit would have to keep clear of the other.
std::string nestedGroups(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"type\": \"group\", \"layers\": [";
    for (int i = 0; i < depth; ++i) text += "]}";
    return with("{\"type\": \"objectgroup\"", text + ",\n  {\"type\": \"objectgroup\"");
}

const std::string OBJECT = "{\"id\": 1, \"x\": 8, \"y\": 8, \"point\": true}";

// An aggregate filled in by position, so the order of the fields is part of every row. `large`
// comes last with a default, and most rows leave it out.
struct Refusal {
    // Also the last part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    // Besides the map, the tileset and template files it names. A row with "m.tmx" in place of
    // "m.tmj" has that one read. It is empty where `large` makes the map.
    std::map<std::string, std::string> files;  // path -> contents; "m.tmj" is read
    // Compared whole, so a change of wording, pointer or line number in the reader has to be made
    // here too. It starts with the file at fault, which may be the tileset or template and not the
    // map that was read.
    std::string message;
    // The contents of "m.tmj" for the rows whose file is tens of megabytes: made
    // when the row runs, not when the table is, which every test of this program
    // would pay for at start.
    std::string (*large)() = nullptr;
};

std::vector<Refusal> refusals() {
    const std::string cells = "[1, 2, 3,\n            4, 5, 6]";
    return {
        {"truncated",
         {{"m.tmj", BASE.substr(0, 200)}},
         "m.tmj:4: JSON error: syntax error while parsing object key - invalid string: missing "
         "closing quote; last read: '\"tileheight'; expected string literal"},
        {"empty",
         {{"m.tmj", ""}},
         "m.tmj:1: JSON error: syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal"},
        {"deep_nesting",
         {{"m.tmj", std::string(100000, '[')}},
         "m.tmj:1: JSON error: arrays and objects nest deeper than 160 levels"},
        {"too_many_values",
         {},
         "m.tmj:1: JSON error: the file holds more than 41943040 values",
         [] {
             // N commas part N + 1 values, so this is one value over the limit. The text is not
             // valid JSON either, yet the message expected is the one about the count: the limit
             // has to be applied before a parser gets to complain of the first comma, and before
             // memory is spent on the values. The lambda must capture nothing, or it would not
             // convert to the plain function pointer that `large` is.
             return "[" + std::string(static_cast<std::size_t>(tmx::JsonFile::MAX_VALUES), ',');
         }},
        {"number_too_large",
         {{"m.tmj", with("\"width\": 3", "\"width\": 1e400")}},
         "m.tmj: JSON error: number overflow parsing '1e400'"},
        {"not_an_object",
         {{"m.tmj", "[1, 2]"}},
         "m.tmj:1: a map file must be an object, not "
         "an array"},
        {"a_tileset_file",
         {{"m.tmj", with("\"type\": \"map\"", "\"type\": \"tileset\"")}},
         "m.tmj:1: /type: this is a tileset file, not a map"},
        {"width_a_string",
         {{"m.tmj", with("\"width\": 3", "\"width\": \"ten\"")}},
         "m.tmj:2: /width: \"ten\" is not a whole number from 1 to 4096"},
        {"width_missing", {{"m.tmj", with("\"width\": 3, ", "")}}, "m.tmj:1: \"width\" is missing"},
        {"width_too_large",
         {{"m.tmj", with("\"width\": 3", "\"width\": 5000")}},
         "m.tmj:2: /width: 5000 is not a whole number from 1 to 4096"},
        {"width_a_fraction",
         {{"m.tmj", with("\"width\": 3", "\"width\": 3.5")}},
         "m.tmj:2: /width: 3.5 is not a whole number from 1 to 4096"},
        {"infinite_a_string",
         {{"m.tmj", with("\"infinite\": false", "\"infinite\": \"no\"")}},
         "m.tmj:1: /infinite: \"no\" is neither true nor false"},
        {"not_orthogonal",
         {{"m.tmj", with("\"orthogonal\"", "\"isometric\"")}},
         "m.tmj:1: /orientation: orientation 'isometric' is not supported; tavo plays "
         "orthogonal maps only"},
        {"too_many_cells",
         {{"m.tmj",
           replaced(with("\"width\": 3, \"height\": 2", "\"width\": 4096, \"height\": 4096"),
                    "\"layers\": [\n",
                    "\"layers\": [\n" + repeated("{\"type\": \"tilelayer\"}", 2) + ",\n")}},
         "m.tmj:8: /layers: 3 tile layers of 4096x4096 hold 50331648 cells, more than the "
         "33554432 this engine plays"},
        {"layers_not_an_array",
         {{"m.tmj", with("\"layers\": [", "\"layers\": 5, \"more\": [")}},
         "m.tmj:8: /layers: must be an array, not 5"},
        {"layer_type_unknown",
         {{"m.tmj", with("\"tilelayer\"", "\"tiles\"")}},
         "m.tmj:9: /layers/0/type: \"tiles\" is not a layer type; expected tilelayer, "
         "objectgroup, imagelayer or group"},
        {"layer_not_an_object",
         {{"m.tmj", with("{\"type\": \"objectgroup\"", "7,\n  {\"type\": \"objectgroup\"")}},
         "m.tmj:12: /layers/1: a layer must be an object, not 7"},
        {"layer_of_another_size",
         {{"m.tmj", with("\"width\": 3, \"height\": 2,\n", "\"width\": 2, \"height\": 2,\n")}},
         "m.tmj:9: /layers/0: layer 'g' is 2x2 cells but the map is 3x2"},
        {"data_missing",
         {{"m.tmj", with("\"data\": " + cells, "\"encoding\": \"csv\"")}},
         "m.tmj:9: /layers/0: \"data\" is missing"},
        {"data_too_short",
         {{"m.tmj", with(cells, "[1, 2]")}},
         "m.tmj:10: /layers/0/data: holds 2 cells, expected 6 cells"},
        {"cell_a_string",
         {{"m.tmj", with("4, 5", "4, \"5\"")}},
         "m.tmj:11: /layers/0/data/4: \"5\" is not a GID (0 to 4294967295)"},
        {"cell_negative",
         {{"m.tmj", with("4, 5", "4, -5")}},
         "m.tmj:11: /layers/0/data/4: -5 is not a GID (0 to 4294967295)"},
        {"cell_beyond_the_tileset",
         {{"m.tmj", with("4, 5", "4, 9")}},
         "m.tmj:11: /layers/0/data/4: layer 'g', cell (1, 1): GID 9 is beyond tileset 't', which "
         "has 8 tiles (GIDs 1 to 8)"},
        {"data_a_string_for_csv",
         {{"m.tmj", with(cells, "\"AQAAAA==\"")}},
         "m.tmj:10: /layers/0/data: must be an array of GIDs (the layer's encoding is csv), not "
         "\"AQAAAA==\""},
        {"bad_base64",
         {{"m.tmj", with("\"data\": " + cells, "\"encoding\": \"base64\", \"data\": \"AQ!A\"")}},
         "m.tmj:10: /layers/0/data: base64 text holds a character outside its alphabet"},
        {"base64_too_short",
         {{"m.tmj",
           with("\"data\": " + cells, "\"encoding\": \"base64\", \"data\": \"AQAAAA==\"")}},
         "m.tmj:10: /layers/0/data: base64 data decodes to 4 bytes, expected 24 (6 cells x 4)"},
        {"bad_zlib",
         {{"m.tmj", with("\"data\": " + cells,
                         "\"encoding\": \"base64\", \"compression\": "
                         "\"zlib\", \"data\": \"AQAAAA==\"")}},
         "m.tmj:10: /layers/0/data: broken zlib data: incorrect header check"},
        {"compression_unknown",
         {{"m.tmj", with("\"data\": " + cells,
                         "\"encoding\": \"base64\", \"compression\": "
                         "\"lzma\", \"data\": \"\"")}},
         "m.tmj:10: /layers/0/data: compression \"lzma\" is not supported; use zlib, gzip, "
         "zstd or none"},
        {"encoding_unknown",
         {{"m.tmj", with("\"data\": " + cells, "\"encoding\": \"hex\", \"data\": \"\"")}},
         "m.tmj:10: /layers/0/data: encoding \"hex\" is not supported; use csv or base64"},
        {"groups_too_deep",
         {{"m.tmj", nestedGroups(65)}},
         "m.tmj:12: /layers/1" + times("/layers/0", 64) +
             ": layer groups nest deeper than 64 levels"},
        {"visible_a_string",
         {{"m.tmj", with("\"name\": \"g\"", "\"name\": \"g\", \"visible\": \"yes\"")}},
         "m.tmj:9: /layers/0/visible: \"yes\" is neither true nor false"},
        {"too_many_objects",
         {},
         "m.tmj:13: /layers/1/objects/65536: the map holds more than 65536 objects, the most "
         "tavo reads",
         [] { return with(OBJECT, repeated(OBJECT, tmx::ObjectReader::MAX_OBJECTS + 1)); }},
        {"too_many_points",
         {{"m.tmj",
           with("\"point\": true",
                "\"polygon\": [" +
                    repeated("{\"x\": 1, \"y\": 2}", tmx::ObjectReader::MAX_POINTS + 1) + "]")}},
         "m.tmj:13: /layers/1/objects/0/polygon: has more than 4096 points"},
        {"point_far_away",
         {{"m.tmj", with("\"point\": true", "\"polyline\": [{\"x\": 1, \"y\": 2e9}]")}},
         "m.tmj:13: /layers/1/objects/0/polyline/0/y: 2000000000.0 is not a number from "
         "-1000000000 to 1000000000"},
        {"object_x_a_string",
         {{"m.tmj", with("\"x\": 8", "\"x\": \"8\"")}},
         "m.tmj:13: /layers/1/objects/0/x: \"8\" is not a number from -1000000000 to "
         "1000000000"},
        {"object_gid_beyond",
         {{"m.tmj", with("\"point\": true", "\"gid\": 20")}},
         "m.tmj:13: /layers/1/objects/0: object 1 in layer 'o': GID 20 is beyond tileset "
         "'t', which has 8 tiles (GIDs 1 to 8)"},
        {"too_many_properties",
         {{"m.tmj", with("\"name\": \"g\"", "\"name\": \"g\", \"properties\": [" +
                                                repeated("{\"name\": \"p\", \"value\": \"v\"}",
                                                         tmx::PropertyReader::MAX_PROPERTIES + 1) +
                                                "]")}},
         "m.tmj:9: /layers/0/properties: has more than 1024 properties"},
        {"int_property_a_string",
         {{"m.tmj", with("\"name\": \"g\"",
                         "\"name\": \"g\", \"properties\": [{\"name\": "
                         "\"n\", \"type\": \"int\", \"value\": \"3\"}]")}},
         "m.tmj:9: /layers/0/properties/0/value: property of type int has the value \"3\", "
         "which is not a valid int"},
        {"bool_property_a_number",
         {{"m.tmj", with("\"name\": \"g\"",
                         "\"name\": \"g\", \"properties\": [{\"name\": "
                         "\"n\", \"type\": \"bool\", \"value\": 1}]")}},
         "m.tmj:9: /layers/0/properties/0/value: property of type bool has the value 1, which "
         "is not a valid bool"},
        {"properties_the_old_form",
         {{"m.tmj", with("\"name\": \"g\"", "\"name\": \"g\", \"properties\": {\"n\": 1}")}},
         "m.tmj:9: /layers/0/properties: must be an array of {\"name\", \"type\", \"value\"}, "
         "not an object (save the file again with Tiled 1.2 or later)"},
        {"tilesets_share_a_firstgid",
         {{"m.tmj", with(" ],\n", "  ,{\"firstgid\": 1, \"source\": \"u.tsj\"}\n ],\n")},
          {"u.tsj",
           "{\"name\": \"u\", \"tilewidth\": 16, \"tileheight\": 16, \"tilecount\": 1,"
           " \"columns\": 1, \"image\": \"u.bmp\"}"}},
         "m.tmj:7: /tilesets/1: tilesets 't' and 'u' both start at firstgid 1"},
        {"tileset_file_missing",
         {{"m.tmj",
           with("\"name\": \"t\", \"tilewidth\"", "\"source\": \"u.tsj\", \"tilewidth\"")}},
         "m.tmj:4: /tilesets/0/source: cannot read the tileset file 'u.tsj'"},
        {"tsj_tilewidth_a_string",
         {{"m.tmj", with("\"name\": \"t\",", "\"source\": \"u.tsj\",")},
          {"u.tsj", "{\"name\": \"u\",\n \"tilewidth\": \"16\", \"tileheight\": 16}"}},
         "u.tsj:2: /tilewidth: \"16\" is not a whole number from 1 to 65536"},
        {"tileset_too_many_tiles",
         {{"m.tmj",
           with("\"imageheight\": 32}",
                "\"imageheight\": 32, \"tiles\": [" +
                    repeated("{\"id\": 0}", tmx::TilesetReader::MAX_DESCRIBED_TILES + 1) + "]}")}},
         "m.tmj:6: /tilesets/0/tiles: tileset 't' describes more than 262144 tiles"},
        {"tile_beyond_the_tileset",
         {{"m.tmj", with("\"imageheight\": 32}",
                         "\"imageheight\": 32,\n \"tiles\": [{\"id\": "
                         "8, \"type\": \"x\"}]}")}},
         "m.tmj:7: /tilesets/0/tiles/0/id: tileset 't': tile 8 is beyond its 8 tiles"},
        {"animation_frame_of_no_time",
         {{"m.tmj", with("\"imageheight\": 32}",
                         "\"imageheight\": 32,\n \"tiles\": [{\"id\": 1, \"animation\": "
                         "[{\"tileid\": 1, \"duration\": 0}]}]}")}},
         "m.tmj:7: /tilesets/0/tiles/0/animation/0/duration: 0 is not a whole number from 1 "
         "to 86400000"},
        {"tileset_larger_than_its_picture",
         {{"m.tmj", with("\"imagewidth\": 64", "\"imagewidth\": 48")}},
         "m.tmj:4: /tilesets/0: tileset 't': its 8 tiles, 4 to a row, need a picture of 64x32 "
         "pixels, larger than its image's 48x32"},
        {"transparent_colour_not_one",
         {{"m.tmj", with("\"image\": \"t.bmp\"",
                         "\"image\": \"t.bmp\", \"transparentcolor\": "
                         "\"#ff00f\"")}},
         "m.tmj:5: /tilesets/0/transparentcolor: \"#ff00f\" is not a colour like \"#ff00ff\""},
        {"chunks_in_a_finite_map",
         {{"m.tmj", with("\"data\": " + cells, "\"chunks\": []")}},
         "m.tmj:10: /layers/0/chunks: layer 'g' is stored in chunks, but the map is not "
         "infinite"},
        {"chunk_x_a_string",
         {{"m.tmj", infiniteWith("{\"x\": \"0\", \"y\": 0, \"width\": 1, \"height\": 1, "
                                 "\"data\": [1]}")}},
         "m.tmj:10: /layers/0/chunks/0/x: \"0\" is not a whole number from -1000000000 to "
         "1000000000"},
        {"chunk_too_wide",
         {{"m.tmj", infiniteWith("{\"x\": 0, \"y\": 0, \"width\": 5000, \"height\": 1, "
                                 "\"data\": [1]}")}},
         "m.tmj:10: /layers/0/chunks/0/width: 5000 is not a whole number from 1 to 4096"},
        {"chunks_too_many_cells",
         {},
         "m.tmj:10: /layers/0/chunks/2: the map's chunks hold more than 33554432 cells, the "
         "most this engine plays",
         [] {
             return replaced(
                 infiniteWith(packedChunk(4096) + "," + packedChunk(4096) + "," + packedChunk(1)),
                 "\"name\": \"g\"",
                 "\"name\": \"g\", \"encoding\": \"base64\", \"compression\": \"zlib\"");
         }},
        {"chunk_data_too_short",
         {{"m.tmj", infiniteWith("{\"x\": 0, \"y\": 0, \"width\": 2, \"height\": 1, "
                                 "\"data\": [1]}")}},
         "m.tmj:10: /layers/0/chunks/0/data: holds 1 cells, expected 2 cells"},
        {"chunks_too_far_apart",
         {{"m.tmj", infiniteWith("{\"x\": -3000, \"y\": 0, \"width\": 1, \"height\": 1, "
                                 "\"data\": [1]}, {\"x\": 3000, \"y\": 0, \"width\": 1, "
                                 "\"height\": 1, \"data\": [1]}")}},
         "m.tmj:1: the chunks of this infinite map span 6001x1 cells from cell (-3000, 0), more "
         "than 4096 on a side; keep the painted cells closer together"},
        {"chunk_cell_beyond_the_tileset",
         {{"m.tmj", infiniteWith("{\"x\": -5, \"y\": 7, \"width\": 2, \"height\": 1, "
                                 "\"data\": [1, 99]}")}},
         "m.tmj:10: /layers/0/chunks/0/data/1: layer 'g', cell (-4, 7): GID 99 is beyond tileset "
         "'t', which has 8 tiles (GIDs 1 to 8)"},
        {"bad_zstd",
         {{"m.tmj", with("\"data\": " + cells,
                         "\"encoding\": \"base64\", \"compression\": "
                         "\"zstd\", \"data\": \"AQAAAA==\"")}},
         "m.tmj:10: /layers/0/data: broken zstd data: Unknown frame descriptor"},
        {"opacity_above_one",
         {{"m.tmj", with("\"name\": \"g\"", "\"name\": \"g\", \"opacity\": 1.5")}},
         "m.tmj:9: /layers/0/opacity: 1.5 is not a number from -1 to 1"},
        {"tint_not_a_colour",
         {{"m.tmj", with("\"name\": \"g\"", "\"name\": \"g\", \"tintcolor\": \"red\"")}},
         "m.tmj:9: /layers/0/tintcolor: \"red\" is not a colour like \"#rrggbb\" or "
         "\"#aarrggbb\""},
        {"background_not_a_colour",
         {{"m.tmj", with("\"infinite\": false", "\"infinite\": false, \"backgroundcolor\": 7")}},
         "m.tmj:1: /backgroundcolor: 7 is not a string"},
        {"template_missing",
         {{"m.tmj", with("\"point\": true", "\"template\": \"a.tj\"")}},
         "m.tmj:13: /layers/1/objects/0/template: cannot read the template file 'a.tj'"},
        {"template_is_a_map",
         {{"m.tmj", with("\"point\": true", "\"template\": \"a.tj\"")},
          {"a.tj", "{\"type\": \"map\"}"}},
         "a.tj:1: /type: this is a map file, not a template"},
        {"template_tile_beyond_its_tileset",
         {{"m.tmj", with("\"point\": true", "\"template\": \"a.tj\"")},
          {"a.tj",
           "{\"tileset\": {\"firstgid\": 1, \"source\": \"u.tsj\"},\n"
           " \"object\": {\"gid\": 5}}"},
          {"u.tsj",
           "{\"name\": \"u\", \"tilewidth\": 16, \"tileheight\": 16, \"tilecount\": 1,"
           " \"columns\": 1, \"image\": \"u.bmp\"}"}},
         "m.tmj:13: /layers/1/objects/0: object 1: template 'a.tj' shows GID 5, beyond its "
         "tileset 'u'"},
        {"tmx_names_a_broken_tsj",
         {{"m.tmx", mapXml("<tileset firstgid=\"1\" source=\"u.tsj\"/>\n" +
                           csvLayerLine("g", "1,2,3,4,5,6"))},
          {"u.tsj", "{\"name\": \"u\", \"tilewidth\": 16,\n \"tileheight\": true}"}},
         "u.tsj:2: /tileheight: true is not a whole number from 1 to 65536"},
    };
}

// Has to be in the namespace of Refusal for gtest to find it. It keeps the printout of a failing
// row to its name, not a dump of the struct's bytes.
void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }

// Holds no state: it only ties the suite's name to the type of its rows.
class JsonRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(JsonRefusalTest, NamesTheFileTheLineAndWhatIsWrong) {
    // New for each row, so no file is left over from the one before.
    MemoryFiles files;
    for (const auto& [path, text] : GetParam().files) files.add(path, text);
    // Null in the rows that give their map in `files`. The text is built only now and is not kept
    // in the table, so the large maps do not all take up memory together.
    if (GetParam().large) files.add("m.tmj", GetParam().large());
    // The key decides which map is read; the rows with `large` have no files listed and so fall to
    // "m.tmj", the name their text was just added under.
    const std::string map = GetParam().files.count("m.tmx") ? "m.tmx" : "m.tmj";
    EXPECT_EQ(refusalOf(files, map), GetParam().message);
}

// ValuesIn keeps its own copy of the rows, so the temporary vector may go. gtest stops the program
// at start if two rows give the same name.
INSTANTIATE_TEST_SUITE_P(Each, JsonRefusalTest, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
