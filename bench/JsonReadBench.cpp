// Reading a JSON map against the JSON library's own parse of the same text: a
// 1024x1024 map of 16-pixel tiles with 4 tile layers, its cells as arrays of
// numbers (Tiled's default for JSON). Ours is the whole read (parse, nesting
// check, every cell type- and range-checked and copied, GIDs checked against the
// tileset); the floor is nlohmann::json::parse alone. Both start from the text in
// memory, so the disk is left out of both.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "PairReport.h"
#include "tmx/TmxReader.h"

namespace {

using tavobench::comparePair;

constexpr int SIDE = 1024;
constexpr int LAYERS = 4;

// Cells of every kind a map has: empty, low and high GIDs, flipped ones.
std::string layerData(int layer) {
    std::string out = "[";
    out.reserve(static_cast<std::size_t>(SIDE) * SIDE * 4);
    for (int i = 0; i < SIDE * SIDE; ++i) {
        const unsigned r = static_cast<unsigned>(i * 2654435761u + layer * 97u) >> 24;
        const unsigned gid = r < 64 ? 0 : r < 250 ? 1 + r % 64 : 0x80000000u | (1 + r % 64);
        if (i) out += ',';
        out += std::to_string(gid);
    }
    return out + "]";
}

std::string mapText() {
    std::string text =
        "{\"type\": \"map\", \"orientation\": \"orthogonal\", \"infinite\": false,\n"
        " \"width\": 1024, \"height\": 1024, \"tilewidth\": 16, \"tileheight\": 16,\n"
        " \"tilesets\": [{\"firstgid\": 1, \"name\": \"t\", \"tilewidth\": 16, "
        "\"tileheight\": 16, \"tilecount\": 64, \"columns\": 8, \"image\": \"t.png\", "
        "\"imagewidth\": 128, \"imageheight\": 128}],\n \"layers\": [";
    for (int layer = 0; layer < LAYERS; ++layer) {
        text += layer ? ",\n" : "\n";
        text += "  {\"type\": \"tilelayer\", \"name\": \"l" + std::to_string(layer) +
                "\", \"width\": 1024, \"height\": 1024, \"data\": " + layerData(layer) + "}";
    }
    return text + "]}\n";
}

void readVsLibraryParse(benchmark::State& state) {
    const std::string text = mapText();
    const tmx::TmxReader reader([&text](const std::string&, std::string& contents) {
        contents = text;  // the loader's copy, as a read from disk makes one
        return true;
    });
    auto ours = [&] {
        tmx::Map map;
        tmx::ReadError error;
        if (!reader.read("m.tmj", map, error)) std::abort();
        benchmark::DoNotOptimize(map.layers.data());
    };
    auto floor = [&] {
        std::string copy = text;  // the same copy on this side
        const nlohmann::json document = nlohmann::json::parse(copy);
        benchmark::DoNotOptimize(&document);
    };
    comparePair(state, ours, floor, 32);
    state.counters["megabytes"] = static_cast<double>(text.size()) / 1e6;
}

BENCHMARK(readVsLibraryParse)
    ->Name("json/read_1024_4_layers_vs_parse")
    ->UseManualTime()
    ->Iterations(12);

}  // namespace

BENCHMARK_MAIN();
