// Live reloading notices a saved file, a deleted one and one that appears, and
// answers each change once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "level/FileWatcher.h"
#include "support/Headless.h"

namespace {

// Sets the file's modification time to `seconds` and `nanoseconds` past the epoch.
void touch(const char* name, long seconds, long nanoseconds) {
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, name, times, 0), 0);
}

// Starts each test with two files of a known time, 1000000 seconds, and one watched name that has
// no file. The times are set before watch() is called, so they belong to the state that later
// changes are measured against.
class FileWatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.write("map.tmx", "<map/>");
        dir.write("tiles.tsx", "<tileset/>");
        touch("map.tmx", 1000000, 0);
        touch("tiles.tsx", 1000000, 0);
        watcher.watch({"map.tmx", "tiles.tsx", "palette.pcx"});  // the last does not exist yet
    }

    tavotest::ScratchDir dir;
    FileWatcher watcher;
};

TEST_F(FileWatcherTest, NothingChangedSaysNoAgainAndAgain) {
    EXPECT_FALSE(watcher.changed());
    EXPECT_FALSE(watcher.changed());
}

// The rows share one watcher and one directory and build on each other, so their order matters:
// tiles.tsx is deleted in one row and written back in the last.
TEST_F(FileWatcherTest, EachKindOfChangeIsReportedOnce) {
    struct Case {
        const char* what;
        void (*change)(tavotest::ScratchDir&);
    };
    const Case cases[] = {
        {"rewritten, longer", [](tavotest::ScratchDir& d) { d.write("map.tmx", "<map></map>"); }},
        {"same size, a nanosecond later",
         [](tavotest::ScratchDir&) { touch("tiles.tsx", 1000000, 1); }},
        {"an older time, as a restored backup has",
         [](tavotest::ScratchDir&) { touch("tiles.tsx", 999, 0); }},
        {"same time, other size",
         [](tavotest::ScratchDir& d) {
             // The text shrinks from the 11 bytes of the first row to 7, and the old time is then
             // put back to the nanosecond, which leaves the size as the only difference.
             struct stat before {};
             ASSERT_EQ(stat("map.tmx", &before), 0);
             d.write("map.tmx", "<map />");
             touch("map.tmx", before.st_mtim.tv_sec, before.st_mtim.tv_nsec);
         }},
        {"deleted", [](tavotest::ScratchDir&) { ASSERT_EQ(std::remove("tiles.tsx"), 0); }},
        {"appears", [](tavotest::ScratchDir& d) { d.write("palette.pcx", "x"); }},
        {"deleted and written back",
         [](tavotest::ScratchDir& d) { d.write("tiles.tsx", "<tileset/>"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(dir);
        // The first call reports the change and takes the new state as known, so the second has
        // nothing to report.
        EXPECT_TRUE(watcher.changed());
        EXPECT_FALSE(watcher.changed());
    }
}

TEST_F(FileWatcherTest, ChangesToOtherFilesAreNotReported) {
    dir.write("notes.txt", "not watched");
    EXPECT_FALSE(watcher.changed());
}

// Adding a file records it as it is now, so add() by itself is no change. A later watch() replaces
// the whole list, and map.tmx drops out of it.
TEST_F(FileWatcherTest, AddedFilesAreWatchedFromThenOnAndWatchStartsAfresh) {
    dir.write("extra.tsx", "a");
    watcher.add("extra.tsx");
    watcher.add("map.tmx");  // already watched
    EXPECT_FALSE(watcher.changed());
    dir.write("extra.tsx", "bb");
    EXPECT_TRUE(watcher.changed());

    watcher.watch({"extra.tsx"});
    dir.write("map.tmx", "no longer watched");
    EXPECT_FALSE(watcher.changed());
    dir.write("extra.tsx", "ccc");
    EXPECT_TRUE(watcher.changed());
}

}  // namespace
