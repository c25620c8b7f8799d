/*
 * Calls the routine that initialises an audio filter record and checks each field it must set or
 * clear.
 */
#include "guest_machine.hpp"

#include "game/functions.hpp"
#include "game/sdk/audio/audio_filter.hpp"

#include <gtest/gtest.h>

namespace {

using zarn::test::GuestMachine;
namespace filter = game::audio_filter;

TEST(AudioFilter, InitialisingSetsTheHandlersAndKindAndClearsTheRest) {
    GuestMachine m;
    constexpr std::uint32_t record = 0x80100000u;
    // The record starts as 0xAB bytes, so the zeros expected below can only come from the call.
    guest::fill_guest(m.rdram(), record, 0xAB, filter::size);
    // The two handlers are plain addresses here: they are stored, never run.
    EXPECT_EQ(m.call(func_8002DB60, {record, 0x8002DFA0u, 0x8002E314u, 5}), 5u);
    EXPECT_EQ(m.u32_at(record + filter::source), 0u);
    EXPECT_EQ(m.u32_at(record + filter::pull_handler), 0x8002DFA0u);
    EXPECT_EQ(m.u32_at(record + filter::parameter_handler), 0x8002E314u);
    EXPECT_EQ(m.u16_at(record + filter::input_offset), 0u);
    EXPECT_EQ(m.u16_at(record + filter::output_offset), 0u);
    EXPECT_EQ(m.u32_at(record + filter::kind), 5u);
}

} // namespace
