#pragma once

// The kernel world with the sound system started for real over our ROM data:
// an effect table of 150 effects in the first effect bank, a smaller one in
// the music bank, and an asset archive with two sequence files. Every effect
// and song rests for a few ticks and ends, so the real player frees its
// channels. The driver's entries the kernel calls are recorded on their way
// (kernel_world), and the kernel's rumble state is plain guest memory.

#include "kernel_world.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace events_test {

using guest::s16;
using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;
using kernel_test::KernelMachine;
using kernel_test::neighbours;
using Args = std::vector<u32>;

// Sequence files of the archive.
inline constexpr u32 song_a = 1100;
inline constexpr u32 song_b = 1101;
inline constexpr u32 song_lowest = 1078;
// Effects in the music bank.
inline constexpr u32 music_bank_effects = 8;

class SoundWorld : public ::testing::Test {
protected:
    SoundWorld();

    // One run of the driver's player, as the audio thread makes each frame.
    void run_driver();
    // Runs the player until the sound of this handle has no channel left;
    // false when it never stops.
    bool run_until_silent(u32 handle);
    // The effect numbers of the effect channels now playing, in channel order.
    std::vector<u32> playing_effects() const;
    // The effect table the channel of this handle plays from (0 = none).
    u32 table_of(u32 handle) const;
    // The song buffer the channels of this handle play (0 = none).
    u32 song_of(u32 handle) const;
    std::vector<Args> calls(const char* name) const { return m.driver_calls(name); }
    void forget_calls() { neighbours().driver.clear(); }

    // The data blocks the start-up loaded the two effect tables into.
    u32 effect_bank() const;
    u32 music_bank() const;

    void put_s16(u32 address, s32 value) { m.put_u16(address, static_cast<u16>(value)); }

    KernelMachine m;

private:
    // A word of the channels of this handle (the last of them), 0 when it has none.
    u32 channel_word(u32 handle, u32 field) const;
};

} // namespace events_test
