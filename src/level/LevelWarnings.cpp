/*
 * Keeps warning texts up to a cap and counts the rest; the object form words its text, then hands
 * it to the plain form.
 */
#include "level/LevelWarnings.h"

void LevelWarnings::add(const std::string& file, const tmx::Object& object,
                        const std::string& what) {
    // Returning here means one dropped warning is counted once.
    if (texts.size() >= MAX_KEPT) {
        ++dropped;  // not even put together: a map may hold 65,536 such objects
        return;
    }
    add(file + ": object " + std::to_string(object.id) +
        (object.name.empty() ? "" : " '" + object.name + "'") + ": " + what);
}

void LevelWarnings::add(std::string text) {
    if (texts.size() >= MAX_KEPT) {
        ++dropped;
        return;
    }
    texts.push_back(std::move(text));
}
