#include "session/HeroRoute.h"

#include "level/Level.h"
#include "world/Being.h"

bool HeroRoute::start(Level& level, const Being& hero, Point target, std::uint32_t nowMs) {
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
    return finder.find(level.grid(), from, goal, directions);
}

HeroRoute::Progress HeroRoute::update(Level& level, const Being& hero, const Step& step,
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
    plan(level, at);  // no way now: tried again next frame, until GIVE_UP_MS
    return Progress::Walking;
}
