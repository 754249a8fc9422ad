#include "level/ShapeWalls.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "world/Direction.h"

namespace {

constexpr double EDGE = 1e-9;  // a point this close to a shape's edge is on it

struct Spot {
    double x, y;
};

struct Box {
    double left, top, right, bottom;
};

// How a piece covers a point: not at all (a thin piece), or as its box, an
// ellipse in its box, or a polygon.
enum class Fill { None, Box, Ellipse, Polygon };

struct Piece {
    Box box;    // where it reaches: the shape's box, cut to its tile's picture
    Box shape;  // the shape's own box, for its fill
    Fill fill;
    const std::vector<Spot>* outline;  // Fill::Polygon
};

// Tiled's order: the diagonal flip (an x/y swap) first, then the horizontal and
// the vertical one, each within the tile as it is turned so far.
Spot place(Spot p, const ShapeWalls::Placement& at) {
    double w = at.width, h = at.height;
    if (at.flips & tmx::FLIP_DIAGONAL) {
        std::swap(p.x, p.y);
        std::swap(w, h);
    }
    if (at.flips & tmx::FLIP_HORIZONTAL) p.x = w - p.x;
    if (at.flips & tmx::FLIP_VERTICAL) p.y = h - p.y;
    return {at.left + p.x, at.top + p.y};
}

Box boxAround(const std::vector<Spot>& spots) {
    Box b{spots[0].x, spots[0].y, spots[0].x, spots[0].y};
    for (const Spot& s : spots) {
        b.left = std::min(b.left, s.x);
        b.right = std::max(b.right, s.x);
        b.top = std::min(b.top, s.y);
        b.bottom = std::max(b.bottom, s.y);
    }
    return b;
}

bool onSegment(Spot p, Spot a, Spot b) {
    const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (std::fabs(cross) > EDGE * std::max(length, 1.0)) return false;
    return p.x >= std::min(a.x, b.x) - EDGE && p.x <= std::max(a.x, b.x) + EDGE &&
           p.y >= std::min(a.y, b.y) - EDGE && p.y <= std::max(a.y, b.y) + EDGE;
}

// Inside or on the edge (even-odd rule, as the editor fills a polygon).
bool inPolygon(Spot p, const std::vector<Spot>& outline) {
    bool inside = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Spot a = outline[i], b = outline[j];
        if (onSegment(p, a, b)) return true;
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool covers(const Piece& piece, Spot p) {
    const Box& b = piece.shape;
    switch (piece.fill) {
        case Fill::None:
            return false;
        case Fill::Box:
            return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom;
        case Fill::Ellipse: {
            const double rx = (b.right - b.left) / 2, ry = (b.bottom - b.top) / 2;
            const double nx = (p.x - b.left - rx) / rx, ny = (p.y - b.top - ry) / ry;
            return nx * nx + ny * ny <= 1 + EDGE;
        }
        case Fill::Polygon:
            return inPolygon(p, *piece.outline);
    }
    return false;
}

// The cells along one axis that a piece reaches: those whose inside it overlaps,
// or, when it has no extent on this axis, those whose edges hold it (a line on
// the grid belongs to the cells on both sides).
void reach(double from, double to, int size, std::int32_t& first, std::int32_t& last) {
    if (to > from) {
        first = static_cast<std::int32_t>(std::floor(from / size));
        last = static_cast<std::int32_t>(std::ceil(to / size)) - 1;
    } else {
        first = static_cast<std::int32_t>(std::ceil(from / size)) - 1;
        last = static_cast<std::int32_t>(std::floor(from / size));
    }
}

std::uint8_t wallsIn(const Piece& piece, const Box& cell, int cw, int ch) {
    const Box p{std::max(piece.box.left, cell.left), std::max(piece.box.top, cell.top),
                std::min(piece.box.right, cell.right), std::min(piece.box.bottom, cell.bottom)};
    std::uint8_t bits = 0;
    if (covers(piece, {cell.left + cw / 2.0, cell.top + ch / 2.0})) bits |= CellWalls::CLOSED;
    if (p.right - p.left >= cw / 2.0) {
        if (p.bottom <= cell.top + ch / 4.0) bits |= DIR_UP;
        if (p.top >= cell.bottom - ch / 4.0) bits |= DIR_DOWN;
    }
    if (p.bottom - p.top >= ch / 2.0) {
        if (p.right <= cell.left + cw / 4.0) bits |= DIR_LEFT;
        if (p.left >= cell.right - cw / 4.0) bits |= DIR_RIGHT;
    }
    return bits;
}

// Only the part of a piece over its tile's picture counts: that keeps the cells
// looked at to those the picture covers.
void addPiece(Piece piece, const ShapeWalls::Placement& at, const Box& tile,
              std::vector<CellWalls>& out) {
    Box& b = piece.box;
    if (!std::isfinite(b.left + b.top + b.right + b.bottom)) return;
    piece.shape = b;
    b = {std::max(b.left, tile.left), std::max(b.top, tile.top), std::min(b.right, tile.right),
         std::min(b.bottom, tile.bottom)};
    if (b.right < b.left || b.bottom < b.top) return;
    const Box& own = piece.shape;
    // A shape that only touches the picture's edge: nothing of it lies over the tile.
    if ((b.right == b.left && own.right > own.left) || (b.bottom == b.top && own.bottom > own.top))
        return;
    if (own.right == own.left || own.bottom == own.top) piece.fill = Fill::None;  // a line: thin
    std::int32_t x0, x1, y0, y1;
    reach(b.left, b.right, at.cellWidth, x0, x1);
    reach(b.top, b.bottom, at.cellHeight, y0, y1);
    for (std::int32_t y = y0; y <= y1; ++y) {
        for (std::int32_t x = x0; x <= x1; ++x) {
            const Box cell{double(x) * at.cellWidth, double(y) * at.cellHeight,
                           double(x + 1) * at.cellWidth, double(y + 1) * at.cellHeight};
            const std::uint8_t bits = wallsIn(piece, cell, at.cellWidth, at.cellHeight);
            if (bits) out.push_back({x, y, bits});
        }
    }
}

}  // namespace

void ShapeWalls::add(const tmx::Object& shape, const Placement& at, std::vector<CellWalls>& out) {
    if (shape.isPoint || at.cellWidth <= 0 || at.cellHeight <= 0) return;
    const bool turned = (at.flips & tmx::FLIP_DIAGONAL) != 0;
    const Box tile{at.left, at.top, at.left + (turned ? at.height : at.width),
                   at.top + (turned ? at.width : at.height)};
    if (shape.points.empty()) {
        const Spot a = place({shape.x, shape.y}, at);
        const Spot b = place({shape.x + shape.width, shape.y + shape.height}, at);
        const Box box = boxAround({a, b});
        addPiece(Piece{box, box, shape.isEllipse ? Fill::Ellipse : Fill::Box, nullptr}, at, tile,
                 out);
        return;
    }
    std::vector<Spot> outline;
    outline.reserve(shape.points.size());
    for (const tmx::Object::Vertex& v : shape.points)
        outline.push_back(place({shape.x + v.x, shape.y + v.y}, at));
    if (shape.isPolygon) {
        const Box box = boxAround(outline);
        addPiece(Piece{box, box, Fill::Polygon, &outline}, at, tile, out);
        return;
    }
    for (std::size_t i = 1; i < outline.size(); ++i) {
        const Box box = boxAround({outline[i - 1], outline[i]});
        addPiece(Piece{box, box, Fill::None, nullptr}, at, tile, out);
    }
}
