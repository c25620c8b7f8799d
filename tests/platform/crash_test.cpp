/*
 * Captures stacks, names code addresses, demangles names, and provokes real faults in child
 * processes to see what the installed reporter receives. The platform_test_ functions stay out of
 * line so that they have frames of their own to be found by name. print_report turns a fault into
 * one line on stderr, and the death tests match that line by regular expression, so its format and
 * their patterns must change together. A child has to install the reporter before it faults, and
 * set expected_address first when the address is not null.
 */
#include "platform/crash.hpp"
#include "platform/threads.hpp"
#include "platform/virtual_memory.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <string>

// Outside any namespace and exported, so stack traces can name them.
__attribute__((noinline)) std::size_t platform_test_capture_here(std::span<void*> frames) {
    const std::size_t count = platform::capture_stack(frames);
    asm volatile("" ::: "memory"); // keeps the call from becoming a jump
    return count;
}

__attribute__((noinline)) void platform_test_write_through(int* target) {
    // Reading the pointer back from a volatile hides its value from the compiler, which could
    // otherwise see the null, treat the store as undefined and drop it or put a trap in its place.
    int* volatile opaque = target;
    *opaque = 1;
}

__attribute__((noinline)) int platform_test_read_through(const int* source) {
    const int* volatile opaque = source;
    return *opaque;
}

// Started at 0, depth only grows, so the negative branch is not taken before the stack runs out;
// it gives the recursion an end on paper.
__attribute__((noinline)) int platform_test_recurse(int depth) {
    if (depth < 0) {
        return 0;
    }
    // A level takes at least 4096 bytes, so a stack of 8 MiB lasts for at most 2048 calls. Using
    // page[0] after the inner call returns keeps that call from becoming a jump that reuses one
    // frame and never overflows.
    volatile char page[4096];
    page[0] = static_cast<char>(depth);
    return platform_test_recurse(depth + 1) + page[0];
}

namespace {

#ifdef _WIN32
constexpr const char* program_module = "platform_diagnostics_tests.exe";
#define FAULT_NAME      "EXCEPTION_ACCESS_VIOLATION"
#define OVERFLOW_REPORT "code=C00000FD EXCEPTION_STACK_OVERFLOW access=.*first=platform_test_recurse"
#else
constexpr const char* program_module = "platform_diagnostics_tests";
#define FAULT_NAME      "SIGSEGV"
// An overflow arrives here as SIGSEGV with the same code as a bad access, so the function name is
// what tells them apart. The access kind and the address are left open by the pattern.
#define OVERFLOW_REPORT "code=C0000005 SIGSEGV access=.*first=platform_test_recurse"
#endif

// Zero matches a fault through a null pointer. A death test sets it inside the child, so the
// parent's copy stays zero for the tests that follow.
std::uintptr_t expected_address = 0;

TEST(StackCapture, StartsInTheCallerAndNamesIt) {
    std::array<void*, 16> frames{};
    const std::size_t count = platform_test_capture_here(frames);
    // The helper itself and the test that called it make at least two frames.
    ASSERT_GE(count, 2u);
    const platform::CodeLocation first = platform::describe_code_address(frames[0]);
    // The extent's literal is of the system's size_t: ul or ull.
    EXPECT_TRUE(first.symbol.starts_with("platform_test_capture_here(std::span<void*, 18446744073709551615ul"))
        << first.symbol;
    EXPECT_EQ(first.module, program_module);
    // A captured frame is a return address, which lies after the call and so strictly beyond the
    // start of the function.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(frames[0]), first.symbol_address);
    EXPECT_EQ(first.module_base, platform::program_base());
}

TEST(StackCapture, AddressesOutsideEveryModuleHaveNoName) {
    const platform::CodeLocation nowhere = platform::describe_code_address(reinterpret_cast<const void*>(0x10));
    EXPECT_EQ(nowhere.module, "?");
    EXPECT_EQ(nowhere.module_base, 0u);
    EXPECT_TRUE(nowhere.symbol.empty());
}

// The first name is an encoded type as typeid gives it, the second an encoded function. The last
// two do not decode and must come back as they were.
TEST(Demangle, TypesAndFunctionsReadableOthersUnchanged) {
    const struct {
        const char* decorated;
        const char* readable;
    } cases[] = {
        {"St13runtime_error", "std::runtime_error"},
        {"_Z5outerPi", "outer(int*)"},
        {"main", "main"},
        {"not a name", "not a name"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::demangle(c.decorated), c.readable) << c.decorated;
    }
}

void print_report(const platform::FaultReport& report) {
    // Indexed by the numeric value of report.access, so the order here must follow that
    // enumeration.
    static const char* const access[] = {"unknown", "read", "write", "execute"};
    const std::string first = report.frames.empty() ? "" : platform::describe_code_address(report.frames[0]).symbol;
    std::fprintf(stderr, "code=%08X %s access=%s address=%s first=%s\n", static_cast<unsigned>(report.code),
                 report.native_name, report.has_access ? access[static_cast<int>(report.access)] : "none",
                 report.address == expected_address ? "expected" : "other", first.c_str());
}

// The first child leaves expected_address at 0, which is where the null write lands. The second
// reads page + 2, 8 bytes into the page with 4-byte ints, so a report that gave only the start of
// the page would print address=other.
TEST(FaultReporterDeathTest, ReportsAccessKindAddressAndTheFaultingFunction) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            platform::install_fault_reporter(print_report);
            platform_test_write_through(nullptr);
        },
        "code=C0000005 " FAULT_NAME " access=write address=expected first=platform_test_write_through\\(int\\*\\)\n");

    // A page reserved with no access: the address is the one read.
    EXPECT_DEATH(
        {
            const int* page = static_cast<const int*>(platform::reserve_memory(platform::page_size()));
            expected_address = reinterpret_cast<std::uintptr_t>(page + 2);
            platform::install_fault_reporter(print_report);
            platform_test_read_through(page + 2);
        },
        "code=C0000005 " FAULT_NAME
        " access=read address=expected first=platform_test_read_through\\(int const\\*\\)\n");
}

TEST(FaultReporterDeathTest, ReportsEvenWhenTheStackOverflowed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            platform::install_fault_reporter(print_report);
            platform_test_recurse(0);
        },
        OVERFLOW_REPORT);
}

// Every thread started through the platform layer can report its own overflow.
TEST(FaultReporterDeathTest, ReportsAnOverflowOnAnyThreadThePlatformStarted) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            platform::install_fault_reporter(print_report);
            platform::start_thread([] { platform_test_recurse(0); }).join();
        },
        OVERFLOW_REPORT);
    // A thread started before the reporter was installed is covered as well.
    EXPECT_DEATH(
        {
            std::atomic<bool> go{false};
            std::thread overflowing = platform::start_thread([&go] {
                // Holds the overflow back until the reporter is installed; without the wait the
                // thread could die first and print no report line.
                while (!go.load()) {
                    std::this_thread::yield();
                }
                platform_test_recurse(0);
            });
            platform::install_fault_reporter(print_report);
            go.store(true);
            overflowing.join();
        },
        OVERFLOW_REPORT);
}

} // namespace
