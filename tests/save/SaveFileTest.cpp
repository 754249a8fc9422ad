// A save on the disk: written whole or not at all, the previous one kept as .bak,
// and every damaged or odd file refused with its message, the .bak read instead.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "SampleSave.h"
#include "save/SaveFile.h"
#include "support/Headless.h"

namespace {

using savetest::fullSave;
using savetest::smallSave;
using tavotest::ScratchDir;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream is a temporary, so the text is flushed and the file
// closed by the end of the statement, before the next step reads it.
void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Saves that differ only in the story value "n", so a test can tell which write a file on the disk
// came from.
SaveGame saveNumbered(std::int64_t n) {
    SaveGame game = smallSave();
    game.story.set("n", n);
    return game;
}

// Sorted, because a directory is listed in no fixed order. Comparing the whole list also shows up
// temporary files that a write left behind.
std::vector<std::string> folderListing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveFile, EveryFieldComesBackThroughAFileInFoldersMadeForIt) {
    ScratchDir scratch;
    const SaveFile file("data/tavo/saves/village.json");
    std::string error;
    ASSERT_TRUE(file.write(fullSave(), error)) << error;
    const SaveLoad loaded = file.load();
    ASSERT_TRUE(loaded.loaded);
    EXPECT_EQ(loaded.usedPath, "data/tavo/saves/village.json");
    EXPECT_TRUE(loaded.refusals.empty());
    EXPECT_TRUE(loaded.game == fullSave());
    struct stat about {};
    ASSERT_EQ(::stat("data/tavo/saves", &about), 0);
    // The folders made for the save are open to their owner alone.
    EXPECT_EQ(about.st_mode & 0777, 0700u);
    // A first write has no earlier save to keep, so there is no .bak, and no temporary file stays
    // either.
    EXPECT_EQ(folderListing("data/tavo/saves"), std::vector<std::string>{"village.json"});
}

TEST(SaveFile, ThePreviousSaveIsKeptAsTheBackup) {
    ScratchDir scratch;
    const SaveFile file("s.json");
    std::string error;
    // After the third write s.json holds 3 and the .bak holds 2; save 1 is gone, since only one
    // generation is kept.
    for (std::int64_t n = 1; n <= 3; ++n) ASSERT_TRUE(file.write(saveNumbered(n), error)) << error;
    SaveGame game;
    std::string fault;
    bool missing = false;
    // Read directly, because load() would answer with the good s.json and never show what the
    // backup holds.
    ASSERT_EQ(SaveFile::readOne("s.json.bak", game, fault, missing), SaveReading::Accepted);
    EXPECT_TRUE(game == saveNumbered(2));
    EXPECT_TRUE(file.load().game == saveNumbered(3));
    EXPECT_EQ(folderListing("."), (std::vector<std::string>{"s.json", "s.json.bak"}));
}

TEST(SaveFile, ADamagedSaveIsNotMadeTheBackup) {
    ScratchDir scratch;
    const SaveFile file("s.json");
    std::string error;
    ASSERT_TRUE(file.write(saveNumbered(1), error));
    ASSERT_TRUE(file.write(saveNumbered(2), error));
    // At this point s.json held 2 and the .bak 1. Turning the cut file into the backup would throw
    // away save 1, the only one still readable, so the third write must leave the .bak as it is.
    put("s.json", "{\"format\": 1, \"cut");
    ASSERT_TRUE(file.write(saveNumbered(3), error)) << error;
    EXPECT_TRUE(file.load().game == saveNumbered(3));
    SaveGame game;
    std::string fault;
    bool missing = false;
    ASSERT_EQ(SaveFile::readOne("s.json.bak", game, fault, missing), SaveReading::Accepted);
    EXPECT_TRUE(game == saveNumbered(1));
}

