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

} // namespace
