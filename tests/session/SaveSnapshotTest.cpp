// Saved games through a running map world: what F5 and a script's save() write,
// that a save laid on a new session gives the same world across several maps, and
// that a save the world no longer matches (maps edited since) is refused with why.
#include <allegro.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "actors/Character.h"
#include "app/SavedStart.h"
#include "log/Logs.h"
#include "save/SaveFile.h"
#include "save/SaveFormat.h"
#include "session/SaveSnapshot.h"
#include "session/SessionFixture.h"
#include "world/Direction.h"

namespace {

using namespace sessiontest;

// Each test writes its maps into the scratch folder, plays on a session from fresh(), saves, and
// then reads the result back through continued() or SavedStart. The save path and the first map's
// name have to be the same in both halves, which is why they are fixed in the helpers here.
class SaveSnapshotTest : public SessionTest {
  protected:
    // a.tmx: bob on (5,3), a wall on (2,1), a door on (8,1) to b.tmx's "arrive"
    // (5,3); b.tmx: cy on (2,4), a door on (8,5) back to a's "back" (1,4).
    void writeWorld() {
        MapText a;
        // The wall stands right beside the hero's default start (1,1). It is the cell the tests
        // open with setTile, so a saved tile change has something visible to undo.
        a.walls = {{2, 1}};
        // Object ids start at 2 because tmxText gives id 1 to the hero.
        a.objects = pointAt(2, "bob", {5, 3}, "npc", {{"text", "Hi"}}) +
                    door(3, {8, 1}, "b.tmx", "arrive") + pointAt(4, "back", {1, 4});
        a.script = "a.lua";
        // Every run of on_enter raises a count in the story, so a run too many would show when two
        // saves are compared.
        write("a.lua", "function on_enter() give('visits') end");
        write("a.tmx", a);
        MapText b;
        b.objects = pointAt(2, "arrive", {5, 3}) + door(3, {8, 5}, "a.tmx", "back") +
                    pointAt(4, "cy", {2, 4}, "npc", {{"text", "Yo"}});
        write("b.tmx", b);
    }

    std::unique_ptr<LevelSession> fresh() {
        // The session is handed back before begin(). A test that plays calls begin() itself, while
        // continued() lays the save on a session that has not begun.
        LevelLoader reader = loader();
        std::unique_ptr<Level> first = reader.load("a.tmx", error);
        EXPECT_TRUE(first) << error.message();
        auto session = std::make_unique<LevelSession>(std::move(first), reader, "a.tmx");
        session->useSaveFile("saves/a.json", "a.tmx");
        return session;
    }

