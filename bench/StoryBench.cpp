// Map scripts in a running map world, timed turn by turn (PairedTimer):
//   story/frame_script_vs_plain  a frame (the session's update and its picture) of
//                                a 64x64 map with a script and 100 people who speak
//                                through it, no call running, against the same map
//                                without its script: what scripts cost a frame
//                                while they wait for nothing
//   story/on_step_vs_frame       one on_step call that sets a story key, from the
//                                step's end to the call's end, against a frame of
//                                the same map: its share of a frame
// Both maps are written into a scratch folder; no display.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "BenchWorld.h"
#include "PairReport.h"
#include "engine/Timers.h"
#include "level/LevelLoader.h"
#include "session/LevelSession.h"

namespace {

using namespace tavobench;

constexpr int SIDE = 64;
constexpr int PEOPLE = 100;
constexpr std::uint32_t MS_PER_FRAME = 16;

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The map's text: grass with a few walls, the hero in the middle, PEOPLE standing
// or wandering round it with on_talk, a trigger under the hero's feet.
std::string mapText(bool scripted) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" "
           "orientation=\"orthogonal\" width=\""
        << SIDE << "\" height=\"" << SIDE << "\" tilewidth=\"16\" tileheight=\"16\">\n";
    if (scripted)
        out << " <properties><property name=\"script\" type=\"file\" "
               "value=\"story.lua\"/></properties>\n";
    out << " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" "
           "tilecount=\"4\" columns=\"4\"><image source=\"tiles.bmp\" width=\"64\" "
           "height=\"16\"/><tile id=\"1\"><properties><property name=\"blocked\" type=\"bool\" "
           "value=\"true\"/></properties></tile></tileset>\n <layer id=\"1\" name=\"ground\" "
           "width=\""
        << SIDE << "\" height=\"" << SIDE << "\"><data encoding=\"csv\">";
    for (int i = 0; i < SIDE * SIDE; ++i) out << (i ? "," : "") << (i % 37 == 5 ? 2 : 1);
    out << "</data></layer>\n <objectgroup id=\"2\" name=\"o\">\n"
        << "  <object id=\"1\" name=\"hero\" x=\"520\" y=\"520\"><point/></object>\n"
        << "  <object id=\"2\" name=\"flowers\" type=\"trigger\" x=\"512\" y=\"512\" "
           "width=\"16\" height=\"16\"><properties><property name=\"on_step\" "
           "value=\"stepped_on_flowers\"/></properties></object>\n";
    for (int i = 0; i < PEOPLE; ++i) {
        const int x = 22 + i % 20, y = 26 + (i / 20) * 3;
        out << "  <object id=\"" << 3 + i << "\" name=\"p" << i << "\" type=\"npc\" x=\""
            << x * 16 + 8 << "\" y=\"" << y * 16 + 8
            << "\"><properties><property name=\"move\" value=\"" << (i % 2 ? "wander" : "stand")
            << "\"/><property name=\"on_talk\" value=\"chat\"/></properties><point/></object>\n";
    }
    out << " </objectgroup>\n</map>\n";
    return out.str();
}

// A scratch folder with both maps, their tiles and the script, entered for the run.
struct StoryFolder {
    std::string path;
    StoryFolder() {
        startHeadless();
        path = (std::filesystem::temp_directory_path() / "tavo-story-bench-XXXXXX").string();
        if (!mkdtemp(path.data()) || chdir(path.c_str()) != 0) std::abort();
        BITMAP* tiles = create_bitmap(64, 16);
        for (int i = 0; i < 4; ++i) rectfill(tiles, i * 16, 0, i * 16 + 15, 15, 20 + i * 9);
        PALETTE palette;
        get_palette(palette);
        if (save_bitmap("tiles.bmp", tiles, palette) != 0) std::abort();
        destroy_bitmap(tiles);
        write("scripted.tmx", mapText(true));
        write("plain.tmx", mapText(false));
        write("story.lua",
              "function on_enter() set('entered', true) end\n"
              "function chat(name) say('Hello from ' .. name) end\n"
              "function stepped_on_flowers() set('flowers_seen', true) end\n");
    }
    ~StoryFolder() { std::filesystem::remove_all(path); }
};

std::unique_ptr<LevelSession> startOn(const std::string& path) {
    PALETTE palette;
    get_palette(palette);
    LevelLoader loader(palette, HeroSheet{runDirectory() + "/npc.pcx", 16, 16});
    loader.setSeed(7);
    tmx::ReadError error;
    std::unique_ptr<Level> level = loader.load(path, error);
    if (!level) {
        std::fprintf(stderr, "story bench: %s\n", error.message().c_str());
        std::abort();
    }
    return std::make_unique<LevelSession>(std::move(level), loader, path);
}

void frame(LevelSession& session, std::uint32_t& now) {
    now += MS_PER_FRAME;
    setAnimTicks(now);
    session.update(now);
    session.draw();
}

void frameScriptVsPlain(benchmark::State& state) {
    StoryFolder folder;
    std::unique_ptr<LevelSession> scripted = startOn("scripted.tmx");
    std::unique_ptr<LevelSession> plain = startOn("plain.tmx");
    std::uint32_t scriptedNow = 0, plainNow = 0;
    for (int i = 0; i < 10; ++i) frame(*scripted, scriptedNow), frame(*plain, plainNow);
    if (scripted->stories().busy() || !scripted->stories().story().get("entered"))
        state.SkipWithError("on_enter did not run to its end");
    comparePair(
        state, [&] { frame(*scripted, scriptedNow); }, [&] { frame(*plain, plainNow); }, 1 << 12);
}
BENCHMARK(frameScriptVsPlain)
    ->Name("story/frame_script_vs_plain")
    ->UseManualTime()
    ->Iterations(1 << 12);

void onStepVsFrame(benchmark::State& state) {
    StoryFolder folder;
    std::unique_ptr<LevelSession> session = startOn("scripted.tmx");
    std::uint32_t now = 0;
    for (int i = 0; i < 10; ++i) frame(*session, now);
    const Point flowers{32, 32};
    StoryScripts& stories = session->stories();
    comparePair(
        state,
        [&] {
            stories.stepEnded("scripted.tmx", session->currentLevel(), flowers);
            stories.update(now);
        },
        [&] { frame(*session, now); }, 1 << 12);
    if (!stories.story().get("flowers_seen")) state.SkipWithError("the key was not set");
}
BENCHMARK(onStepVsFrame)->Name("story/on_step_vs_frame")->UseManualTime()->Iterations(1 << 12);

}  // namespace
