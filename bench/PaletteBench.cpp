// A map's palette from true-colour pictures, each pair timed turn by turn (PairedTimer):
//   palette/build_2m_vs_read  counting the colours of four 1024x512 pictures (2 million
//                             pixels: 32-bit with transparent parts, 24-bit, 32-bit,
//                             24-bit) and building the palette with libimagequant,
//                             against reading every pixel of them once
//   palette/map_2m_vs_read    drawing the same pictures in that palette (PaletteMapper,
//                             nearest colour), against the same read
// The pictures are painted in code: smooth ramps with noise, about 200 thousand
// distinct colours at the screen's precision, far more than any tileset has.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "PairReport.h"
#include "PairedTimer.h"
#include "gfx/BitmapPtr.h"
#include "gfx/PaletteMapper.h"
#include "gfx/PaletteQuantizer.h"

namespace {

using namespace tavobench;

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 512;
constexpr int PICTURES = 4;  // 4 x 1024 x 512 = 2,097,152 pixels

int clamp(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Picture `n`: ramps in other directions per picture, noise of +-6, and for n = 0 a
// transparent border of alpha 0.
BitmapPtr painted(int n) {
    const int depth = n % 2 ? 24 : 32;
    BitmapPtr picture(create_bitmap_ex(depth, WIDTH, HEIGHT));
    std::uint32_t noise = 12345u + static_cast<std::uint32_t>(n);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int jitter = static_cast<int>(noise >> 28) - 6;
            const int r = clamp((x * (n + 1)) / 5 % 256 + jitter);
            const int g = clamp(y / 2 + (n * 40) + jitter);
            const int b = clamp(((x + y) * (4 - n)) / 9 % 256 - jitter);
            const bool hidden = n == 0 && (x < 32 || y < 32);
            putpixel(picture.get(), x, y,
                     depth == 32 ? makeacol32(r, g, b, hidden ? 0 : 255)
                                 : makecol_depth(depth, r, g, b));
        }
    }
    return picture;
}

struct Pictures {
    std::vector<BitmapPtr> all;
    Pictures() {
        startHeadless();
        for (int n = 0; n < PICTURES; ++n) all.push_back(painted(n));
        PaletteQuantizer counter;
        for (const BitmapPtr& p : all) counter.add(p.get(), nullptr, std::nullopt);
        std::fprintf(stderr, "palette bench: %zu distinct colours at 6 bits a channel\n",
                     counter.distinctColours());
    }
};

Pictures& pictures() {
    static Pictures made;
    return made;
}

// The floor: every pixel of every picture read once, as the quantizer must at least.
std::uint64_t readAll(const Pictures& set) {
    std::uint64_t sum = 0;
    for (const BitmapPtr& p : set.all) {
        const int bytes = p->w * (bitmap_color_depth(p.get()) == 32 ? 4 : 3);
        for (int y = 0; y < p->h; ++y) {
            const unsigned char* row = p->line[y];
            for (int i = 0; i < bytes; ++i) sum += row[i];
        }
    }
    return sum;
}

bool buildPalette(const Pictures& set, PALETTE out) {
    PaletteQuantizer quantizer;
    for (const BitmapPtr& p : set.all) quantizer.add(p.get(), nullptr, std::nullopt);
    std::string why;
    return quantizer.build(out, why);
}

// Seconds of processor time the whole process (libimagequant's threads too) has used.
double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Besides the pair, the fastest processor time of one build (a_cpu_fastest_us): on a
// busy machine the wall time of a call is mostly waiting for a core.
void buildVsRead(benchmark::State& state) {
    Pictures& set = pictures();
    PALETTE palette;
    std::uint64_t sink = 0;
    double fastestProcessor = 1e9;
    comparePair(
        state,
        [&] {
            const double start = processorSeconds();
            sink += buildPalette(set, palette);
            fastestProcessor = std::min(fastestProcessor, processorSeconds() - start);
        },
        [&] { sink += readAll(set); }, 64);
    state.counters["a_cpu_fastest_us"] = fastestProcessor * 1e6;
    benchmark::DoNotOptimize(sink);
}

void mapVsRead(benchmark::State& state) {
    Pictures& set = pictures();
    PALETTE palette;
    if (!buildPalette(set, palette)) state.SkipWithError("no palette");
    const PaletteMapper mapper(palette);
    std::uint64_t sink = 0;
    comparePair(
        state,
        [&] {
            for (const BitmapPtr& p : set.all)
                sink += mapper.map(p.get(), nullptr, std::nullopt)->line[0][0];
        },
        [&] { sink += readAll(set); }, 64);
    benchmark::DoNotOptimize(sink);
}

}  // namespace

BENCHMARK(buildVsRead)->Name("palette/build_2m_vs_read")->UseManualTime()->Iterations(12);
BENCHMARK(mapVsRead)->Name("palette/map_2m_vs_read")->UseManualTime()->Iterations(4);
