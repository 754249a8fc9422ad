#pragma once
// The file-system calls a save is written with, each returning 0 or the errno
// value it failed with. SaveFile writes through one, so that a test can make any
// single call fail (a full disk at the fsync, a rename refused) and check that
// no save is lost, whoever runs the tests (root ignores a folder's permissions).
#include <sys/types.h>

#include <cstddef>
#include <string>

class SaveDisk {
  public:
    virtual ~SaveDisk() = default;

    // The real file system. [process-wide, stateless]
    static SaveDisk& real();

    // One folder (its parent must exist); EEXIST when it is there already.
    virtual int makeFolder(const std::string& path, mode_t mode);
    // Creates or empties `path` for writing (mode 0600); `fd` receives it.
    virtual int create(const std::string& path, int& fd);
    // All of `size` bytes, short writes and interruptions taken care of.
    virtual int writeAll(int fd, const char* data, std::size_t size);
    virtual int sync(int fd);
    virtual int close(int fd);
    virtual int link(const std::string& from, const std::string& to);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int remove(const std::string& path);
    // fsync of a folder, so that a rename in it outlasts a power cut.
    virtual int syncFolder(const std::string& path);
};
