#pragma once
// What a map's script may do to the world it runs in: the level that holds the
// script implements it. Every name and text is a view into the script's own
// string, valid only during the call: copy what you keep.
//
// say, ask and walkTo start something that takes time and return at once; the
// level reports the end later through its MapScript (talkClosed, answer,
// walkDone), never from inside one of these methods. [main thread only]
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/Direction.h"

struct HeroPlace {
    int x = 0;
    int y = 0;
    Direction facing = DIR_DOWN;
};

class ScriptWorld {
  public:
    // What became of a request; anything but Done is an error in the script,
    // reported with the script's file and line.
    enum class Outcome { Done, NoSuchName, NoSuchLayer, OutsideMap, BadTile, NoSuchMap };

    virtual ~ScriptWorld() = default;

    // The talk box shows `text`; the level calls MapScript::talkClosed() when the
    // player closes it.
    virtual void say(std::string_view text) = 0;
    // The box shows the question and 2 to 6 answers; the level calls
    // MapScript::answer(n) with the 1-based number chosen.
    virtual void ask(std::string_view question, const std::vector<std::string_view>& answers) = 0;
    // Done: the character (or "hero") sets off, and the level calls
    // MapScript::walkDone(arrived) when it arrives or gives up.
    virtual Outcome walkTo(std::string_view name, int x, int y) = 0;
    virtual Outcome face(std::string_view name, Direction direction) = 0;
    virtual Outcome hide(std::string_view name) = 0;
    virtual Outcome show(std::string_view name) = 0;
    virtual Outcome setTile(std::string_view layer, int x, int y, std::int64_t gid) = 0;
    // As a door does; the script goes on running after it.
    virtual Outcome warp(std::string_view map, std::string_view spawn) = 0;
    virtual HeroPlace hero() = 0;
    // 1 to n (n >= 1), from the game's seeded generator.
    virtual int random(int n) = 0;
    virtual void log(std::string_view text) = 0;
    // Saves the game now; false with `why` when it could not.
    virtual bool save(std::string& why) = 0;
};
