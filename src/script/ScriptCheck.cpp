/*
 * Reads a script, then opens it once in a throwaway host.
 */
#include "script/ScriptCheck.h"

#include <memory>

#include "script/MapScript.h"
#include "script/QuietWorld.h"
#include "script/ScriptHost.h"
#include "script/ScriptSource.h"
#include "script/StoryState.h"

bool ScriptCheck::load(const std::string& path, std::string& error) {
    std::string source;
    if (!ScriptSource::read(path, source, error)) return false;
    StoryState story;
    ScriptHost host(story, nullptr);
    QuietWorld world;
    // The temporary MapScript dies here, before the world and host it needs.
    return host.open(world, path, source, error) != nullptr;
}
