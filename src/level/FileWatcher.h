#pragma once
// Notices when any of a set of files changes: its modification time (to the
// nanosecond), its size, or whether it exists. Polled, not notified: a few stat
// calls a poll cost nothing beside a frame, and polling needs no thread.
// [main thread only]
#include <cstdint>
#include <string>
#include <vector>

class FileWatcher {
  public:
    // Starts watching `files` as they are now.
    void watch(const std::vector<std::string>& files);
    void add(const std::string& file);  // also watched from now on (no-op if it is)

    // True when a watched file differs from when it was last seen; every file is
    // then seen again, so one change answers true once. Allocates nothing.
    bool changed();

  private:
    struct Stamp {
        bool exists;
        std::int64_t seconds;
        std::int64_t nanoseconds;
        std::int64_t size;
        bool operator==(const Stamp& other) const;
    };
    static Stamp stampOf(const std::string& path);

    std::vector<std::string> paths;
    std::vector<Stamp> stamps;  // one per path
};
