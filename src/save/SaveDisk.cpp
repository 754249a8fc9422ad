/*
 * Wraps POSIX file calls so that the errno of a failure comes back as the return value. A file is
 * written through one descriptor by create, writeAll, sync and close; link, rename and remove then
 * work by name.
 */
#include "save/SaveDisk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

int result(int status) { return status == 0 ? 0 : errno; }

}  // namespace

SaveDisk& SaveDisk::real() {
    static SaveDisk disk;
    return disk;
}

int SaveDisk::makeFolder(const std::string& path, mode_t mode) {
    return result(::mkdir(path.c_str(), mode));
}

int SaveDisk::create(const std::string& path, int& fd) {
    // O_TRUNC empties an existing file; with O_NOFOLLOW a path ending in a symbolic link fails
    // instead of emptying the link's target.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    return fd < 0 ? errno : 0;
}

int SaveDisk::writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // If 4 of 10 bytes were taken, the next round writes 6 from data + 4.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int SaveDisk::sync(int fd) { return result(::fsync(fd)); }

// The descriptor is gone whatever close answers; EINTR is no failure of the data.
int SaveDisk::close(int fd) {
    const int status = ::close(fd);
    return status == 0 || errno == EINTR ? 0 : errno;
}

int SaveDisk::link(const std::string& from, const std::string& to) {
    // Fails with EEXIST when `to` exists, where rename would replace it.
    return result(::link(from.c_str(), to.c_str()));
}

int SaveDisk::rename(const std::string& from, const std::string& to) {
    return result(std::rename(from.c_str(), to.c_str()));
}

int SaveDisk::remove(const std::string& path) { return result(::unlink(path.c_str())); }

int SaveDisk::syncFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // errno is taken before close can overwrite it.
    const int status = result(::fsync(fd));
    ::close(fd);
    return status;
}
