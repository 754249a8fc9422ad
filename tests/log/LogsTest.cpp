/*
 * Opens, writes and closes the game log and the error log inside a scratch directory, then reads
 * the files back and checks their lines. A complete run leaves a start line, its event lines and
 * an end line; the time stamps are matched by shape, because their value differs from run to run.
 * Failures come from the file system: a directory under a log's name makes opening fail, and a
 * link to /dev/full makes writing fail. Each test creates its ScratchDir before it opens a log,
 * since the log files are expected to appear there.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "log/Logs.h"
#include "support/Headless.h"

namespace {

using tavotest::ScratchDir;

// True when `text` is `prefix` followed by asctime's form, "Wed Jun 30 21:49:08 1993\n".
// Each character of the template stands for a class: A upper-case letter, a
// lower-case letter, _ blank or digit, 9 digit; anything else stands for itself.
bool isStampedLine(const std::string& text, const std::string& prefix) {
    // The shape is 25 characters long with its newline, so after the 12 characters of "Entry START
    // " a valid start line has exactly 37.
    const std::string shape = "Aaa Aaa _9 99:99:99 9999\n";
    // The length is checked first; it keeps the index prefix.size() + i inside the text throughout
    // the loop below.
    if (text.size() != prefix.size() + shape.size()) return false;
    if (text.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // The character functions take an int that must be EOF or fit an unsigned char; a plain
        // negative char would be undefined behaviour.
        const unsigned char c = static_cast<unsigned char>(text[prefix.size() + i]);
        bool ok = false;
        switch (shape[i]) {
            case 'A':
                ok = std::isupper(c) != 0;
                break;
            case 'a':
                ok = std::islower(c) != 0;
                break;
            // asctime pads a one-digit day with a blank, as in "Jun  3".
            case '_':
                ok = c == ' ' || std::isdigit(c) != 0;
                break;
            case '9':
                ok = std::isdigit(c) != 0;
                break;
            default:
                ok = c == static_cast<unsigned char>(shape[i]);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool isStartLine(const std::string& line) { return isStampedLine(line, "Entry START "); }
bool isEndLine(const std::string& line) { return isStampedLine(line, "Entry END "); }

// Each line keeps its newline, so a line cut short differs from a finished one: "a\nb" gives "a\n"
// and "b". Empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

// One complete run of both logs. A failed ASSERT here leaves only this helper, and the calling
// test goes on.
void runOnce(const std::string& gameText, const std::string& errorText) {
    ASSERT_EQ(openGameLog(), 0);
    ASSERT_EQ(openErrorLog(), 0);
    gameLog << gameText << std::endl;
    errorLog << errorText << std::endl;
    EXPECT_EQ(closeGameLog(), 0);
    EXPECT_EQ(closeErrorLog(), 0);
}

// Every test closes what it opened: the streams are process-wide.
TEST(Logs, TwoRunsAppendStartAndEndLinesInOrder) {
    ScratchDir dir;
    runOnce("first game", "first error");
    runOnce("second game", "second error");

    const struct {
        const char* file;
        const char* first;
        const char* second;
    } logs[] = {{"tavo.log", "first game\n", "second game\n"},
                {"tavo_err.txt", "first error\n", "second error\n"}};
    for (const auto& log : logs) {
        const auto lines = linesOf(dir.read(log.file));
        // Two runs of three lines each. This must be an ASSERT, because the checks below index up
        // to lines[5].
        ASSERT_EQ(lines.size(), 6u) << log.file;
        EXPECT_TRUE(isStartLine(lines[0])) << lines[0];
        EXPECT_EQ(lines[1], log.first);
        EXPECT_TRUE(isEndLine(lines[2])) << lines[2];
        EXPECT_TRUE(isStartLine(lines[3])) << lines[3];
        EXPECT_EQ(lines[4], log.second);
        EXPECT_TRUE(isEndLine(lines[5])) << lines[5];
    }
}

TEST(Logs, OpeningKeepsWhatTheFileAlreadyHeld) {
    ScratchDir dir;
    dir.write("tavo.log", "older run\n");
    ASSERT_EQ(openGameLog(), 0);
    closeGameLog();
    const std::string text = dir.read("tavo.log");
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix: the old text first, the new start line right after it.
    EXPECT_EQ(text.rfind("older run\nEntry START ", 0), 0u) << text;
}

TEST(Logs, StartLineIsNotFlushedButEventLinesAre) {
    ScratchDir dir;
    ASSERT_EQ(openGameLog(), 0);
    // Read while the log is still open: the start line is only in the stream's buffer. The
    // std::endl of the event then pushes out both lines together.
    EXPECT_EQ(dir.read("tavo.log"), "");
    gameLog << "event" << std::endl;
    const auto lines = linesOf(dir.read("tavo.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(isStartLine(lines[0])) << lines[0];
    EXPECT_EQ(lines[1], "event\n");
    closeGameLog();
}

TEST(Logs, UnopenableMainLogReportsOnStandardErrorAndErrorLogStillWorks) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() + "/tavo.log");
    // The capture spans both openings, so the exact comparison below also shows that opening the
    // error log printed nothing.
    testing::internal::CaptureStderr();
    const int gameResult = openGameLog();
    const int errorResult = openErrorLog();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gameResult, -1);
    EXPECT_EQ(errorResult, 0);
    EXPECT_EQ(stderrText, "tavo.log file could not be opened\n");
    EXPECT_FALSE(gameLog.is_open());

    gameLog << "lost" << std::endl;  // goes nowhere, and must not throw or crash
    errorLog << "kept" << std::endl;
    EXPECT_EQ(closeGameLog(), -1);  // its end line is lost too
    EXPECT_EQ(closeErrorLog(), 0);

    const auto lines = linesOf(dir.read("tavo_err.txt"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "kept\n");
    // The failed opening and the lost writes left the directory in place.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/tavo.log"));
}

TEST(Logs, UnopenableErrorLogReportsItsOwnName) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() + "/tavo_err.txt");
    testing::internal::CaptureStderr();
    const int result = openErrorLog();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(stderrText, "tavo_err.txt file could not be opened\n");
    EXPECT_EQ(closeErrorLog(), -1);
}

// A log that opens but cannot be written (a full disk): the start line waits in
// the buffer, so it is the close, with the end line, that finds out.
TEST(Logs, CloseReportsAnEndLineThatDidNotReachTheFile) {
    ScratchDir dir;
    std::filesystem::create_symlink("/dev/full", dir.path() + "/tavo.log");
    ASSERT_EQ(openGameLog(), 0);
    EXPECT_EQ(closeGameLog(), -1);
    // This removes the link and not the device, so the next opening creates an ordinary file.
    std::filesystem::remove(dir.path() + "/tavo.log");
    ASSERT_EQ(openGameLog(), 0);  // the failure does not outlive the run
    EXPECT_EQ(closeGameLog(), 0);
}

// A stream left failed by an unopenable file must open normally next run.
TEST(Logs, FailedOpenDoesNotSpoilTheNextOpen) {
    {
        // The inner scope destroys the blocked directory before the next one is made, while the
        // process-wide stream carries its state over.
        ScratchDir blocked;
        std::filesystem::create_directory(blocked.path() + "/tavo.log");
        testing::internal::CaptureStderr();
        EXPECT_EQ(openGameLog(), -1);
        testing::internal::GetCapturedStderr();
        closeGameLog();
    }
    ScratchDir dir;
    ASSERT_EQ(openGameLog(), 0);
    gameLog << "after" << std::endl;
    closeGameLog();
    const auto lines = linesOf(dir.read("tavo.log"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "after\n");
}

}  // namespace
