#pragma once
// The world as one map's script sees it: its requests, forwarded to the story
// scripts of the run, which carry them out on that map's level (its characters,
// its tiles) and on the hero. One per map with a script, owned with its script by
// StoryScripts. [main thread only]
#include <string>

#include "script/ScriptWorld.h"

class MapScript;
class StoryScripts;

class StoryWorld : public ScriptWorld {
  public:
    // `scripts` outlives the world; `mapPath` is the map's file as the cache keeps it.
    StoryWorld(StoryScripts& scripts, std::string mapPath);

    // The script this world answers; set once it is open.
    void attach(MapScript* script) { owner = script; }
    const std::string& mapPath() const { return path; }

    void say(std::string_view text) override;
    void ask(std::string_view question, const std::vector<std::string_view>& answers) override;
    Outcome walkTo(std::string_view name, int x, int y) override;
    Outcome face(std::string_view name, Direction direction) override;
    Outcome hide(std::string_view name) override;
    Outcome show(std::string_view name) override;
    Outcome setTile(std::string_view layer, int x, int y, std::int64_t gid) override;
    Outcome warp(std::string_view map, std::string_view spawn) override;
    HeroPlace hero() override;
    int random(int n) override;
    void log(std::string_view text) override;
    bool save(std::string& why) override;

  private:
    StoryScripts& scripts;
    std::string path;
    MapScript* owner = nullptr;  // owned by StoryScripts beside this world
};
