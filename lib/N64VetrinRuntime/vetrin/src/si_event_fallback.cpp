#include "vetrin/si_event.hpp"

#include <cstdio>
#include <cstdlib>

namespace vetrin {

// Stands in until the events service, which binds the SI event, is linked; a
// build that reaches this lacks it and must not go on without SI messages.
[[gnu::weak]] void send_si_done() {
    std::fprintf(stderr, "[qzv] vetrin::send_si_done: the events service is not linked\n");
    std::fflush(stderr);
    std::abort();
}

} // namespace vetrin
