#pragma once
// A being that lives on a map: it stands, wanders near its home or patrols a
// path, with its own sprite sheet and something to say. It only decides where it
// would go; the CharacterDirector decides when, and its step reaches the map as a
// message like the hero's, so it meets the same walls, edges and occupants.
// The sheet is borrowed from the level that owns both.
// [main thread only]
#include <cstdint>
#include <string>

#include "actors/CharacterSetup.h"
#include "actors/Route.h"
#include "world/Being.h"

class Random;
class SpriteSet;

constexpr std::int32_t CHARACTER_KIND = 0x01000100;

class Character : public Being {
  public:
    // `sprites` is borrowed and may be null (then nothing is drawn).
    Character(CharacterSetup setup, SpriteSet* sprites);

    const CharacterSetup& setup() const { return how; }
    const std::string& text() const { return how.text; }
    Movement movement() const { return how.move; }
    SpriteSet* sprites() const { return sheet; }

    // The cell wandering stays near: where the level placed it.
    Point home() const { return homeCell; }
    void setHome(Point cell) { homeCell = cell; }

    // While listening (talking with the hero) it asks for no step.
    bool isListening() const { return listening; }
    void setListening(bool on) { listening = on; }

    // A hidden character is off the grid, undrawn and takes no steps (the level
    // hides and shows it).
    bool isHidden() const { return hidden; }
    void setHidden(bool on) { hidden = on; }

    // At most one step waits in the queue for each character.
    bool hasStepQueued() const { return stepQueued; }
    void setStepQueued(bool queued) { stepQueued = queued; }

    // Wander: when the next step is due, in game milliseconds.
    std::uint32_t nextStepMs() const { return dueMs; }
    void setNextStepMs(std::uint32_t ms) { dueMs = ms; }
    bool isTimed() const { return timed; }
    void setTimed(bool on) { timed = on; }

    // A walk to a goal cell that a script asked for; while one is under way (or
    // its end has not been read) it replaces the character's own movement.
    // Started and cleared through the CharacterDirector.
    Route& route() { return walkRoute; }
    RouteState routeState() const { return walkRoute.state(); }

    // A step that keeps it within its radius of home, chosen by `dice`; 0 when the
    // radius allows none. Away from home (after a route), only steps that bring it
    // back toward the square round home are allowed.
    std::int32_t wanderDirection(Random& dice);
    // Patrol: the step toward the current point, along x first and then y; on the
    // point, it turns to the next one (back and forth) first. 0 without a path.
    std::int32_t patrolDirection();
    // Patrol: on the current point, turns to the next one. The director calls it
    // after each step; patrolDirection calls it too, for a start on a point.
    void turnAtPoint();

  private:
    CharacterSetup how;
    SpriteSet* sheet;  // borrowed from the level
    Point homeCell = VEC_ZERO;
    bool listening = false;
    bool hidden = false;
    bool stepQueued = false;
    bool timed = false;
    std::uint32_t dueMs = 0;
    std::size_t target = 0;  // index into how.path
    bool forward = true;     // walking the path from its first point to its last
    Route walkRoute;
};