TEST(SaveFile, ASaveFromANewerTavoIsNeverWrittenOver) {
    ScratchDir scratch;
    // The checksum is of a kind this format does not use. The message expected below names the
    // format, so the version has to be judged before the checksum.
    const std::string newer = "{\"format\": 2, \"checksum\": \"sha3:...\"}";
    put("s.json", newer);
    std::string error;
    EXPECT_FALSE(SaveFile("s.json").write(smallSave(), error));
    EXPECT_EQ(error,
              "s.json: was made by a newer tavo (format 2; this one reads "
              "format 1); it is kept as it is");
    EXPECT_EQ(contents("s.json"), newer);
    EXPECT_EQ(folderListing("."), std::vector<std::string>{"s.json"});
}

// Files in the place of the save that are not one, each with its message.
TEST(SaveFile, OddFilesAreRefusedWithTheirMessage) {
    ScratchDir scratch;
    std::filesystem::create_directory("folder.json");
    put("empty.json", "");
    put("huge.json", "");
    ASSERT_EQ(::truncate("huge.json", std::int64_t{1} << 30), 0);  // sparse: no gigabyte written
    // Opening a pipe for reading normally blocks until somebody writes to it, so the kind of file
    // must be found out without waiting on it.
    ASSERT_EQ(::mkfifo("pipe.json", 0600), 0);
    const std::pair<const char*, const char*> table[] = {
        {"folder.json", "folder.json: is a folder, not a file"},
        {"empty.json", "empty.json: is empty"},
        {"huge.json", "huge.json: is larger than 16 MB (1073741824 bytes)"},
        {"pipe.json", "pipe.json: is not a regular file"},
        {"nowhere.json", "nowhere.json: there is no such file"},
    };
    for (const auto& [path, expected] : table) {
        SaveGame game;
        std::string fault;
        bool missing = false;
        EXPECT_EQ(SaveFile::readOne(path, game, fault, missing), SaveReading::Refused) << path;
        EXPECT_EQ(fault, expected);
        // Only a path where nothing exists counts as missing; the other files are there but
        // refused.
        EXPECT_EQ(missing, std::string(path) == "nowhere.json");
    }
}

TEST(SaveFile, TheBackupIsReadWhenTheSaveIsRefusedOrMissing) {
    ScratchDir scratch;
    const SaveFile file("s.json");
    std::string error;
    ASSERT_TRUE(file.write(saveNumbered(1), error));
    ASSERT_TRUE(file.write(saveNumbered(2), error));
    const std::string good = contents("s.json");
    const std::pair<std::string, std::string> damages[] = {
        {good.substr(0, good.size() / 2), "s.json: is not valid JSON: "},
        {"", "s.json: is empty"},
    };
    // Loading changes nothing on the disk, so the same backup, save 1, serves for each kind of
    // damage.
    for (const auto& [text, expected] : damages) {
        put("s.json", text);
        const SaveLoad loaded = file.load();
        ASSERT_TRUE(loaded.loaded) << expected;
        EXPECT_EQ(loaded.usedPath, "s.json.bak");
        EXPECT_TRUE(loaded.game == saveNumbered(1));
        ASSERT_EQ(loaded.refusals.size(), 1u);
        // Finding the text at position 0 makes this a test of the beginning only: the JSON
        // parser's own words follow the first message.
        EXPECT_EQ(loaded.refusals[0].rfind(expected, 0), 0u) << loaded.refusals[0];
    }
    std::filesystem::remove("s.json");
    const SaveLoad loaded = file.load();
    EXPECT_EQ(loaded.usedPath, "s.json.bak");
    EXPECT_EQ(loaded.refusals, std::vector<std::string>{"s.json: there is no such file"});
}

TEST(SaveFile, BothRefusedGivesBothReasonsAndNothingMissingGivesNoSave) {
    ScratchDir scratch;
    const SaveFile file("s.json");
    // With neither file there, the answer is that nothing was saved, which is kept apart from a
    // save that exists but cannot be read.
    SaveLoad loaded = file.load();
    EXPECT_FALSE(loaded.loaded);
    EXPECT_TRUE(loaded.nothingSaved);
    put("s.json", "{}");
    std::filesystem::create_directory("s.json.bak");
    loaded = file.load();
    EXPECT_FALSE(loaded.loaded);
    EXPECT_FALSE(loaded.nothingSaved);
    // The reasons come in the order of trying: the save first, then its backup.
    EXPECT_EQ(loaded.refusals,
              (std::vector<std::string>{"s.json: is not a save: it has no format version",
                                        "s.json.bak: is a folder, not a file"}));
}

