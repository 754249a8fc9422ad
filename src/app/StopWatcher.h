#pragma once
// Ends the run the way Esc does when the process is asked to stop: SIGTERM,
// SIGINT or SIGHUP, or the window's close button. Neither may run our code at an
// arbitrary point, so nothing here is a signal handler: the stop signals are
// blocked and read from a signalfd by a thread of its own, and the close button
// only pokes that thread through an eventfd. The thread records the request (see
// engine/StopRequest.h), which the frame loop reads every frame, and wakes a key
// wait (the map's start-up readkey) with an Esc key press, since such a wait
// reads nothing else.
// A signal that was ignored when the watcher started (nohup) stays ignored.
// One per process, constructed first thing in main: the signals must be blocked
// before any other thread exists, so that every thread inherits the mask.
#include <signal.h>

#include <atomic>
#include <mutex>
#include <thread>

class StopWatcher {
  public:
    StopWatcher();   // blocks the stop signals in this thread, starts the watcher
    ~StopWatcher();  // stops the watcher and unblocks the signals again
    StopWatcher(const StopWatcher&) = delete;
    StopWatcher& operator=(const StopWatcher&) = delete;

    // [main thread] Once the library's keyboard is installed: from now on a
    // request wakes a key wait, and the close button requests a stop. A request
    // that came earlier wakes the next key wait at once.
    void watchWindow();
    // [main thread] Before the library is shut down: no key press is simulated
    // after this returns.
    void unwatchWindow();

    // 0 when no signal asked to stop (Esc, the close button), else 128 + the signal.
    static int exitStatus();

    // [runs in the library's window thread] The close button's callback.
    static void closeButtonPressed();

  private:
    void watch();  // the watcher thread's loop
    void wakeKeyWait();
    void poke();  // wakes the watcher through the eventfd

    sigset_t previousMask;  // this thread's mask before the constructor blocked the signals
    int signalFd = -1;      // owned; -1 when no signal is watched
    int eventFd = -1;       // owned; -1 when it could not be made: nothing is watched then
    std::atomic<bool> quitting{false};
    std::thread thread;
    std::mutex keyboardMutex;  // guards keyboardWatched and every simulated key press
    bool keyboardWatched = false;
};
