#pragma once
// The script engine of a run: one Lua state for every map's script, under one
// memory limit and one budget of work per run of script code (ScriptBudget), with
// the story state all maps share. Each map's script is a MapScript made here, with
// globals of its own. Errors of calls go to the error sink, each naming the script
// file and line with a short traceback. [main thread only]
#include <functional>
#include <memory>
#include <string>

#include "script/ScriptBudget.h"

struct lua_State;
class MapScript;
class ScriptWorld;
class StoryState;

class ScriptHost {
  public:
    // Gets each failed call's message. It must not destroy or reload a MapScript:
    // the one that failed goes on (to its next queued call) after it returns.
    using ErrorSink = std::function<void(const std::string& message)>;

    // `story` is owned by the caller and outlives the host.
    ScriptHost(StoryState& story, ErrorSink errors);
    // Every MapScript made by this host must be gone before it.
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // Loads a map's script from `source` and runs its main part. `name` (the file
    // as the maker knows it) is how errors name it. Null, with `error` set, when
    // the script does not compile or its main part fails. `world` outlives the result.
    std::unique_ptr<MapScript> open(ScriptWorld& world, const std::string& name,
                                    const std::string& source, std::string& error);

    StoryState& story() { return storyState; }
    ScriptBudget& budget() { return limits; }
    void report(const std::string& message) const;

    // For MapScript and the script functions: the state, and whether script code
    // runs now (nothing may start or resume a script while it does).
    lua_State* state() { return lua; }
    bool running() const { return inRun; }
    void beginRun();
    void endRun();

  private:
    ScriptBudget limits;  // before `lua`: the state's allocator uses it until the end
    StoryState& storyState;
    ErrorSink sink;
    lua_State* lua = nullptr;  // owned; closed in the destructor
    bool inRun = false;
};
