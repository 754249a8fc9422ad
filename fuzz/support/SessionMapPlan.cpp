/*
 * Turns fuzz input into small tile maps and writes them as TMX text. MapPlan::draw reads sizes,
 * cells, people, signs, spots and doors from the input into a plain plan; text builds the XML from
 * that plan alone, so the same plan gives the same text each time. moveWall and removeDoor change
 * a plan in place, while damage works on finished text and leaves the plan as it was. The order in
 * which draw consumes the input is in effect the format of a corpus entry: adding, dropping or
 * reordering a draw changes what saved inputs mean.
 */
#include "support/SessionMapPlan.h"

#include <algorithm>
#include <sstream>

namespace tavofuzz {

// inRooms and doorTarget test for the literal prefix "rooms/", and doorTarget also cuts off its 6
// characters, so renaming the folder means changing them too.
const char* const SESSION_MAP_PATHS[SESSION_MAPS] = {"a.tmx", "b.tmx", "rooms/c.tmx"};

namespace {

// GIDs of the tileset: ground, a blocked cell, a wall on the right side, one
// below, animated ground.
constexpr std::uint32_t GROUND = 1, BLOCKED = 2, ANIMATED = 5;
constexpr int MAX_SIDE = 24;
constexpr int MAX_WALLS = 48;

// text writes no object called "nowhere", writes "hero" only when the plan has one, and writes the
// other two only if draw made their spots, so a door may name a spawn its target lacks.
const char* const SPAWNS[] = {"arrive", "back", "hero", "nowhere"};

// rfind with start position 0 can match only at the very beginning, which makes this a starts-with
// test.
bool inRooms(int map) { return std::string(SESSION_MAP_PATHS[map]).rfind("rooms/", 0) == 0; }

// Where a door of map `self` leads: another map of the run, itself, or one that
// never exists, spelt as the input picks.
std::string doorTarget(FuzzedDataProvider& input, int self, const std::string& folder) {
    const int target = input.ConsumeIntegralInRange(0, SESSION_MAPS);  // the last: missing
    const std::string path = target < SESSION_MAPS ? SESSION_MAP_PATHS[target] : "missing.tmx";
    const bool fromRooms = inRooms(self);
    // The path relative to the folder of map `self`: from a.tmx the third map is "rooms/c.tmx",
    // while from rooms/c.tmx it is "c.tmx" and the first map is "../a.tmx".
    const std::string plain =
        !fromRooms ? path : (path.rfind("rooms/", 0) == 0 ? path.substr(6) : "../" + path);
    // 0 and 4 both fall to the default, so the plain spelling has two of the five values.
    switch (input.ConsumeIntegralInRange(0, 4)) {
        case 1:
            return "./" + plain;
        case 2:
            // Goes through the folder and back: "rooms/../b.tmx" from the top, "../rooms/c.tmx"
            // from inside rooms.
            return fromRooms ? "../" + path : "rooms/../" + path;
        case 3:
            return folder + "/" + path;
        default:
            return plain;
    }
}

// Nothing, a line, text for several pages, or the input's own bytes.
std::string sayings(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return "";
        case 1:
            return "Hello.";
        case 2: {
            std::string text;
            // Gives "word0 word1 ... word59", 409 characters with no line break in them.
            for (int i = 0; i < 60; ++i) text += (i ? " word" : "word") + std::to_string(i);
            return text;
        }
        default:
            return input.ConsumeRandomLengthString(80);
    }
}

// Reaches one cell past each edge: for a width of 24, x runs from -1 to 24 while the map's own
// cells are 0 to 23. The braces also fix that x is drawn before y, which function arguments would
// not.
Point cellNear(FuzzedDataProvider& input, int w, int h) {
    return {input.ConsumeIntegralInRange(-1, w), input.ConsumeIntegralInRange(-1, h)};
}

// XML attribute text: markup escaped, control bytes as character references.
std::string escaped(const std::string& text) {
    std::string out;
    // Unsigned matters here: as a signed char, a byte from 0x80 up would be negative, pass the
    // test for control bytes and come out as a reference such as "&#-23;".
    for (unsigned char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                if (c < 0x20) {
                    out += "&#" + std::to_string(c) + ";";
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

// Escapes the value itself, so callers pass raw text; escaping it beforehand would double it. The
// name goes in as it is and must need no escaping.
std::string property(const std::string& name, const std::string& value) {
    return "<property name=\"" + name + "\" value=\"" + escaped(value) + "\"/>";
}

// Writes the cells as they come and does not compare their number with w * h; draw keeps that by
// sizing both layers to the map.
std::string layer(int id, const char* name, int w, int h, const std::vector<std::uint32_t>& gids) {
    std::ostringstream out;
    out << " <layer id=\"" << id << "\" name=\"" << name << "\" width=\"" << w << "\" height=\""
        << h << "\"><data encoding=\"csv\">";
    for (std::size_t i = 0; i < gids.size(); ++i) out << (i ? "," : "") << gids[i];
    out << "</data></layer>\n";
    return out.str();
}

// Collects the objects of one map. Each call takes the next id, starting at 1, so ids follow the
// order of the calls. The `properties` arguments are finished markup from property() and are not
// escaped again.
class ObjectWriter {
  public:
    void point(const std::string& name, Point cell, const std::string& type,
               const std::string& properties, const char* kindAttribute = "type") {
        out << "  <object id=\"" << ++id << "\" name=\"" << escaped(name) << "\"";
        if (!type.empty()) out << " " << kindAttribute << "=\"" << type << "\"";
        // A point lies in the middle of its cell: cell 3 gives 3 * 16 + 8 = 56, and cell -1 gives
        // -8, outside the map.
        out << " x=\"" << cell.x * SESSION_TILE + SESSION_TILE / 2 << "\" y=\""
            << cell.y * SESSION_TILE + SESSION_TILE / 2 << "\">" << wrapped(properties)
            << "<point/></object>\n";
    }
    void area(const MapPlan::Area& a, const std::string& type, const std::string& properties) {
        // The name reuses the id just taken, as in "warp7", which keeps area names distinct. This
        // relies on << being evaluated left to right, as C++17 guarantees.
        out << "  <object id=\"" << ++id << "\" name=\"" << type << id << "\" type=\"" << type
            << "\" x=\"" << a.cell.x * SESSION_TILE << "\" y=\"" << a.cell.y * SESSION_TILE
            << "\" width=\"" << a.w * SESSION_TILE << "\" height=\"" << a.h * SESSION_TILE << "\">"
            << wrapped(properties) << "</object>\n";
    }
    void line(const std::string& name, Point cell, const std::vector<Point>& points) {
        out << "  <object id=\"" << ++id << "\" name=\"" << name << "\" x=\""
            << cell.x * SESSION_TILE + SESSION_TILE / 2 << "\" y=\""
            << cell.y * SESSION_TILE + SESSION_TILE / 2 << "\"><polyline points=\"";
        // Polyline points are offsets from the object's own position, so no half cell is added:
        // (-2, 1) becomes "-32,16", again the middle of a cell.
        for (std::size_t i = 0; i < points.size(); ++i)
            out << (i ? " " : "") << points[i].x * SESSION_TILE << ","
                << points[i].y * SESSION_TILE;
        out << "\"/></object>\n";
    }
    std::string text() const { return out.str(); }

  private:
    static std::string wrapped(const std::string& properties) {
        return properties.empty() ? "" : "<properties>" + properties + "</properties>";
    }

    std::ostringstream out;
    int id = 0;
};

void writePerson(ObjectWriter& objects, const MapPlan::Person& p, int index) {
    static const char* const MOVES[] = {"stand", "wander", "patrol"};
    static const char* const FACINGS[] = {"", "up", "down", "left", "right"};
    const std::string name = "p" + std::to_string(index);
    // MOVES and FACINGS are indexed unchecked; the ranges in draw must stay within these tables.
    std::string props = property("move", MOVES[p.move]);
    // A person without text gets no text property at all, whereas a sign in text() gets one with
    // an empty value.
    if (!p.text.empty()) props += property("text", p.text);
    if (p.facing) props += property("facing", FACINGS[p.facing]);
    if (p.move == 1)
        props += property("pace_ms", std::to_string(p.paceMs)) +
                 property("radius", std::to_string(p.radius));
    if (p.move == 2) {
        // The patrol is tied to its polyline by name only ("linep0" for person p0), so both must
        // be built from the same string.
        props += property("path", "line" + name);
        objects.line("line" + name, p.cell, p.path);
    }
    objects.point(name, p.cell, "npc", props, p.classAttribute ? "class" : "type");
}

}  // namespace

MapPlan MapPlan::draw(FuzzedDataProvider& input, int self, const std::string& folder) {
    MapPlan plan;
    plan.width = input.ConsumeIntegralInRange(1, MAX_SIDE);
    plan.height = input.ConsumeIntegralInRange(1, MAX_SIDE);
    const int w = plan.width, h = plan.height;
    // At least 1, as both sides are, so `cells - 1` below cannot wrap; at most 24 * 24 = 576.
    const std::size_t cells = static_cast<std::size_t>(w * h);
    // Closed all over but for the cells listed, or open but for them.
    const bool closedAllOver = input.ConsumeIntegralInRange(0, 7) == 0;
    plan.gids.assign(cells, closedAllOver ? BLOCKED : GROUND);
    const int walls = input.ConsumeIntegralInRange(0, std::min<int>(MAX_WALLS, int(cells)));
    // The same cell may be picked more than once, so `walls` is an upper limit on the cells
    // changed.
    for (int i = 0; i < walls; ++i) {
        const std::size_t at = input.ConsumeIntegralInRange<std::size_t>(0, cells - 1);
        plan.gids[at] = closedAllOver ? GROUND : input.ConsumeIntegralInRange(BLOCKED, ANIMATED);
    }
    if (input.ConsumeBool()) {
        plan.over.assign(cells, 0);
        // The first cell is always covered, then every step goes 1 to 10 cells on; the 1 makes the
        // loop end even when the input has run out.
        for (std::size_t i = 0; i < cells; i += 1 + input.ConsumeIntegralInRange(0, 9))
            plan.over[i] = ANIMATED;
    }
    // text() gives the second frame 1001 - animationMs, so this range keeps both durations between
    // 1 and 1000.
    plan.animationMs = input.ConsumeIntegralInRange(1, 1000);
    plan.hasHero = input.ConsumeIntegralInRange(0, 3) != 0;
    // Drawn even without a hero, so the input after it is read the same way in both cases.
    plan.hero = cellNear(input, w, h);
    const int people = input.ConsumeIntegralInRange(0, 10);
    for (int i = 0; i < people; ++i) {
        Person p;
        p.cell = cellNear(input, w, h);
        p.move = input.ConsumeIntegralInRange(0, 2);
        p.text = sayings(input);
        // Pace and radius are drawn for everyone, though writePerson writes them only for those
        // who wander.
        p.paceMs = input.ConsumeIntegralInRange(1, 2000);
        p.radius = input.ConsumeIntegralInRange(0, 6);
        const int points = p.move == 2 ? input.ConsumeIntegralInRange(1, 4) : 0;
        for (int k = 0; k < points; ++k)
            p.path.push_back(
                {input.ConsumeIntegralInRange(-w, w), input.ConsumeIntegralInRange(-h, h)});
        p.facing = input.ConsumeIntegralInRange(0, 4);
        p.classAttribute = input.ConsumeBool();
        plan.people.push_back(p);
    }
    const int signs = input.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < signs; ++i) {
        const Point at = cellNear(input, w, h);
        // The size is not clipped to the map: a sign may begin at an edge and reach past it. The
        // braced list fixes the order of the draws.
        plan.signs.push_back({at, input.ConsumeIntegralInRange(1, 3),
                              input.ConsumeIntegralInRange(1, 3), sayings(input), ""});
    }
    for (const char* name : {"arrive", "back"})
        if (input.ConsumeIntegralInRange(0, 3) != 0)
            plan.spots.push_back({name, cellNear(input, w, h)});
    const int doors = input.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < doors; ++i) {
        const Point at = cellNear(input, w, h);
        const int dw = input.ConsumeIntegralInRange(0, 3) == 0 ? 2 : 1;
        const int dh = input.ConsumeIntegralInRange(0, 3) == 0 ? 2 : 1;
        std::string target = doorTarget(input, self, folder);
        plan.doors.push_back({at, dw, dh, target, SPAWNS[input.ConsumeIntegralInRange(0, 3)]});
    }
    return plan;
}

void MapPlan::moveWall(FuzzedDataProvider& input) {
    std::vector<std::size_t> walls;
    for (std::size_t i = 0; i < gids.size(); ++i)
        if (gids[i] != GROUND) walls.push_back(i);
    // Without this return, `walls.size() - 1` would wrap round to a huge range.
    if (walls.empty()) return;
    const std::size_t from = walls[input.ConsumeIntegralInRange<std::size_t>(0, walls.size() - 1)];
    const std::size_t to = input.ConsumeIntegralInRange<std::size_t>(0, gids.size() - 1);
    // Swapping keeps the number of cells of each GID. The target may be another wall or the same
    // cell, so the map can stay unchanged.
    std::swap(gids[from], gids[to]);
}

void MapPlan::removeDoor(FuzzedDataProvider& input) {
    if (doors.empty()) return;
    doors.erase(doors.begin() + input.ConsumeIntegralInRange<std::size_t>(0, doors.size() - 1));
}

std::string MapPlan::text(int self) const {
    std::ostringstream out;
    // Tile ids count from 0 and GIDs from firstgid 1, so GID 2 (BLOCKED) is tile id 1 and GID 5
    // (ANIMATED) is tile id 4; the constants and these tiles must change together.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<map version=\"1.10\" orientation=\"orthogonal\" width=\"" << width << "\" height=\""
        << height << "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n"
        << " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" "
           "tilecount=\"5\" columns=\"5\">\n"
        << "  <image source=\"" << (inRooms(self) ? "../" : "") << SESSION_TILES
        << "\" width=\"80\" height=\"16\"/>\n"
        << "  <tile id=\"1\"><properties><property name=\"blocked\" type=\"bool\" "
           "value=\"true\"/></properties></tile>\n"
        << "  <tile id=\"2\"><properties><property name=\"wall_right\" type=\"bool\" "
           "value=\"true\"/></properties></tile>\n"
        << "  <tile id=\"3\"><properties><property name=\"wall_down\" type=\"bool\" "
           "value=\"true\"/></properties></tile>\n"
        << "  <tile id=\"4\"><animation><frame tileid=\"4\" duration=\"" << animationMs
        << "\"/><frame tileid=\"0\" duration=\"" << 1001 - animationMs
        << "\"/></animation></tile>\n"
        << " </tileset>\n"
        << layer(1, "ground", width, height, gids);
    ObjectWriter objects;
    if (hasHero) objects.point("hero", hero, "", "");
    for (const Spot& spot : spots) objects.point(spot.name, spot.cell, "", "");
    for (std::size_t i = 0; i < people.size(); ++i) writePerson(objects, people[i], int(i));
    for (const Area& sign : signs) objects.area(sign, "sign", property("text", sign.first));
    for (const Area& door : doors)
        objects.area(door, "warp", property("map", door.first) + property("spawn", door.second));
    out << " <objectgroup id=\"2\" name=\"things\">\n" << objects.text() << " </objectgroup>\n";
    // Comes after the object group because layer order in a TMX file is drawing order from bottom
    // to top.
    if (!over.empty()) out << layer(3, "over", width, height, over);
    out << "</map>\n";
    return out.str();
}

std::string damage(std::string text, FuzzedDataProvider& input) {
    // The end itself is a valid position: cutting there changes nothing, and inserting or
    // replacing there appends.
    const std::size_t at = input.ConsumeIntegralInRange<std::size_t>(0, text.size());
    switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0:
            text.resize(at);  // cut short, as a save caught half-way
            break;
        case 1:
            text.insert(at, input.ConsumeRandomLengthString(64));
            break;
        default: {
            const std::string bytes = input.ConsumeRandomLengthString(64);
            // Overwrites as many bytes as it brings, but stops at the end and grows the text
            // there: 5 bytes put at 98 of 100 replace 2 and leave 103.
            text.replace(at, bytes.size(), bytes);
            break;
        }
    }
    return text;
}

}  // namespace tavofuzz