TEST(SaveFile, AFolderThatIsAFileFailsTheWrite) {
    ScratchDir scratch;
    // A plain file stands where the folder is needed. The write has to fail with the system's
    // message and leave that file untouched.
    put("saves", "not a folder");
    std::string error;
    EXPECT_FALSE(SaveFile("saves/s.json").write(smallSave(), error));
    EXPECT_EQ(error, "saves/s.json: Not a directory");
    EXPECT_EQ(contents("saves"), "not a folder");
}

// The real file system, but call number `failAt` fails with ENOSPC; every call is
// recorded.
class FailingDisk : public SaveDisk {
  public:
    // Calls are numbered from 1 in the order they are made; a number beyond the last call means
    // that nothing fails.
    explicit FailingDisk(int failAt) : failAt(failAt) {}
    std::vector<std::string> calls;
    bool failed = false;
    std::string failedCall;
    bool renamedOverSave = false;  // before the failure

    int makeFolder(const std::string& p, mode_t m) override {
        return next("mkdir") ? ENOSPC : SaveDisk::makeFolder(p, m);
    }
    int create(const std::string& p, int& fd) override {
        return next("create") ? ENOSPC : SaveDisk::create(p, fd);
    }
    int writeAll(int fd, const char* d, std::size_t n) override {
        return next("write") ? ENOSPC : SaveDisk::writeAll(fd, d, n);
    }
    int sync(int fd) override { return next("fsync") ? ENOSPC : SaveDisk::sync(fd); }
    int close(int fd) override {
        const int status = SaveDisk::close(fd);  // the descriptor goes whatever is answered
        return next("close") ? ENOSPC : status;
    }
    int link(const std::string& a, const std::string& b) override {
        return next("link") ? ENOSPC : SaveDisk::link(a, b);
    }
    int rename(const std::string& a, const std::string& b) override {
        // The target is part of the name, so the rename onto the save and the one onto the backup
        // can be told apart in the record.
        if (next("rename " + b)) return ENOSPC;
        const int status = SaveDisk::rename(a, b);
        if (status == 0 && b == "s.json") renamedOverSave = true;
        return status;
    }
    // Neither counted nor made to fail, so the clearing up after a failure works and does not
    // shift the numbers of the other calls.
    int remove(const std::string& p) override { return SaveDisk::remove(p); }
    int syncFolder(const std::string& p) override {
        return next("fsync folder") ? ENOSPC : SaveDisk::syncFolder(p);
    }

  private:
    // Records the call before comparing, so the size of the list is this call's number: with
    // failAt 3, the third call fails and those after it go through again. The failed flag stays
    // set once raised.
    bool next(const std::string& call) {
        calls.push_back(call);
        const bool fail = static_cast<int>(calls.size()) == failAt;
        if (fail) failedCall = call;
        failed = failed || fail;
        return fail;
    }
    int failAt;
};

