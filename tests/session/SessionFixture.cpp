/*
 * Builds small TMX maps as text and starts sessions on them. A test composes object XML with
 * pointAt, areaOf and door, puts it into a MapText, and tmxText turns that into a whole map to be
 * written to the scratch folder and read by the loader. Cells are 16 pixels wide and high
 * throughout, so cell coordinates are multiplied by 16 on the way into the XML. The SessionTest
 * constructor writes the pictures the maps and the hero refer to, so it has to run before a map is
 * loaded.
 */
#include "session/SessionFixture.h"

#include <chrono>
#include <filesystem>
#include <sstream>

#include "level/LevelData.h"

namespace sessiontest {

// Names, scripts and object XML go in as they are, without escaping, so callers must pass text
// that is valid inside XML.
std::string tmxText(const MapText& m) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<map version=\"1.10\" orientation=\"orthogonal\" width=\"" << m.w << "\" height=\""
        << m.h << "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n";
    if (!m.script.empty())
        out << " <properties><property name=\"script\" type=\"file\" value=\"" << m.script
            << "\"/></properties>\n";
    // Tile ids count from 0 within the tileset while GIDs start at firstgid 1, so the blocked tile
    // with id 1 is GID 2 in the layer data.
    out << " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" "
           "tilecount=\"2\" columns=\"2\">\n"
        << "  <image source=\"" << m.tiles << "\" width=\"32\" height=\"16\"/>\n"
        << "  <tile id=\"1\"><properties><property name=\"blocked\" type=\"bool\" "
           "value=\"true\"/></properties></tile>\n"
        << " </tileset>\n"
        << " <layer id=\"1\" name=\"ground\" width=\"" << m.w << "\" height=\"" << m.h
        << "\"><data encoding=\"csv\">";
    std::vector<int> gids(static_cast<std::size_t>(m.w * m.h), 1);
    // Cells are stored row by row: on a map 10 wide, the wall (2,1) is entry 1 * 10 + 2 = 12.
    // Walls must lie inside the map, as nothing checks the index.
    for (Point p : m.walls) gids[static_cast<std::size_t>(p.y * m.w + p.x)] = 2;
    for (std::size_t i = 0; i < gids.size(); ++i) out << (i ? "," : "") << gids[i];
    out << "</data></layer>\n"
        << " <objectgroup id=\"2\" name=\"things\">\n"
        << "  <object id=\"1\" name=\"hero\" x=\"" << m.hero.x * 16 + 8 << "\" y=\""
        << m.hero.y * 16 + 8 << "\"><point/></object>\n"
        << m.objects << " </objectgroup>\n</map>\n";
    return out.str();
}

std::string properties(const Properties& props) {
    if (props.empty()) return "";
    std::string xml = "<properties>";
    for (const auto& p : props)
        xml += "<property name=\"" + p.first + "\" value=\"" + p.second + "\"/>";
    return xml + "</properties>";
}

std::string pointAt(int id, const std::string& name, Point cell, const std::string& type,
                    const Properties& props) {
    // The 8 moves the point from the cell's corner to its middle: cell (5,3) becomes x 88, y 56.
    // An empty type leaves out the class attribute altogether.
    return "  <object id=\"" + std::to_string(id) + "\" name=\"" + name + "\"" +
           (type.empty() ? "" : " class=\"" + type + "\"") + " x=\"" +
           std::to_string(cell.x * 16 + 8) + "\" y=\"" + std::to_string(cell.y * 16 + 8) + "\">" +
           properties(props) + "<point/></object>\n";
}

std::string areaOf(int id, const std::string& type, Rect area, const Properties& props) {
    // Areas start at the cell's corner, without the 8 of a point: Rect(3, 1, 2, 1) becomes x 48, y
    // 16, width 32, height 16.
    return "  <object id=\"" + std::to_string(id) + "\" name=\"" + type + std::to_string(id) +
           "\" class=\"" + type + "\" x=\"" + std::to_string(area.x * 16) + "\" y=\"" +
           std::to_string(area.y * 16) + "\" width=\"" + std::to_string(area.w * 16) +
           "\" height=\"" + std::to_string(area.h * 16) + "\">" + properties(props) + "</object>\n";
}

std::string door(int id, Point cell, const std::string& map, const std::string& spawn) {
    return areaOf(id, "warp", Rect(cell.x, cell.y, 1, 1), {{"map", map}, {"spawn", spawn}});
}

std::string lines(const TalkBox& box) {
    std::string all;
    for (const std::string& line : box.lines()) all += (all.empty() ? "" : "|") + line;
    return all;
}

bool occupiedBy(Level& level, Point cell, const Thing* who) {
    // Compares identity, so a null `who` asks whether the cell is empty.
    return level.grid().occupantAt(cell) == who;
}

void rewrite(const tavotest::ScratchDir& dir, const std::string& name, const std::string& text,
             int seconds) {
    dir.write(name, text);
    // The time is changed by bare name, so the scratch folder must be the working folder for both
    // calls to reach the same file.
    std::filesystem::last_write_time(
        name, std::filesystem::last_write_time(name) + std::chrono::seconds(seconds));
}

std::string brokenMap(const MapText& m) {
    std::string text = tmxText(m);
    // Spoils the last closing tag, so the text is no longer well-formed XML although all before it
    // is intact.
    text.replace(text.rfind("</map>"), 6, "</mop>");
    return text;
}
SessionTest::SessionTest() {
    // Allegro is brought up first, because the sheets below are Allegro bitmaps. The tile sheet
    // has two tiles, matching the tilecount that tmxText writes.
    tavotest::useHeadlessAllegro();
    leveltest::distinctPalette(palette);
    leveltest::saveSheet("tiles.bmp", leveltest::solidTiles(16, 2, 40).get(), palette);
    leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, 60).get(), palette);
}

std::unique_ptr<LevelSession> SessionTest::start(const std::string& path) {
    LevelLoader reader = loader();
    // Clears what an earlier failed start left, so that `error` tells about this one.
    error = {};
    std::unique_ptr<Level> first = reader.load(path, error);
    if (!first) return nullptr;
    return std::make_unique<LevelSession>(std::move(first), reader, path);
}

MapText SessionTest::doorToArrive() const {
    MapText b;
    b.objects = pointAt(2, "arrive", {5, 3});
    write("b.tmx", b);
    MapText a;
    a.objects = door(2, {3, 1}, "b.tmx", "arrive");
    // Not written yet, so the caller can add walls or a script first.
    return a;
}

MapText SessionTest::twoRooms() const {
    MapText a;
    a.objects = door(2, {3, 1}, "b.tmx", "arrive") + pointAt(3, "back", {1, 4});
    write("a.tmx", a);
    MapText b;
    b.objects = pointAt(2, "arrive", {5, 3}) + door(3, {8, 5}, "a.tmx", "back");
    write("b.tmx", b);
    // The caller may change this and write it over a.tmx, as the gate test does.
    return a;
}

}  // namespace sessiontest
