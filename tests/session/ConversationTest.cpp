// What the action key does to a talk, and what the map script says and asks
// through it, on a level read by the real loader from TMX text in a scratch
// folder: characters and signs with a text, with an on_talk function, or both.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/Character.h"
#include "level/LevelData.h"
#include "level/LevelLoader.h"
#include "session/Conversation.h"
#include "support/Headless.h"
#include "world/Being.h"
#include "world/Direction.h"

namespace {

using Kind = TalkEvent::Kind;

const std::string NINE_LINES = "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine";

using Properties = std::vector<std::pair<std::string, std::string>>;

std::string propertiesXml(const Properties& props) {
    std::string xml = "<properties>";
    for (const auto& p : props)
        xml += "<property name=\"" + p.first + "\" value=\"" + p.second + "\"/>";
    return xml + "</properties>";
}

// An object of `type` named `name` over the cell `cell`: a point for a
// character, a one-cell rectangle for a sign.
std::string objectXml(int id, const std::string& name, const std::string& type, Point cell,
                      const Properties& props) {
    std::ostringstream out;
    const bool point = type == "npc";
    out << "<object id=\"" << id << "\" name=\"" << name << "\" class=\"" << type << "\" x=\""
        << cell.x * 16 + (point ? 8 : 0) << "\" y=\"" << cell.y * 16 + (point ? 8 : 0) << "\"";
    if (!point) out << " width=\"16\" height=\"16\"";
    out << ">" << propertiesXml(props) << (point ? "<point/>" : "") << "</object>\n";
    return out.str();
}

// A 10 x 6 map of open ground with the hero's start on (1,1) and `objects`.
std::string mapXml(const std::string& objects) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<map version=\"1.10\" orientation=\"orthogonal\" width=\"10\" height=\"6\" "
           "tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n"
        << " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" "
           "tilecount=\"2\" columns=\"2\"><image source=\"tiles.bmp\" width=\"32\" "
           "height=\"16\"/></tileset>\n"
        << " <layer id=\"1\" name=\"ground\" width=\"10\" height=\"6\"><data encoding=\"csv\">";
    for (int i = 0; i < 60; ++i) out << (i ? "," : "") << 1;
    out << "</data></layer>\n <objectgroup id=\"2\" name=\"things\">\n"
        << "<object id=\"1\" name=\"hero\" x=\"24\" y=\"24\"><point/></object>\n"
        << objects << " </objectgroup>\n</map>\n";
    return out.str();
}

// Along row 1: ada speaks her text; bo's script speaks for him though he has a
// text; cy has a script only; ed says so much it takes three pages. Along row 4:
// a sign with a script and a text, and one with a text.
const std::string OBJECTS =
    objectXml(2, "ada", "npc", {3, 1}, {{"text", "Hello there."}}) +
    objectXml(3, "bo", "npc", {5, 1}, {{"text", "Old words."}, {"on_talk", "greet_bo"}}) +
    objectXml(4, "cy", "npc", {7, 1}, {{"on_talk", "greet_cy"}}) +
    objectXml(5, "ed", "npc", {9, 3},
              {{"text",
                "one&#10;two&#10;three&#10;four&#10;five&#10;"
                "six&#10;seven&#10;eight&#10;nine"}}) +
    objectXml(6, "well", "sign", {3, 4}, {{"text", "Dry."}, {"on_talk", "read_well"}}) +
    objectXml(7, "post", "sign", {6, 4}, {{"text", "Town square."}});

std::string joined(const TalkBox& box) {
    std::string all;
    for (const std::string& line : box.lines()) all += (all.empty() ? "" : "|") + line;
    return all;
}

class ConversationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        leveltest::distinctPalette(palette);
        ASSERT_TRUE(
            leveltest::saveSheet("tiles.bmp", leveltest::solidTiles(16, 2, 40).get(), palette));
        ASSERT_TRUE(
            leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, 60).get(), palette));
        dir.write("t.tmx", mapXml(OBJECTS));
        tmx::ReadError error;
        level = LevelLoader(palette, HeroSheet{"hero.bmp", 16, 16}).load("t.tmx", error);
        ASSERT_NE(level, nullptr) << error.message();
    }

    Character& character(const std::string& name) const {
        for (const auto& who : level->characters())
            if (who->setup().name == name) return *who;
        throw std::runtime_error("no character " + name);
    }

    // The hero on `cell`, facing `facing`.
    void stand(Point cell, std::int32_t facing) {
        hero.setPosition(cell);
        hero.setFacing(facing);
    }

    TalkEvent act() { return talk.act(*level, hero); }

    // The name of each character listening, joined by ','.
    std::string listening() const {
        std::string names;
        for (const auto& who : level->characters())
            if (who->isListening()) names += (names.empty() ? "" : ",") + who->setup().name;
        return names;
    }

    tavotest::ScratchDir dir;
    PALETTE palette;
    std::unique_ptr<Level> level;
    Being hero;
    Conversation talk;
};

