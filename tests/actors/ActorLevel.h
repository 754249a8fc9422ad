#pragma once
// Small levels with characters, built through the real LevelBuilder from maps put
// together by hand: tiles.bmp has ground (GID 1) and a blocked wall (GID 2),
// hero.bmp is the default character sheet. The pictures are written into a
// scratch folder that lives as long as the fixture.
#include <allegro.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Timers.h"
#include "level/LevelBuilder.h"
#include "level/LevelData.h"
#include "support/Headless.h"

namespace actortest {

constexpr std::uint32_t GROUND = 1;
constexpr std::uint32_t WALL = 2;

using Props = std::vector<std::pair<std::string, std::string>>;

// An npc object standing in the middle of `cell` (16-pixel cells).
inline tmx::Object npc(const std::string& name, Point cell, const Props& props = {},
                       const std::string& type = "npc") {
    tmx::Object o = leveltest::point(name, cell.x * 16 + 8, cell.y * 16 + 8);
    o.type = type;
    for (const auto& p : props) o.properties.items.push_back({p.first, "string", p.second});
    return o;
}

// A polyline object at `origin` (pixels) through `points` (pixels, relative).
inline tmx::Object polyline(const std::string& name, Point origin, std::vector<Point> points) {
    tmx::Object o;
    o.name = name;
    o.x = origin.x;
    o.y = origin.y;
    for (Point p : points) o.points.push_back({double(p.x), double(p.y)});
    return o;
}

class ActorLevel {
  public:
    ActorLevel() {
        tavotest::useHeadlessAllegro();
        leveltest::distinctPalette(palette);
        leveltest::saveSheet("tiles.bmp", leveltest::solidTiles(16, 2, 40).get(), palette);
        leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, 60).get(), palette);
    }

    // A w x h map of ground with a wall on each of `walls` and `people` on top.
    tmx::Map map(int w, int h, const std::vector<Point>& walls,
                 std::vector<tmx::Object> people) const {
        tmx::Map m = leveltest::map(w, h, 16);
        m.tilesets.push_back(leveltest::tileset("tiles.bmp", 16, 2, 2));
        m.tilesets[0].tiles.push_back(leveltest::tileWith(WALL - 1, {"blocked"}));
        std::vector<std::uint32_t> ground = leveltest::filled(w, h, GROUND);
        for (Point p : walls) ground[static_cast<std::size_t>(p.y * w + p.x)] = WALL;
        m.layers.push_back(leveltest::tiles("ground", ground));
        m.layers.push_back(leveltest::objects("people", std::move(people)));
        return m;
    }

    std::unique_ptr<Level> build(tmx::Map m, std::uint32_t seed = 1) {
        LevelBuilder builder(palette, HeroSheet{"hero.bmp", 16, 16});
        builder.setSeed(seed);
        error = {};
        return builder.build(std::move(m), error);
    }

    tmx::ReadError error;

  private:
    tavotest::ScratchDir dir;
    PALETTE palette;
};

// Runs the level's characters for `ms` milliseconds in frames of `frameMs`,
// keeping the animation clock with the game clock; returns the new time.
inline std::uint32_t play(Level& level, std::uint32_t now, std::uint32_t ms,
                          std::uint32_t frameMs = 20) {
    for (std::uint32_t t = 0; t < ms; t += frameMs) {
        now += frameMs;
        setAnimTicks(now);
        level.updateCharacters(now);
    }
    return now;
}

}  // namespace actortest
