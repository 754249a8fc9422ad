// Reads a save the way the game does (SaveFile::load: FILE, else FILE.bak; with
// --one, FILE alone) and prints what it found, so that a test can check many
// saves without starting the game for each. One line per file refused,
// "refused: FAULT", then either "loaded: PATH" and "value KEY: VALUE" for each
// whole-number story value, or "nothing loaded". Exit status 0 when a save was
// loaded, 1 when none was, 2 on a wrong command line.
#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>

#include "save/SaveFile.h"

namespace {

SaveLoad readOne(const std::string& path) {
    SaveLoad load;
    std::string fault;
    bool missing = false;
    load.loaded = SaveFile::readOne(path, load.game, fault, missing) == SaveReading::Accepted;
    if (load.loaded) {
        load.usedPath = path;
    } else {
        load.refusals.push_back(fault);
    }
    return load;
}

}  // namespace

int main(int argc, char** argv) {
    const bool one = argc == 3 && std::string(argv[1]) == "--one";
    if (argc != 2 && !one) {
        std::fprintf(stderr, "usage: tavo_save_check [--one] FILE\n");
        return 2;
    }
    const SaveLoad load = one ? readOne(argv[2]) : SaveFile(argv[1]).load();
    for (const std::string& fault : load.refusals) std::printf("refused: %s\n", fault.c_str());
    if (!load.loaded) {
        std::printf("nothing loaded\n");
        return 1;
    }
    std::printf("loaded: %s\n", load.usedPath.c_str());
    for (const auto& [key, value] : load.game.story.values()) {
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            std::printf("value %s: %lld\n", key.c_str(), static_cast<long long>(*number));
        }
    }
    return 0;
}
