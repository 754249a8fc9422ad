#pragma once
// The colours the engine writes its own text and boxes in over a map: the status
// lines, the fps text, the notice above the picture and the talk box. A palette
// built for a map's pictures keeps an exact entry for each (PaletteQuantizer::
// reserve), so that text stays as legible over true-colour art as over the
// built-in world. [any thread; constants]
#include <array>

struct InterfaceColour {
    int r, g, b;
};

namespace InterfaceColours {

constexpr InterfaceColour WHITE{255, 255, 255};        // status lines, talk box ink
constexpr InterfaceColour YELLOW{255, 255, 0};         // status lines, the key prompt
constexpr InterfaceColour FPS_TEXT{255, 100, 100};     // the fps counter
constexpr InterfaceColour NOTICE_TEXT{255, 80, 80};    // the notice above the picture
constexpr InterfaceColour TALK_PANEL{24, 28, 56};      // the talk box's ground
constexpr InterfaceColour TALK_BORDER{220, 220, 232};  // the talk box's frame

constexpr std::array<InterfaceColour, 6> ALL{WHITE,       YELLOW,     FPS_TEXT,
                                             NOTICE_TEXT, TALK_PANEL, TALK_BORDER};

}  // namespace InterfaceColours
