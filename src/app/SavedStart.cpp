#include "app/SavedStart.h"

#include <filesystem>

#include "save/SaveFile.h"
#include "save/SaveFormat.h"
#include "save/SavePaths.h"
#include "session/SaveSnapshot.h"

SavedStart::SavedStart(const LevelLoader& loader, const std::string& mapPath,
                       const std::string& saveFile) {
    if (saveFile.empty()) return;
    const SaveFile file(saveFile);
    if (!tryFile(loader, mapPath, saveFile, saveFile))
        tryFile(loader, mapPath, file.backupPath(), saveFile);
}

bool SavedStart::tryFile(const LevelLoader& loader, const std::string& mapPath,
                         const std::string& file, const std::string& saveFile) {
    SaveGame game;
    std::string why;
    bool missing = false;
    if (SaveFile::readOne(file, game, why, missing) != SaveReading::Accepted) {
        if (!missing) refused.push_back(why);
        return false;
    }
    // Both from the root: the save keeps the first map relative to its own folder,
    // the command line names it from the working folder.
    const std::string savedFirst = SavePaths::resolveFromSave(game.firstMap, saveFile);
    if (savedFirst != std::filesystem::absolute(mapPath).lexically_normal().string()) {
        refused.push_back(file + ": it is a save of the world that starts at " + savedFirst);
        return false;
    }
    tmx::ReadError error;
    std::unique_ptr<Level> first = loader.load(mapPath, error);
    if (!first) return false;  // read a moment ago: gone since, and the start says so
    auto session = std::make_unique<LevelSession>(std::move(first), loader, mapPath);
    session->useSaveFile(saveFile, mapPath);
    if (!SaveSnapshot::restore(*session, game, why)) {
        refused.push_back(file + ": " + why);
        return false;
    }
    continued = std::move(session);
    return true;
}
