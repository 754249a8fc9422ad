// Map worlds against their floors, each pair timed turn by turn (PairedTimer):
//   level/render_1024_vs_20x14  a frame of a 1024x1024 map with 4 layers against the
//                               same frame of a 20x14 map with 4 layers: only the cells
//                               in the window may cost anything
//   level/render_vs_library     our render of the big map against the library calls
//                               it makes (clear, one draw_sprite per visible cell and
//                               layer, the hero's masked_blit), from a prepared list
//   level/scrolling_vs_library  the same while the hero walks and the window follows
//   level/enter_visited_vs_frame  a door's change of scene to a map visited before (no
//                               fades) against one whole frame of the map world
//   level/read_vs_parse_inflate reading a 1024x1024 4-layer base64+zlib map (reader,
//                               no pictures) against pugixml's parse of the same text
//                               plus base64 decoding and zlib's inflate of each layer
//                               into a buffer of its own
// scripts/bench.sh runs bench_level after bench_frame and prints the table.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "PairReport.h"
#include "PairedTimer.h"
#include "engine/Timers.h"
#include "gfx/SpriteSet.h"
#include "level/LevelLoader.h"
#include "level/LevelRenderer.h"
#include "session/LevelSession.h"
#include "tmx/TmxReader.h"
#include "world/Being.h"
#include "world/Direction.h"

namespace {

using namespace tavobench;

constexpr int LAYERS = 4;

std::string base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned n =
            static_cast<unsigned char>(bytes[i]) << 16 |
            (i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0) |
            (i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0);
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

std::string unbase64(const char* text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (const char* c = text; *c; ++c) {
        int v = -1;
        if (*c >= 'A' && *c <= 'Z')
            v = *c - 'A';
        else if (*c >= 'a' && *c <= 'z')
            v = *c - 'a' + 26;
        else if (*c >= '0' && *c <= '9')
            v = *c - '0' + 52;
        else if (*c == '+')
            v = 62;
        else if (*c == '/')
            v = 63;
        if (v < 0) continue;
        buffer = buffer << 6 | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(buffer >> bits & 0xFF);
        }
    }
    return out;
}

// A w x h map of 16x16 tiles from the run folder's tilepal.pcx, LAYERS full layers
// of base64+zlib data, the hero in the middle. Written to `path`.
void writeMap(const std::string& path, int w, int h) {
    std::ostringstream tmx;
    tmx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
           "orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
        << w << "\" height=\"" << h
        << "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n"
           " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" "
           "tilecount=\"32\" columns=\"8\">\n  <image source=\""
        << runDirectory() << "/tilepal.pcx\" width=\"128\" height=\"64\"/>\n </tileset>\n";
    for (int layer = 0; layer < LAYERS; ++layer) {
        std::string raw(static_cast<std::size_t>(w) * h * 4, '\0');
        for (std::size_t i = 0; i < raw.size() / 4; ++i) {
            const std::uint32_t gid = 1 + (i * 7 + layer * 3) % 32;
            for (int b = 0; b < 4; ++b) raw[i * 4 + b] = static_cast<char>(gid >> (8 * b) & 0xFF);
        }
        uLongf packedSize = compressBound(raw.size());
        std::string packed(packedSize, '\0');
        compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                 reinterpret_cast<const Bytef*>(raw.data()), raw.size());
        packed.resize(packedSize);
        tmx << " <layer id=\"" << layer + 1 << "\" name=\"l" << layer << "\" width=\"" << w
            << "\" height=\"" << h << "\">\n  <data encoding=\"base64\" compression=\"zlib\">\n   "
            << base64(packed) << "\n  </data>\n </layer>\n";
        if (layer == 1) {
            tmx << " <objectgroup id=\"9\" name=\"objects\">\n  <object id=\"1\" name=\"hero\" x=\""
                << w / 2 * 16 + 8 << "\" y=\"" << h / 2 * 16 + 8 << "\"><point/></object>\n"
                << " </objectgroup>\n";
        }
    }
    tmx << "</map>\n";
    std::ofstream(path) << tmx.str();
}

