#include "actors/Character.h"

#include "actors/Random.h"

namespace {

std::int32_t distance(std::int32_t a, std::int32_t b) { return a > b ? a - b : b - a; }

// How many cells `p` lies outside the square of `radius` round `home`: 0 inside.
std::int32_t outside(Point p, Point home, std::int32_t radius) {
    const std::int32_t dx = distance(p.x, home.x) - radius;
    const std::int32_t dy = distance(p.y, home.y) - radius;
    return (dx > 0 ? dx : 0) + (dy > 0 ? dy : 0);
}

}  // namespace

Character::Character(CharacterSetup setup, SpriteSet* sprites)
    : Being(CHARACTER_KIND, BEING_KIND), how(std::move(setup)), sheet(sprites) {
    setFacing(how.facing);
}

std::int32_t Character::wanderDirection(Random& dice) {
    const Point at = position;
    const std::int32_t away = outside(at, homeCell, how.radius);
    std::int32_t allowed[4];
    std::uint32_t count = 0;
    for (std::int32_t direction : {DIR_UP, DIR_DOWN, DIR_RIGHT, DIR_LEFT}) {
        const std::int32_t after = outside(at + directionVector(direction), homeCell, how.radius);
        if (after == 0 || after < away) allowed[count++] = direction;
    }
    if (count == 0) return 0;
    return allowed[dice.below(count)];
}

std::int32_t Character::patrolDirection() {
    if (how.path.empty()) return 0;
    turnAtPoint();
    const Point at = position;
    const Point goal = how.path[target];
    if (goal.x > at.x) return DIR_RIGHT;
    if (goal.x < at.x) return DIR_LEFT;
    if (goal.y > at.y) return DIR_DOWN;
    if (goal.y < at.y) return DIR_UP;
    return 0;  // a path of one point, and it stands on it
}

// Ping-pong: 0, 1, .., n-1, n-2, .., 0, 1, ..; points it already stands on (two
// equal points in a row) are passed over, at most once round the path.
void Character::turnAtPoint() {
    const std::size_t n = how.path.size();
    for (std::size_t tries = 0; tries < 2 * n && how.path[target] == position; ++tries) {
        if (n == 1) return;
        if (forward && target + 1 == n) forward = false;
        if (!forward && target == 0) forward = true;
        target = forward ? target + 1 : target - 1;
    }
}
