#include "platform/termination.hpp"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> termination_asked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read and written from a signal handler");

void on_termination_request(int signal) {
    if (termination_asked.exchange(true)) {
        // Asked again while the first answer is still on its way: the
        // system's own default, which ends the process.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        raise(signal);
    }
}

} // namespace

void install_termination_handler() {
    for (const int signal : {SIGTERM, SIGINT}) {
        struct sigaction action {};
        action.sa_handler = on_termination_request;
        sigemptyset(&action.sa_mask);
        // Interrupted waits go on; the flag is read by the program's loop.
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

bool termination_requested() {
    return termination_asked.load();
}

} // namespace platform
