#pragma once
// The start of a map world that has a saved game: the save (FILE, else its backup
// FILE.bak), read and laid on a session of its own, ready to continue; why each
// file that is there was refused (the format's checks, then the world's: the maps
// may have been edited since). [main thread only]
#include <memory>
#include <string>
#include <vector>

#include "level/LevelLoader.h"
#include "session/LevelSession.h"

class SavedStart {
  public:
    // Looks for the save of the world that starts at `mapPath` in `saveFile`.
    SavedStart(const LevelLoader& loader, const std::string& mapPath, const std::string& saveFile);

    // The world as saved, not begun; null when no save could be used.
    std::unique_ptr<LevelSession> take() { return std::move(continued); }
    bool canContinue() const { return continued != nullptr; }
    // One line for each file that is there and was refused: "FILE: why".
    const std::vector<std::string>& refusals() const { return refused; }

  private:
    bool tryFile(const LevelLoader& loader, const std::string& mapPath, const std::string& file,
                 const std::string& saveFile);

    std::unique_ptr<LevelSession> continued;
    std::vector<std::string> refused;
};
