#pragma once

// Shared pieces of the hook, event and export tests: a context with three mods
// whose order positions differ from their indices, and a log of calls.

#include "mod_context_fixture.hpp"
#include "vetrin/error.hpp"
#include "zarn/guest_context.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace zarn::test {

// Mods A, B, C get indices 0, 1, 2; the order is C, A, B, so the positions
// are A 1, B 2, C 0.
inline void add_reordered_mods(mods::ModContext& context) {
    add_mod(context, {.id = "A"});
    add_mod(context, {.id = "B"});
    add_mod(context, {.id = "C"});
    context.set_mod_index("", "C", 0);
    ASSERT_EQ(order_ids(context), (std::vector<std::string>{"C", "A", "B"}));
}

inline bool same_context(const guest_context& a, const guest_context& b) {
    return std::memcmp(&a, &b, sizeof(guest_context)) == 0;
}

// Fills every register slot with a distinct pattern.
inline void scribble(guest_context& ctx, std::uint64_t seed) {
    for (unsigned i = 0; i < 32; i++) {
        ctx.gpr[i] = seed * 0x9E3779B97F4A7C15ull + i;
        ctx.fpr[i].u64 = seed * 0xC2B2AE3D27D4EB4Full + i;
    }
}

inline void print_message_box(const char* text) {
    std::fprintf(stderr, "box: %s\n", text);
}

// A mod error the runtime cannot continue from: in a child process, with
// standard output joined to standard error, fatal() prints its line, shows the
// reason through the message box and ends the process with status 1.
template <typename Fatal>
void expect_mod_error_exit(Fatal&& fatal, const std::string& printed, const std::string& reason,
                           const std::string& function, const std::string& source_file) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            vetrin::set_error_callback(print_message_box);
            fatal();
        },
        testing::ExitedWithCode(1),
        testing::AllOf(
            testing::HasSubstr(printed), testing::HasSubstr("box: Encountered an error with loaded mods: " + reason),
            testing::HasSubstr("Function " + function + ", at file "), testing::HasSubstr(source_file + ":")));
}

} // namespace zarn::test