TEST(SaveFile, AFailureAtAnyCallLosesNeitherTheSaveNorItsBackup) {
    ScratchDir scratch;
    std::string error;
    ASSERT_TRUE(SaveFile("s.json").write(saveNumbered(1), error));
    ASSERT_TRUE(SaveFile("s.json").write(saveNumbered(2), error));
    const std::string save = contents("s.json");
    const std::string backup = contents("s.json.bak");
    std::vector<std::string> failedCalls;
    // Fails the first call, then the second and so on, until a write gets through without reaching
    // the chosen number. With the eight calls listed at the end, the ninth round is the one that
    // succeeds.
    for (int failAt = 1;; ++failAt) {
        FailingDisk disk(failAt);
        const bool written = SaveFile("s.json", disk).write(saveNumbered(3), error);
        if (!disk.failed) {
            ASSERT_TRUE(written);
            break;
        }
        failedCalls.push_back(disk.failedCall);
        // The write reports failure even when the new save is already in place, as it is when one
        // of the last two calls fails.
        EXPECT_FALSE(written) << disk.failedCall;
        EXPECT_EQ(error, "s.json: No space left on device");
        EXPECT_EQ(folderListing("."), (std::vector<std::string>{"s.json", "s.json.bak"}))
            << disk.failedCall;
        // Up to and including the rename onto s.json, a failure must leave both files byte for
        // byte as they were.
        if (!disk.renamedOverSave) {
            EXPECT_EQ(contents("s.json"), save) << disk.failedCall;
            EXPECT_EQ(contents("s.json.bak"), backup) << disk.failedCall;
        } else {
            // The new save is in place; the backup is the old one or the save before.
            EXPECT_TRUE(SaveFile("s.json").load().game == saveNumbered(3));
            // If the rename onto the .bak failed, it still holds save 1; if only the folder's sync
            // failed, it already holds save 2.
            const std::string nowBackup = contents("s.json.bak");
            EXPECT_TRUE(nowBackup == backup || nowBackup == save) << disk.failedCall;
            // Put things back for the next failure.
            put("s.json", save);
            put("s.json.bak", backup);
        }
    }
    // The order is what protects the data. The new text is synced before it takes the save's name,
    // the old save gets a second name by the link before its own is taken over, and the folder is
    // synced last so that the renames last too.
    EXPECT_EQ(failedCalls,
              (std::vector<std::string>{"create", "write", "fsync", "close", "link",
                                        "rename s.json", "rename s.json.bak", "fsync folder"}));
}

// A run killed while it saved leaves its temporary files behind, and every run has
// another process id: the next save removes those of processes that are gone, so
// that kills never fill the folder, and leaves what a running process may be
// writing and every other file alone.
TEST(SaveFile, TemporariesLeftByAKilledRunGoAtTheNextSave) {
    ScratchDir scratch;
    // The child exists only to supply a process id that is no longer in use. It leaves by _exit,
    // so it does not run the test program's exit handlers, and waitpid is needed because an ended
    // child keeps its id until it is collected.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child);
    // The parent is a running process other than this one, so its file must survive although this
    // run did not make it.
    const std::string running = std::to_string(::getppid());
    // Two names belong to the ended process and to this save or its backup, and these should go.
    // The others stay: one of a running process, one whose ending is not a number, and one of a
    // different save.
    for (const std::string& name :
         {"s.json.tmp-" + gone, "s.json.bak.tmp-" + gone, "s.json.tmp-" + running,
          std::string("s.json.tmp-1x"), "t.json.tmp-" + gone})
        put(name, "{\"cut");
    const SaveFile file("s.json");
    std::string error;
    ASSERT_TRUE(file.write(smallSave(), error)) << error;
    std::vector<std::string> left = {"s.json", "s.json.tmp-" + running, "s.json.tmp-1x",
                                     "t.json.tmp-" + gone};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(folderListing("."), left);
}

TEST(SaveFile, WithoutHardLinksTheBackupIsACopy) {
    // Answers as a file system without hard links does, so the earlier save cannot get its second
    // name that way and has to be copied.
    struct NoLinks : SaveDisk {
        int link(const std::string&, const std::string&) override { return EPERM; }
    } disk;
    ScratchDir scratch;
    std::string error;
    ASSERT_TRUE(SaveFile("s.json", disk).write(saveNumbered(1), error));
    const std::string first = contents("s.json");
    ASSERT_TRUE(SaveFile("s.json", disk).write(saveNumbered(2), error)) << error;
    EXPECT_EQ(contents("s.json.bak"), first);
    EXPECT_TRUE(SaveFile("s.json").load().game == saveNumbered(2));
}

}  // namespace
