#include "script/ScriptCheck.h"

#include <memory>

#include "script/MapScript.h"
#include "script/ScriptHost.h"
#include "script/ScriptSource.h"
#include "script/ScriptWorld.h"
#include "script/StoryState.h"

namespace {

// Every request is done and nothing changes: the check runs only the main part,
// which may not wait, so no call ever needs an answer from here.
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
    HeroPlace hero() override { return HeroPlace{}; }
    int random(int) override { return 1; }
    void log(std::string_view) override {}
};

}  // namespace

bool ScriptCheck::load(const std::string& path, std::string& error) {
    std::string source;
    if (!ScriptSource::read(path, source, error)) return false;
    StoryState story;
    ScriptHost host(story, nullptr);
    QuietWorld world;
    return host.open(world, path, source, error) != nullptr;
}
