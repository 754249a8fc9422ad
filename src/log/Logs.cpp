#include "log/Logs.h"

#include <ctime>
#include <iostream>

std::ofstream gameLog;
std::ofstream errorLog;

namespace {

// asctime's fixed 24-character form, newline included.
const char* localTimeText() {
    std::time_t now = std::time(nullptr);
    return std::asctime(std::localtime(&now));
}

int openLog(std::ofstream& log, const char* fileName) {
    log.open(fileName, std::ios::out | std::ios::app);
    if (log.fail()) {
        std::cerr << fileName << " file could not be opened\n";
        return -1;
    }
    // Not flushed: the start line reaches the file with the first event line
    // (those end with a flush) or at close.
    log << "Entry START " << localTimeText();
    return 0;
}

// A log that never opened is in its failed state, so the end line is lost; so is
// one whose writes failed (a full disk), which close's flush then reports.
int closeLog(std::ofstream& log) {
    log << "Entry END " << localTimeText();
    log.close();
    return log.fail() ? -1 : 0;
}

}  // namespace

int openGameLog() { return openLog(gameLog, "tavo.log"); }

int openErrorLog() { return openLog(errorLog, "tavo_err.txt"); }

int closeGameLog() { return closeLog(gameLog); }

int closeErrorLog() { return closeLog(errorLog); }
