/*
 * Runs the kernel's sound functions on a guest machine and compares the driver calls they log, in
 * order and with exact arguments, against expected lists. The Sound fixture starts the driver and
 * then empties the log, so a test sees just the calls it causes; start-up itself is checked by a
 * test that does without the fixture. The state under test sits in guest memory: the music handle
 * and volume, the group 2 volume and the driver's channel array. Helpers write that memory
 * directly to set up a case, and tests with several steps clear the log between them.
 */
#include "kernel_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/sound.hpp"
#include "game/sound/driver.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kernel_test {
namespace {

namespace sound = game::sound;
namespace driver = game::sound;
using Args = std::vector<u32>;
using Calls = std::vector<Call>;

// Lies 0x100 bytes below the stack top, so the argument slot call5 writes above this address is
// still inside the stack.
constexpr u32 caller_frame = zarn::test::GuestMachine::stack_top - 0x100;

// The synthesizer the driver's start-up builds calls the game's code by address.
void register_functions() {
    game::register_game_sections();
    zarn::init_function_map();
    // Maps 0x100000 bytes from ROM offset 0x1000 to guest address 0x80000400, so func_80003720
    // corresponds to ROM offset 0x4320.
    zarn::load_overlays(0x1000, 0x80000400, 0x100000);
}

// Reads a big-endian word: bytes 00 00 00 18 give 24. There is no bounds check, so offset + 3 must
// lie inside the vector.
u32 word_at(const std::vector<u8>& bytes, u32 offset) {
    return (u32{bytes[offset]} << 24) | (u32{bytes[offset + 1]} << 16) | (u32{bytes[offset + 2]} << 8) |
           bytes[offset + 3];
}

class Sound : public ::testing::Test {
protected:
    // The driver runs under every test; only the calls made after its start count.
    Sound() {
        // Must come before the start-up call, which reaches game functions by address.
        register_functions();
        m.call(func_80003720);
        neighbours().driver.clear();
    }

    // Channel k as a channel of the sound with this handle.
    void give_channel(u32 k, u32 handle) { m.put_u32(m.u32_at(driver::sound_channel_array) + 316 * k + 0x44, handle); }
    // One past the handle given out last: after a play call, the returned handle equals
    // next_handle() - 1.
    u32 next_handle() const { return m.u32_at(driver::sound_serial); }

    // Calls with five arguments, the fifth on the stack as the game passes it.
    u32 call5(zarn::GuestFunction* func, Args args) {
        // The first 16 bytes above sp are the home slots of the four register arguments, so the
        // fifth argument belongs at sp + 16. Args must hold five values.
        m.set_reg(guest::sp, caller_frame);
        m.put_u32(caller_frame + 16, args[4]);
        for (unsigned i = 0; i < 4; i++) {
            m.set_reg(guest::a0 + i, args[i]);
        }
        func(m.rdram(), m.ctx());
        // The callee has to give back its whole stack frame.
        EXPECT_EQ(m.reg(guest::sp), caller_frame);
        return m.reg(guest::v0);
    }

    // Sets the music state without any driver call. A handle of 0 means no music is playing.
    void set_music(u32 handle, u32 volume) {
        m.put_u32(sound::music_handle, handle);
        m.put_u32(sound::music_volume, volume);
    }

