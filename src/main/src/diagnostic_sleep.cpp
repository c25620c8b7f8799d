/*
 * Sends diagnostic waits through a replaceable function held in an atomic pointer; while it is
 * null, the calling thread really sleeps.
 */
#include "zarn_host/diagnostic_sleep.hpp"

#include <atomic>
#include <thread>

namespace zarn_host {

namespace {
std::atomic<SleepFunction> sleeper{nullptr};
} // namespace

void set_diagnostic_sleep(SleepFunction sleep) {
    sleeper.store(sleep);
}

void diagnostic_sleep(std::chrono::milliseconds duration) {
    if (SleepFunction sleep = sleeper.load()) {
        sleep(duration);
    } else {
        std::this_thread::sleep_for(duration);
    }
}

} // namespace zarn_host
