#include "si_event_stand_in.hpp"

// With the events service linked, the SI event is bound to a queue that no
// guest thread reads, so every post stays in the external message queue.
#include "vetrin/events.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/message_queue_testing.hpp"

namespace {
const bool si_bound = [] {
    vetrin::osSetEventMesg(nullptr, vetrin::os_event::si, 0x80001000u, 0);
    return true;
}();
} // namespace

int zarn::test::si_done_posts() {
    return si_bound ? static_cast<int>(vetrin::external_message_count()) : 0;
}