TEST_F(ConversationTest, TheActionKeyShowsATextOrNamesTheScriptThatSpeaksInstead) {
    struct Case {
        const char* what;
        Point hero;
        std::int32_t facing;
        Kind kind;
        std::string function;  // Script: the function and the object named
        std::string object;
        std::string shown;     // the box's lines joined by '|'; empty: no box
        std::string listener;  // the character turned to the hero and listening
    };
    const std::vector<Case> cases = {
        {"a character with a text", {2, 1}, DIR_RIGHT, Kind::None, "", "", "Hello there.", "ada"},
        {"a character with a script and a text: the script",
         {5, 2},
         DIR_UP,
         Kind::Script,
         "greet_bo",
         "bo",
         "",
         "bo"},
        {"a character with a script only",
         {6, 1},
         DIR_RIGHT,
         Kind::Script,
         "greet_cy",
         "cy",
         "",
         "cy"},
        {"a sign with a script and a text: the script",
         {3, 5},
         DIR_UP,
         Kind::Script,
         "read_well",
         "well",
         "",
         ""},
        {"a sign with a text", {5, 4}, DIR_RIGHT, Kind::None, "", "", "Town square.", ""},
        {"nothing", {1, 3}, DIR_DOWN, Kind::None, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        talk.end();
        for (const auto& who : level->characters()) who->setFacing(DIR_DOWN);
        stand(c.hero, c.facing);

        const TalkEvent event = act();
        EXPECT_EQ(event.kind, c.kind);
        EXPECT_EQ(event.function, c.function);
        EXPECT_EQ(event.object, c.object);
        EXPECT_EQ(talk.isOpen(), !c.shown.empty());
        EXPECT_EQ(joined(talk.talkBox()), c.shown);
        EXPECT_FALSE(talk.isAsking());
        EXPECT_EQ(listening(), c.listener);
        if (!c.listener.empty()) {
            EXPECT_EQ(character(c.listener).getFacing(), oppositeDirection(c.facing));
        }
    }
}

// Whoever shows a text, the action key turns its pages and reports Closed once,
// when its last page goes; a character who spoke its own text stops listening then.
TEST_F(ConversationTest, ATextReportsClosedOnlyWhenItsLastPageIsTurned) {
    struct Case {
        const char* what;
        bool said;  // by say(); else the hero faces `hero`'s neighbour
        Point hero;
        std::int32_t facing;
        int pages;
        std::string speaker;
    };
    const std::vector<Case> cases = {
        {"said by the script", true, {1, 3}, DIR_DOWN, 3, ""},
        {"a character's own text", false, {9, 2}, DIR_DOWN, 3, "ed"},
        {"a sign's text", false, {5, 4}, DIR_RIGHT, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stand(c.hero, c.facing);
        if (c.said) {
            EXPECT_TRUE(talk.say(NINE_LINES));
        } else {
            EXPECT_EQ(act().kind, Kind::None);  // opens it
        }
        ASSERT_TRUE(talk.isOpen());
        EXPECT_EQ(talk.talkBox().pageCount(), c.pages);
        for (int page = 1; page < c.pages; ++page) {
            EXPECT_EQ(act().kind, Kind::None);
            EXPECT_EQ(talk.talkBox().page(), page);
            EXPECT_EQ(listening(), c.speaker);
        }
        EXPECT_EQ(act().kind, Kind::Closed);
        EXPECT_FALSE(talk.isOpen());
        EXPECT_EQ(listening(), "");
        if (c.said) {
            EXPECT_EQ(act().kind, Kind::None);  // facing nothing: closed stays closed
        }
    }
}

TEST_F(ConversationTest, SayWithNothingVisibleShowsNothing) {
    for (const char* text : {"", "  ", "\n\n"}) {
        EXPECT_FALSE(talk.say(text)) << '"' << text << '"';
        EXPECT_FALSE(talk.isOpen()) << '"' << text << '"';
    }
}

// Up and Down move the marker, the action key chooses; left and right are not
// the question's, nor are Up and Down without one.
TEST_F(ConversationTest, AQuestionReportsTheAnswerChosenWithTheKeys) {
    struct Case {
        const char* what;
        int answers;
        std::vector<std::int32_t> keys;
        int chosen;
    };
    const std::vector<Case> cases = {
        {"the first, untouched", 2, {}, 1},
        {"the second of two", 2, {DIR_DOWN}, 2},
        {"down twice and up", 4, {DIR_DOWN, DIR_DOWN, DIR_UP}, 2},
        {"held down past the sixth",
         6,
         {DIR_DOWN, DIR_DOWN, DIR_DOWN, DIR_DOWN, DIR_DOWN, DIR_DOWN, DIR_DOWN, DIR_DOWN},
         6},
        {"up at the first", 3, {DIR_UP}, 1},
    };
    stand({1, 3}, DIR_DOWN);
    EXPECT_FALSE(talk.moveMarker(DIR_DOWN));  // no question
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> answers;
        for (int i = 1; i <= c.answers; ++i) answers.push_back("answer " + std::to_string(i));
        ASSERT_TRUE(talk.ask("Which one?", answers));
        EXPECT_TRUE(talk.isOpen());
        EXPECT_TRUE(talk.isAsking());
        for (std::int32_t key : c.keys) EXPECT_TRUE(talk.moveMarker(key));
        EXPECT_FALSE(talk.moveMarker(DIR_LEFT));
        EXPECT_FALSE(talk.moveMarker(DIR_RIGHT));
        const TalkEvent event = act();
        EXPECT_EQ(event.kind, Kind::Chosen);
        EXPECT_EQ(event.answer, c.chosen);
        EXPECT_FALSE(talk.isOpen());
        EXPECT_FALSE(talk.isAsking());
    }
    EXPECT_FALSE(talk.ask("One answer?", {"yes"}));
    EXPECT_FALSE(talk.isOpen());
}

TEST_F(ConversationTest, ALongQuestionPagesBeforeTheMarkerMoves) {
    stand({1, 3}, DIR_DOWN);
    ASSERT_TRUE(talk.ask(NINE_LINES, {"yes", "no"}));
    for (int page = 0; page < 2; ++page) {
        EXPECT_FALSE(talk.moveMarker(DIR_DOWN));
        EXPECT_EQ(act().kind, Kind::None);
        EXPECT_TRUE(talk.isAsking());
    }
    EXPECT_TRUE(talk.moveMarker(DIR_DOWN));
    const TalkEvent event = act();
    EXPECT_EQ(event.kind, Kind::Chosen);
    EXPECT_EQ(event.answer, 2);
}

// A text and a question replace each other: one box shows at a time.
TEST_F(ConversationTest, SayAndAskReplaceWhatShows) {
    ASSERT_TRUE(talk.ask("Which one?", {"this", "that"}));
    talk.say("Never mind.");
    EXPECT_FALSE(talk.isAsking());
    EXPECT_EQ(joined(talk.talkBox()), "Never mind.");
    ASSERT_TRUE(talk.ask("Which one, then?", {"this", "that"}));
    EXPECT_FALSE(talk.talkBox().isOpen());
    EXPECT_TRUE(talk.isAsking());
    stand({1, 3}, DIR_DOWN);
    EXPECT_EQ(act().kind, Kind::Chosen);  // not Closed: the text is gone
}

// The character a script speaks for stays turned to the hero through the
// script's texts and questions, until the session says the call ended; no new
// talk starts meanwhile.
TEST_F(ConversationTest, AScriptsCharacterListensUntilTheCallEnds) {
    Character& bo = character("bo");
    stand({5, 2}, DIR_UP);
    ASSERT_EQ(act().kind, Kind::Script);
    EXPECT_EQ(listening(), "bo");
    EXPECT_EQ(bo.getFacing(), DIR_DOWN);

    EXPECT_EQ(act().kind, Kind::None) << "the same talk again while its call runs";
    EXPECT_FALSE(talk.isOpen());

    talk.say(NINE_LINES);
    EXPECT_EQ(act().kind, Kind::None);
    EXPECT_EQ(act().kind, Kind::None);
    EXPECT_EQ(act().kind, Kind::Closed);
    EXPECT_EQ(listening(), "bo");

    ASSERT_TRUE(talk.ask("Coming?", {"yes", "no"}));
    EXPECT_TRUE(talk.moveMarker(DIR_DOWN));
    const TalkEvent chosen = act();
    EXPECT_EQ(chosen.kind, Kind::Chosen);
    EXPECT_EQ(chosen.answer, 2);
    EXPECT_EQ(listening(), "bo");

    talk.say("Goodbye.");
    talk.endListening();
    EXPECT_EQ(listening(), "");
    EXPECT_EQ(joined(talk.talkBox()), "Goodbye.") << "ending the call leaves the box to the player";
    EXPECT_EQ(act().kind, Kind::Closed);

    const TalkEvent again = act();  // a new talk with him
    EXPECT_EQ(again.kind, Kind::Script);
    EXPECT_EQ(again.function, "greet_bo");
    EXPECT_EQ(listening(), "bo");
    talk.end();
    EXPECT_EQ(listening(), "");
}

// A level's palette in place: the question is drawn, grown above the talk box.
TEST_F(ConversationTest, DrawsTheQuestionShowing) {
    tavotest::BitmapPtr picture = tavotest::makeBitmap(TalkBox::VIEW_W, TalkBox::VIEW_H, 0);
    talk.useColours(level->palette());
    ASSERT_TRUE(talk.ask("Which one?", {"this", "that", "neither"}));
    talk.draw(picture.get());
    const ChoiceBox& shown = talk.choiceBox();
    ASSERT_LT(shown.top(), TalkBox::BOX_Y);
    EXPECT_EQ(tavotest::countPixels(picture.get(), 0, 0, TalkBox::VIEW_W, shown.top(), 0),
              TalkBox::VIEW_W * shown.top());
    EXPECT_EQ(tavotest::countPixels(picture.get(), TalkBox::BOX_X, shown.top(), TalkBox::BOX_W,
                                    TalkBox::BOX_Y - shown.top(), 0),
              0);
}

}  // namespace
