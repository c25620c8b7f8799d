#include "death_test.hpp"
#include "platform/code_memory.hpp"
#include "platform/virtual_memory.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// x86-64: mov eax, 42; ret.
constexpr std::uint8_t return_42[] = {0xB8, 0x2A, 0x00, 0x00, 0x00, 0xC3};

// A page written while read-write, then made read-execute: the code runs, and
// the page no longer takes writes.
class CodePage : public testing::Test {
protected:
    void SetUp() override {
        page = static_cast<std::uint8_t*>(platform::reserve_memory(platform::page_size()));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(platform::protect_memory(page, platform::page_size(), platform::Protection::read_write));
        std::memcpy(page, return_42, sizeof(return_42));
        ASSERT_TRUE(platform::protect_memory(page, platform::page_size(), platform::Protection::read_execute));
        platform::flush_instruction_cache(page, sizeof(return_42));
    }
    void TearDown() override { EXPECT_TRUE(platform::release_memory(page, platform::page_size())); }

    std::uint8_t* page = nullptr;
};

TEST_F(CodePage, WrittenCodeRunsOnceExecutable) {
    auto* function = reinterpret_cast<int (*)()>(page);
    EXPECT_EQ(function(), 42);
}

TEST_F(CodePage, ExecutablePageRefusesWrites) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    volatile std::uint8_t* code = page;
    EXPECT_EXIT(code[1] = 0, zarn::test::KilledByMemoryFault(), "");
}

// Code of the test program itself, rewritten in place below.
extern "C" __attribute__((noinline, noipa, aligned(16))) int patch_target() {
    return 42;
}

int call_patch_target() {
    int (*volatile function)() = patch_target;
    return function();
}

// x86-64: mov eax, 7; ret.
constexpr std::uint8_t return_7[] = {0xB8, 0x07, 0x00, 0x00, 0x00, 0xC3};

TEST(WriteCode, RewritesLoadedCodeAndKeepsItsProtection) {
    auto* entry = reinterpret_cast<std::uint8_t*>(&patch_target);
    std::uint8_t saved[sizeof(return_7)];
    std::memcpy(saved, entry, sizeof saved);
    ASSERT_EQ(call_patch_target(), 42);

    ASSERT_TRUE(platform::write_code(entry, return_7, sizeof return_7));
    EXPECT_EQ(std::memcmp(entry, return_7, sizeof return_7), 0);
    EXPECT_EQ(call_patch_target(), 7);
    // The page is back to read-execute: a plain store faults.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    volatile std::uint8_t* code = entry;
    EXPECT_EXIT(code[1] = 0, zarn::test::KilledByMemoryFault(), "");

    ASSERT_TRUE(platform::write_code(entry, saved, sizeof saved));
    EXPECT_EQ(call_patch_target(), 42);
}

TEST(WriteCode, RefusesMemoryThatHoldsNoCode) {
    const std::size_t size = platform::page_size();
    void* reserved = platform::reserve_memory(size);
    ASSERT_NE(reserved, nullptr);
    EXPECT_FALSE(platform::write_code(reserved, return_7, sizeof return_7));
    std::uint8_t probe = 0;
    EXPECT_FALSE(platform::write_code(&probe, return_7, 0));
    EXPECT_TRUE(platform::release_memory(reserved, size));
}

} // namespace
