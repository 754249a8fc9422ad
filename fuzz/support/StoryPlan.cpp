/*
 * Turns fuzz input into the text of small TMX maps and of Lua scripts to go with them. The maps'
 * handlers and the scripts' arguments are drawn from shared tables that mix names the texts define
 * with names they do not, so both found and failed lookups come up. Nothing is written to disk
 * here: the two public functions return strings, and the caller saves them under the paths below.
 */
#include "support/StoryPlan.h"

#include <sstream>
#include <vector>

#include "support/SessionMapPlan.h"

namespace tavofuzz {

// The two tables run in parallel: the map at index i names the script at index i.
const char* const STORY_MAP_PATHS[STORY_MAPS] = {"story_a.tmx", "story_b.tmx"};
const char* const STORY_SCRIPT_PATHS[STORY_MAPS] = {"story_a.lua", "story_b.lua"};

namespace {

constexpr int MAX_SIDE = 14;
const char* const NAMES[] = {"ann", "bob", "hero", "nobody", "sign1", ""};
// storyScriptText leaves out functions at random and has no `missing` in its list, so a handler
// drawn from here may name a function the script lacks.
const char* const FUNCTIONS[] = {"talk", "step", "go", "missing", "on_enter"};
const char* const LAYERS[] = {"ground", "nolayer", ""};
const char* const SPAWNS[] = {"spawn", "hero", "nowhere"};
const char* const DIRECTIONS[] = {"up", "down", "left", "right", "sideways"};

template <std::size_t N>
const char* pick(FuzzedDataProvider& input, const char* const (&names)[N]) {
    return names[input.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

std::string property(const std::string& name, const std::string& value) {
    return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
}

// The width alone decides the shape. With w 0 the object is a point in the middle of its cell, so
// cell 3 gives 3 * 16 + 8 = 56; with w 2 it is a rectangle that starts at the cell's edge, 48, and
// is 32 pixels wide. Callers pass w and h both zero or both positive.
std::string object(int id, const std::string& name, const std::string& type, int x, int y, int w,
                   int h, const std::string& props) {
    std::ostringstream out;
    out << "  <object id=\"" << id << "\" name=\"" << name << "\" type=\"" << type << "\" x=\""
        << x * 16 + (w ? 0 : 8) << "\" y=\"" << y * 16 + (h ? 0 : 8) << "\"";
    if (w) out << " width=\"" << w * 16 << "\" height=\"" << h * 16 << "\"";
    out << "><properties>" << props << "</properties>" << (w ? "" : "<point/>") << "</object>\n";
    return out.str();
}

// A whole number for a cell or a count: mostly small, sometimes an extreme.
long long number(FuzzedDataProvider& input) {
    // One draw in eight gives any int, one gives 0 down to -3, and the other six give 0 to 15,
    // which is past the last cell of even the widest map.
    switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0:
            return input.ConsumeIntegral<int>();
        case 1:
            return -input.ConsumeIntegralInRange(0, 3);
        default:
            return input.ConsumeIntegralInRange(0, MAX_SIDE + 1);
    }
}

std::string quoted(FuzzedDataProvider& input) {
    std::string text = input.ConsumeRandomLengthString(24);
    std::string out = "'";
    // Quotes, backslashes and bytes outside printable ASCII become Lua decimal escapes, a newline
    // \10, so no input byte closes the literal. Reading them as unsigned char keeps bytes from 128
    // up positive.
    for (unsigned char c : text) {
        if (c == '\'' || c == '\\' || c < 32 || c > 126) {
            out += "\\" + std::to_string(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "'";
}

std::string call(FuzzedDataProvider& input) {
    std::ostringstream out;
    // Drawn before the switch, so a call uses up input for a name even when its case has no place
    // for one.
    const std::string name = std::string("'") + pick(input, NAMES) + "'";
    switch (input.ConsumeIntegralInRange(0, 19)) {
        case 0:
            out << "say(" << quoted(input) << ")";
            break;
        case 1: {
            out << "local n = ask(" << quoted(input);
            const int answers = input.ConsumeIntegralInRange(1, 7);
            for (int i = 0; i < answers; ++i) out << ", " << quoted(input);
            out << ") set('answer', n)";
            break;
        }
        case 2:
            out << "set('k" << input.ConsumeIntegralInRange(0, 3) << "', " << number(input) << ")";
            break;
        case 3:
            out << "if get('k" << input.ConsumeIntegralInRange(0, 3) << "') then give('coin', "
                << number(input) << ") end";
            break;
        case 4:
            out << "take('coin', " << number(input) << ") count('coin')";
            break;
        case 5:
            out << "wait(" << input.ConsumeIntegralInRange(-1, 900) << ")";
            break;
        case 6:
            out << "walk_to(" << name << ", " << number(input) << ", " << number(input) << ")";
            break;
        case 7:
            out << "face(" << name << ", '" << pick(input, DIRECTIONS) << "')";
            break;
        case 8:
            out << "hide(" << name << ")";
            break;
        case 9:
            out << "show(" << name << ")";
            break;
        case 10:
            // The tileset of storyMapText holds GIDs 1 to 5, so -1, 6 and 7 lie outside it, and 0
            // is the empty cell of TMX.
            out << "set_tile('" << pick(input, LAYERS) << "', " << number(input) << ", "
                << number(input) << ", " << input.ConsumeIntegralInRange(-1, 7) << ")";
            break;
        case 11:
            out << "warp('" << STORY_MAP_PATHS[input.ConsumeIntegralInRange(0, 1)] << "', '"
                << pick(input, SPAWNS) << "')";
            break;
        case 12:
            // Packs two results in one number: x 3 and y 7 are stored as 307.
            out << "local x, y, f = hero() set('where', x * 100 + y)";
            break;
        case 13:
            out << "log(tostring(random(" << input.ConsumeIntegralInRange(0, 5) << ")))";
            break;
        case 14:
            out << "for i = 1, " << input.ConsumeIntegralInRange(0, 3000) << " do set('i', i) end";
            break;
        case 15:
            out << "error(" << quoted(input) << ")";
            break;
        case 16:
            out << "pcall(say, " << quoted(input) << ")";
            break;
        case 17:
            // Calls wait from a coroutine the script makes itself, not from the one that called
            // it.
            out << "coroutine.wrap(function() wait(1) end)()";
            break;
        case 18:
            // Never ends by itself, so the script stops here only if whoever runs it cuts it
            // short.
            out << "while true do end";
            break;
        default:
            // Raw bytes, unescaped, so they can break the syntax of the whole script.
            out << input.ConsumeRandomLengthString(32);
            break;
    }
    return out.str();
}

}  // namespace

std::string storyMapText(FuzzedDataProvider& input, int self) {
    const int w = input.ConsumeIntegralInRange(3, MAX_SIDE);
    const int h = input.ConsumeIntegralInRange(3, MAX_SIDE);
    std::vector<int> gids(static_cast<std::size_t>(w * h), 1);
    // At most a third of the cells, 65 of 196 on a 14 by 14 map, and fewer when a cell is drawn
    // twice, so plain floor always remains. A tile id is the GID less 1: GID 2 is the blocked
    // tile, 3 has the wall on its right, and 4 has no property.
    const int walls = input.ConsumeIntegralInRange(0, w * h / 3);
    for (int i = 0; i < walls; ++i)
        gids[input.ConsumeIntegralInRange<std::size_t>(0, gids.size() - 1)] =
            input.ConsumeIntegralInRange(2, 4);
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" "
           "orientation=\"orthogonal\" width=\""
        << w << "\" height=\"" << h << "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n"
        << " <properties><property name=\"script\" type=\"file\" value=\""
        << STORY_SCRIPT_PATHS[self] << "\"/></properties>\n"
        << " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" "
           "tilecount=\"5\" columns=\"5\">\n  <image source=\""
        << SESSION_TILES << "\" width=\"80\" height=\"16\"/>\n"
        << "  <tile id=\"1\"><properties><property name=\"blocked\" type=\"bool\" "
           "value=\"true\"/></properties></tile>\n"
        << "  <tile id=\"2\"><properties><property name=\"wall_right\" type=\"bool\" "
           "value=\"true\"/></properties></tile>\n </tileset>\n"
        << " <layer id=\"1\" name=\"ground\" width=\"" << w << "\" height=\"" << h
        << "\"><data encoding=\"csv\">";
    for (std::size_t i = 0; i < gids.size(); ++i) out << (i ? "," : "") << gids[i];
    out << "</data></layer>\n <objectgroup id=\"2\" name=\"things\">\n";
    // Cells lie inside the map, but nothing keeps two objects from drawing the same one.
    const auto cellX = [&] { return input.ConsumeIntegralInRange(0, w - 1); };
    const auto cellY = [&] { return input.ConsumeIntegralInRange(0, h - 1); };
    out << object(1, "hero", "", cellX(), cellY(), 0, 0, "");
    out << object(2, "spawn", "", cellX(), cellY(), 0, 0, "");
    const char* const people[] = {"ann", "bob"};
    for (int i = 0; i < 2; ++i) {
        if (!input.ConsumeBool()) continue;
        // The ids 3 and 4 belong to ann and bob whether or not they are there, so ids stay unique
        // when one is left out.
        out << object(3 + i, people[i], "npc", cellX(), cellY(), 0, 0,
                      property("on_talk", pick(input, FUNCTIONS)) +
                          property("move", input.ConsumeBool() ? "wander" : "stand") +
                          property("pace_ms", "300"));
    }
    out << object(5, "sign1", "sign", cellX(), cellY(), 1, 1,
                  property("on_talk", pick(input, FUNCTIONS)));
    // May reach over the edge: from cell 2 of a map 3 wide, a trigger 3 wide covers cells 2 to 4.
    out << object(6, "trap", "trigger", cellX(), cellY(), input.ConsumeIntegralInRange(1, 3),
                  input.ConsumeIntegralInRange(1, 3), property("on_step", pick(input, FUNCTIONS)));
    // Leads to the other map, so `self` must be 0 or 1. Its target is the `spawn` object, which
    // both maps have.
    out << object(7, "door", "warp", cellX(), cellY(), 1, 1,
                  property("map", STORY_MAP_PATHS[1 - self]) + property("spawn", "spawn"));
    out << " </objectgroup>\n</map>\n";
    return out.str();
}

std::string storyScriptText(FuzzedDataProvider& input) {
    // An exhausted provider returns the lowest value of a range, so input that has run out lands
    // here and gives an empty script.
    if (input.ConsumeIntegralInRange(0, 15) == 0) return input.ConsumeRandomLengthString(256);
    std::ostringstream out;
    const char* const defined[] = {"on_enter", "talk", "step", "go"};
    for (const char* function : defined) {
        if (!input.ConsumeBool()) continue;
        out << "function " << function << "(name)\n";
        const int calls = input.ConsumeIntegralInRange(0, 6);
        for (int i = 0; i < calls; ++i) out << "  " << call(input) << "\n";
        out << "end\n";
    }
    return out.str();
}

}  // namespace tavofuzz
