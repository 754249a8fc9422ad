#pragma once
// Ends the run the way Esc does when the process is asked to stop: SIGTERM,
// SIGINT or SIGHUP, or the window's close button. Neither may run our code at an
// arbitrary point, so nothing here is a signal handler: the stop signals are
// blocked and read from a signalfd by a thread of its own, and the close button
// only pokes that thread through an eventfd. The thread records the request (see
// engine/StopRequest.h), which the frame loop reads every frame and the start-up
// key waits read while they wait (app/KeyWait.h); nothing else is touched, least of
// all the library's keyboard.
// A signal that was ignored when the watcher started (nohup) stays ignored.
// One per process, constructed first thing in main: the signals must be blocked
// before any other thread exists, so that every thread inherits the mask.
#include <signal.h>

#include <atomic>
#include <thread>

class StopWatcher {
  public:
    StopWatcher();   // blocks the stop signals in this thread, starts the watcher
    ~StopWatcher();  // stops the watcher and unblocks the signals again
    StopWatcher(const StopWatcher&) = delete;
    StopWatcher& operator=(const StopWatcher&) = delete;

    // [main thread] Once the window is open: from now on the close button
    // requests a stop.
    void watchWindow();
    // [main thread] Before the library is shut down: the close button's callback
    // is taken back.
    void unwatchWindow();

    // 0 when no signal asked to stop (Esc, the close button), else 128 + the signal.
    static int exitStatus();

    // [runs in the library's window thread] The close button's callback.
    static void closeButtonPressed();

  private:
    void watch();  // the watcher thread's loop
    void poke();   // wakes the watcher through the eventfd

    sigset_t previousMask;  // this thread's mask before the constructor blocked the signals
    int signalFd = -1;      // owned; -1 when no signal is watched
    int eventFd = -1;       // owned; -1 when it could not be made: nothing is watched then
    std::atomic<bool> quitting{false};
    std::thread thread;
};
