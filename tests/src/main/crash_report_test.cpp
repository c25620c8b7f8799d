/*
 * Checks the text of crash reports: single stack-frame lines, the translation of host addresses to
 * guest ones, and whole reports after an uncaught exception or a memory fault. The first two are
 * called directly. The reports are made in death-test children, because the installed handlers act
 * on the whole process and end it. A fault is named by its guest address only if the guest memory
 * base was set beforehand.
 */
#include "zarn_host/crash_report.hpp"
#include "zarn_host/guest_memory_base.hpp"

#include "platform/crash.hpp"
#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

// Outside any namespace and exported, so stack traces can name them.
__attribute__((noinline)) void host_test_write_through(int* target) {
    // The pointer itself is volatile, so the compiler must read it back and cannot assume it is
    // null; otherwise it could drop or replace the store that is meant to fault.
    int* volatile opaque = target;
    *opaque = 1;
}

namespace {

TEST(StackFrameLines, SymbolAndDisplacementOrTheModuleOffset) {
    const auto marker = reinterpret_cast<const char*>(&host_test_write_through);
    const platform::CodeLocation where = platform::describe_code_address(marker);
    char expected[256];
    // The index fills two columns, so 3 prints as "# 3" and 12 below as "#12". Module names are
    // padded to 20.
    std::snprintf(expected, sizeof(expected), "  # 3  %-20s  host_test_write_through(int*)+0x2  (0x%llX)\n",
                  where.module.c_str(), static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(marker + 2)));
    testing::internal::CaptureStderr();
    zarn_host::print_stack_frame(3, marker + 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);

    testing::internal::CaptureStderr();
    // No module holds 0x40, so the name is "?" and the offset equals the address.
    zarn_host::print_stack_frame(12, reinterpret_cast<const void*>(0x40));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "  #12  ?                     +0x40  (0x40)\n");
}

TEST(GuestAddresses, OnlyInsideTheGuestReservation) {
    std::uint8_t* rdram = zarn::allocate_guest_memory();
    ASSERT_NE(rdram, nullptr);
    zarn_host::set_guest_memory_base(rdram);
    const auto base = reinterpret_cast<std::uintptr_t>(rdram);
    EXPECT_EQ(zarn_host::guest_address_of(base), 0x80000000u);
    EXPECT_EQ(zarn_host::guest_address_of(base + 0x123458), 0x80123458u);
    // Guest addresses start at 0x80000000 and wrap at 32 bits: 0x80000000 + 0x80000010 leaves
    // 0x00000010. The reservation's last byte is therefore 0x7FFFFFFF, and one byte past either
    // end gives no address.
    EXPECT_EQ(zarn_host::guest_address_of(base + 0x80000010), 0x00000010u);
    EXPECT_EQ(zarn_host::guest_address_of(base + zarn::guest_reservation_size - 1), 0x7FFFFFFFu);
    EXPECT_FALSE(zarn_host::guest_address_of(base + zarn::guest_reservation_size).has_value());
    EXPECT_FALSE(zarn_host::guest_address_of(base - 1).has_value());
    // A null base turns the translation off; it is cleared before the memory is released, so no
    // lookup refers to a reservation that is gone.
    zarn_host::set_guest_memory_base(nullptr);
    EXPECT_FALSE(zarn_host::guest_address_of(base).has_value());
    zarn::release_guest_memory(rdram);
}

class TerminateDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A throw nobody catches, on a thread of its own as it happens in the program.
template <typename Thrown>
void throw_uncaught(Thrown thrown) {
    // An exception leaving a thread's function calls std::terminate, so the join does not return;
    // the reporters must be in place before the thread starts.
    zarn_host::install_crash_reporters();
    std::thread([thrown] { throw thrown; }).join();
}

TEST_F(TerminateDeathTest, ReportsTheExceptionInFlightAStackTraceAndStatusTwo) {
    // Frame 0 has to be the handler itself, and the closing line has to be the last output.
    const char* const trace = "  # 0  [^\n]*terminate_handler.*\n==== \\[qzv\\] end backtrace ====\n$";
    EXPECT_EXIT(throw_uncaught(std::runtime_error("ROM not found")), testing::ExitedWithCode(2),
                std::string("\n==== \\[qzv\\] std::terminate called ====\n"
                            "\\[qzv\\] in-flight exception: std::runtime_error: ROM not found\n") +
                    trace);
    EXPECT_EXIT(throw_uncaught(std::out_of_range("slot 9")), testing::ExitedWithCode(2),
                std::string("\\[qzv\\] in-flight exception: std::out_of_range: slot 9\n") + trace);
    EXPECT_EXIT(throw_uncaught(42), testing::ExitedWithCode(2),
                std::string("\\[qzv\\] in-flight exception: non-std type\n") + trace);
    // Terminating without a throw takes the report's other branch, where there is no exception to
    // describe.
    EXPECT_EXIT(
        {
            zarn_host::install_crash_reporters();
            std::terminate();
        },
        testing::ExitedWithCode(2), std::string("\\[qzv\\] no exception in flight .*\n") + trace);
}

class FaultReportDeathTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FaultReportDeathTest, NullWriteIsAWriteAccessViolationAtZero) {
    // The pattern's lines follow one another directly: with no guest base set in this child, no
    // vram line may stand between the access and frame 0. The code address varies between runs and
    // is matched by its form.
    EXPECT_DEATH(
        {
            zarn_host::install_crash_reporters();
            host_test_write_through(nullptr);
        },
        "\n==== \\[qzv\\] unhandled exception 0xC0000005 at 0x[0-9a-f]+ ====\n"
        "\\[qzv\\]   system fault SIGSEGV\n"
        "\\[qzv\\]   access WRITE address 0x0\n"
        "  # 0  zarn_host_tests +  host_test_write_through\\(int\\*\\)\\+0x[0-9A-F]+  \\(0x[0-9A-F]+\\)\n"
        ".*==== \\[qzv\\] end backtrace ====\n$");
}

TEST_F(FaultReportDeathTest, FaultsInGuestMemoryNameTheGuestAddress) {
    // Host offsets are the guest address less 0x80000000, modulo 32 bits: 0x00001230 lies
    // 0x80001230 into the reservation and 0xA0000000 lies 0x20000000 into it.
    const struct {
        const char* kind;
        std::uint32_t guest_address;
        const char* expected;
    } cases[] = {
        // A null guest pointer lands in the reservation's no-access part.
        {"write", 0x00001230u, "access WRITE address 0x[0-9A-F]+\n\\[qzv\\]   in guest memory: vram 0x00001230\n"},
        // Just past the read-write window.
        {"read", 0xA0000000u, "access READ address 0x[0-9A-F]+\n\\[qzv\\]   in guest memory: vram 0xA0000000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const bool write = std::string(c.kind) == "write";
        EXPECT_DEATH(
            {
                std::uint8_t* rdram = zarn::allocate_guest_memory();
                zarn_host::set_guest_memory_base(rdram);
                zarn_host::install_crash_reporters();
                if (write) {
                    guest::write_u32(rdram, c.guest_address, 7);
                } else {
                    // Printing the value keeps the read from being optimised away.
                    std::printf("%u\n", guest::read_u32(rdram, c.guest_address));
                }
            },
            c.expected);
    }
}

} // namespace
