#include "actors/RouteWalker.h"

#include <utility>

#include "actors/Character.h"
#include "world/Direction.h"
#include "world/Map.h"

bool RouteWalker::start(Character& who, Point goal, const Map::Map& grid) {
    Route& route = who.route();
    route.begin(goal);
    if (!who.isOnMap()) {
        route.fail();
        return false;
    }
    return plan(route, who.getPosition(), grid);
}

// Around the beings where it can; else the way they bar for now, to wait on.
bool RouteWalker::plan(Route& route, Point at, const Map::Map& grid) {
    if (finder.find(grid, at, route.goal(), route.steps()) ||
        finder.find(grid, at, route.goal(), route.steps(), PathFinder::Beings::Ignore)) {
        route.follow(at);
        return true;
    }
    route.fail();
    return false;
}

std::int32_t RouteWalker::nextStep(Character& who, const Map::Map& grid, std::uint32_t elapsedMs) {
    Route& route = who.route();
    if (route.state() != RouteState::Walking) return 0;
    const Point at = who.getPosition();
    if (at != route.expectedCell() && !plan(route, at, grid)) return 0;
    if (route.isDone()) {
        route.arrive();
        return 0;
    }
    std::int32_t direction = route.nextDirection();
    if (!grid.canMove(at.x, at.y, direction)) {  // the walls changed under the plan
        if (!plan(route, at, grid)) return 0;
        direction = route.nextDirection();
    }
    const Point target = at + directionVector(direction);
    if (grid.isOccupied(target.x, target.y)) return waitOrGoRound(route, at, grid, elapsedMs);
    route.setBlocked(false);
    return direction;
}

// A being stands on the next cell. At once, and every REPLAN_MS while it stays,
// a way round all beings is looked for; meanwhile the walker waits.
std::int32_t RouteWalker::waitOrGoRound(Route& route, Point at, const Map::Map& grid,
                                        std::uint32_t elapsedMs) {
    if (route.isBlocked()) {
        route.addBlockedMs(elapsedMs);
        route.setSinceReplanMs(route.sinceReplanMs() + elapsedMs);
    }
    if (!route.isBlocked() || route.sinceReplanMs() >= REPLAN_MS) {
        route.setSinceReplanMs(0);
        if (finder.find(grid, at, route.goal(), detour)) {
            std::swap(detour, route.steps());
            route.follow(at);
            return route.nextDirection();
        }
    }
    route.setBlocked(true);
    if (route.blockedTotalMs() >= GIVE_UP_MS) route.fail();
    return 0;
}

void RouteWalker::walked(Character& who) {
    Route& route = who.route();
    if (route.state() == RouteState::Walking) route.stepped(who.getPosition());
}
