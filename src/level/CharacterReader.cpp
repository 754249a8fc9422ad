/*
 * Turns one map object into a CharacterSetup. The fields that need no checking are copied first,
 * then the sprite, the facing and the movement are checked in that order. The checks are joined by
 * &&, so the first bad value ends the reading, and its message goes up through `why` to read,
 * which puts the object's name and id before it. A patrol's points are looked up among the level's
 * objects and turned from pixels into cells.
 */
#include "level/CharacterReader.h"

#include "level/LevelObjects.h"
#include "level/ObjectCell.h"
#include "tmx/Numbers.h"
#include "tmx/PathJoin.h"

namespace {

// The limits keep a typo (a pace of 15000000, a radius of -3) from playing as
// something nobody meant.
constexpr std::int64_t MAX_FRAME_SIDE = 1024;
constexpr std::int64_t MAX_PACE_MS = 3600000;
constexpr std::int64_t MAX_RADIUS = 4096;

// An integer property in [low, high]; `value` stays as it is when absent.
template <typename T>
bool readNumber(const tmx::Properties& p, const char* name, std::int64_t low, std::int64_t high,
                T& value, std::string& why) {
    const tmx::Property* found = p.find(name);
    if (!found) return true;
    std::int64_t number = 0;
    // The range is tested on the 64-bit number, before the cast to T below could cut it: a
    // frame_width of 4294967297 is refused against 1024 instead of becoming 1.
    if (!tmx::Numbers::parseInteger(found->value, number) || number < low || number > high) {
        why = std::string("'") + name + "' must be a whole number from " + std::to_string(low) +
              " to " + std::to_string(high) + ", not '" + found->value + "'";
        return false;
    }
    value = static_cast<T>(number);
    return true;
}

// An absent property succeeds and keeps the value already in `facing`. The words are compared
// exactly, so "Up" or an empty value is refused.
bool readFacing(const tmx::Properties& p, std::int32_t& facing, std::string& why) {
    const tmx::Property* found = p.find("facing");
    if (!found) return true;
    const std::string& v = found->value;
    if (v == "up") {
        facing = DIR_UP;
    } else if (v == "down") {
        facing = DIR_DOWN;
    } else if (v == "left") {
        facing = DIR_LEFT;
    } else if (v == "right") {
        facing = DIR_RIGHT;
    } else {
        why = "'facing' must be up, down, left or right, not '" + v + "'";
        return false;
    }
    return true;
}

}  // namespace

bool CharacterReader::read(const LevelObjects& objects, const tmx::Object& object,
                           CharacterSetup& out, std::string& why) {
    const tmx::Map& map = objects.map();
    // Starting from a fresh setup matters when `out` is used again: readPath appends to the path,
    // so an earlier character's cells would otherwise stay in front of the new ones.
    out = CharacterSetup{};
    out.name = object.name;
    out.cell = objectCell(object, map.tileWidth, map.tileHeight);
    out.tile = object.gid;
    const tmx::Properties& p = object.properties;
    out.text = p.text("text");
    out.onTalk = p.text("on_talk");
    std::string problem;
    // On failure `out` keeps whatever was filled in before the bad property, so it is only
    // complete when this is true.
    const bool good = readSprite(map, p, out, problem) && readFacing(p, out.facing, problem) &&
                      readMove(objects, p, out, problem);
    if (!good) {
        why = "character '" + object.name + "' (object " + std::to_string(object.id) +
              "): " + problem;
    }
    return good;
}

bool CharacterReader::readSprite(const tmx::Map& map, const tmx::Properties& p, CharacterSetup& out,
                                 std::string& why) {
    const tmx::Property* sprite = p.find("sprite");
    // An empty value counts as no sprite at all; the frame size is checked in either case.
    if (sprite && !sprite->value.empty()) out.sprite = tmx::PathJoin::ofProperty(map, *sprite);
    return readNumber(p, "frame_width", 1, MAX_FRAME_SIDE, out.frameWidth, why) &&
           readNumber(p, "frame_height", 1, MAX_FRAME_SIDE, out.frameHeight, why);
}

bool CharacterReader::readMove(const LevelObjects& objects, const tmx::Properties& p,
                               CharacterSetup& out, std::string& why) {
    // Properties of another movement are not looked at: a bad 'pace_ms' passes unnoticed on a
    // character that stands or patrols.
    const std::string move = p.text("move", "stand");
    if (move == "stand") {
        out.move = Movement::Stand;
        return true;
    }
    if (move == "wander") {
        out.move = Movement::Wander;
        return readNumber(p, "pace_ms", 1, MAX_PACE_MS, out.paceMs, why) &&
               readNumber(p, "radius", 0, MAX_RADIUS, out.radius, why);
    }
    if (move == "patrol") {
        out.move = Movement::Patrol;
        return readPath(objects, p.text("path"), out, why);
    }
    why = "'move' must be stand, wander or patrol, not '" + move + "'";
    return false;
}

// The first object named `name` with points, anywhere in the map; its points are
// relative to its own position.
bool CharacterReader::readPath(const LevelObjects& objects, const std::string& name,
                               CharacterSetup& out, std::string& why) {
    const tmx::Object* line = objects.line(name);
    if (!line) {
        why = name.empty() ? "'move' is patrol but 'path' names no polyline"
                           : "'path' names no polyline object called '" + name + "'";
        return false;
    }
    const tmx::Map& map = objects.map();
    // One cell for each vertex, in the line's order, repeats included. With 16-pixel tiles, a line
    // at (40, 40) and a vertex at (20, 0) give pixel (60, 40), which is cell (3, 2).
    for (const tmx::Object::Vertex& v : line->points)
        out.path.push_back(pixelCell(line->x + v.x, line->y + v.y, map.tileWidth, map.tileHeight));
    return true;
}
