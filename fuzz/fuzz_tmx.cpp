// The map reader on arbitrary bytes, and everything that uses what it accepts. The
// input is a map file, then optionally a NUL and a tileset file, then optionally a
// NUL and a template file: the map is read as "maps/m.tmx", the tileset is served
// for any .tsx and the template for any .tx, so the fuzzer reaches external
// tilesets and templates too. A read either refuses with a message naming one of
// the files, or gives a map whose every promise holds: sizes within bounds, every
// cell's GID in a tileset, tiles sorted, objects within their bounds. A map small
// enough (support/LevelChain.h) is then built into a level, ticked and drawn as the
// game would: the pictures its tilesets name are read from the working folder, where
// maps/tiles.pcx, maps/tiles.png and maps/p.pcx wait.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "support/Check.h"
#include "support/LevelChain.h"
#include "support/MapPromises.h"
#include "tmx/TmxReader.h"

namespace {

const char* const MAP_PATH = "maps/m.tmx";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tavofuzz::enterPictureFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string mapText = input.substr(0, nul);
    const bool hasTileset = nul != std::string::npos;
    const std::size_t secondNul = hasTileset ? input.find('\0', nul + 1) : std::string::npos;
    const std::string tilesetText =
        hasTileset ? input.substr(nul + 1, secondNul - (nul + 1)) : std::string();
    const bool hasTemplate = secondNul != std::string::npos;
    const std::string templateText = hasTemplate ? input.substr(secondNul + 1) : std::string();

    const tmx::TmxReader reader([&](const std::string& path, std::string& contents) {
        if (path == MAP_PATH) {
            contents = mapText;
        } else if (endsWith(path, ".tsx") && hasTileset) {
            contents = tilesetText;
        } else if (endsWith(path, ".tx") && hasTemplate) {
            contents = templateText;
        } else {
            return false;
        }
        return true;
    });
    tmx::Map map;
    tmx::ReadError error;
    if (reader.read(MAP_PATH, map, error)) {
        tavofuzz::checkMapPromises(map, MAP_PATH);
        if (tavofuzz::buildable(map)) tavofuzz::runLevelChain(std::move(map));
    } else {
        FUZZ_CHECK(!error.what.empty() && error.line >= 0);
        FUZZ_CHECK(error.file == MAP_PATH || endsWith(error.file, ".tsx") ||
                   endsWith(error.file, ".tx"));
        const std::string message = error.message();
        FUZZ_CHECK(message.compare(0, error.file.size(), error.file) == 0);
    }
    return 0;
}
