// A termination or interrupt signal once the handler is in place: the process
// goes on and the request is seen; a second one ends it the system's way.
// Each case runs in a child, so the handler stays out of the test process.

#include "platform/termination.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace termination_test {

TEST(Termination, ARequestIsSeenAndTheProcessGoesOn) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(
            {
                platform::install_termination_handler();
                const bool before = platform::termination_requested();
                std::raise(signal);
                std::exit(!before && platform::termination_requested() ? 0 : 3);
            },
            testing::ExitedWithCode(0), "");
    }
}

TEST(Termination, ASecondRequestEndsTheProcessBySignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(
            {
                platform::install_termination_handler();
                std::raise(signal);
                std::raise(signal);
                std::exit(3);
            },
            testing::KilledBySignal(signal), "");
    }
}

} // namespace termination_test
