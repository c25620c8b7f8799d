#pragma once

#ifndef _WIN32

// Signals handled without a restart (as a timer's, a profiler's or a fuzzer's
// watchdog are), sent to the thread that makes this object every 20 us until
// it goes away: any of that thread's system calls may be cut short meanwhile.

#include <atomic>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <thread>

namespace zarn::test {

class InterruptingSignals {
public:
    InterruptingSignals() {
        struct sigaction interrupting {};
        interrupting.sa_handler = [](int) {};
        sigaction(SIGURG, &interrupting, &previous_);
        const pthread_t target = pthread_self();
        sender_ = std::thread([this, target] {
            while (!done_.load()) {
                pthread_kill(target, SIGURG);
                // Paced so that the interrupted calls still make headway.
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
                while (std::chrono::steady_clock::now() < until) {
                }
            }
        });
    }
    ~InterruptingSignals() {
        done_ = true;
        sender_.join();
        sigaction(SIGURG, &previous_, nullptr);
    }
    InterruptingSignals(const InterruptingSignals&) = delete;
    InterruptingSignals& operator=(const InterruptingSignals&) = delete;

private:
    struct sigaction previous_ {};
    std::atomic<bool> done_{false};
    std::thread sender_;
};

} // namespace zarn::test

#endif
