/*
 * Opens the file, checks its kind and size through the open handle, then reads it in blocks, so
 * the checks and the bytes concern the same file.
 */
#include "script/ScriptSource.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// unique_ptr skips the deleter when fopen gave null.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool ScriptSource::read(const std::string& path, std::string& source, std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));  // owned
    struct stat info {};
    if (!file || fstat(fileno(file.get()), &info) != 0) {
        error = path + ": cannot read the script (" + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + ": the script is not a file";
        return false;
    }
    if (static_cast<std::size_t>(info.st_size) > MAX_BYTES) {
        error =
            path + ": the script is larger than " + std::to_string(MAX_BYTES / 1024 / 1024) + " MB";
        return false;
    }
    source.clear();
    char block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        // The file may grow after fstat, so the limit is checked again before each append; exactly
        // MAX_BYTES still passes.
        if (source.size() + got > MAX_BYTES) {
            error = path + ": the script grew past " + std::to_string(MAX_BYTES / 1024 / 1024) +
                    " MB while it was read";
            return false;
        }
        source.append(block, got);
    }
    // fread gives 0 at the end and on an error alike; ferror tells them apart.
    if (std::ferror(file.get())) {
        error = path + ": cannot read the script";
        return false;
    }
    return true;
}
