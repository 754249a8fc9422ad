#include "session/HeroRoute.h"

#include "level/Level.h"
#include "world/Being.h"

bool HeroRoute::start(Level& level, Being& hero, Point target, std::uint32_t nowMs) {
    on = &level;
    goal = target;
    blocked = false;
    blockedSince = nowMs;
    walking = plan(level, hero.getPosition());
    return walking;
}

bool HeroRoute::plan(Level& level, Point from) {
    next = 0;
    directions.clear();
    // The shortest way round people; else the way they stand on, walked as far as
    // it goes (they may step aside); none at all when walls and edges leave none.
    return finder.find(level.grid(), from, goal, directions, PathFinder::Beings::Block) ||
           finder.find(level.grid(), from, goal, directions, PathFinder::Beings::Ignore);
}

HeroRoute::Progress HeroRoute::update(Level& level, Being& hero, const Step& step,
                                      std::uint32_t nowMs) {
    if (!walking) return Progress::Failed;
    if (hero.isMoving()) return Progress::Walking;  // the step under way ends first
    const Point at = hero.getPosition();
    if (&level != on) {  // a door took the hero elsewhere
        walking = false;
        return Progress::Failed;
    }
    if (at == goal) {
        walking = false;
        return Progress::Arrived;
    }
    if (next < directions.size() && step(directions[next]) == 0) {
        ++next;
        blocked = false;
        return Progress::Walking;
    }
    // Someone stands in the way (or the map changed): find a way from here.
    if (!blocked) {
        blocked = true;
        blockedSince = nowMs;
    }
    if (nowMs - blockedSince >= GIVE_UP_MS) {
        walking = false;
        return Progress::Failed;
    }
    walking = plan(level, at);  // walls closed the way: given up at once
    return walking ? Progress::Walking : Progress::Failed;
}
