#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// A thread that waits inside parked_thread_wait until the object goes away. Outside any
// namespace so that stack traces show the function's name (test programs export their symbols).
struct ParkedThread {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    std::atomic<std::uint64_t> id{0};
    std::thread thread;

    // With block_signals the thread answers no signal at all (POSIX; Windows has none).
    explicit ParkedThread(bool block_signals = false);
    ~ParkedThread();
    ParkedThread(const ParkedThread&) = delete;
    ParkedThread& operator=(const ParkedThread&) = delete;
};

void parked_thread_wait(ParkedThread* parked);
