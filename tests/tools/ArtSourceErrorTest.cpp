// Faulty art sources: the tool names the file and line, exits with status 1, writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ArtToolRun.h"
#include "support/Headless.h"

namespace {

// Defines the two names the legend of kGoodSheet refers to, transparent and ink.
const char* const kPalette =
    "set transparent 0 000000\n"
    "set ink 1 101010\n";

// Paths are relative: the sources are looked up in the art folder, and out.pcx lands in the output
// folder.
const char* const kManifest =
    "palette palette.txt\n"
    "sheet out.pcx sheet.txt\n";

// A 4x2 picture; each case below breaks one thing in it.
const char* const kGoodSheet =
    "size 4 2\n"         // line 1
    "legend\n"           // line 2
    "  . transparent\n"  // line 3
    "  o ink\n"          // line 4
    "end\n"              // line 5
    "block 0 0 4 2\n"    // line 6
    ".oo.\n"             // line 7
    "o..o\n";            // line 8

// One row of the table of faults. The expected text leaves out the "artc: " prefix, which the test
// adds when it searches.
struct BrokenSource {
    const char* fault;
    const char* file;  // which file the case replaces
    std::string content;
    std::string expected;  // part of the message, file and line included
};

std::string withLine(const std::string& text, int line, const std::string& replacement) {
    std::size_t start = 0;
    for (int i = 1; i < line; ++i) start = text.find('\n', start) + 1;
    std::size_t end = text.find('\n', start);
    return text.substr(0, start) + replacement + text.substr(end);
}

// The tests name the art folder as "." and the output as "out", so they rely on the scratch folder
// being the current one while scratch lives.
class ArtToolRejects : public ::testing::Test {
  protected:
    // Writes all three good sources first, so that a fault from an earlier case does not linger,
    // and then overwrites the one named by file. An empty name leaves the good set as it is.
    void writeSources(const std::string& file, const std::string& content) {
        scratch.write("art.txt", kManifest);
        scratch.write("palette.txt", kPalette);
        scratch.write("sheet.txt", kGoodSheet);
        if (!file.empty()) scratch.write(file, content);
    }

    tavotest::ScratchDir scratch;
};

// The control for the next test: the unbroken sources pass, so a refusal there comes from the one
// file that was replaced.
TEST_F(ArtToolRejects, NothingWhenTheSourcesAreWellFormed) {
    writeSources("", "");
    tavotest::ArtToolRun run = tavotest::runArtTool(".", "out");
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(std::filesystem::exists("out/out.pcx"));
}

TEST_F(ArtToolRejects, FaultySourcesWithAMessageNamingFileAndLine) {
    const std::string sheet = kGoodSheet;
    const BrokenSource cases[] = {
        {"character missing from the legend", "sheet.txt", withLine(sheet, 8, "o.xo"),
         "./sheet.txt:8: 'x' is not in the legend"},
        {"ragged row", "sheet.txt", withLine(sheet, 7, ".oo"),
         "./sheet.txt:7: ragged grid: the row has 3 characters, expected 4"},
        {"row too long", "sheet.txt", withLine(sheet, 8, "o..oo"),
         "./sheet.txt:8: ragged grid: the row has 5 characters, expected 4"},
        {"grid cut short", "sheet.txt", sheet.substr(0, sheet.rfind("o..o")),
         "./sheet.txt:7: the file ends where 1 more grid rows should follow"},
        {"legend colour not in the palette", "sheet.txt", withLine(sheet, 4, "  o purple"),
         "./sheet.txt:4: \"purple\" is not a colour of the palette"},
        {"grid outside the picture", "sheet.txt", withLine(sheet, 6, "block 2 0 4 2"),
         "./sheet.txt:6: the grid does not fit in the 4x2 picture"},
        {"scale beyond the limit", "sheet.txt", withLine(sheet, 6, "block 0 0 4 2 scale 99"),
         "./sheet.txt:6: scale must be 1 to 64"},
        {"unknown directive", "sheet.txt", withLine(sheet, 6, "paint 0 0 4 2"),
         "./sheet.txt:6: unknown directive \"paint\""},
        {"palette entry defined twice", "palette.txt",
         "set transparent 0 000000\nset ink 0 101010\n",
         "./palette.txt:2: entry 0 (\"ink\") is defined twice"},
        {"colour that is not hex", "palette.txt", "set transparent 0 000000\nset ink 1 10101g\n",
         "./palette.txt:2: \"10101g\" is not a colour"},
        {"missing sheet source", "art.txt", "palette palette.txt\nsheet out.pcx nowhere.txt\n",
         "./nowhere.txt: cannot open the file"},
        {"unsupported picture format", "art.txt", "palette palette.txt\nsheet out.png sheet.txt\n",
         "out/out.png: only .pcx and .bmp are written"},
    };
    for (const BrokenSource& broken : cases) {
        SCOPED_TRACE(broken.fault);
        // Without this, a picture left by an earlier case would look as if this one had written
        // it.
        std::filesystem::remove_all("out");
        writeSources(broken.file, broken.content);
        tavotest::ArtToolRun run = tavotest::runArtTool(".", "out");
        ASSERT_TRUE(run.exited) << "the tool crashed";
        EXPECT_EQ(run.status, 1);
        // A search, not an equality check, so other text may stand around the expected message.
        EXPECT_NE(run.errors.find("artc: " + broken.expected), std::string::npos) << run.errors;
        EXPECT_FALSE(std::filesystem::exists("out/out.pcx")) << "a faulty source still wrote";
    }
}

TEST_F(ArtToolRejects, WrongArgumentsWithUsageAndStatusTwo) {
    writeSources("", "");
    // runArtTool puts single quotes around outDir, so the quotes inside this value split it into
    // 'out' 'extra' and the tool receives one argument too many.
    tavotest::ArtToolRun run = tavotest::runArtTool(".", "out' 'extra");
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("usage: artc ART_DIR OUT_DIR"), std::string::npos) << run.errors;
}

}  // namespace