    KernelMachine m;
};

TEST(SoundStartUp, LoadsTheDataAndHandsTheDriverItsRecord) {
    KernelMachine m;
    register_functions();
    // Stale bytes on the stack make a record field that start-up forgets to write show up as
    // garbage instead of passing as zero by luck.
    m.dirty_stack(0x400, 0xA5);
    m.call(func_80003720);
    EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
    const auto& n = neighbours();

    // The five ranges in their load order, each into its own block.
    struct Range {
        u32 rom;
        u32 size;
        u32 global;
    };
    const Range ranges[] = {{0x119EA90, 8592, sound::data_block_a},
                            {0x12B34E0, 24992, sound::data_block_c},
                            {0x12B1EB0, 5680, sound::data_block_b},
                            {0x14407C0, 9824, sound::data_block_e},
                            {0x143FD70, 2640, sound::data_block_d}};
    // These stop the test on a wrong count, since the loop below indexes both lists up to 4.
    ASSERT_EQ(n.rom_copies.size(), 5u);
    ASSERT_EQ(n.allocations.size(), 5u);
    for (std::size_t i = 0; i < 5; i++) {
        EXPECT_EQ(n.allocations[i].first, ranges[i].size);
        EXPECT_EQ(m.u32_at(ranges[i].global), n.allocations[i].second);
        EXPECT_EQ(n.rom_copies[i].rom, ranges[i].rom);
        EXPECT_EQ(n.rom_copies[i].ram, n.allocations[i].second);
        EXPECT_EQ(n.rom_copies[i].size, ranges[i].size);
    }
    const u32 a = m.u32_at(sound::data_block_a);
    const u32 b = m.u32_at(sound::data_block_b);
    const u32 c = m.u32_at(sound::data_block_c);
    const u32 d = m.u32_at(sound::data_block_d);
    const u32 e = m.u32_at(sound::data_block_e);

    // word_at is unchecked, and the last field read, at 0x40, needs all 0x44 bytes.
    ASSERT_EQ(n.config.size(), 0x44u);
    const std::vector<std::pair<u32, u32>> fields = {
        {0x00, 0},
        {0x04, 24},
        {0x08, 0x8004C020},
        {0x0C, 80},
        {0x10, 0x800B1390},
        {0x14, 0x30800},
        {0x18, a},
        {0x1C, 0x11A0C20},
        {0x20, b},
        {0x28, 256},
        {0x2C, 28800},
        {0x30, 2048},
        {0x34, 1},
        {0x38, 256},
        {0x3C, 384},
        // Left out of the fields but read by the driver: zero, never the stale stack.
        {0x24, 0},
        {0x40, 0}};
    for (const auto& [offset, value] : fields) {
        EXPECT_EQ(word_at(n.config, offset), value) << "offset 0x" << std::hex << offset;
    }

    // The record's address is not known in advance, so it is taken from the first logged call; the
    // comparison then still proves that this call is "start" and has a single argument.
    const u32 record = n.driver.front().args[0];
    // Each bank_samples address is the ROM end of that bank's own range: 0x119EA90 + 8592 =
    // 0x11A0C20 for a, 0x12B34E0 + 24992 = 0x12B9680 for c, and 0x14407C0 + 9824 = 0x1442E20 for
    // e. Changing a range above means changing its address here too.
    EXPECT_EQ(n.driver, (Calls{{"start", {record}},
                               // The driver's start-up registers the first bank and effect table.
                               {"bank_samples", {a, 0x11A0C20}},
                               {"register_bank", {b}},
                               {"group_volume", {2, 0x57FF}},
                               {"group_volume", {1, 0x63FF}},
                               {"bank_samples", {c, 0x12B9680}},
                               {"link_bank", {b, c}},
                               {"register_bank", {d}},
                               {"bank_samples", {e, 0x1442E20}},
                               {"link_bank", {d, e}}}));
    EXPECT_EQ(m.u16_at(sound::group2_volume), 0x57FF);
    EXPECT_EQ(m.u16_at(driver::sound_effect_volume), 0x63FF);
    EXPECT_EQ(m.u16_at(driver::sound_music_volume), 0x57FF);
    EXPECT_EQ(m.u32_at(driver::sound_default_bank), a);
    EXPECT_EQ(m.u32_at(driver::sound_default_effect_table), b);
    EXPECT_EQ(m.u32_at(b + 0x10), c) << "the first table plays from the second bank";
    EXPECT_EQ(m.u32_at(d + 0x10), e);
    EXPECT_EQ(n.threads.size(), 2u) << "the audio thread";
}

// The stored word is the level in the high byte with 0xFF below it, so 5 gives 0x05FF, except that
// level 0 gives 0x0000. Levels above 87 (0x57) are capped. When changes is false, word and level
// are not looked at.
struct LevelCase {
    u32 argument;
    bool changes;
    u16 word;
    u32 level; // what the level query reports
};

TEST_F(Sound, GroupTwoLevel) {
    const LevelCase cases[] = {
        {100, true, 0x57FF, 87},   {87, true, 0x57FF, 87},   {0, true, 0x0000, 0},
        {5, true, 0x05FF, 5},      {0x105, true, 0x05FF, 5}, // the level is a signed byte
        {0xFFFFFFFF, false, 0, 0}, {0x80, false, 0, 0},
    };
    for (const LevelCase& c : cases) {
        // A value none of the cases produces, so an ignored argument can be told from one that was
        // stored.
        m.put_u16(sound::group2_volume, 0x1234);
        neighbours().driver.clear();
        m.call(func_80003BD4, {c.argument});
        if (!c.changes) {
            EXPECT_EQ(m.u16_at(sound::group2_volume), 0x1234) << c.argument;
            EXPECT_TRUE(neighbours().driver.empty()) << c.argument;
            continue;
        }
        EXPECT_EQ(m.u16_at(sound::group2_volume), c.word) << c.argument;
        EXPECT_EQ(neighbours().driver, (Calls{{"group_volume", {2, c.word}}})) << c.argument;
        EXPECT_EQ(m.call(func_80003C34), c.level) << c.argument;
    }
    // Written directly because the setter ignores negative levels: the high byte 0xC0 reads back
    // as -64.
    m.put_u16(sound::group2_volume, 0xC0FF);
    EXPECT_EQ(m.call(func_80003C34), 0xFFFFFFC0u) << "sign-extended";
}

TEST_F(Sound, MusicVolumeIsClampedAndSentOnlyWhenItChanges) {
    set_music(0x300, 128);
    struct Case {
        u32 argument;
        u32 stored;
    };
    // The argument counts as a signed 16-bit value clamped to 0..256: 0xFFFFFFFB is -5 and becomes
    // 0, while 0x10005 loses its upper half and becomes 5. Each result differs from the volume
    // before it (128, 0, 256, 100, 5), so each case must send a call.
    for (const Case c : {Case{0xFFFFFFFB, 0}, Case{300, 256}, Case{100, 100}, Case{0x10005, 5}}) {
        neighbours().driver.clear();
        m.call(func_80003C48, {c.argument});
        EXPECT_EQ(m.u32_at(sound::music_volume), c.stored);
        EXPECT_EQ(neighbours().driver, (Calls{{"volume", {0x300, c.stored}}})) << c.argument;
    }
    neighbours().driver.clear();
    // The last case above left the volume at 5, so even the first of these two calls sends
    // nothing.
    m.call(func_80003C48, {5});
    m.call(func_80003C48, {5});
    EXPECT_TRUE(neighbours().driver.empty()) << "the same volume again";
    m.call(func_80003C48, {6});
    m.call(func_80003C48, {6});
    EXPECT_EQ(neighbours().driver.size(), 1u);
}

TEST_F(Sound, MusicStartReplacesTheCurrentOne) {
    // No data: only the current handle comes back.
    set_music(0x300, 77);
    EXPECT_EQ(m.call(func_80003A14, {0}), 0x300u);
    EXPECT_TRUE(neighbours().driver.empty());

    const u32 handle = m.call(func_80003A14, {0x80450000});
    // The old music is faded by its handle before the new one starts; the volume then goes to 128
    // whatever it was before.
    EXPECT_EQ(neighbours().driver, (Calls{{"fade", {0x300, 0}}, {"start_music", {0x80450000}}}));
    EXPECT_EQ(m.u32_at(sound::music_handle), handle);
    EXPECT_EQ(m.u32_at(sound::music_volume), 128u);

    // With no music, nothing to fade.
    set_music(0, 0);
    neighbours().driver.clear();
    m.call(func_80003A14, {0x80450000});
    EXPECT_EQ(neighbours().driver, (Calls{{"start_music", {0x80450000}}}));
}

TEST_F(Sound, MusicFadeTakesASigned16BitTime) {
    m.call(func_80003A64, {30});
    EXPECT_TRUE(neighbours().driver.empty()) << "no music";
    set_music(0x300, 128);
    // The low 16 bits, 0xFFFF, are sign-extended to -1.
    m.call(func_80003A64, {0x1FFFF});
    EXPECT_EQ(neighbours().driver, (Calls{{"fade", {0x300, 0xFFFFFFFF}}}));
    EXPECT_EQ(m.u32_at(sound::music_handle), 0x300u) << "the handle stays set";
}

TEST_F(Sound, MusicSoundsComeFromTheMusicBank) {
    m.put_u32(sound::data_block_d, 0x80470000);
    set_music(0x300, 40);
    m.call(func_80003A94, {0x18001});
    // Kept because the next start must fade exactly this handle.
    const u32 first = m.u32_at(sound::music_handle);
    EXPECT_EQ(neighbours().driver,
              (Calls{{"fade", {0x300, 0}}, {"select_bank", {0x80470000}}, {"play", {0xFFFF8001}}}));
    // This entry leaves the volume alone, whereas func_80003AE8 below stores its second argument
    // as the new one.
    EXPECT_EQ(m.u32_at(sound::music_volume), 40u);

    neighbours().driver.clear();
    // Narrowing turns 0x100C8 into 200, 0x28000 into 0xFFFF8000 and 0xFFFF0004 into 4.
    call5(func_80003AE8, {7, 0x100C8, 0x28000, 3, 0xFFFF0004});
    EXPECT_EQ(neighbours().driver,
              (Calls{{"fade", {first, 0}}, {"select_bank", {0x80470000}}, {"play_with", {7, 200, 0xFFFF8000, 3, 4}}}));
    EXPECT_NE(m.u32_at(sound::music_handle), first);
    EXPECT_EQ(m.u32_at(sound::music_volume), 200u);
}

TEST_F(Sound, MusicIsForgottenOnceItsVoicesEnd) {
    set_music(0x300, 128);
    give_channel(6, 0x300);
    give_channel(9, 0x300);
    // The music counts as playing while a channel carries its handle. The query also has a side
    // effect: once no channel does, it zeroes the stored handle.
    EXPECT_EQ(m.call(func_80003B9C), 1u);
    EXPECT_EQ(m.u32_at(sound::music_handle), 0x300u);
    give_channel(6, 0);
    give_channel(9, 0);
    EXPECT_EQ(m.call(func_80003B9C), 0u);
    EXPECT_EQ(m.u32_at(sound::music_handle), 0u);
}

TEST_F(Sound, EffectWrappersNarrowTheirArguments) {
    const u32 handle = m.call(func_80003944, {0x18001});
    EXPECT_EQ(neighbours().driver, (Calls{{"play", {0xFFFF8001}}}));
    EXPECT_EQ(handle, next_handle() - 1);

    neighbours().driver.clear();
    const u32 second = call5(func_80003964, {0x10001, 0x28002, 0xFFFF, 0x7FFF, 0x12345});
    EXPECT_EQ(neighbours().driver, (Calls{{"play_with", {1, 0xFFFF8002, 0xFFFFFFFF, 0x7FFF, 0x2345}}}));
    EXPECT_EQ(second, next_handle() - 1);

    neighbours().driver.clear();
    // The whole word is tested here, not its low half: 0x10000 would narrow to 0 but must give a
    // flag of 1.
    m.call(func_800039D4, {0x10000});
    m.call(func_800039D4, {3});
    EXPECT_EQ(neighbours().driver, (Calls{{"sound_flag", {1}}, {"sound_flag", {0}}}));
}

TEST_F(Sound, PlayingAsksForVoices) {
    for (u32 k : {4, 5, 6}) {
        give_channel(k, 0x10);
    }
    // The answer is yes or no, not a count: three channels hold the handle and the result is 1.
    EXPECT_EQ(m.call(func_800039F4, {0x10}), 1u);
    EXPECT_EQ(m.call(func_800039F4, {0x11}), 0u);
    EXPECT_EQ(m.call(func_800039F4, {0x12}), 0u);
}

TEST_F(Sound, FixedAnswers) {
    // func_80003CAC must leave v0 alone, so a marker put there beforehand has to survive the call.
    m.set_reg(guest::v0, 0x55);
    m.call(func_80003CAC);
    EXPECT_EQ(m.reg(guest::v0), 0x55u);
    EXPECT_EQ(m.call(func_80003CB4), 99u);
}

} // namespace
} // namespace kernel_test
