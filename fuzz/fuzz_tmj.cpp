// The JSON map reader on arbitrary bytes, and everything that uses what it
// accepts. The input is a map file, then optionally a NUL and a tileset file,
// then optionally a NUL and a template file: the map is read as "maps/m.tmj", the
// tileset is served for any tileset file it names (.tsj, .json or .tsx) and the
// template for any template (.tj or .tx), so the fuzzer reaches both forms of
// both. A read either refuses with a message naming one of the files, or gives a
// map that keeps every promise (support/MapPromises.h); a map small enough
// (support/LevelChain.h) is then built into a level, ticked and drawn as the game
// would, with the pictures the chain's working folder holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "support/Check.h"
#include "support/LevelChain.h"
#include "support/MapPromises.h"
#include "tmx/TmxReader.h"

namespace {

const char* const MAP_PATH = "maps/m.tmj";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isTileset(const std::string& path) {
    return endsWith(path, ".tsj") || endsWith(path, ".json") || endsWith(path, ".tsx");
}

bool isTemplate(const std::string& path) { return endsWith(path, ".tj") || endsWith(path, ".tx"); }

// The input's parts: the map, and the tileset and template when there are NULs.
struct Parts {
    std::string map, tileset, templ;
    bool hasTileset = false, hasTemplate = false;
};

Parts split(const std::string& input) {
    Parts p;
    const std::size_t first = input.find('\0');
    p.map = input.substr(0, first);
    if (first == std::string::npos) return p;
    p.hasTileset = true;
    const std::size_t second = input.find('\0', first + 1);
    p.tileset = input.substr(first + 1, second - (first + 1));
    if (second == std::string::npos) return p;
    p.hasTemplate = true;
    p.templ = input.substr(second + 1);
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tavofuzz::enterPictureFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Parts parts = split(std::string(reinterpret_cast<const char*>(data), size));
    const tmx::TmxReader reader([&](const std::string& path, std::string& contents) {
        if (path == MAP_PATH) {
            contents = parts.map;
        } else if (isTileset(path) && parts.hasTileset) {
            contents = parts.tileset;
        } else if (isTemplate(path) && parts.hasTemplate) {
            contents = parts.templ;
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
        FUZZ_CHECK(error.file == MAP_PATH || isTileset(error.file) || isTemplate(error.file));
        const std::string message = error.message();
        FUZZ_CHECK(message.compare(0, error.file.size(), error.file) == 0);
    }
    return 0;
}
