/*
 * Turns the argument words into LaunchOptions in one pass from left to right. parse settles the
 * plain flags itself and hands each option that needs a value, with the word after it, to
 * readValue, which checks and stores it. Rules between options are tested once all words are read,
 * so their order on the line does not matter. The first fault ends the parse with a message in
 * `error`, and `options` then keeps whatever was stored before it.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::int64_t MAX_FPS_LIMIT = 1000;

bool is(const char* arg, const char* name) { return std::strcmp(arg, name) == 0; }

// Each name here needs its own branch in readValue: the last branch there takes whatever is left
// as --seed, so a name added only here would be read as a seed.
bool takesValue(const char* arg) {
    return is(arg, "--map") || is(arg, "--check") || is(arg, "--fps-limit") || is(arg, "--seed") ||
           is(arg, "--save");
}

// A second file for --check: a word that is no option, or --check again.
std::string secondCheckFile(const std::string& first, const char* second) {
    return "option '--check' takes one file: '" + first + "' and '" + second + "' given";
}

}  // namespace

// An explicit 0 differs from the unset -1: with a map, '--fps-limit 0' gives 0 (no limit), while
// leaving the option out gives 60.
std::int32_t LaunchOptions::frameLimit() const {
    if (fpsLimit != FPS_LIMIT_UNSET) return fpsLimit;
    return mapPath.empty() ? 0 : MAP_WORLD_FPS;
}

const char* CommandLine::usage() {
    return "usage: tavo [--map FILE.tmx [--save FILE]] [--fps-limit N] [--seed N]\n"
           "       tavo --check FILE.tmx\n"
           "       tavo --help | --version\n"
           "\n"
           "With no options, plays the built-in field. Run it from the folder that\n"
           "holds the pictures and game.ini (build/run after a build).\n"
           "\n"
           "  --map FILE.tmx   play a map made in the Tiled editor (orthogonal, finite);\n"
           "                   edits saved while the game runs are shown within a second\n"
           "  --check FILE.tmx read the map, everything it names and every map its doors\n"
           "                   lead to, without a window; print 'FILE: ok' (status 0) or\n"
           "                   the first fault as FILE:LINE: what (status 2)\n"
           "  --save FILE      keep the map world's saved game in FILE (default: one file\n"
           "                   per world in $XDG_DATA_HOME/tavo/saves/, F5 saves)\n"
           "  --fps-limit N    show at most N frames a second (1-1000; 0: no limit;\n"
           "                   default: 60 in a map, no limit in the built-in field)\n"
           "  --seed N         seed for the characters' wandering (default: the clock)\n"
           "  --help           show this text and exit\n"
           "  --version        show the version and exit\n";
}

const char* CommandLine::versionText() { return "tavo 0.3.0\n"; }

bool CommandLine::readNumber(const char* text, std::int64_t low, std::int64_t high,
                             std::int64_t& value) {
    // An empty text must be refused first: strtoll would give 0 with `end` on the terminator,
    // which looks like a valid zero.
    if (!text || !*text) return false;
    // strtoll sets errno on overflow but does not reset it on success, so an older error would
    // spoil a good number.
    errno = 0;
    char* end = nullptr;
    const long long read = std::strtoll(text, &end, 10);
    // The whole word must be used up: '60x' stops at 'x' and is refused, and so is 'abc', where
    // `end` stays at the start. `value` is written only on success.
    if (errno != 0 || *end != '\0' || read < low || read > high) return false;
    value = read;
    return true;
}

bool CommandLine::parse(int argc, const char* const* argv, LaunchOptions& options,
                        std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (is(arg, "--help") || is(arg, "-h")) {
            // Reading goes on after a flag, so '--help --bogus' still fails on the second word.
            options.help = true;
            continue;
        }
        if (is(arg, "--version")) {
            options.version = true;
            continue;
        }
        if (!takesValue(arg)) {
            // '--check a.tmx b.tmx' gets the one-file message for the stray word; without an
            // earlier --check it is an unknown option.
            error = !options.checkPath.empty() && arg[0] != '-'
                        ? secondCheckFile(options.checkPath, arg)
                        : std::string("unknown option '") + arg + "'";
            return false;
        }
        if (i + 1 >= argc) {
            error = std::string("option '") + arg + "' needs a value";
            return false;
        }
        // The next word is the value whatever it looks like, so '--fps-limit -5' reaches the range
        // check. The increment keeps the loop from reading the value as an option.
        if (!readValue(arg, argv[++i], options, error)) return false;
    }
    if (!options.checkPath.empty() && !options.mapPath.empty()) {
        error = "options '--check' and '--map' do not go together: check a map or play one";
        return false;
    }
    // This also refuses --save beside --check, since mapPath is empty there too.
    if (!options.savePath.empty() && options.mapPath.empty()) {
        error = "option '--save' is for a map world: give '--map' too";
        return false;
    }
    return true;
}

bool CommandLine::readValue(const char* arg, const char* value, LaunchOptions& options,
                            std::string& error) {
    std::int64_t number = 0;
    if (is(arg, "--save")) {
        // An empty path means "not given" in LaunchOptions, so an empty value would otherwise pass
        // unnoticed.
        if (!*value) {
            error = "option '--save' needs a file name";
            return false;
        }
        options.savePath = value;
    } else if (is(arg, "--map") || is(arg, "--check")) {
        if (!*value) {
            error = std::string("option '") + arg + "' needs a file name";
            return false;
        }
        if (is(arg, "--map")) {
            // A repeated --map replaces the earlier file, while a repeated --check is refused.
            options.mapPath = value;
        } else if (!options.checkPath.empty()) {
            error = secondCheckFile(options.checkPath, value);
            return false;
        } else {
            options.checkPath = value;
        }
    } else if (is(arg, "--fps-limit")) {
        if (!readNumber(value, 0, MAX_FPS_LIMIT, number)) {
            error = std::string(
                        "option '--fps-limit' wants a number from 0 (no limit) to 1000, "
                        "not '") +
                    value + "'";
            return false;
        }
        options.fpsLimit = static_cast<std::int32_t>(number);
    } else {
        // The upper bound is the largest 32-bit unsigned value, so the cast below loses nothing.
        if (!readNumber(value, 0, 0xFFFFFFFFll, number)) {
            error = std::string("option '--seed' wants a number from 0 to 4294967295, not '") +
                    value + "'";
            return false;
        }
        // Tells '--seed 0' apart from no seed at all.
        options.hasSeed = true;
        options.seed = static_cast<std::uint32_t>(number);
    }
    return true;
}
