// Every way Tiled stores a layer gives the same cells, flip bits kept as written.
#include <gtest/gtest.h>

#include "TmxFixtures.h"

namespace {

using namespace tmxtest;

// Cells of a 3x2 layer: every flag bit on some cell, and an empty cell.
const std::vector<std::uint32_t> CELLS = {1,
                                          tmx::FLIP_HORIZONTAL | 2,
                                          tmx::FLIP_VERTICAL | 3,
                                          tmx::FLIP_DIAGONAL | tmx::FLIP_HORIZONTAL | 4,
                                          tmx::ROTATED_HEX_120 | 8,
                                          0};

// One case of the parameterised test. The name ends up in the test's own name, so it may hold only
// letters, digits and underscores and must differ from the other cases.
struct Encoding {
    const char* name;
    std::string dataAttributes;
    std::string data;
};

// Cuts the text into lines of at most width characters with blanks between: "abcde" at width 2
// becomes ab, cd and e. The width must not be 0, or the loop never advances.
std::string wrapped(const std::string& text, std::size_t width) {
    std::string out = "\n   ";
    for (std::size_t i = 0; i < text.size(); i += width) out += text.substr(i, width) + "\n \t ";
    return out;
}

std::vector<Encoding> encodings() {
    const std::string bytes = gidBytes(CELLS);
    // The decimal numbers are CELLS written out, so both must change together: 2684354564 is
    // 0x80000000 + 0x20000000 + 4, the fourth cell. Widths 7 and 10 are no multiples of 4, so the
    // line breaks also fall inside base64 groups. The last tile element has no gid and must read
    // as 0.
    return {
        {"csv_with_odd_whitespace", "encoding=\"csv\"",
         "\n 1 ,2147483650,\t1073741827 ,\r\n2684354564\n,268435464,\n0  \n"},
        {"csv_on_one_line", "encoding=\"csv\"", "1,2147483650,1073741827,2684354564,268435464,0"},
        {"base64_wrapped_and_indented", "encoding=\"base64\"", wrapped(base64(bytes), 7)},
        {"base64_zlib", "encoding=\"base64\" compression=\"zlib\"",
         wrapped(base64(zlibCompress(bytes)), 10)},
        {"base64_gzip", "encoding=\"base64\" compression=\"gzip\"", base64(gzipCompress(bytes))},
        {"tile_elements", "",
         "<tile gid=\"1\"/><tile gid=\"2147483650\"/><tile gid=\"1073741827\"/>"
         "<tile gid=\"2684354564\"/><tile gid=\"268435464\"/><tile/>"},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Encoding.
void PrintTo(const Encoding& e, std::ostream* out) { *out << e.name; }

class LayerEncodingTest : public ::testing::TestWithParam<Encoding> {};

TEST_P(LayerEncodingTest, GivesTheCellsWithTheirFlipBitsWhichTheMaskClears) {
    MemoryFiles files;
    files.add("m.tmx", mapXml(TILESET_LINE +
                              layerLine("ground", GetParam().dataAttributes, GetParam().data)));
    const tmx::Map map = readOrFail(files, "m.tmx");
    ASSERT_EQ(map.layers.size(), 1u);
    EXPECT_EQ(map.layers[0].tiles.gids, CELLS);
    std::vector<std::uint32_t> ids;
    // 2147483650 masked gives 2, the gid without its horizontal flip.
    for (std::uint32_t gid : map.layers[0].tiles.gids) ids.push_back(gid & tmx::GID_MASK);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 3, 4, 8, 0}));
}

INSTANTIATE_TEST_SUITE_P(Each, LayerEncodingTest, ::testing::ValuesIn(encodings()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
