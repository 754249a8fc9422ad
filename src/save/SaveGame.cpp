/*
 * Compares saved games member by member, each struct relying on the operators of the structs it
 * holds, so a field added to one of them goes unnoticed until it is compared here too. The vectors
 * compare in order: the same characters listed differently make two maps unequal.
 */
#include "save/SaveGame.h"

namespace {

bool sameCell(Point a, Point b) { return a.x == b.x && a.y == b.y; }

}  // namespace

bool operator==(const SavedCharacter& a, const SavedCharacter& b) {
    return a.name == b.name && sameCell(a.cell, b.cell) && a.facing == b.facing &&
           a.hidden == b.hidden;
}

bool operator==(const SavedTile& a, const SavedTile& b) {
    return a.layer == b.layer && sameCell(a.cell, b.cell) && a.gid == b.gid;
}

bool operator==(const SavedMap& a, const SavedMap& b) {
    return a.path == b.path && a.characters == b.characters && a.changedTiles == b.changedTiles;
}

bool operator==(const SaveGame& a, const SaveGame& b) {
    return a.format == b.format && a.firstMap == b.firstMap && a.written == b.written &&
           a.heroMap == b.heroMap && sameCell(a.heroCell, b.heroCell) &&
           a.heroFacing == b.heroFacing && a.story.values() == b.story.values() &&
           a.story.items() == b.story.items() && a.maps == b.maps;
}
