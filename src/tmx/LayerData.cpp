/*
 * Turns the content of a layer's data into one GID per cell, refusing input whose cell count is
 * not the expected one. The entry point picks one of three decoders from the encoding attribute;
 * encoding and compression are taken from the outer element while the cells come from the payload,
 * so chunks follow the settings of the <data> around them. No state is kept between calls.
 * Refusals go through file.fail, which throws, and the code after each check relies on it not
 * returning.
 */
#include "tmx/LayerData.h"

#include <cstring>

#include "tmx/Attributes.h"
#include "tmx/CellBytes.h"

namespace tmx {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

std::string cellsText(std::size_t cells) { return std::to_string(cells) + " cells"; }

}  // namespace

std::vector<std::uint32_t> LayerData::read(const XmlFile& file, pugi::xml_node data,
                                           pugi::xml_node payload, std::size_t cells,
                                           const std::string& layer) {
    const std::string encoding = data.attribute("encoding").value();
    const std::string compression = data.attribute("compression").value();
    // Only the base64 path hands compression on, so with any other encoding it is refused here
    // instead of being silently ignored.
    if (encoding != "base64" && !compression.empty()) {
        file.fail(data,
                  "layer '" + layer + "': compression '" + compression + "' needs base64 encoding");
    }
    if (encoding == "csv") return readCsv(file, payload, cells, layer);
    if (encoding == "base64") return readBase64(file, payload, compression, cells, layer);
    // pugixml gives "" for a missing attribute, so no encoding at all leads here.
    if (encoding.empty()) return readTileElements(file, payload, cells, layer);
    file.fail(data, "layer '" + layer + "': encoding '" + encoding +
                        "' is not supported; use csv or base64");
}

std::vector<std::uint32_t> LayerData::readCsv(const XmlFile& file, pugi::xml_node data,
                                              std::size_t cells, const std::string& layer) {
    std::vector<std::uint32_t> gids(cells);
    const char* text = data.child_value();
    const std::size_t size = std::strlen(text);
    std::size_t count = 0;
    std::size_t i = 0;
    // Cells are numbered from 1 as a person counts them in the text.
    const auto fail = [&](std::size_t cell, const std::string& what) {
        file.fail(data, "layer '" + layer + "': CSV cell " + std::to_string(cell) + " " + what);
    };
    for (;;) {
        while (i < size && isBlank(text[i])) ++i;
        // The end of the text is accepted here only before the first cell. After a comma it falls
        // through to the digit check, so "1,2," fails with cell 3 not being a number.
        if (i == size && count == 0) break;  // no cells at all: counted below
        std::uint64_t gid = 0;
        const std::size_t start = i;
        for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
            gid = gid * 10 + static_cast<std::uint64_t>(text[i] - '0');
            // Tested after each digit, so the 64-bit value cannot wrap however long the run of
            // digits is: 4294967295 passes, 4294967296 fails on its last digit.
            if (gid > UINT32_MAX) fail(count + 1, "is larger than a GID can be");
        }
        // No digit was consumed, which covers a minus sign, a letter and an empty cell: "1,,2"
        // fails at cell 2.
        if (i == start) fail(count + 1, "is not a number");
        // Must come before the write below, since gids has exactly `cells` entries. With 4 cells,
        // a fifth number is refused as cell 5.
        if (count == cells) fail(count + 1, "is one more than the layer's " + cellsText(cells));
        gids[count++] = static_cast<std::uint32_t>(gid);
        while (i < size && isBlank(text[i])) ++i;
        if (i == size) break;
        // The count already includes the number just read, so it is that cell's own number. Blanks
        // do not separate cells: "1 2" fails because cell 1 is followed by '2'.
        if (text[i] != ',')
            fail(count, "is followed by '" + std::string(1, text[i]) + "', not a comma");
        ++i;
    }
    // Only too few cells can get this far; one too many has failed inside the loop.
    if (count != cells) {
        file.fail(data, "layer '" + layer + "': CSV holds " + cellsText(count) + ", expected " +
                            cellsText(cells));
    }
    return gids;
}

std::vector<std::uint32_t> LayerData::readBase64(const XmlFile& file, pugi::xml_node data,
                                                 const std::string& compression, std::size_t cells,
                                                 const std::string& layer) {
    const auto fail = [&](const std::string& what) {
        file.fail(data, "layer '" + layer + "': " + what);
    };
    if (!compression.empty() && compression != "zlib" && compression != "gzip" &&
        compression != "zstd")
        fail("compression '" + compression + "' is not supported; use zlib, gzip, zstd or none");

    const char* text = data.child_value();
    std::vector<std::uint32_t> gids;
    std::string why;
    // The decoder is given the expected cell count and reports a refusal through `why`; there is
    // no second count check here.
    if (!CellBytes::decode(text, std::strlen(text), compression, cells, gids, why)) fail(why);
    return gids;
}

std::vector<std::uint32_t> LayerData::readTileElements(const XmlFile& file, pugi::xml_node data,
                                                       std::size_t cells,
                                                       const std::string& layer) {
    std::vector<std::uint32_t> gids(cells);
    std::size_t count = 0;
    for (pugi::xml_node tile : data.children("tile")) {
        // Checked before the write, and reported at the first surplus <tile> instead of at the
        // whole payload.
        if (count == cells) {
            file.fail(tile, "layer '" + layer + "' has more <tile> elements than its " +
                                cellsText(cells));
        }
        // A <tile> without a gid counts as a cell with GID 0. The range reaches UINT32_MAX so that
        // GIDs carrying flip bits pass.
        gids[count++] =
            static_cast<std::uint32_t>(Attributes(file, tile).integer("gid", 0, 0, UINT32_MAX));
    }
    if (count != cells) {
        file.fail(data, "layer '" + layer + "' has " + std::to_string(count) +
                            " <tile> elements, expected " + cellsText(cells));
    }
    return gids;
}

}  // namespace tmx
