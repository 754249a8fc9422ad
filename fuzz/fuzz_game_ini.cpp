// game.ini reading on arbitrary bytes. The game's reader and a plain reference reader
// (support/ReferenceConfigReader) must agree on the sprite sheet name, both frame
// sizes and every byte written to the log; the name must stay a C string within its
// 80-byte buffer. The name then takes the road it takes in the game when its sheet
// loads: into the sheet's status line, which fits any text to the screen's width.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "app/StatusLine.h"
#include "engine/GameConfig.h"
#include "support/Check.h"
#include "support/HeadlessLibrary.h"
#include "support/ReferenceConfigReader.h"

namespace {

int logLines(const std::string& log) {
    int lines = 0;
    for (char c : log) lines += c == '\n';
    return lines;
}

// The same text GFXSet::loadfile prints for a sheet that loaded.
void printLoadedLine(const char* sheet) {
    char text[256];
    std::snprintf(text, sizeof text, "GFXSet::loadfile \"%s\" loaded", sheet);
    statusLine = 0;
    printStatusLine(text, 255);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavofuzz::useHeadlessLibrary();

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream log;
    GameConfig config;
    readGameConfig(in, log, config);

    FUZZ_CHECK(std::memchr(config.spriteSheet, '\0', sizeof config.spriteSheet) != nullptr);

    const tavofuzz::ReferenceConfig expected = tavofuzz::ReferenceConfigReader(data, size).read();
    FUZZ_CHECK(expected.spriteSheet == config.spriteSheet);
    FUZZ_CHECK(expected.frameWidth == config.frameWidth);
    FUZZ_CHECK(expected.frameHeight == config.frameHeight);
    const std::string written = log.str();
    FUZZ_CHECK(logLines(written) == logLines(expected.log));
    FUZZ_CHECK(written == expected.log);
    // A line is a token of at most 79 bytes and up to three entries (a separator
    // that is itself a key starts the next one), each two blanks, a separator and a
    // value of at most 79 bytes.
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i] != '\n') continue;
        FUZZ_CHECK(i - lineStart <= 79 + 3 * (2 + 79 + 79));
        lineStart = i + 1;
    }
    FUZZ_CHECK(lineStart == written.size());

    printLoadedLine(config.spriteSheet);
    return 0;
}
