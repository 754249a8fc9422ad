#pragma once
// Runs the real art tool as a separate process, the way the build does.
#include <string>

namespace tavotest {

struct ArtToolRun {
    bool exited = false;  // false when the tool was killed by a signal (a crash)
    int status = -1;      // exit status when exited
    std::string errors;   // what it wrote to the error stream
};

// Runs artc on artDir, writing into outDir. Both are passed as given (relative paths resolve
// against the current folder). An empty manifest means the tool's default (art.txt).
ArtToolRun runArtTool(const std::string& artDir, const std::string& outDir,
                      const std::string& manifest = "");

}  // namespace tavotest
