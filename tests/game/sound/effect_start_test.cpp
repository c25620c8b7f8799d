// Effect starts, shared out by priority, and the operations by kind and by handle.
#include "driver_world.hpp"

#include <bit>

namespace driver_test {
namespace {

// Effect 0 has default priority 5 and effect 1 has 9. The first effect started lands on channel 4
// and the next on 5, so the checks read those.
class Effects : public DriverWorld {
protected:
    Effects() {
        start_up();
        put_stream(stream, {60, 0x7F, 0x7F});
        table = place_effects(data_at, {{stream, 5}, {stream, 9}});
    }
    // func_80022E74 with its fifth argument on the stack.
    u32 play(u32 e, u32 volume, u32 pan, u32 restart, s32 priority) {
        // Returns the new handle, or 0 when the start is refused. A priority of -1 reaches the
        // guest as 0xFFFFFFFF and selects the table entry's own priority.
        return m.call(func_80022E74, {e, volume, pan, restart, static_cast<u32>(priority)});
    }
    static constexpr u32 stream = data_at + 0x800;
    u32 table = 0;
};

TEST_F(Effects, HandlesCountFromOneAndASongTakesTheNext) {
    EXPECT_EQ(m.call(func_80022DF4, {0}), 1u);
    EXPECT_EQ(m.call(func_80022DF4, {0}), 2u);
    EXPECT_EQ(m.call(func_80022DF4, {1}), 3u);
    const u32 song = place_song(data_at + 0x1000, stream, {stream});
    EXPECT_EQ(m.call(func_80022B74, {song}), 4u);
    EXPECT_EQ(m.call(func_80022DF4, {0}), 5u);
    EXPECT_EQ(m.u32_at(channel(4) + ch::handle), 1u);
    EXPECT_EQ(m.u32_at(channel(6) + ch::priority), 9u) << "the entry's default priority";
    EXPECT_EQ(m.u32_at(channel(4) + ch::stream), stream);
    EXPECT_EQ(m.u32_at(sound::sound_pending_bank), 0u) << "between starts";
}

// Only a strictly higher priority displaces a playing effect: against channels at 5, a start at 5
// changes nothing, while 6 takes channel 4.
TEST_F(Effects, APriorityStartTakesOnlyFromALowerPriority) {
    fill_with_effects(5);
    const u32 first_handle = m.u32_at(channel(4) + ch::handle);
    EXPECT_EQ(play(0, 128, 128, 0, 5), 0u) << "equal priority is refused";
    EXPECT_EQ(m.u32_at(channel(4) + ch::handle), first_handle);
    const u32 h = play(0, 128, 128, 0, 6);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(m.u32_at(channel(4) + ch::handle), h) << "the first of them in channel order";
    EXPECT_EQ(m.u32_at(channel(4) + ch::priority), 6u);
    EXPECT_EQ(m.call(func_8002318C, {h}), 1u);
}

// The channels are made song channels by hand with priority 0, so a start at 100 would win on
// priority alone. The song word is what keeps them.
TEST_F(Effects, SongChannelsAreNeverTaken) {
    for (s32 k = 4; k < 28; k++) {
        m.put_u32(channel(k) + ch::stream, stream);
        m.put_u32(channel(k) + ch::song, data_at + 0x1000);
        m.put_u32(channel(k) + ch::priority, 0);
    }
    EXPECT_EQ(play(0, 128, 128, 0, 100), 0u);
    EXPECT_EQ(m.call(func_80022DF4, {1}), 0u);
}

TEST_F(Effects, RestartReusesTheChannelOfTheSameEffect) {
    fill_with_effects(1);
    const u32 other = place_effects(data_at + 0x400, {{stream, 1}});
    m.call(func_8002510C, {channel(7), other, 0, 128, 128, 1});
    m.call(func_8002510C, {channel(9), table, 1, 128, 128, 1});
    const u32 old = m.u32_at(channel(9) + ch::handle);
    // Priority 9 over 1 would also win channel 4, so the handle on channel 9 proves that the
    // restart looked for the same effect first.
    const u32 h = play(1, 100, 90, 1, -1);
    EXPECT_EQ(m.u32_at(channel(9) + ch::handle), h);
    EXPECT_EQ(m.u32_at(channel(9) + ch::priority), 9u);
    EXPECT_EQ(m.u16_at(channel(9) + ch::volume_scale), 100u);
    EXPECT_EQ(m.call(func_8002318C, {old}), 0u) << "the old handle no longer exists";
    EXPECT_EQ(m.u32_at(channel(7) + ch::effect_table), other) << "another table's effect 0 does not count";
}

TEST_F(Effects, TheOneShotTableIsUsedOnce) {
    const u32 one_shot = place_effects(data_at + 0x400, {{stream, 3}});
    // Serves the next start and is then cleared, so the second start falls back to the default
    // table.
    m.call(func_80023698, {one_shot});
    m.call(func_80022DF4, {0});
    m.call(func_80022DF4, {0});
    EXPECT_EQ(m.u32_at(channel(4) + ch::effect_table), one_shot);
    EXPECT_EQ(m.u32_at(channel(5) + ch::effect_table), table);
    EXPECT_EQ(m.u32_at(sound::sound_next_effect_table), 0u);
}

TEST_F(Effects, WithoutATableNothingStarts) {
    m.put_u32(sound::sound_default_effect_table, 0);
    EXPECT_EQ(m.call(func_80022DF4, {0}), 0u);
    EXPECT_EQ(play(0, 128, 128, 0, -1), 0u);
    // Refused starts use up no handle: the serial still stands at 1, the first handle to be given.
    EXPECT_EQ(m.u32_at(sound::sound_serial), 1u);
}

TEST_F(Effects, TheTableBankIsTheChannelBank) {
    // The table is placed with bank 0, so the channel takes this default. Once the table has its
    // own bank, that one wins although the default stays set.
    m.put_u32(sound::sound_default_bank, 0x80440000);
    m.call(func_80022DF4, {0});
    EXPECT_EQ(m.u32_at(channel(4) + ch::bank), 0x80440000u);
    m.call(func_800236B0, {table, 0x80450000});
    m.call(func_80022DF4, {0});
    EXPECT_EQ(m.u32_at(channel(5) + ch::bank), 0x80450000u);
}

TEST_F(Effects, FadeByHandleOnceAndHeldChannelsStopNextFrame) {
    const u32 h = m.call(func_80022DF4, {0});
    EXPECT_EQ(m.call(func_800230D8, {h, 0}), 1u);
    // A fade of 0 becomes a length of 1, and the countdown leaves its idle value 0xFFFFFFFF. The
    // channel now counts as stopping, so a second call returns 0.
    EXPECT_EQ(m.u32_at(channel(4) + ch::fade_length), 1u);
    EXPECT_EQ(m.u32_at(channel(4) + ch::stop_countdown), 0u);
    EXPECT_EQ(m.call(func_800230D8, {h, 0}), 0u) << "already stopping";
    EXPECT_EQ(m.call(func_800230D8, {0, 5}), 0u);

    const u32 held = m.call(func_80022DF4, {0});
    m.put_u32(channel(5) + ch::flags, ch::held);
    // A held channel does not get the 30 asked for: the flag is dropped and the length becomes 1.
    EXPECT_EQ(m.call(func_800230D8, {held, 30}), 1u);
    EXPECT_EQ(m.u32_at(channel(5) + ch::flags), 0u);
    EXPECT_EQ(m.u32_at(channel(5) + ch::fade_length), 1u);
    EXPECT_EQ(m.u32_at(channel(5) + ch::stop_countdown), 0u);
}

TEST_F(Effects, FadeAndCountByKind) {
    m.call(func_80022DF4, {0});
    m.call(func_80022DF4, {0});
    const u32 song = place_song(data_at + 0x1000, stream, {stream, stream});
    m.call(func_80022B74, {song});
    // The argument is a mask, 1 for effects and 2 for songs. Two effects plus a song's master and
    // two streams make 5.
    EXPECT_EQ(m.call(func_80023058, {3}), 5u);
    EXPECT_EQ(m.call(func_80023058, {1}), 2u);
    EXPECT_EQ(m.call(func_80023058, {2}), 3u) << "the master counts as a song channel";
    EXPECT_EQ(m.call(func_80023058, {0}), 0u);
    m.call(func_80022F8C, {2, 30});
    for (s32 k : {0, 6, 7}) {
        EXPECT_EQ(m.u32_at(channel(k) + ch::stop_countdown), 0u) << "held: stops at the next frame";
    }
    EXPECT_EQ(m.u32_at(channel(4) + ch::stop_countdown), 0xFFFFFFFFu) << "effects are left alone";
}

TEST_F(Effects, HandleSettersClampTheirValues) {
    const u32 h = m.call(func_80022DF4, {0});
    const u32 c = channel(4);
    struct TempoCase {
        s32 asked;
        u16 scale;
        u16 increment;
    };
    // The scale is held to 1 through 256 and the increment follows it, fraction dropped: 256 gives
    // 818, 128 gives 409, 1 gives 818 / 256 = 3.
    for (const TempoCase t : {TempoCase{0, 1, 3}, {1000, 256, 818}, {128, 128, 409}}) {
        EXPECT_EQ(m.call(func_80023324, {h, static_cast<u32>(t.asked)}), 1u);
        EXPECT_EQ(m.u16_at(c + ch::tempo_scale), t.scale) << t.asked;
        EXPECT_EQ(m.u16_at(c + ch::tempo_increment), t.increment) << t.asked;
    }
    for (const auto& [asked, base] : {std::pair<s32, u8>{200, 127}, {-5, 0}, {64, 64}}) {
        // Seeded with something other than 0xFF, so the check sees the setter's write in each
        // round.
        m.put_u8(c + ch::mix_sent, 3);
        m.call(func_800233B0, {h, static_cast<u32>(asked)});
        EXPECT_EQ(m.u8_at(c + ch::mix_base), base) << asked;
        EXPECT_EQ(m.u8_at(c + ch::mix_sent), 0xFFu);
    }
    m.call(func_800231E4, {h, 0x10050});
    EXPECT_EQ(m.u16_at(c + ch::volume_scale), 0x50u);
    m.call(func_80023244, {h, 96});
    EXPECT_EQ(m.u16_at(c + ch::pan_scale), 96u);
    EXPECT_EQ(m.u8_at(c + ch::pan_sent), 0xFFu);
    m.put_f32(c + ch::detune, 0.25f);
    // The float is passed as its bit pattern. The detune is added to it, -2 + 0.25 = -1.75, which
    // is exact in binary.
    m.call(func_800232B4, {h, std::bit_cast<u32>(-2.0f)});
    EXPECT_EQ(m.f32_at(c + ch::pitch_offset), -1.75f);
    EXPECT_EQ(m.call(func_800231E4, {0, 1}), 0u);
}

} // namespace
} // namespace driver_test
