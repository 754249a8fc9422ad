/*
 * Keeps a list of paths beside a list of their last stat results, and finds changes by comparing a
 * fresh result with the stored one.
 */
#include "level/FileWatcher.h"

#include <sys/stat.h>

bool FileWatcher::Stamp::operator==(const Stamp& other) const {
    return exists == other.exists && seconds == other.seconds && nanoseconds == other.nanoseconds &&
           size == other.size;
}

FileWatcher::Stamp FileWatcher::stampOf(const std::string& path) {
    struct stat info {};
    // Any failure of stat gives this same stamp, so a file that stays absent compares equal and
    // one that appears or vanishes counts as changed.
    if (stat(path.c_str(), &info) != 0) return Stamp{false, 0, 0, 0};
    return Stamp{true, static_cast<std::int64_t>(info.st_mtim.tv_sec),
                 static_cast<std::int64_t>(info.st_mtim.tv_nsec),
                 static_cast<std::int64_t>(info.st_size)};
}

void FileWatcher::watch(const std::vector<std::string>& files) {
    paths.clear();
    stamps.clear();
    for (const std::string& file : files) add(file);
}

void FileWatcher::add(const std::string& file) {
    // A path already watched keeps its old stamp, so a change not yet reported is not lost.
    for (const std::string& path : paths)
        if (path == file) return;
    paths.push_back(file);
    stamps.push_back(stampOf(file));
}

bool FileWatcher::changed() {
    bool any = false;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const Stamp now = stampOf(paths[i]);
        if (now == stamps[i]) continue;
        any = true;
        stamps[i] = now;
    }
    return any;
}
