#pragma once
// What the action key did to a talk, for the one who runs the map's script: a
// text closed, an answer chosen, or an object whose script function speaks for
// it. Plain data; the names are copied only when a script is to be called.
#include <string>

struct TalkEvent {
    enum class Kind {
        None,    // nothing to report: a page turned, a talk opened, nothing faced
        Closed,  // the player closed a text: its last page was turned
        Chosen,  // the player chose `answer` of a question
        Script,  // the hero spoke to `object`, whose on_talk function is `function`
    };

    Kind kind = Kind::None;
    int answer = 0;        // Chosen: 1 for the first answer
    std::string function;  // Script: the function to call
    std::string object;    // Script: the character's or sign's name, its argument
};
