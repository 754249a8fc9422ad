#pragma once
// One save file on the disk and the backup beside it (FILE.bak): writing that
// never loses a save, and reading that falls back on the backup.
//
// Writing: the new text goes to FILE.tmp-PID in the same folder, written, fsynced
// and closed; when the save it replaces is a good one, it is hard-linked (or, where
// the file system has no links, copied) to FILE.bak.tmp-PID; FILE.tmp-PID is
// renamed over FILE, then FILE.bak.tmp-PID over FILE.bak, and the folder fsynced.
// Each rename is atomic, so at every instant FILE holds a whole save (the old one,
// then the new one) and FILE.bak a whole backup (the old backup, then the old
// save), and a failure before the first rename leaves both exactly as they were.
// A save that the reader refuses is not made the backup: the backup may be the
// only good save left. A save made by a newer tavo is never written over. The
// temporary files a killed run left (its process gone) go at the next save.
#include <string>
#include <vector>

#include "save/SaveDisk.h"
#include "save/SaveFormat.h"
#include "save/SaveGame.h"

struct SaveLoad {
    bool loaded = false;
    std::string usedPath;  // FILE or FILE.bak, when loaded
    SaveGame game;
    // Why FILE (then FILE.bak) was not used, one message each, such as
    // "saves/village.json: the checksum does not match its content" or
    // "saves/village.json.bak: there is no such file".
    std::vector<std::string> refusals;
    bool nothingSaved = false;  // neither file exists: no save at all, nothing damaged
};

class SaveFile {
  public:
    // `disk` is borrowed and must outlive this object.
    explicit SaveFile(std::string path, SaveDisk& disk = SaveDisk::real());

    const std::string& path() const { return filePath; }
    std::string backupPath() const { return filePath + ".bak"; }

    // Writes `game` as the save, making the folders it needs (mode 0700). False
    // with `error` ("saves/village.json: No space left on device")
    // when anything fails; the previous save and its backup are then as they were
    // and no temporary file is left.
    bool write(const SaveGame& game, std::string& error) const;

    // Reads FILE, and FILE.bak when FILE is missing or refused.
    SaveLoad load() const;

    // Reads one file as a save. `missing` tells a file that is not there from a
    // refused one.
    static SaveReading readOne(const std::string& path, SaveGame& game, std::string& fault,
                               bool& missing);

  private:
    bool makeFolders(const std::string& folder, std::string& error) const;
    void removeLeftovers() const;
    int writeTemporary(const std::string& path, const std::string& text) const;
    int linkBackup(const std::string& temporary, const std::string& oldText) const;
    int replace(const std::string& text, const std::string& oldText, bool backUpOld) const;

    std::string filePath;
    SaveDisk* disk;
};
