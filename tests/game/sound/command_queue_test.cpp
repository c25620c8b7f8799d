// The command ring: posting, its capacity, executing in order at the player's
// run, and the effect preset switch.
#include "driver_world.hpp"

#include "game/sound/synth.hpp"

namespace driver_test {
namespace {

// Start-up raises the requested queue size of 0 to 64 slots. A slot is 8 bytes: the command's kind
// in the first byte, its argument in the word at offset 4.
class Queue : public DriverWorld {
protected:
    Queue() { start_up(1, 0); }
    u32 slot(u32 i) const { return m.u32_at(sound::sound_queue_buffer) + 8 * i; }
};

TEST_F(Queue, ASizeOfZeroHoldsSixtyThreeCommands) {
    EXPECT_EQ(m.u32_at(sound::sound_queue_size), 64u);
    // One slot stays free, so equal read and write indices mean an empty ring and 64 slots take 63
    // posts. The handles run from 100 to 162, which makes channel 5, given 162 below, the target
    // of the last command.
    for (u32 i = 0; i < 63; i++) {
        ASSERT_EQ(m.call(func_80023528, {100 + i}), 1u) << i;
    }
    EXPECT_EQ(m.call(func_80023528, {999}), 0u) << "the 64th post";
    EXPECT_EQ(m.u32_at(sound::sound_queue_qw), 63u);
    // The handles' channels see the holds executed in order.
    m.put_u32(channel(5) + ch::handle, 162);
    run();
    EXPECT_EQ(m.u32_at(sound::sound_queue_qr), 63u);
    EXPECT_EQ(m.u32_at(channel(5) + ch::flags), ch::held);
    EXPECT_EQ(m.call(func_8002354C, {162}), 1u);
    EXPECT_EQ(m.u32_at(sound::sound_queue_qw), 0u) << "slot 63 written, the index wraps";
    EXPECT_EQ(m.u8_at(slot(63)), 1u);
    EXPECT_EQ(m.u32_at(slot(63) + 4), 162u);
    run();
    EXPECT_EQ(m.u32_at(sound::sound_queue_qr), 0u);
    EXPECT_EQ(m.u32_at(channel(5) + ch::flags), 0u);
}

TEST_F(Queue, UnknownKindsAreConsumedWithoutEffect) {
    m.put_u32(channel(5) + ch::handle, 7);
    m.put_u32(channel(5) + ch::flags, 0x10);
    const u32 command = data_at;
    // Guest words are big-endian, so the kind is the top byte, 3 here. The argument 7 matches
    // channel 5's handle, so a handler acting on that channel could show in its flags.
    m.put_words(command, {0x03000000, 7});
    EXPECT_EQ(m.call(func_80023898, {command}), 1u);
    run();
    EXPECT_EQ(m.u32_at(sound::sound_queue_qr), 1u);
    EXPECT_EQ(m.u32_at(channel(5) + ch::flags), 0x10u);
}

TEST_F(Queue, SongPresetSwitchingIsEnabledThroughTheQueue) {
    // Disabling clears the enable word and also posts a kind 2 command carrying preset 2, the
    // value start-up leaves in sound_fx_preset.
    EXPECT_EQ(m.call(func_800235A4, {0}), 1u);
    EXPECT_EQ(m.u32_at(sound::sound_song_fx_enable), 0u);
    EXPECT_EQ(m.u8_at(slot(0)), 2u);
    EXPECT_EQ(m.u32_at(slot(0) + 4), 2u) << "the remembered preset again";
    EXPECT_EQ(m.call(func_800235A4, {1}), 1u);
    EXPECT_EQ(m.u32_at(sound::sound_queue_qw), 1u) << "posts nothing";
    EXPECT_EQ(m.u32_at(sound::sound_song_fx_enable), 1u);
    m.call(func_80023574, {0});
    EXPECT_EQ(m.u32_at(sound::sound_fx_preset), 0u);
    EXPECT_EQ(m.u32_at(slot(1) + 4), 0u);
}

TEST_F(Queue, APresetPastTheCountChangesNothing) {
    // The test data sets a preset count of 1, so 0 is the only index below it; the call answers 1
    // for an index past the count.
    EXPECT_EQ(m.call(func_80026770, {1}), 1u);
    EXPECT_EQ(m.call(func_80026770, {0}), 0u);
}

} // namespace
} // namespace driver_test
