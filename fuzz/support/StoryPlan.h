#pragma once
// The maps and scripts the story fuzz target writes, drawn from the input: two
// small maps (story_a.tmx, story_b.tmx, doors between them) with walls, people who
// stand or wander and speak through the script, a sign, triggers, and each a script
// made of calls of every script function with arguments good and bad (names that
// are there and not, cells inside and out, GIDs in the tileset and not), waits,
// loops and errors, or sometimes the input's own bytes as the script.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace tavofuzz {

constexpr int STORY_MAPS = 2;
extern const char* const STORY_MAP_PATHS[STORY_MAPS];
extern const char* const STORY_SCRIPT_PATHS[STORY_MAPS];

// The TMX text of map `self` (its script named whether or not it is written).
std::string storyMapText(FuzzedDataProvider& input, int self);
// A script for a map: functions on_enter, talk, step and more, made of calls.
std::string storyScriptText(FuzzedDataProvider& input);

}  // namespace tavofuzz
