// The sound system's start-up, the channel reset and the driver's small
// accessors, and the registration of banks and effect tables.
#include "driver_world.hpp"

#include "game/sdk/audio/synth_player.hpp"
#include "game/sound/audio_manager.hpp"
#include "game/sound/synth.hpp"
#include "game/sound/synth_driver.hpp"

#include <bit>
#include <cstring>

namespace driver_test {
namespace {

using Globals = DriverWorld;

// The increment falls as the frame rate rises: 409 * 60 = 24540 and 491 * 50 = 24550, so the sum
// over one second is nearly the same at either rate.
struct RateCase {
    u32 tv_type;
    s32 rate;
    s32 usec;
    u16 increment;
};

// The start-up runs once per machine.
class StartUp : public DriverWorld, public testing::WithParamInterface<RateCase> {};

// Checks the globals, the memory layout and the state of each channel and voice after start-up,
// once per TV type. A queue size of 10 is passed so that the lower clamp is exercised as well.
TEST_P(StartUp, SetsTheDriverUp) {
    {
        const RateCase c = GetParam();
        const u32 used = start_up(c.tv_type, 10);
        EXPECT_EQ(static_cast<s32>(m.u32_at(sound::sound_frame_rate)), c.rate) << c.tv_type;
        EXPECT_EQ(static_cast<s32>(m.u32_at(sound::sound_frame_usec)), c.usec);
        EXPECT_EQ(m.u32_at(sound::sound_channel_count), 28u);
        const u32 voices = m.u32_at(sound::sound_voice_array);
        const u32 channels = m.u32_at(sound::sound_channel_array);
        EXPECT_EQ(channels - voices, 672u) << "24 voices of 28 bytes, then the channels";
        // Four channels of 316 bytes, 1264 in all, come before the voiced ones, which leaves 24 of
        // the 28 channels to match the 24 voices.
        EXPECT_EQ(m.u32_at(sound::sound_voiced_channels), channels + 1264);
        EXPECT_EQ(m.u32_at(sound::sound_queue_size), 64u) << "10 slots are clamped to 64";
        // The ring follows the channel array directly: 28 * 316 = 8848 bytes.
        EXPECT_EQ(m.u32_at(sound::sound_queue_buffer) - channels, 8848u);
        EXPECT_EQ(m.u16_at(sound::sound_effect_volume), 0x7FFFu);
        EXPECT_EQ(m.u16_at(sound::sound_music_volume), 0x7FFFu);
        EXPECT_EQ(m.u32_at(sound::sound_serial), 1u);
        EXPECT_EQ(m.u32_at(sound::sound_random_seed), 0x12345678u);
        EXPECT_EQ(m.u32_at(sound::sound_fx_preset), 2u);
        EXPECT_EQ(m.u32_at(sound::sound_default_bank), 0u);
        EXPECT_EQ(m.u32_at(sound::sound_default_effect_table), 0u);
        EXPECT_EQ(m.u32_at(sound::sound_client + game::synth_player::client_data), sound::sound_client);
        EXPECT_EQ(m.u32_at(sound::sound_client + game::synth_player::handler), 0x80023930u);
        EXPECT_EQ(m.u32_at(m.u32_at(game::sound::synth_driver_pointer) + game::synth_driver::first_player),
                  sound::sound_client);
        for (s32 k = 0; k < 28; k++) {
            EXPECT_EQ(m.u16_at(channel(k) + ch::tempo_increment), c.increment) << k;
            EXPECT_EQ(m.u32_at(channel(k) + ch::stop_countdown), 0xFFFFFFFFu) << k;
        }
        for (s32 i = 0; i < 24; i++) {
            EXPECT_EQ(m.u16_at(voice(i) + 0x16), 80u) << "the voice's priority, from the thread priority";
        }
        // Start-up returns the amount of driver memory in use, the same figure func_8002711C
        // reports afterwards.
        EXPECT_EQ(used, m.call(func_8002711C));
        EXPECT_EQ(threads().size(), 1u);
    }
}

// Type 0 is the 50 Hz case; types 1 and 2 both give 60 Hz with the same frame time and increment.
INSTANTIATE_TEST_SUITE_P(TvTypes, StartUp,
                         testing::Values(RateCase{1, 60, 16666, 409}, RateCase{0, 50, 20000, 491},
                                         RateCase{2, 60, 16666, 409}));

TEST_F(Globals, QueueSlotsAreClamped) {
    start_up();
    // Sizes are held between 64 and 1024 slots. Each call takes new memory at 8 bytes a slot, so
    // 300 slots add 2400 bytes and a request for 5000 adds 8192.
    for (const auto& [asked, slots] : {std::pair<u32, u32>{0, 64}, {10, 64}, {64, 64}, {300, 300}, {5000, 1024}}) {
        const u32 before = m.call(func_8002711C);
        m.call(func_800237B4, {asked});
        EXPECT_EQ(m.u32_at(sound::sound_queue_size), slots) << asked;
        EXPECT_EQ(m.call(func_8002711C) - before, 8 * slots) << asked;
    }
}

// Reset values from the channel table, for every byte of the 316.
std::vector<u8> reset_image(u16 increment, u8 in_use, u32 bank) {
    // The image starts as zeros, so an offset not listed below is expected to be cleared by the
    // reset.
    std::vector<u8> b(316, 0);
    auto put8 = [&](u32 at, u8 v) { b[at] = v; };
    // Values go in high byte first, because the image is compared byte by byte with big-endian
    // guest memory.
    auto put16 = [&](u32 at, u16 v) {
        b[at] = static_cast<u8>(v >> 8);
        b[at + 1] = static_cast<u8>(v);
    };
    auto put32 = [&](u32 at, u32 v) {
        put16(at, static_cast<u16>(v >> 16));
        put16(at + 2, static_cast<u16>(v));
    };
    put32(0x10, 0xFFFFFFFF);
    put32(0x28, 0x42C7CCCD);
    put32(0x58, 0x3F800000);
    put32(0x5C, 0x3B808081);
    put32(0x60, 0x3D888889);
    put32(0x6C, 0x3D000000);
    put32(0x7C, bank);
    put16(0x98, 128);
    put16(0x9A, 1);
    put16(0x9C, increment);
    put16(0x9E, 128);
    put16(0xA0, 0xFFFF);
    put16(0xA2, 1);
    put16(0xA4, 1);
    put16(0xA8, increment);
    put16(0xB0, 128);
    for (u32 at : {0xBCu, 0xC1u, 0xC2u, 0xD3u}) {
        put8(at, 127);
    }
    put8(0xBD, 64);
    put8(0xBE, 0xFF);
    put8(0xBF, 1);
    put8(0xC6, 1);
    put8(0xC7, 255);
    put8(0xC8, 15);
    put8(0xC9, in_use);
    put8(0xCC, 0xFF);
    return b;
}

TEST_F(Globals, ResetKeepsTheVoiceInUseByteAndSetsEveryOtherByte) {
    start_up(0);
    const u32 c = channel(9);
    // A running pattern fills the record first, so a byte the reset skips would keep its pattern
    // value instead of the image's. The in-use byte is then set by hand, as it is the one that
    // must survive.
    for (u32 a = 0; a < 316; a++) {
        m.put_u8(c + a, static_cast<u8>(0x5A + a));
    }
    m.put_u8(c + ch::voice_in_use, 1);
    // A guard byte just past the 316-byte record shows whether the reset writes too far.
    m.put_u8(c + 316, 0x96);
    m.put_u32(sound::sound_default_bank, 0x80450000);
    m.call(func_80024DD0, {c});
    EXPECT_EQ(m.bytes_at(c, 316), reset_image(491, 1, 0x80450000));
    EXPECT_EQ(m.u8_at(c + 316), 0x96u) << "nothing past the record";
    // The default bank is still set here, so this second reset shows which of the two is
    // preferred. The in-use byte is now 0, to prove that it is kept and not forced to 1.
    m.put_u32(sound::sound_pending_bank, 0x80460000);
    m.put_u8(c + ch::voice_in_use, 0);
    m.call(func_80024DD0, {c});
    EXPECT_EQ(m.bytes_at(c, 316), reset_image(491, 0, 0x80460000)) << "the pending bank wins";
}

TEST_F(Globals, MasterVolumesByFlag) {
    start_up();
    // Bit 0 of the flags selects the effect volume and bit 1 the music volume; 3 sets both and 0
    // neither.
    for (const auto& [flags, effects, music] : {std::tuple<u32, u16, u16>{1, 0x63FF, 0x7FFF},
                                                {2, 0x7FFF, 0x63FF},
                                                {0, 0x7FFF, 0x7FFF},
                                                {3, 0x63FF, 0x63FF}}) {
        m.put_u16(sound::sound_effect_volume, 0x7FFF);
        m.put_u16(sound::sound_music_volume, 0x7FFF);
        // The volume is stored as 16 bits, so 0x163FF arrives as 0x63FF.
        m.call(func_80022B48, {flags, 0x163FF});
        EXPECT_EQ(m.u16_at(sound::sound_effect_volume), effects) << flags;
        EXPECT_EQ(m.u16_at(sound::sound_music_volume), music) << flags;
    }
}

TEST_F(Globals, PendingAndDefaultBankTakeOnlyRelocatedBanks) {
    start_up();
    // The two differ in the word at offset 0x10, where 0x80000000 marks a bank as relocated. Both
    // setters ignore a bank without the mark, and func_80023474 returns the pending bank as it
    // stands after the call.
    const u32 raw = data_at, relocated = data_at + 0x100;
    m.put_u32(relocated + 0x10, 0x80000000);
    m.put_u32(sound::sound_pending_bank, 0x80470000);
    EXPECT_EQ(m.call(func_80023474, {raw}), 0x80470000u) << "unchanged, the old value";
    EXPECT_EQ(m.call(func_80023474, {relocated}), relocated);
    m.call(func_8002349C, {raw});
    EXPECT_EQ(m.call(func_800234C0), 0u);
    m.call(func_8002349C, {relocated});
    EXPECT_EQ(m.call(func_800234C0), relocated);
}

TEST_F(Globals, HandleSearchesStopAtTheFirstChannel) {
    start_up();
    const u32 song = data_at, table = data_at + 0x100;
    m.put_u32(song + 0x08, 0x1111);
    m.put_u32(song + 0x20, 0x2222);
    m.put_u32(table + 0x08, 0x3333);
    m.put_u32(table + 0x14, 0x4444);
    m.put_u32(channel(6) + ch::handle, 77);
    m.put_u32(channel(6) + ch::bank, 0x80410000);
    m.put_u32(channel(6) + ch::song, song);
    // Channels 6 and 9 share handle 77 but hold different banks, so the result tells which one the
    // search picked.
    m.put_u32(channel(9) + ch::handle, 77);
    m.put_u32(channel(9) + ch::bank, 0x80420000);
    EXPECT_EQ(m.call(func_800234CC, {77}), 0x80410000u);
    // The search leaves the index after the match in v1, so a hit on channel 6 gives 7.
    EXPECT_EQ(m.reg(guest::v1), 7u);
    EXPECT_EQ(m.call(func_800234CC, {0}), 0u);
    EXPECT_EQ(m.call(func_800236CC, {77}), 0x1111u);
    EXPECT_EQ(m.call(func_80023730, {77}), 0x2222u);
    // With no song on the channel, the same two calls read the effect table instead, at offsets
    // 0x08 and 0x14 rather than 0x08 and 0x20.
    m.put_u32(channel(6) + ch::song, 0);
    m.put_u32(channel(6) + ch::effect_table, table);
    EXPECT_EQ(m.call(func_800236CC, {77}), 0x3333u);
    EXPECT_EQ(m.call(func_80023730, {77}), 0x4444u);
    EXPECT_EQ(m.call(func_800236CC, {78}), 0u);
}

// ---- Sound data ----

TEST_F(Globals, BankRelocationTunesEveryInstrumentOnce) {
    // Builds a bank by hand with three instruments and bank-relative offsets, registers it, then
    // registers it again to show that the second call changes nothing.
    start_up();
    const u32 b = data_at;
    struct Instrument {
        u8 key;
        u8 fine;
        float tuning; // (key - 48 as a signed byte) + fine / 100, in single precision
    };
    // The cases cover signed wrapping: fine 0xF6 is -10, giving 12 - 0.1 = 11.9, and key 200 less
    // 48 is 152, which as a signed byte is -104.
    const Instrument instruments[] = {
        {60, 0xF6, 12.0f + static_cast<float>(-10.0 / fine_tune_divisor)},
        {0, 0x05, -48.0f + static_cast<float>(5.0 / fine_tune_divisor)},
        {200, 0x00, -104.0f},
    };
    m.put_u32(b + 0x20, 3);
    m.put_words(b + 0x24, {0x40, 0x44, 0x50});
    for (u32 i = 0; i < 3; i++) {
        m.put_u8(b + 0x40 + i, instruments[i].key);
        // Before registration only the top byte of a tuning word counts; the low 0x123456 is
        // filler that must not affect the result. Registration overwrites the whole word with a
        // float.
        m.put_u32(b + 0x44 + 4 * i, static_cast<u32>(instruments[i].fine) << 24 | 0x123456);
    }
    // Waves 0 and 1 share one table; wave 2 keeps an unrelocated sample address.
    m.put_words(b + 0x50, {0x60, 0x60, 0x80});
    // A wave's first word is its sample address; the words at 0x0C and 0x10 are offsets from the
    // bank. In wave 2 the byte at 0x08 is 1, which makes it a raw sample.
    m.put_words(b + 0x60, {0x1000, 0, 0, 0x200, 0x300});
    m.put_words(b + 0x80, {0xFF001234, 0, 0x01000000, 0, 0x400});
    m.call(func_80023438, {b, 0x00100000});
    EXPECT_EQ(m.u32_at(b + 0x10), 0x80000000u);
    for (u32 i = 0; i < 3; i++) {
        EXPECT_EQ(m.f32_at(b + 0x44 + 4 * i), instruments[i].tuning) << i;
    }
    // The sample base is added to the address: 0x1000 + 0x00100000. Two instruments point at this
    // wave, so a second pass would have given 0x00201000.
    EXPECT_EQ(m.u32_at(b + 0x60), 0x00101000u) << "relocated once";
    EXPECT_EQ(m.u32_at(b + 0x6C), b + 0x200);
    EXPECT_EQ(m.u32_at(b + 0x70), b + 0x300);
    // The byte at 0x09 marks a wave as done. Wave 2 gets the mark too, although its address stays
    // as it was.
    EXPECT_EQ(m.u8_at(b + 0x69), 1u);
    EXPECT_EQ(m.u32_at(b + 0x80), 0xFF001234u);
    EXPECT_EQ(m.u8_at(b + 0x89), 1u);
    EXPECT_EQ(m.u32_at(b + 0x90), 0x400u) << "a raw sample has no codebook to relocate";
    EXPECT_EQ(m.u32_at(sound::sound_default_bank), b);

    // The snapshot takes in the header, the arrays and both wave tables, the last of which ends at
    // 0x94.
    const std::vector<u8> before = m.bytes_at(b, 0xA0);
    EXPECT_EQ(m.call(func_80023438, {b, 0x00100000}), b) << "the default before";
    EXPECT_EQ(m.bytes_at(b, 0xA0), before) << "a relocated bank is left alone";
}

TEST_F(Globals, EffectTableRegistrationOnce) {
    start_up();
    const u32 t = data_at;
    // The count of 2 comes first, the registered flag is at 0x0C and the remap offset at 0x14.
    // From 0x18 on, entries are pairs of a stream offset and a priority, 8 bytes each.
    m.put_words(t, {2, 0, 0, 0, 0x80990000, 0x40, 0x100, 7, 0x200, 9});
    m.call(func_80023600, {t});
    EXPECT_EQ(m.u32_at(t + 0x0C), 1u);
    // Registration clears the word at 0x10, whatever it held before.
    EXPECT_EQ(m.u32_at(t + 0x10), 0u);
    EXPECT_EQ(m.u32_at(t + 0x14), t + 0x40);
    EXPECT_EQ(m.u32_at(t + 0x18), t + 0x100);
    EXPECT_EQ(m.u32_at(t + 0x20), t + 0x200);
    EXPECT_EQ(m.u32_at(sound::sound_default_effect_table), t);
    // A second pass that added the base again would move the stream address away from t + 0x100.
    m.call(func_80023600, {t});
    EXPECT_EQ(m.u32_at(t + 0x18), t + 0x100) << "registered once";

    const u32 empty = data_at + 0x400;
    // With a count of 0, the word at 0x18 lies past the table and must stay 0x55. The remap offset
    // of 0 still becomes the table's own address.
    m.put_words(empty, {0, 0, 0, 0, 0x1234, 0, 0x55});
    m.call(func_80023600, {empty});
    EXPECT_EQ(m.u32_at(empty + 0x14), empty);
    EXPECT_EQ(m.u32_at(empty + 0x10), 0u);
    EXPECT_EQ(m.u32_at(empty + 0x18), 0x55u) << "no entry touched";
    EXPECT_EQ(m.u32_at(sound::sound_default_effect_table), t) << "the first stays the default";
}

TEST_F(Globals, StartUpRegistersTheConfiguredBankAndTable) {
    const u32 b = data_at, t = data_at + 0x400;
    m.put_u32(b + 0x20, 0);
    m.put_words(t, {0, 0, 0, 0, 0, 0});
    // Registration during start-up needs both a bank and a nonzero sample base. The bank holds no
    // instruments, so the relocated mark is the only change checked in it.
    start_up(1, 0, b, 0x11A0C20, t);
    EXPECT_EQ(m.u32_at(sound::sound_default_bank), b);
    EXPECT_EQ(m.u32_at(b + 0x10), 0x80000000u);
    EXPECT_EQ(m.u32_at(sound::sound_default_effect_table), t);
}

TEST_F(Globals, StartUpWithoutASampleBaseRegistersNoBank) {
    const u32 b = data_at;
    m.put_u32(b + 0x20, 0);
    // The bank is given but its sample base is 0, so it is neither relocated nor made the default.
    start_up(1, 0, b, 0, 0);
    EXPECT_EQ(m.u32_at(sound::sound_default_bank), 0u);
    EXPECT_EQ(m.u32_at(b + 0x10), 0u);
}

} // namespace
} // namespace driver_test
