// A save file's bytes through the reader. Whatever it accepts must obey every
// limit and come back the same through the writer: written again and read back,
// it is the same save, in the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "save/SaveDocument.h"
#include "save/SaveFormat.h"
#include "support/Check.h"
#include "world/Direction.h"

namespace {

// Both ends count: a cell at exactly MAX_CELL or -MAX_CELL passes, one further out fails.
bool inRange(Point cell) {
    return cell.x >= -SaveDocument::MAX_CELL && cell.x <= SaveDocument::MAX_CELL &&
           cell.y >= -SaveDocument::MAX_CELL && cell.y <= SaveDocument::MAX_CELL;
}

// A facing is legal when facingWord gives a word for it; a null answer makes it illegal.
bool facing(std::int32_t d) { return SaveDocument::facingWord(d) != nullptr; }

// Call it only on a save the reader accepted: after a refusal these checks need not hold.
void checkLimits(const SaveGame& game) {
    FUZZ_CHECK(game.format == SaveGame::CURRENT_FORMAT);
    FUZZ_CHECK(SaveDocument::isUtcTime(game.written));
    FUZZ_CHECK(!game.firstMap.empty() && game.firstMap.size() <= SaveDocument::MAX_PATH_BYTES);
    FUZZ_CHECK(inRange(game.heroCell) && facing(game.heroFacing));
    FUZZ_CHECK(game.maps.size() <= SaveDocument::MAX_MAPS);
    std::size_t characters = 0;
    std::size_t tiles = 0;
    bool heroMapListed = false;
    for (const SavedMap& map : game.maps) {
        // The hero's map has to be one of the listed maps, so an empty list fails the check after
        // the loop.
        heroMapListed = heroMapListed || map.path == game.heroMap;
        for (const SavedCharacter& c : map.characters) {
            FUZZ_CHECK(c.name.size() <= SaveDocument::MAX_NAME_BYTES);
            FUZZ_CHECK(inRange(c.cell) && facing(c.facing));
        }
        for (const SavedTile& t : map.changedTiles) {
            FUZZ_CHECK(!t.layer.empty() && t.layer.size() <= SaveDocument::MAX_NAME_BYTES);
            FUZZ_CHECK(inRange(t.cell));
        }
        // The limits on characters and tiles hold for the whole save, not for each map, so the
        // sizes are added up here and compared once at the end.
        characters += map.characters.size();
        tiles += map.changedTiles.size();
    }
    FUZZ_CHECK(heroMapListed);
    FUZZ_CHECK(characters <= SaveDocument::MAX_CHARACTERS);
    FUZZ_CHECK(tiles <= SaveDocument::MAX_CHANGED_TILES);
    FUZZ_CHECK(game.story.values().size() <= StoryState::MAX_KEYS);
    for (const auto& [key, value] : game.story.values()) {
        FUZZ_CHECK(StoryState::validKey(key));
        // The pointer is null for a value that is not text; only texts have a length to limit.
        const auto* text = std::get_if<std::string>(&value);
        FUZZ_CHECK(!text || text->size() <= StoryState::MAX_TEXT_BYTES);
    }
    // An item with a count of 0 fails: an item the hero has none of must not be in the list at
    // all.
    for (const auto& [item, count] : game.story.items()) {
        FUZZ_CHECK(StoryState::validKey(item) && count >= 1 && count <= StoryState::MAX_COUNT);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SaveGame game;
    std::string fault;
    const SaveReading reading = SaveFormat::fromText("fuzz.json", text, game, fault);
    if (reading != SaveReading::Accepted) {
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        FUZZ_CHECK(fault.rfind("fuzz.json: ", 0) == 0);
        return 0;
    }
    checkLimits(game);
    const std::string again = SaveFormat::toText(game);  // throws (and fails) if refused
    // A fresh object, so that equality below can't come from anything left in the first one.
    SaveGame back;
    FUZZ_CHECK(SaveFormat::fromText("again.json", again, back, fault) == SaveReading::Accepted);
    FUZZ_CHECK(back == game);
    // Equal saves must also give equal bytes, which catches a writer whose output depends on more
    // than the content.
    FUZZ_CHECK(SaveFormat::toText(back) == again);
    return 0;
}
