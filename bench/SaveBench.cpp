// Saving and loading a game the size of the sample world's (2 maps, 10 people,
// 50 changed tiles, 50 story keys), timed turn by turn (PairedTimer):
//   save/write_vs_fsynced   a: the text made and written as a save (temporary
//                           file, backup link, renames) with the fsyncs left out;
//                           b: the same with them (goal: a under 5 ms, b adds the
//                           disk's own fsync time)
//   save/read_vs_parse      a: the save read from its file with every check;
//                           b: the JSON library's parse of the same text alone
//                           (the floor; goal: a under 5 ms)
// a_us and b_us are microseconds of one call, ratio the median of a/b. No display,
// no pictures; the files go to a fresh folder under $TMPDIR.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "PairReport.h"
#include "save/SaveFile.h"
#include "world/Direction.h"

namespace {

using namespace tavobench;

// The real file system with the fsyncs left out.
struct NoSync : SaveDisk {
    int sync(int) override { return 0; }
    int syncFolder(const std::string&) override { return 0; }
};

SaveGame sampleSizedSave() {
    SaveGame game;
    game.firstMap = "../../maps/village.tmx";
    game.written = "2024-05-01T17:03:09Z";
    game.heroMap = "maps/house.tmx";
    game.heroCell = {4, 6};
    game.heroFacing = DIR_DOWN;
    for (int i = 0; i < 50; ++i) {
        const std::string key = "key_" + std::to_string(i);
        if (i % 3 == 0) game.story.set(key, StoryState::Value(i % 2 == 0));
        if (i % 3 == 1) game.story.set(key, StoryState::Value(std::int64_t{i * 1000}));
        if (i % 3 == 2) game.story.set(key, StoryState::Value("said " + std::to_string(i)));
    }
    game.story.give("coin", 120);
    game.story.give("key", 1);
    const char* const maps[] = {"maps/village.tmx", "maps/house.tmx"};
    for (int m = 0; m < 2; ++m) {
        SavedMap map{maps[m], {}, {}};
        for (int c = 0; c < 5; ++c) {
            map.characters.push_back(
                {"person_" + std::to_string(c), {c * 2, c + 3}, DIR_LEFT, c == 4});
        }
        for (int t = 0; t < 25; ++t) {
            map.changedTiles.push_back({"ground", {t % 20, t / 20}, static_cast<std::uint32_t>(t)});
        }
        game.maps.push_back(std::move(map));
    }
    return game;
}

std::string scratchFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/tavo-save.XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : "";
}

void writeAgainstFsynced(benchmark::State& state) {
    const std::string folder = scratchFolder();
    const SaveGame game = sampleSizedSave();
    NoSync noSync;
    const SaveFile quick(folder + "/quick.json", noSync);
    const SaveFile synced(folder + "/synced.json");
    std::string error;
    bool ok = quick.write(game, error) && synced.write(game, error);
    if (ok) {
        comparePair(
            state, [&] { ok = quick.write(game, error) && ok; },
            [&] { ok = synced.write(game, error) && ok; }, 1 << 8);
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(quick.path()));
    }
    if (!ok) state.SkipWithError(error.c_str());
    std::filesystem::remove_all(folder);
}
BENCHMARK(writeAgainstFsynced)->Name("save/write_vs_fsynced")->UseManualTime()->Iterations(1 << 8);

void readAgainstParse(benchmark::State& state) {
    const std::string folder = scratchFolder();
    const SaveGame game = sampleSizedSave();
    const std::string path = folder + "/read.json";
    const std::string text = SaveFormat::toText(game);
    std::string error;
    if (!SaveFile(path).write(game, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    bool same = true;
    comparePair(
        state,
        [&] {
            SaveGame back;
            std::string fault;
            bool missing = false;
            same = SaveFile::readOne(path, back, fault, missing) == SaveReading::Accepted && same;
            benchmark::DoNotOptimize(back);
        },
        [&] { benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text)); }, 1 << 12);
    if (!same) state.SkipWithError("the save did not read back");
    std::filesystem::remove_all(folder);
}
BENCHMARK(readAgainstParse)->Name("save/read_vs_parse")->UseManualTime()->Iterations(1 << 12);

}  // namespace
