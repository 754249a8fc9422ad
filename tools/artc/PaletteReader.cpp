/*
 * Turns palette directives into a filled Palette. read() hands each line to a reader for its
 * directive, which builds a list of colours and passes it to defineGroup(), the one place where
 * entries are named and stored. Faults go to source.fail(), which throws, so no code after a
 * failed check runs.
 */
#include "artc/PaletteReader.h"

#include <cctype>

namespace artc {
namespace {

std::uint8_t channelBetween(int from, int to, int step, int steps) {
    // A single step has no second end to move towards, and the formula below would divide by zero.
    if (steps <= 1) return static_cast<std::uint8_t>(from);
    // Adding half the divisor rounds a rising channel to the nearest value: from 0 to 100 in 4
    // steps, step 1 gives 203 / 6 = 33 and step 2 gives 403 / 6 = 67.
    int value = from + ((to - from) * step * 2 + (steps - 1)) / (2 * (steps - 1));
    return static_cast<std::uint8_t>(value);
}

// Spreads the levels over 0 to 255, rounding to nearest: with 3 levels, level 1 is (255 + 1) / 2 =
// 128. A lone level is 0, which also avoids dividing by zero.
std::uint8_t cubeLevel(int level, int levels) {
    return static_cast<std::uint8_t>(levels <= 1 ? 0
                                                 : (255 * level + (levels - 1) / 2) / (levels - 1));
}

}  // namespace

Palette PaletteReader::read() {
    std::vector<std::string> words;
    while (source.nextDirective(words)) {
        if (words[0] == "set") {
            readSet(words);
        } else if (words[0] == "blend") {
            readBlend(words);
        } else if (words[0] == "cube") {
            readCube(words);
        } else {
            source.fail("unknown directive \"" + words[0] + "\" (set, blend or cube)");
        }
    }
    // Checked only after the last line, because the directives may define entries in any order.
    if (!palette.isDefined(0)) source.fail("entry 0 (the transparent colour) is not defined");
    return palette;
}

void PaletteReader::readSet(const std::vector<std::string>& words) {
    if (words.size() < 4) source.fail("usage: set NAME FIRST RRGGBB...");
    std::vector<Colour> colours;
    for (std::size_t i = 3; i < words.size(); ++i) colours.push_back(hexColour(words[i]));
    defineGroup(words[1], source.number(words[2], "first index"), colours);
}

void PaletteReader::readBlend(const std::vector<std::string>& words) {
    expectWords(words, 6, "blend NAME FIRST COUNT RRGGBB RRGGBB");
    // A count of 0 leaves the list empty, which defineGroup() reports.
    int count = source.number(words[3], "colour count");
    Colour from = hexColour(words[4]);
    Colour to = hexColour(words[5]);
    std::vector<Colour> colours;
    for (int i = 0; i < count; ++i) {
        colours.push_back({channelBetween(from.r, to.r, i, count),
                           channelBetween(from.g, to.g, i, count),
                           channelBetween(from.b, to.b, i, count)});
    }
    defineGroup(words[1], source.number(words[2], "first index"), colours);
}

void PaletteReader::readCube(const std::vector<std::string>& words) {
    expectWords(words, 6, "cube NAME FIRST R G B");
    int reds = source.number(words[3], "red levels");
    int greens = source.number(words[4], "green levels");
    int blues = source.number(words[5], "blue levels");
    std::vector<Colour> colours;
    for (int r = 0; r < reds; ++r) {
        for (int g = 0; g < greens; ++g) {
            for (int b = 0; b < blues; ++b) {
                // The blue loop is innermost, so the entry for r, g, b sits at FIRST + (r * G + g)
                // * B + b. In a 6 x 6 x 6 cube, 1 0 2 is at offset 38.
                colours.push_back({cubeLevel(r, reds), cubeLevel(g, greens), cubeLevel(b, blues)});
            }
        }
    }
    defineGroup(words[1], source.number(words[2], "first index"), colours);
}

Colour PaletteReader::hexColour(const std::string& word) const {
    bool wellFormed =
        word.size() == 6 && word.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    // Must come before std::stoul, which would accept a sign or a "0x" prefix and throw its own
    // exception on a word without digits.
    if (!wellFormed) source.fail("\"" + word + "\" is not a colour (six hex digits RRGGBB)");
    unsigned long value = std::stoul(word, nullptr, 16);
    // The casts keep the low 8 bits of each shift: ff8000 gives ff, then 80 out of ff80, then 00.
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

void PaletteReader::defineGroup(const std::string& name, int first,
                                const std::vector<Colour>& colours) {
    // Palette::lookUp() reads short all-digit words as indices, so a name made of digits could not
    // be reached.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) {
        source.fail("a colour name must not start with a digit: \"" + name + "\"");
    }
    if (colours.empty()) source.fail("group \"" + name + "\" has no colours");
    for (std::size_t i = 0; i < colours.size(); ++i) {
        int index = first + static_cast<int>(i);
        std::string entryName = colours.size() == 1 ? name : name + std::to_string(i);
        // define() would refuse this index too, but testing it first gives the fault its own
        // message.
        if (index >= Palette::kSize) source.fail("group \"" + name + "\" runs past entry 255");
        if (!palette.define(index, entryName, colours[i])) {
            source.fail("entry " + std::to_string(index) + " (\"" + entryName +
                        "\") is defined twice, or its name is taken");
        }
    }
}

void PaletteReader::expectWords(const std::vector<std::string>& words, std::size_t count,
                                const std::string& usage) const {
    if (words.size() != count) source.fail("usage: " + usage);
}

}  // namespace artc
