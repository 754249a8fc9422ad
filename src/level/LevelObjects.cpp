/*
 * Files each object of a map under at most one class list and, whatever its class, under its name,
 * all during construction.
 */
#include "level/LevelObjects.h"

#include "level/CharacterReader.h"
#include "level/Doors.h"
#include "level/Signs.h"
#include "level/Triggers.h"

LevelObjects::LevelObjects(const tmx::Map& map) : source(map) {
    for (const tmx::Layer& layer : map.layers)
        for (const tmx::Object& object : layer.objects.objects) sort(object);
}

// emplace keeps the entry already there: the first object of a name wins.
void LevelObjects::sort(const tmx::Object& object) {
    if (object.type == Doors::CLASS_NAME) {
        warps.push_back(&object);
    } else if (object.type == Signs::CLASS_NAME) {
        notices.push_back(&object);
    } else if (object.type == Triggers::CLASS_NAME) {
        stepAreas.push_back(&object);
    } else if (CharacterReader::isCharacter(object)) {
        people.push_back(&object);
    }
    // Tested apart from the class chain, so a door named `hero` lands in both `warps` and
    // `heroMarks`.
    if (object.name == HERO_NAME) heroMarks.push_back(&object);
    firstNamed.emplace(object.name, &object);
    // A separate index, because names repeat: if `a` without points precedes `a` with points,
    // `firstNamed` holds the former and `line` returns the latter.
    if (!object.points.empty()) firstLine.emplace(object.name, &object);
}

const tmx::Object* LevelObjects::line(const std::string& name) const {
    const auto found = firstLine.find(name);
    return found == firstLine.end() ? nullptr : found->second;
}
