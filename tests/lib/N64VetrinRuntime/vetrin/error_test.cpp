/*
 * Checks that error messages reach standard error and, when one is set, the message box callback,
 * and that error_exit ends the process at once. The callback is global, so the first test sets it
 * to null when done.
 */
#include "vetrin/error.hpp"
#include "zarn/errors.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string last_box;
void record_box(const char* text) {
    last_box = text;
}

TEST(ErrorMessages, GoToStandardErrorAndTheMessageBox) {
    // With no box set, standard error alone must still carry the message, ending in a newline that
    // the box text does not have.
    vetrin::set_error_callback(nullptr);
    testing::internal::CaptureStderr();
    zarn::show_error_message("no box here");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no box here\n");

    vetrin::set_error_callback(record_box);
    testing::internal::CaptureStderr();
    zarn::show_error_message("Failed to allocate memory!");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to allocate memory!\n");
    EXPECT_EQ(last_box, "Failed to allocate memory!");
    vetrin::set_error_callback(nullptr);
}

TEST(ErrorExitDeathTest, NamesTheSourceAndSkipsExitHandlers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child registers an exit handler that prints. The pattern is anchored at both ends, so
    // any output from that handler would make the match fail.
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs("atexit handler ran\n", stderr); });
            vetrin::error_exit("lib/N64VetrinRuntime/libzarn/src/pi", 120, "do_dma", 1);
        },
        testing::ExitedWithCode(1),
        "^Exiting with exit status '1'. Function do_dma, at file lib/N64VetrinRuntime/libzarn/src/pi:120\n$");
}

} // namespace