    // The save at saves/a.json laid on a fresh session: null with `why`.
    std::unique_ptr<LevelSession> continued(std::string& why) {
        SaveGame game;
        bool missing = false;
        // Any reading but Accepted ends here with the reason left in `why`. `missing` is needed
        // for the call but makes no difference to these tests.
        if (SaveFile::readOne("saves/a.json", game, why, missing) != SaveReading::Accepted)
            return nullptr;
        std::unique_ptr<LevelSession> session = fresh();
        // When the restore fails, the session is destroyed on return, so a test never sees a world
        // with half a save laid on it.
        if (!SaveSnapshot::restore(*session, game, why)) return nullptr;
        return session;
    }
};

// Changes one thing of each kind on a.tmx, goes through a door and changes b.tmx too. The save
// must then hold a map the hero has left as well as the one he is on.
TEST_F(SaveSnapshotTest, ASaveContinuedGivesTheSameWorldAcrossMaps) {
    writeWorld();
    std::unique_ptr<LevelSession> played = fresh();
    played->begin();
    Level& a = played->currentLevel();
    // The arguments are layer, x, y and GID. GID 1 is the open ground tile and GID 2 the blocked
    // one, so this clears the wall at (2,1).
    ASSERT_EQ(a.setTile("ground", 2, 1, 1), TileChange::Done);  // the wall opened
    ASSERT_TRUE(a.hideCharacter("bob"));
    // The std::string is spelled out so that the variant holds text, not whatever a bare character
    // pointer would convert to.
    played->stories().story().set("door", StoryState::Value(std::string("open")));
    played->stories().story().give("coin", 3);
    // The door is made by hand and need not match a door of the map, so the hero changes maps
    // without walking to (8,1). Only the target map and its "arrive" object matter here.
    ASSERT_TRUE(played->passThrough(Door{Rect(0, 0, 1, 1), "b.tmx", "arrive"}));
    Character* cy = played->currentLevel().findCharacter("cy");
    // From here the person and the hero get values that differ from the map file (cy starts on
    // (2,4)), so a restore that merely read the map again would fail below.
    ASSERT_TRUE(played->currentLevel().placeCharacter(*cy, {7, 2}, false));
    cy->setFacing(DIR_LEFT);
    played->hero().setFacing(DIR_UP);
    std::string why;
    ASSERT_TRUE(played->saveGame(why)) << why;

    std::unique_ptr<LevelSession> back = continued(why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->currentPath(), "b.tmx");
    EXPECT_EQ(back->hero().getPosition(), (Point{5, 3}));
    EXPECT_EQ(back->hero().getFacing(), DIR_UP);
    Character* cyBack = back->currentLevel().findCharacter("cy");
    EXPECT_EQ(cyBack->getPosition(), (Point{7, 2}));
    EXPECT_EQ(cyBack->getFacing(), DIR_LEFT);
    // The grid keeps its own record of who stands where, so it is checked apart from the
    // character's position.
    EXPECT_EQ(back->currentLevel().grid().occupantAt({7, 2}), cyBack);
    EXPECT_EQ(back->stories().story().count("coin"), 3);
    EXPECT_EQ(std::get<std::string>(*back->stories().story().get("door")), "open");
    // The hero is on b.tmx, so a.tmx is asked for by path to see that its changes came back too.
    Level* aBack = back->levelAt("a.tmx");
    ASSERT_NE(aBack, nullptr);
    EXPECT_TRUE(aBack->isOpen({2, 1}));
    EXPECT_TRUE(aBack->findCharacter("bob")->isHidden());
    // A hidden person must also give up his cell: bob's start (5,3) has to be empty.
    EXPECT_EQ(aBack->grid().occupantAt({5, 3}), nullptr);
    // Taken again, the continued world saves the same content.
    const SaveGame again = SaveSnapshot::take(*back, "a.tmx", "saves/a.json");
    const SaveGame first = SaveSnapshot::take(*played, "a.tmx", "saves/a.json");
    // The two saves are taken at different moments, so the time is copied over before the
    // comparison and all other content has to be equal.
    SaveGame sameTime = again;
    sameTime.written = first.written;
    EXPECT_TRUE(sameTime == first);
}

// The start-up finds the save of the world it starts whether the first map is named
// from the working folder (as players do) or from the root; another world's save
// it refuses.
TEST_F(SaveSnapshotTest, TheStartUpOffersTheSaveOfTheWorldItStarts) {
    writeWorld();
    write("other.tmx", MapText{});
    const std::string absolute = std::filesystem::absolute("a.tmx").string();
    for (const std::string& firstMap : {std::string("a.tmx"), absolute}) {
        // Removes the save of the round before, so that each way of naming the map is judged by a
        // save it wrote itself. Removing a folder that is not there is no error.
        std::filesystem::remove_all("saves");
        LevelLoader reader = loader();
        std::unique_ptr<Level> first = reader.load(firstMap, error);
        ASSERT_TRUE(first) << error.message();
        LevelSession played(std::move(first), reader, firstMap);
        played.useSaveFile("saves/a.json", firstMap);
        played.begin();
        std::string why;
        ASSERT_TRUE(played.saveGame(why)) << why;

        SavedStart same(reader, firstMap, "saves/a.json");
        EXPECT_TRUE(same.canContinue()) << firstMap;
        EXPECT_EQ(same.refusals(), std::vector<std::string>{}) << firstMap;
        SavedStart other(reader, "other.tmx", "saves/a.json");
        EXPECT_FALSE(other.canContinue()) << firstMap;
        // Asserted, not just expected, because the next check reads element 0.
        ASSERT_EQ(other.refusals().size(), 1u) << firstMap;
        // The message gives the absolute path even in the round where the first map was named
        // relative to the working folder.
        EXPECT_EQ(other.refusals()[0], "saves/a.json: it is a save of the world that starts at " +
                                           std::filesystem::absolute("a.tmx").string());
    }
}

TEST_F(SaveSnapshotTest, ASaveTheEditedWorldNoLongerMatchesIsRefusedWithWhy) {
    struct Case {
        const char* what;
        const char* file;  // written again with `text`, or removed when it is empty
        std::string text;
        std::string expected;
    };
    MapText noCy;
    noCy.objects = pointAt(2, "arrive", {5, 3}) + door(3, {8, 5}, "a.tmx", "back");
    // Puts a wall on (5,3), where the hero arrives and is saved. cy is added back so that a
    // missing person cannot be the reason for the refusal.
    MapText walled = noCy;
    walled.walls = {{5, 3}};
    walled.objects += pointAt(4, "cy", {2, 4}, "npc", {{"text", "Yo"}});
    MapText a;
    a.objects = pointAt(2, "bob", {5, 3}, "npc", {{"text", "Hi"}});
    std::string renamed = tmxText(a);
    // 13 is the length of name="ground" with its quotes. The layer is the first and only place
    // where tmxText writes that name.
    renamed.replace(renamed.find("name=\"ground\""), 13, "name=\"floor\"");
    const std::vector<Case> cases = {
        {"a person gone", "b.tmx", tmxText(noCy), "map b.tmx: there is no person 'cy' any more"},
        {"a map gone", "b.tmx", "", "map b.tmx cannot be read"},
        {"the hero's cell walled", "b.tmx", tmxText(walled), "the hero's cell (5,3)"},
        {"the changed layer renamed", "a.tmx", renamed,
         "layer 'ground' names a layer the map no longer has"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes both maps again, since the case before may have changed or removed one of them.
        writeWorld();
        std::unique_ptr<LevelSession> played = fresh();
        played->begin();
        // Gives the save a tile change on the layer "ground" of a.tmx. Without it the case with
        // the renamed layer would have nothing to trip over.
        ASSERT_EQ(played->currentLevel().setTile("ground", 2, 1, 1), TileChange::Done);
        ASSERT_TRUE(played->passThrough(Door{Rect(0, 0, 1, 1), "b.tmx", "arrive"}));
        std::string why;
        ASSERT_TRUE(played->saveGame(why)) << why;
        // The playing session ends before the files change, so the edits are met only by the
        // session that continues.
        played.reset();
        if (c.text.empty()) {
            std::filesystem::remove(c.file);
        } else {
            write(c.file, c.text);
        }
        EXPECT_EQ(continued(why), nullptr);
        // Looks for a part of the message, so that the wording around it may vary.
        EXPECT_NE(why.find(c.expected), std::string::npos) << why;
    }
}

TEST_F(SaveSnapshotTest, F5SavesBetweenStepsAndSaysWhyNotWhileWalking) {
    writeWorld();
    std::unique_ptr<LevelSession> session = fresh();
    session->begin();
    // Allegro key values carry the scancode in the high byte, hence the shift by 8. takeKey fills
    // in the message, and the hero starts to walk once it is delivered.
    Message step{};
    ASSERT_EQ(session->takeKey(KEY_DOWN << 8, step), Scene::KeyUse::Queued);
    session->deliverMove(step);
    ASSERT_TRUE(session->hero().isMoving());
    Message none{};
    // The key counts as used even when saving is refused. The outcome is looked at after the next
    // update.
    EXPECT_EQ(session->takeKey(KEY_F5 << 8, none), Scene::KeyUse::Used);
    session->update(10);
    EXPECT_FALSE(std::filesystem::exists("saves/a.json"));
    EXPECT_EQ(session->errorText(), "Cannot save: the hero is walking");
    // Goes on from the clock of the last update and returns the time at which the step ended,
    // which the second attempt then uses.
    std::uint32_t now = runFrames(*session, 20, 3000, [&] { return !session->hero().isMoving(); });
    EXPECT_EQ(session->takeKey(KEY_F5 << 8, none), Scene::KeyUse::Used);
    session->update(now);
    EXPECT_TRUE(std::filesystem::exists("saves/a.json"));
    EXPECT_EQ(session->errorText(), "Game saved");
}

}  // namespace
