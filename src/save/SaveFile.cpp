#include "save/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string describeErrno(int error) { return std::strerror(error); }

// The whole file, at most MAX_FILE_BYTES + 1 of it: its size is checked before
// anything is read, and the read stops past the limit should the file grow.
bool readText(const std::string& path, std::string& text, std::string& fault, bool& missing) {
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        missing = errno == ENOENT;
        fault =
            path + ": " + (missing ? std::string("there is no such file") : describeErrno(errno));
        return false;
    }
    struct stat about {};
    std::string problem;
    if (::fstat(fd, &about) != 0) {
        problem = describeErrno(errno);
    } else if (S_ISDIR(about.st_mode)) {
        problem = "is a folder, not a file";
    } else if (!S_ISREG(about.st_mode)) {
        problem = "is not a regular file";
    } else if (static_cast<std::uint64_t>(about.st_size) > SaveFormat::MAX_FILE_BYTES) {
        problem = "is larger than 16 MB (" + std::to_string(about.st_size) + " bytes)";
    }
    if (problem.empty()) {
        const std::size_t most = SaveFormat::MAX_FILE_BYTES + 1;
        text.assign(static_cast<std::size_t>(about.st_size), '\0');
        std::size_t have = 0;
        while (problem.empty() && have < most) {
            if (have == text.size()) text.resize(std::min(most, text.size() * 2 + 4096));
            const ssize_t got = ::read(fd, &text[have], text.size() - have);
            if (got < 0 && errno != EINTR) problem = describeErrno(errno);
            if (got == 0) break;
            if (got > 0) have += static_cast<std::size_t>(got);
        }
        text.resize(have);
        if (problem.empty() && have > SaveFormat::MAX_FILE_BYTES) problem = "is larger than 16 MB";
    }
    ::close(fd);
    if (!problem.empty()) fault = path + ": " + problem;
    return problem.empty();
}

// Whether `name` is a temporary file of the save named `saveName` (NAME.tmp-PID
// or NAME.bak.tmp-PID) whose process is gone: one a killed run left behind.
bool leftByAGoneProcess(const std::string& name, const std::string& saveName) {
    for (const std::string& prefix : {saveName + ".tmp-", saveName + ".bak.tmp-"}) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        const pid_t owner = static_cast<pid_t>(std::stol(digits));
        return owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH;
    }
    return false;
}

// Where a link cannot be made: file systems without hard links.
bool noLinksHere(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK ||
           error == ENOSYS;
}

}  // namespace

SaveFile::SaveFile(std::string path, SaveDisk& disk) : filePath(std::move(path)), disk(&disk) {}

SaveReading SaveFile::readOne(const std::string& path, SaveGame& game, std::string& fault,
                              bool& missing) {
    std::string text;
    if (!readText(path, text, fault, missing)) return SaveReading::Refused;
    return SaveFormat::fromText(path, text, game, fault);
}

SaveLoad SaveFile::load() const {
    SaveLoad result;
    bool missingFile = false;
    bool missingBackup = false;
    for (const std::string& path : {filePath, backupPath()}) {
        std::string fault;
        bool& missing = path == filePath ? missingFile : missingBackup;
        if (readOne(path, result.game, fault, missing) == SaveReading::Accepted) {
            result.loaded = true;
            result.usedPath = path;
            return result;
        }
        result.refusals.push_back(fault);
    }
    result.nothingSaved = missingFile && missingBackup;
    return result;
}

bool SaveFile::write(const SaveGame& game, std::string& error) const {
    std::string text;
    try {
        text = SaveFormat::toText(game);
    } catch (const std::invalid_argument& e) {
        error = filePath + ": " + e.what();
        return false;
    }
    if (!makeFolders(folderOf(filePath), error)) return false;
    removeLeftovers();
    std::string oldText;
    std::string fault;
    bool missing = false;
    bool oldIsGood = false;
    if (readText(filePath, oldText, fault, missing)) {
        SaveGame old;
        const SaveReading reading = SaveFormat::fromText(filePath, oldText, old, fault);
        if (reading == SaveReading::FromNewerTavo) {
            error = fault + "; it is kept as it is";
            return false;
        }
        oldIsGood = reading == SaveReading::Accepted;
    }
    const int failure = replace(text, oldText, oldIsGood);
    if (failure != 0) {
        error = filePath + ": " + describeErrno(failure);
        return false;
    }
    return true;
}

// mkdir -p: each missing folder of the path, made readable by the player alone.
bool SaveFile::makeFolders(const std::string& folder, std::string& error) const {
    for (std::size_t end = 1; end != std::string::npos && end <= folder.size();) {
        end = folder.find('/', end);
        const std::string part = folder.substr(0, end);
        if (end != std::string::npos) ++end;
        if (part.empty() || part == "." || part == "..") continue;
        const int made = disk->makeFolder(part, 0700);
        if (made != 0 && made != EEXIST) {
            error = part + ": " + describeErrno(made);
            return false;
        }
    }
    return true;
}

// Every run has a process id of its own, so what each killed run left would stay
// for ever: the temporary files of processes that are gone are removed. Those of a
// running process (another game saving, or a process id in use again) are kept.
void SaveFile::removeLeftovers() const {
    namespace fs = std::filesystem;
    const std::string folder = folderOf(filePath);
    const std::string saveName = fs::path(filePath).filename().string();
    std::vector<std::string> leftovers;
    std::error_code failed;
    for (fs::directory_iterator entry(folder, failed), end; !failed && entry != end;
         entry.increment(failed)) {
        const std::string name = entry->path().filename().string();
        if (leftByAGoneProcess(name, saveName)) leftovers.push_back(folder + "/" + name);
    }
    for (const std::string& path : leftovers) disk->remove(path);
}

int SaveFile::writeTemporary(const std::string& path, const std::string& text) const {
    int fd = -1;
    int failure = disk->create(path, fd);
    if (failure != 0) return failure;
    failure = disk->writeAll(fd, text.data(), text.size());
    if (failure == 0) failure = disk->sync(fd);
    const int closed = disk->close(fd);
    return failure != 0 ? failure : closed;
}

// A second name for the save FILE holds now (a hard link, or a copy where the
// file system has none), to become FILE.bak once the new save is in place.
int SaveFile::linkBackup(const std::string& temporary, const std::string& oldText) const {
    disk->remove(temporary);  // left by a killed run that had the same process id
    int failure = disk->link(filePath, temporary);
    if (noLinksHere(failure)) failure = writeTemporary(temporary, oldText);
    return failure;
}

// Until FILE is renamed over, FILE and FILE.bak are as they were; after, FILE is
// the new save whatever fails, and FILE.bak the old backup or the old save.
int SaveFile::replace(const std::string& text, const std::string& oldText, bool backUpOld) const {
    const std::string id = std::to_string(::getpid());
    const std::string temporary = filePath + ".tmp-" + id;
    const std::string backup = backupPath() + ".tmp-" + id;
    int failure = writeTemporary(temporary, text);
    if (failure == 0 && backUpOld) failure = linkBackup(backup, oldText);
    if (failure == 0) failure = disk->rename(temporary, filePath);
    if (failure != 0) {
        disk->remove(temporary);
        if (backUpOld) disk->remove(backup);
        return failure;
    }
    if (backUpOld) {
        failure = disk->rename(backup, backupPath());
        if (failure != 0) disk->remove(backup);
    }
    const int synced = disk->syncFolder(folderOf(filePath));
    return failure != 0 ? failure : synced;
}
