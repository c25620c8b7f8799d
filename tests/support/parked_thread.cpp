/*
 * Starts a thread that publishes its id and then sleeps on a condition variable until the object
 * is destroyed. The constructor returns once the id is set; the destructor sets the flag, wakes
 * the thread and joins it.
 */
#include "parked_thread.hpp"

#include "platform/threads.hpp"

#ifndef _WIN32
#include <csignal>
#include <pthread.h>
#endif

__attribute__((noinline)) void parked_thread_wait(ParkedThread* parked) {
    std::unique_lock lock(parked->mutex);
    // Stored with the mutex held, so the destructor cannot set released before the wait has given
    // the mutex up.
    parked->id.store(platform::current_thread_id());
    parked->changed.wait(lock, [parked] { return parked->released; });
    asm volatile("" ::: "memory"); // keeps the wait from becoming a jump
}

ParkedThread::ParkedThread(bool block_signals) {
    thread = std::thread([this, block_signals] {
#ifndef _WIN32
        if (block_signals) {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
        }
#else
        (void)block_signals; // Windows reaches threads without signals
#endif
        parked_thread_wait(this);
    });
    while (id.load() == 0) {
        std::this_thread::yield();
    }
}

ParkedThread::~ParkedThread() {
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    thread.join();
}
