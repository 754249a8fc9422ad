/*
 * Runs the tool through the shell and turns the wait status and the error stream into an
 * ArtToolRun. The error text passes through a file in the current folder, removed after reading,
 * so that folder must be writable.
 */
#include "ArtToolRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tavotest {

ArtToolRun runArtTool(const std::string& artDir, const std::string& outDir,
                      const std::string& manifest) {
    const std::string errorFile = "artc-errors.txt";
    std::string option = manifest.empty() ? "" : " --manifest '" + manifest + "'";
    std::string command = std::string("'") + ARTC_PATH + "'" + option + " '" + artDir + "' '" +
                          outDir + "' 2> " + errorFile;
    int raw = std::system(command.c_str());
    ArtToolRun run;
    // The exit status has a meaning only when WIFEXITED holds.
    run.exited = raw != -1 && WIFEXITED(raw);
    run.status = run.exited ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errorFile);
    std::ostringstream text;
    text << in.rdbuf();
    run.errors = text.str();
    std::remove(errorFile.c_str());
    return run;
}

}  // namespace tavotest