struct World {
    std::unique_ptr<Level> level;
    Being hero;
    LevelRenderer renderer;
};

std::string mapPath(int w, int h) {
    return "/tmp/tavo-bench-" + std::to_string(w) + "x" + std::to_string(h) + ".tmx";
}

World& world(int w, int h) {
    static std::map<int, std::unique_ptr<World>> worlds;
    auto& slot = worlds[w * 100000 + h];
    if (slot) return *slot;
    startHeadless();
    writeMap(mapPath(w, h), w, h);
    LevelLoader loader(desktop_palette, HeroSheet{});
    tmx::ReadError error;
    slot = std::make_unique<World>();
    slot->level = loader.load(mapPath(w, h), error);
    if (!slot->level) {
        std::fprintf(stderr, "bench_level: %s\n", error.message().c_str());
        std::exit(1);
    }
    const Point start = slot->level->heroStart();
    slot->level->grid().placeThing(&slot->hero, start.x, start.y);
    slot->hero.setFacing(DIR_DOWN);
    return *slot;
}

// The library calls one render of `w` makes, listed once.
struct Blit {
    BITMAP* picture;
    int x, y;
};

class Floor {
  public:
    explicit Floor(World& w) : buffer(w.renderer.buffer()) {
        w.renderer.render(*w.level, w.hero);
        const Point cam = w.renderer.camera();
        Level& level = *w.level;
        for (const Level::LayerCells& layer : level.underLayers()) add(level, layer, cam);
        for (const Level::LayerCells& layer : level.overLayers()) add(level, layer, cam);
        hero = level.heroSprites()->getBitmap();
        const Point at = w.hero.getPosition();
        heroX = at.x * 16 - cam.x;
        heroY = at.y * 16 - cam.y;
    }
    void render() const {
        clear_bitmap(buffer);
        acquire_bitmap(buffer);
        for (const Blit& b : blits) draw_sprite(buffer, b.picture, b.x, b.y);
        if (hero) masked_blit(hero, buffer, 7 * 16, 0, heroX, heroY, 16, 16);
        release_bitmap(buffer);
    }

  private:
    void add(Level& level, const Level::LayerCells& layer, Point cam) {
        for (int row = cam.y / 16; row < std::min(level.height(), (cam.y + 224 + 15) / 16); ++row)
            for (int col = cam.x / 16; col < std::min(level.width(), (cam.x + 320 + 15) / 16);
                 ++col) {
                BITMAP* p = level.graphics().picture(layer[row * level.width() + col]);
                if (p) blits.push_back(Blit{p, col * 16 - cam.x, row * 16 - cam.y});
            }
    }
    BITMAP* buffer;
    std::vector<Blit> blits;
    BITMAP* hero = nullptr;
    int heroX = 0, heroY = 0;
};

void renderBigVsSmall(benchmark::State& state) {
    World& big = world(1024, 1024);
    World& small = world(20, 14);
    comparePair(
        state, [&] { big.renderer.render(*big.level, big.hero); },
        [&] { small.renderer.render(*small.level, small.hero); });
}

void renderVsLibrary(benchmark::State& state) {
    World& big = world(1024, 1024);
    const Floor floor(big);
    comparePair(
        state, [&] { big.renderer.render(*big.level, big.hero); }, [&] { floor.render(); });
}

// Walks right and left along the middle row; every frame draws a step in progress.
void scrollingVsLibrary(benchmark::State& state) {
    World& big = world(1024, 1024);
    const Floor floor(big);
    std::int32_t direction = DIR_RIGHT;
    comparePair(
        state,
        [&] {
            if (!big.hero.isMoving()) {
                big.hero.walk(&big.level->grid(), direction);
                direction = direction == DIR_RIGHT ? DIR_LEFT : DIR_RIGHT;
            }
            setAnimTicks(getAnimTicks() + 40);
            big.renderer.render(*big.level, big.hero);
        },
        [&] { floor.render(); });
}

