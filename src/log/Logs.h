#pragma once
// The two append-only log files of every run, in the working directory:
// "tavo.log" records what the system did, "tavo_err.txt" what went wrong.
// [main thread only] The timer callbacks never write to them.
#include <fstream>

extern std::ofstream gameLog;   // "tavo.log"
extern std::ofstream errorLog;  // "tavo_err.txt"

// Open for appending and write "Entry START " with the local time.
// 0, or -1 after telling standard error that the file could not be opened.
int openGameLog();
int openErrorLog();

// Write "Entry END " with the local time, then close. 0, or -1 when the end line
// did not reach the file: the log never opened, or a write failed.
int closeGameLog();
int closeErrorLog();
