/*
 * Defines send_si_done as an atomic counter that tests can read back.
 */
#include "si_event_stand_in.hpp"

#include "vetrin/si_event.hpp"

#include <atomic>

namespace {
std::atomic<int> posts{0};
}

void vetrin::send_si_done() {
    posts++;
}

int zarn::test::si_done_posts() {
    return posts.load();
}
