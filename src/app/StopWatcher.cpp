#include "app/StopWatcher.h"

#include <allegro.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "engine/StopRequest.h"

namespace {

constexpr int STOP_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// The eventfd the close button writes to; the callback takes no argument.
std::atomic<int> closeButtonFd{-1};

bool isIgnored(int signalNumber) {
    struct sigaction current = {};
    return sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : STOP_SIGNALS) {
        if (!isIgnored(s)) sigaddset(&set, s);
    }
    return set;
}

bool isEmpty(const sigset_t& set) {
    for (int s : STOP_SIGNALS) {
        if (sigismember(&set, s)) return false;
    }
    return true;
}

}  // namespace

StopWatcher::StopWatcher() {
    sigemptyset(&previousMask);
    // The eventfd is how the watcher is told to end: without it none is started,
    // and the signals keep their usual effect.
    eventFd = eventfd(0, EFD_CLOEXEC);
    if (eventFd < 0) return;
    const sigset_t watched = watchedSignals();
    pthread_sigmask(SIG_BLOCK, &watched, &previousMask);
    if (!isEmpty(watched)) signalFd = signalfd(-1, &watched, SFD_CLOEXEC);
    // Without a signalfd nothing would ever read them: they keep their usual effect.
    if (signalFd < 0) pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    closeButtonFd.store(eventFd);
    thread = std::thread(&StopWatcher::watch, this);
}

StopWatcher::~StopWatcher() {
    if (thread.joinable()) {
        quitting.store(true);
        poke();
        thread.join();
    }
    if (eventFd < 0) return;
    closeButtonFd.store(-1);
    close(eventFd);
    if (signalFd < 0) return;
    close(signalFd);
    // A signal that came after the watcher stopped is delivered now, as usual.
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
}

void StopWatcher::watchWindow() {
    if (eventFd >= 0) set_close_button_callback(&StopWatcher::closeButtonPressed);
}

void StopWatcher::unwatchWindow() { set_close_button_callback(nullptr); }

int StopWatcher::exitStatus() { return stopSignal() == 0 ? 0 : 128 + stopSignal(); }

void StopWatcher::closeButtonPressed() {
    const int fd = closeButtonFd.load();
    if (fd < 0) return;
    const std::uint64_t one = 1;
    // A failed write leaves nothing to do: the counter is then already non-zero.
    [[maybe_unused]] ssize_t written = write(fd, &one, sizeof one);
}

void StopWatcher::poke() {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(eventFd, &one, sizeof one);
}

// [runs in the watcher thread] The stop signals are blocked here too (the mask
// is inherited), so they reach this loop only through the signalfd.
void StopWatcher::watch() {
    pollfd fds[2] = {{signalFd, POLLIN, 0}, {eventFd, POLLIN, 0}};
    while (true) {
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno != EINTR) return;
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            signalfd_siginfo info;
            if (read(signalFd, &info, sizeof info) == sizeof info) {
                requestStop(static_cast<int>(info.ssi_signo));
            }
        }
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            std::uint64_t count = 0;
            [[maybe_unused]] ssize_t got = read(eventFd, &count, sizeof count);
            if (quitting.load()) return;
            requestStop(0);
        }
    }
}
