#include "actors/CharacterDirector.h"

#include "actors/CharacterQueue.h"
#include "world/Map.h"

namespace {

// Unsigned milliseconds wrap after 49 days; the difference read as signed does not care.
bool reached(std::uint32_t nowMs, std::uint32_t dueMs) {
    return static_cast<std::int32_t>(nowMs - dueMs) >= 0;
}

}  // namespace

CharacterDirector::CharacterDirector(const Cast& cast, std::uint64_t seed) : cast(cast) {
    dice.reserve(cast.size());
    for (std::size_t i = 0; i < cast.size(); ++i) dice.emplace_back(Random::mix(seed + i));
}

void CharacterDirector::think(std::uint32_t nowMs, Map::Map& grid, CharacterQueue& queue) {
    startLook(nowMs, grid);
    for (std::size_t i = 0; i < cast.size(); ++i) {
        Character& who = *cast[i];
        // Characters out of the window are never drawn; this keeps their steps going.
        who.advanceWalk();
        if (who.isHidden() || who.isMoving() || who.hasStepQueued() || who.isListening()) continue;
        const std::int32_t direction = chooseStep(who, dice[i], nowMs);
        if (direction == 0) continue;
        if (!queue.push(Message{MSG_MOVE, direction, &grid, &who})) continue;
        who.setStepQueued(true);
        ++posted;
    }
}

void CharacterDirector::startLook(std::uint32_t nowMs, Map::Map& grid) {
    lookGrid = &grid;
    sinceLastLookMs = lookedBefore ? nowMs - lastLookMs : 0;
    lastLookMs = nowMs;
    lookedBefore = true;
}

std::int32_t CharacterDirector::chooseStep(Character& who, Random& dice, std::uint32_t nowMs) {
    if (who.routeState() != RouteState::None)
        return routes.nextStep(who, *lookGrid, sinceLastLookMs);
    switch (who.movement()) {
        case Movement::Wander:
            return wanderStep(who, dice, nowMs);
        case Movement::Patrol:
            return who.patrolDirection();
        default:
            return 0;
    }
}

// The first look only starts the clock. A step is due every pace; after a long
// pause (listening, or a step that took longer than the pace) the clock starts
// afresh instead of catching up with a burst.
std::int32_t CharacterDirector::wanderStep(Character& who, Random& dice, std::uint32_t nowMs) {
    const std::uint32_t pace = who.setup().paceMs;
    if (!who.isTimed()) {
        who.setTimed(true);
        who.setNextStepMs(nowMs + pace);
        return 0;
    }
    if (!reached(nowMs, who.nextStepMs())) return 0;
    std::uint32_t next = who.nextStepMs() + pace;
    if (reached(nowMs, next)) next = nowMs + pace;
    who.setNextStepMs(next);
    return who.wanderDirection(dice);
}

void CharacterDirector::deliver(CharacterQueue& queue) {
    Message step;
    while (queue.pop(step)) {
        Character& who = *static_cast<Character*>(step.subject);
        who.setStepQueued(false);
        ++delivered;
        if (who.isListening() || who.isHidden()) continue;
        if (who.walk(static_cast<Map::Map*>(step.context), step.param) != 0) continue;
        // Its position is already the new cell; the walk's first tick puts the
        // picture back on the old one. Taken now, so that no picture shows the
        // character standing on its new cell before it has walked there.
        who.advanceWalk();
        afterStep(who);
    }
}

void CharacterDirector::afterStep(Character& who) {
    if (who.routeState() == RouteState::Walking) {
        routes.walked(who);
    } else if (who.movement() == Movement::Patrol) {
        who.turnAtPoint();
    }
}

bool CharacterDirector::startRoute(Character& who, Point goal, const Map::Map& grid) {
    return routes.start(who, goal, grid);
}

void CharacterDirector::clearRoute(Character& who) { who.route().clear(); }