void readVsParseInflate(benchmark::State& state) {
    world(1024, 1024);  // writes the file
    const std::string path = mapPath(1024, 1024);
    const tmx::TmxReader reader;
    auto ours = [&] {
        tmx::Map map;
        tmx::ReadError error;
        if (!reader.read(path, map, error)) std::abort();
        benchmark::DoNotOptimize(map.layers.data());
    };
    auto floor = [&] {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        pugi::xml_document doc;
        doc.load_buffer(text.data(), text.size());
        // Every layer inflated into a buffer of its own, kept to the end, as a reader
        // must hand all of them back: the fresh memory costs the same on both sides.
        std::vector<std::vector<unsigned char>> layers;
        for (pugi::xml_node layer : doc.child("map").children("layer")) {
            const std::string packed = unbase64(layer.child("data").child_value());
            layers.emplace_back(1024u * 1024u * 4u);
            std::vector<unsigned char>& raw = layers.back();
            uLongf size = raw.size();
            uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(packed.data()),
                       packed.size());
            benchmark::DoNotOptimize(raw.data());
        }
    };
    comparePair(state, ours, floor, 64);
}

// Two 40x30 maps, each with a door to the other.
std::string doorMap(const std::string& name, const std::string& other) {
    std::ostringstream tmx;
    tmx << "<?xml version=\"1.0\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
           "width=\"40\" height=\"30\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n"
           " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" "
           "tilecount=\"32\" columns=\"8\">\n  <image source=\""
        << runDirectory() << "/tilepal.pcx\" width=\"128\" height=\"64\"/>\n </tileset>\n"
        << " <layer id=\"1\" name=\"g\" width=\"40\" height=\"30\"><data encoding=\"csv\">";
    for (int i = 0; i < 40 * 30; ++i) tmx << (i ? "," : "") << 1 + i % 30;
    tmx << "</data></layer>\n <objectgroup id=\"2\" name=\"o\">\n"
           "  <object id=\"1\" name=\"arrive\" x=\"168\" y=\"168\"><point/></object>\n"
           "  <object id=\"2\" type=\"warp\" x=\"320\" y=\"160\" width=\"16\" height=\"16\">"
           "<properties><property name=\"map\" value=\""
        << other << "\"/><property name=\"spawn\" value=\"arrive\"/></properties></object>\n"
        << " </objectgroup>\n</map>\n";
    const std::string path = "/tmp/tavo-bench-door-" + name + ".tmx";
    std::ofstream(path) << tmx.str();
    return path;
}

void enterVisitedVsFrame(benchmark::State& state) {
    startHeadless();
    const std::string a = doorMap("a", "tavo-bench-door-b.tmx");
    doorMap("b", "tavo-bench-door-a.tmx");
    LevelLoader loader(desktop_palette, HeroSheet{});
    tmx::ReadError error;
    std::unique_ptr<Level> first = loader.load(a, error);
    if (!first) {
        std::fprintf(stderr, "bench_level: %s\n", error.message().c_str());
        std::exit(1);
    }
    LevelSession session(std::move(first), loader, a);
    session.begin();
    auto throughTheDoor = [&] {
        const Door door = session.currentLevel().doors().all().front();
        if (!session.passThrough(door)) std::abort();
    };
    throughTheDoor();  // the first visit reads the other map; every later one finds it
    std::uint32_t now = 0;
    auto frame = [&] {
        now += 16;
        session.update(now);
        session.draw();
        session.show();
    };
    comparePair(state, throughTheDoor, frame);
}

}  // namespace

BENCHMARK(enterVisitedVsFrame)->Name("level/enter_visited_vs_frame")->UseManualTime();
BENCHMARK(renderBigVsSmall)->Name("level/render_1024_vs_20x14")->UseManualTime();
BENCHMARK(renderVsLibrary)->Name("level/render_vs_library")->UseManualTime();
BENCHMARK(scrollingVsLibrary)->Name("level/scrolling_vs_library")->UseManualTime();
BENCHMARK(readVsParseInflate)->Name("level/read_vs_parse_inflate")->UseManualTime()->Iterations(12);
