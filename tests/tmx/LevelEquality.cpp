/*
 * Compares two built levels and gathers one text line per difference, so that a failing test can
 * show what differs. levelDifferences checks the sizes first and stops there if they differ,
 * because the cell walk uses one level's size for both. After that the helpers append to the same
 * vector, in a fixed order: layers, hero start, cells, characters.
 */
#include "LevelEquality.h"

#include "actors/Character.h"

namespace tmxtest {

namespace {

// T must be a number that std::to_string takes, which is why callers turn flags and enums into int
// first. Both values must have the same type.
template <typename T>
void field(std::vector<std::string>& out, const std::string& name, const T& a, const T& b) {
    if (!(a == b)) out.push_back(name + ": " + std::to_string(a) + " vs " + std::to_string(b));
}

void layers(std::vector<std::string>& out, const std::string& name,
            const std::vector<Level::LayerCells>& a, const std::vector<Level::LayerCells>& b) {
    field(out, name + ".size", a.size(), b.size());
    // Stops at the shorter list, so a size difference gives its own line and the shared indexes
    // are still compared.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) out.push_back(name + "[" + std::to_string(i) + "]: drawables differ");
}

// Walls, doors and signs, cell by cell.
void cells(std::vector<std::string>& out, Level& a, Level& b) {
    // Loops over the size of a only; the caller has already made sure that b has the same.
    for (std::int32_t y = 0; y < a.height(); ++y) {
        for (std::int32_t x = 0; x < a.width(); ++x) {
            const std::string at = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            field(out, "walls " + at, int{a.grid().tileAt(x, y).blocked},
                  int{b.grid().tileAt(x, y).blocked});
            const Door* p = a.doors().at(x, y);
            const Door* q = b.doors().at(x, y);
            // A door on one side only is a difference. The first test also guards the second: once
            // it is false, a non-null p means that q is non-null too.
            if ((p == nullptr) != (q == nullptr) ||
                (p && (p->map != q->map || p->spawn != q->spawn)))
                out.push_back("door " + at + " differs");
            const Sign* s = a.signs().at(x, y);
            const Sign* t = b.signs().at(x, y);
            if ((s == nullptr) != (t == nullptr) || (s && s->text != t->text))
                out.push_back("sign " + at + " differs");
        }
    }
}

// Characters are paired by index, so the same ones in another order count as different.
void characters(std::vector<std::string>& out, const Level& a, const Level& b) {
    field(out, "characters", a.characters().size(), b.characters().size());
    for (std::size_t i = 0; i < a.characters().size() && i < b.characters().size(); ++i) {
        const Character& p = *a.characters()[i];
        const Character& q = *b.characters()[i];
        const std::string at = "character " + std::to_string(i);
        field(out, at + " home x", p.home().x, q.home().x);
        field(out, at + " home y", p.home().y, q.home().y);
        field(out, at + " movement", static_cast<int>(p.movement()),
              static_cast<int>(q.movement()));
    }
}

}  // namespace

std::vector<std::string> levelDifferences(Level& a, Level& b) {
    std::vector<std::string> out;
    field(out, "width", a.width(), b.width());
    field(out, "height", a.height(), b.height());
    field(out, "tileWidth", a.tileWidth(), b.tileWidth());
    field(out, "tileHeight", a.tileHeight(), b.tileHeight());
    // Without this return, cells would ask b for positions it may not have.
    if (!out.empty()) return out;
    layers(out, "under", a.underLayers(), b.underLayers());
    layers(out, "over", a.overLayers(), b.overLayers());
    field(out, "hero start x", a.heroStart().x, b.heroStart().x);
    field(out, "hero start y", a.heroStart().y, b.heroStart().y);
    cells(out, a, b);
    characters(out, a, b);
    return out;
}

}  // namespace tmxtest
