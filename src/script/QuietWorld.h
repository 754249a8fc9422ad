#pragma once
// A world where nothing happens: every request is done and changes nothing, the
// hero stands on (0, 0), random numbers are all 1. For running a script where no
// game is (checking that it loads, measuring the engine) and for tests.
// [main thread only]
#include "script/ScriptWorld.h"

class QuietWorld : public ScriptWorld {
  public:
    void say(std::string_view) override {}
    void ask(std::string_view, const std::vector<std::string_view>&) override {}
    Outcome walkTo(std::string_view, int, int) override { return Outcome::Done; }
    Outcome face(std::string_view, Direction) override { return Outcome::Done; }
    Outcome hide(std::string_view) override { return Outcome::Done; }
    Outcome show(std::string_view) override { return Outcome::Done; }
    Outcome setTile(std::string_view, int, int, std::int64_t) override { return Outcome::Done; }
    Outcome warp(std::string_view, std::string_view) override { return Outcome::Done; }
    HeroPlace hero() override { return {}; }
    int random(int) override { return 1; }
    void log(std::string_view) override {}
};
