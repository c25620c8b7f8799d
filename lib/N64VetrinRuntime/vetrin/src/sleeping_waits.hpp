#pragma once

// Queue traits for the OS layer's threads that wait with a time limit only to
// look at a flag again: each wait goes to sleep at once instead of spinning
// first, or an idle program would keep a processor busy with them.

#include <concurrentqueue/blockingconcurrentqueue.h>

namespace vetrin::detail {

struct SleepingWaits : moodycamel::ConcurrentQueueDefaultTraits {
    static const int MAX_SEMA_SPINS = 0;
};

} // namespace vetrin::detail
