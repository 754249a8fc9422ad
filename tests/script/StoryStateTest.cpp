// The story state's own rules, whatever fills it (a script now, a save later).
#include <gtest/gtest.h>

#include "script/StoryState.h"

namespace {

// The lengths 64 and 65 lie on either side of the limit. Letters mean ASCII ones, so the two bytes
// of an accented letter are refused.
TEST(StoryState, KeysAreOneToSixtyFourLettersDigitsOrUnderscores) {
    const std::pair<std::string, bool> keys[] = {
        {"a", true},
        {"Z9_", true},
        {std::string(64, 'k'), true},
        {"", false},
        {std::string(65, 'k'), false},
        {"a b", false},
        {"a-b", false},
        {"a.b", false},
        {std::string("a\0b", 3), false},
        {"\xc3\xa9", false},
    };
    for (const auto& [key, valid] : keys) {
        EXPECT_EQ(StoryState::validKey(key), valid) << key;
        StoryState story;
        // Values and items follow the same key rule, so both must agree with validKey().
        EXPECT_EQ(story.set(key, std::int64_t{1}) == StoryState::Refusal::None, valid) << key;
        EXPECT_EQ(story.give(key, 1) == StoryState::Refusal::None, valid) << key;
    }
}

// 1024 characters still fit. The refused text uses another letter, so a partial or truncated write
// would show.
TEST(StoryState, ATextLongerThanTheLimitChangesNothing) {
    StoryState story;
    story.set("k", StoryState::Value(std::string(1024, 'x')));
    EXPECT_EQ(story.set("k", StoryState::Value(std::string(1025, 'y'))),
              StoryState::Refusal::TextTooLong);
    EXPECT_EQ(std::get<std::string>(*story.get("k")), std::string(1024, 'x'));
}

TEST(StoryState, ItemsNeverGoBelowZeroNorPastTheCount) {
    StoryState story;
    EXPECT_EQ(story.give("coin", StoryState::MAX_COUNT), StoryState::Refusal::None);
    EXPECT_EQ(story.give("coin", 1), StoryState::Refusal::TooMany);
    // Taking more than there is takes nothing, so the full count can still be taken next.
    EXPECT_FALSE(story.take("coin", StoryState::MAX_COUNT + 1));
    EXPECT_TRUE(story.take("coin", StoryState::MAX_COUNT));
    EXPECT_EQ(story.count("coin"), 0);
    EXPECT_TRUE(story.items().empty());  // an item at 0 is gone, as never given
    EXPECT_EQ(story.give("coin", 0), StoryState::Refusal::BadCount);
    EXPECT_FALSE(story.take("coin", -1));
}

}  // namespace
