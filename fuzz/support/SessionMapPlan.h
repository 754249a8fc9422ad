#pragma once
// The maps the session fuzz target writes, drawn from the input: a size of up to
// 24 x 24 cells, walls (blocked cells and side walls, or a map closed but for a
// few cells), animated tiles, a hero start (or none, or off the map), people who
// stand, wander or patrol with something (or nothing visible) to say, signs, the
// spawn objects doors lead to, and doors to the other maps, to the map itself, to
// a map that is not there and to spawns that are not there, each target spelt in
// one of several ways (plain, with "./", through "..", absolute). A plan gives its
// TMX text; the run edits a plan (a wall moved, a door removed) or damages its
// text (cut short, the input's bytes spliced in) before writing it again.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "world/Point.h"

namespace tavofuzz {

// The maps of a run, as their paths from the scratch folder: two at the top and
// one in a folder of its own, so that doors and pictures are named through "..".
constexpr int SESSION_MAPS = 3;
extern const char* const SESSION_MAP_PATHS[SESSION_MAPS];

// The tileset picture and the hero sheet, in the scratch folder.
constexpr const char* SESSION_TILES = "tiles.pcx";
constexpr const char* SESSION_HERO = "hero.bmp";
constexpr int SESSION_TILE = 16;

struct MapPlan {
    struct Person {
        Point cell;
        int move;  // 0 stand, 1 wander, 2 patrol
        std::string text;
        int paceMs;
        int radius;
        std::vector<Point> path;  // patrol: cells relative to the person's own
        int facing;               // 0: not given; else 1 up, 2 down, 3 left, 4 right
        bool classAttribute;      // written as `class` (Tiled 1.9+) instead of `type`
    };
    struct Area {
        Point cell;
        int w;
        int h;
        std::string first;   // a door's map; a sign's text
        std::string second;  // a door's spawn
    };
    struct Spot {
        std::string name;
        Point cell;
    };

    int width = 1;
    int height = 1;
    std::vector<std::uint32_t> gids;  // the ground layer, row-major
    std::vector<std::uint32_t> over;  // the layer over the occupants; empty: none
    int animationMs = 100;
    bool hasHero = false;
    Point hero = VEC_ZERO;
    std::vector<Person> people;
    std::vector<Area> doors;
    std::vector<Area> signs;
    std::vector<Spot> spots;  // named points: where doors arrive

    // A plan for the map SESSION_MAP_PATHS[self]; `folder` is the scratch folder's
    // absolute path, for doors that name their target that way.
    static MapPlan draw(FuzzedDataProvider& input, int self, const std::string& folder);

    // Moves one wall (a cell that is not plain ground) onto another cell.
    void moveWall(FuzzedDataProvider& input);
    void removeDoor(FuzzedDataProvider& input);

    std::string text(int self) const;
};

// `text` cut short, or with bytes of the input put in or over part of it.
std::string damage(std::string text, FuzzedDataProvider& input);

}  // namespace tavofuzz
