#pragma once
// A request to end the run from outside the frame loop: a stop signal (SIGTERM,
// SIGINT, SIGHUP) or the window's close button. The frame loop reads it once per
// frame and ends the way Esc ends it; main turns it into the exit status.
// [any thread] Every function here may be called from any thread, but never from
// an asynchronous signal handler (the watcher that feeds it reads signals from a
// thread of its own, see app/StopWatcher.h).
#include <atomic>

// `signalNumber` is the signal that asked, or 0 for the close button. The first
// signal is the one remembered; later requests change nothing.
void requestStop(int signalNumber);
bool isStopRequested();
int stopSignal();  // the signal remembered, or 0 (none, or only the close button)
// Forgets any request: for tests that run several engines in one process.
void clearStopRequest();
