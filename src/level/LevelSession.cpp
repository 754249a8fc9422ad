#include "level/LevelSession.h"

#include <allegro.h>

#include <ostream>

#include "log/Logs.h"
#include "world/Direction.h"

LevelSession::LevelSession(std::unique_ptr<Level> first, LevelLoader loader, std::string path)
    : path(std::move(path)), loader(std::move(loader)), walker(std::make_unique<Being>()) {
    walker->setFacing(DIR_DOWN);
    enter(std::move(first), Point{-1, -1});
}

LevelSession::~LevelSession() {
    const Point at = walker->getPosition();
    errorLog << "hero @ (" << std::dec << at.x << "," << at.y << ")" << std::endl;
    level->grid().removeThing(at.x, at.y);
}

// Takes `next` as the level shown, with the hero on `wanted` when that cell is
// inside and open there, else on the level's start.
void LevelSession::enter(std::unique_ptr<Level> next, Point wanted) {
    if (level) {
        const Point at = walker->getPosition();
        level->grid().removeThing(at.x, at.y);
    }
    level = std::move(next);
    const Point cell = level->isOpen(wanted) ? wanted : level->heroStart();
    level->grid().placeThing(walker.get(), cell.x, cell.y);
    watcher.watch(level->source().files);
    set_palette(level->palette());
}

void LevelSession::update(std::uint32_t nowMs) {
    level->graphics().advance(nowMs);
    if (nowMs - lastWatch < WATCH_INTERVAL_MS) return;
    lastWatch = nowMs;
    if (watcher.changed()) reload();
}

void LevelSession::reload() {
    tmx::ReadError error;
    std::unique_ptr<Level> next = loader.load(path, error);
    if (!next) {
        // The file that failed may be one the level did not use yet (a new .tsx):
        // watch it too, so that fixing it is noticed.
        if (!error.file.empty()) watcher.add(error.file);
        errorLog << "Reload failed: " << error.message() << std::endl;
        setProblem(error.message());
        return;
    }
    enter(std::move(next), walker->getPosition());
    setProblem("");
}

void LevelSession::setProblem(const std::string& text) {
    if (text == problem) return;
    problem = text;
    problemShown = false;
}

void LevelSession::show() {
    renderer.show();
    if (!problemShown) drawProblem();
}

// Up to MESSAGE_ROWS rows of the text, cut at MESSAGE_COLUMNS characters a row.
void LevelSession::drawProblem() {
    if (!screen) return;
    problemShown = true;
    const int width = MESSAGE_COLUMNS * 8;
    rectfill(screen, 0, 0, width - 1, MESSAGE_ROWS * 8 - 1, 0);
    const int colour = makecol(255, 80, 80);
    char row[MESSAGE_COLUMNS + 1];
    for (int r = 0; r < MESSAGE_ROWS; ++r) {
        const std::size_t from = static_cast<std::size_t>(r) * MESSAGE_COLUMNS;
        if (from >= problem.size()) break;
        const std::size_t n = problem.copy(row, MESSAGE_COLUMNS, from);
        row[n] = '\0';
        textout_ex(screen, font, row, 0, r * 8, colour, 0);
    }
}
