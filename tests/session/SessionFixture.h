#pragma once
// Map worlds for the session's tests: TMX text of small 8-bit test maps written
// into a scratch folder, and a fixture that starts a session on one through the
// real loader.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Timers.h"
#include "level/LevelLoader.h"
#include "session/LevelSession.h"
#include "support/Headless.h"
#include "talk/TalkBox.h"
#include "world/Point.h"
#include "world/Rect.h"

namespace sessiontest {

using Properties = std::vector<std::pair<std::string, std::string>>;

// An 8-bit test map: ground (GID 1) everywhere but on `walls` (GID 2, blocked),
// the hero's start object on `hero`, and `objects` (object XML) in one group.
// `script`, when set, is the map's script file (relative to the map).
struct MapText {
    int w = 10;
    int h = 6;
    Point hero = {1, 1};
    std::vector<Point> walls;
    std::string objects;
    std::string tiles = "tiles.bmp";  // the tileset picture, relative to the map
    std::string script;
};

std::string tmxText(const MapText& m);
std::string properties(const Properties& props);
// A point object in the middle of `cell`.
std::string pointAt(int id, const std::string& name, Point cell, const std::string& type = "",
                    const Properties& props = {});
// A rectangle object over the cells of `area` (x, y, w, h in cells), named TYPE+ID.
std::string areaOf(int id, const std::string& type, Rect area, const Properties& props);
std::string door(int id, Point cell, const std::string& map, const std::string& spawn);
// The talk box's current page, its lines joined by '|'.
std::string lines(const TalkBox& box);
bool occupiedBy(Level& level, Point cell, const Thing* who);
// Writes `text` over `name` and moves its time on by `seconds`, so that a watch of
// the file sees the change however quickly it follows the last one.
void rewrite(const tavotest::ScratchDir& dir, const std::string& name, const std::string& text,
             int seconds = 2);
std::string brokenMap(const MapText& m);

// Frames of 20 ms from `now` until `done` holds or `limitMs` passed; the clock after.
template <typename Done>
std::uint32_t runFrames(LevelSession& session, std::uint32_t now, std::uint32_t limitMs,
                        Done done) {
    for (const std::uint32_t end = now + limitMs; now < end && !done(); now += 20) {
        setAnimTicks(now);
        session.update(now);
        session.draw();
    }
    return now;
}

class SessionTest : public ::testing::Test {
  protected:
    SessionTest();

    void write(const std::string& name, const MapText& m) const { dir.write(name, tmxText(m)); }
    void write(const std::string& name, const std::string& text) const { dir.write(name, text); }

    LevelLoader loader() const { return LevelLoader(palette, HeroSheet{"hero.bmp", 16, 16}); }

    // A session on the map at `path`; null (with `error` set) when it cannot be read.
    std::unique_ptr<LevelSession> start(const std::string& path);

    // b.tmx with the object "arrive" on (5,3); returns a map (not written) whose
    // door on (3,1) leads there.
    MapText doorToArrive() const;
    // a.tmx with a door at (3,1) to b.tmx's "arrive" (5,3), and b.tmx with a door
    // at (8,5) back to a.tmx's "back" (1,4). Returns a.tmx's text as written.
    MapText twoRooms() const;

    tavotest::ScratchDir dir;
    PALETTE palette;
    tmx::ReadError error;
};

}  // namespace sessiontest
