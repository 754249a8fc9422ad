/*
 * Keeps one route's progress, so that blocked time is forgiven only for real headway.
 */
#include "actors/Route.h"

#include <cstdint>

void Route::begin(Point goal) {
    now = RouteState::Walking;
    goalCell = goal;
    planned.clear();
    next = 0;
    // The largest value lets the first plan set the record.
    fewestLeft = SIZE_MAX;
    blocked = false;
    blockedMs = 0;
    sinceReplan = 0;
}

void Route::follow(Point cell) {
    next = 0;
    at = cell;
    blocked = false;
    sinceReplan = 0;
    if (planned.size() < fewestLeft) fewestLeft = planned.size();
}

void Route::stepped(Point cell) {
    ++next;
    at = cell;
    const std::size_t left = planned.size() - next;
    // Walking a longer detour keeps blockedMs until the record falls.
    if (left >= fewestLeft) return;
    fewestLeft = left;
    blockedMs = 0;
}
