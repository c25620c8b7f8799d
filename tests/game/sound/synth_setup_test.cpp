/*
 * Checks the state the synthesizer's set-up leaves in guest memory: pointer words, heap layout,
 * list order and first field values. Expected addresses are sums of block sizes counted from the
 * heap's start, so a change in the size or order of one allocation shifts the blocks after it. The
 * SynthWorld tests go through the game's own start, func_80025F80. SecondChain calls func_80029590
 * directly, which leaves the configured effect kind as the test wrote it.
 */
#include "synth_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/audio_heap.hpp"
#include "game/sdk/audio/delay_section.hpp"
#include "game/sdk/audio/effect_record.hpp"
#include "game/sdk/audio/low_pass_filter.hpp"
#include "game/sdk/audio/synth_player.hpp"
#include "game/sound/synth_config.hpp"

#include <algorithm>

namespace synth_setup_cases {
namespace {

using namespace sound_test;
using synth_scene::heap_record;
namespace sound = game::sound;
namespace config = game::synth_config;

// The bus is the first block carved, so it lies exactly here and other blocks are found by adding
// up what precedes them.
constexpr u32 base = synth_scene::heap_start;

TEST_F(SynthWorld, TheSetUpPointsEveryPointerWordAtTheGlobalsBlock) {
    build();
    EXPECT_EQ(m.u32_at(sound::synth_globals_pointer), sound::synth_globals);
    EXPECT_EQ(m.u32_at(sound::synth_driver_pointer), sound::synth_globals);
    EXPECT_EQ(m.u32_at(sound::fx_driver_pointer), sound::synth_globals);
    // The game's configuration always ends with its own effect table.
    EXPECT_EQ(m.u8_at(synth_scene::config_at + config::effect_kind), 6u);
    // build does not write this word, so the address found here was put in by the set-up.
    EXPECT_EQ(m.u32_at(synth_scene::config_at + config::effect_table), sound::game_fx_table);
    const u32 filter = driver_word(driver::output_filter);
    EXPECT_EQ(m.u32_at(filter + game::audio_filter::pull_handler), sound::effect_handler);
    // The chunk length ties the other sizes together: the scene's echo delay of 1104 samples is 6
    // x 184.
    EXPECT_EQ(driver_word(driver::chunk_samples), 184u);
    EXPECT_EQ(driver_word(driver::output_rate), 28805u);
    EXPECT_EQ(driver_word(driver::voice_count), 24u);
    EXPECT_EQ(driver_word(driver::word_4c), 1u);
    EXPECT_EQ(driver_word(driver::dma_new), synth_scene::dma_new_callback);
    EXPECT_EQ(driver_word(driver::heap), heap_record);
    EXPECT_EQ(driver_word(driver::first_player), 0u);
    EXPECT_EQ(driver_word(driver::sample_time), 0u);
}

// Bus 80, sources 96, output filter 32, then the effect (record 48, sections 48,
// line 5888, chorus 64 + 32, filter 48 + 16), the voices 3360, their state
// blocks 24 x 176 and the updates 7168: 21104 bytes.
TEST_F(SynthWorld, VoicesAndUpdatesAreCarvedInTheirOrderFromTheHeap) {
    build();
    EXPECT_EQ(m.u32_at(heap_record + game::audio_heap::next) - base, 21104u);
    EXPECT_EQ(bus(), base);
    EXPECT_EQ(m.u32_at(bus() + game::voice_bus::sources), base + 80);
    EXPECT_EQ(driver_word(driver::output_filter), base + 176);
    EXPECT_EQ(effect(), base + 208);
    EXPECT_EQ(m.u32_at(bus() + game::voice_bus::effect_slots), effect());
    // The effect's blocks lie between the output filter and the voices: 208 + 48 + 48 + 5888 + 96
    // + 64 = 6352. The 5888 bytes of line are the preset's 2944 samples at two bytes each.
    const u32 voices = base + 6352;
    // The voices form one unbroken array, 24 x 140 = 3360 bytes, and the state blocks follow as a
    // second array. They are not interleaved, so voice i pairs with block i by index alone.
    const u32 blocks = voices + 24 * pv::size;
    for (u32 i = 0; i < 24; i++) {
        const u32 v = voices + i * pv::size;
        // Each 176-byte block is split at 32, 64 and 96, which leaves the last 80 bytes for the
        // mixer state.
        const u32 own = blocks + 176 * i;
        EXPECT_EQ(m.u32_at(v + pv::decoder_state), own);
        EXPECT_EQ(m.u32_at(v + pv::loop_state), own + 32);
        EXPECT_EQ(m.u32_at(v + pv::resampler_state), own + 64);
        EXPECT_EQ(m.u32_at(v + pv::mixer_state), own + 96);
    }
}

// The two orders differ because they are different structures: the bus fills an array by index,
// while the free list reads as if each new voice had been put at its head.
TEST_F(SynthWorld, TheFreeListHoldsTheVoicesBackwardsAndTheBusForwards) {
    build();
    const u32 voices = base + 6352;
    std::vector<u32> ascending;
    for (u32 i = 0; i < 24; i++) {
        ascending.push_back(voices + i * pv::size);
        EXPECT_EQ(source(i), voices + i * pv::size);
    }
    std::vector<u32> descending(ascending.rbegin(), ascending.rend());
    // Whole vectors are compared, so a missing, repeated or misplaced voice fails as well as a
    // wrong address.
    EXPECT_EQ(driver_list(driver::free_voices), descending);
    EXPECT_TRUE(driver_list(driver::used_voices).empty());
    EXPECT_TRUE(driver_list(driver::released_voices).empty());
    EXPECT_EQ(m.u32_at(bus() + game::voice_bus::source_count), 24u);
    EXPECT_EQ(m.u32_at(bus() + game::voice_bus::source_limit), 24u);
    // Every voice asked for its DMA routine with the address of its DMA state.
    std::vector<u32> states;
    for (u32 v : ascending) {
        states.push_back(v + pv::dma_state);
        EXPECT_EQ(m.u32_at(v + pv::dma_routine), synth_scene::dma_routine);
    }
    // The log is in call order, so this also checks that the callback ran once per voice, from the
    // lowest record to the highest.
    EXPECT_EQ(synth_scene::dma_new_calls(), states);
}

TEST_F(SynthWorld, TheUpdateFreeListStartsAtTheHighestRecord) {
    build(24, 256);
    const std::vector<u32> records = free_updates();
    // Stops the test on a wrong count, because the loop below indexes 256 entries.
    ASSERT_EQ(records.size(), 256u);
    // The updates are the last blocks carved, so their array ends where the used heap ends and its
    // start is found by counting back 256 x 28 = 7168 bytes.
    const u32 first = base + 21104 - 256 * update::size;
    for (u32 i = 0; i < 256; i++) {
        // Entry 0 is the record at first + 255 x 28 and entry 255 is first itself.
        EXPECT_EQ(records[i], first + (255 - i) * update::size);
    }
}

TEST_F(SynthWorld, APhysicalVoiceStartsSilentAtUnityGain) {
    build(1);
    const u32 v = source(0);
    // The half flag selects a 16-bit read; a 32-bit read of such a field would take in the
    // neighbouring one too.
    struct Field {
        u32 offset;
        u32 value;
        bool half;
    };
    // Values are compared as raw bits, so the pitch of 1.0f appears as 0x3F800000. Volume, gains
    // and ramp targets start at 1 rather than 0, while the dry and wet levels start at 0.
    const Field fields[] = {
        {pv::owner, 0, false},
        {pv::frame_phase, 0, false},
        {pv::first_decode, 1, false},
        {pv::next_rom, 0, false},
        {pv::pitch, 0x3F800000, false},
        {pv::unity, 0, false},
        {pv::pitch_carry, 0, false},
        {pv::resampler_first, 1, false},
        {pv::pan, 0, true},
        {pv::volume, 1, true},
        {pv::gain_a, 1, true},
        {pv::gain_b, 1, true},
        {pv::dry, 0, true},
        {pv::wet, 0, true},
        {pv::step_a_fraction, 0, true},
        {pv::step_a, 1, true},
        {pv::target_a, 1, true},
        {pv::target_b, 1, true},
        {pv::ramp_elapsed, 0, false},
        {pv::ramp_length, 0, false},
        {pv::ramps_due, 1, false},
        {pv::first_update, 0, false},
        {pv::last_update, 0, false},
        {pv::playing, 0, false},
    };
    for (const Field& f : fields) {
        EXPECT_EQ(f.half ? m.u16_at(v + f.offset) : m.u32_at(v + f.offset), f.value) << "+0x" << std::hex << f.offset;
    }
}

// Both entry points are tried, the game's start and the one SecondChain uses. They are called
// directly because build would initialize the heap again, and the comparison of its next address
// would then say nothing about the second start.
TEST_F(SynthWorld, ASecondStartChangesNothing) {
    build();
    const u32 next = m.u32_at(heap_record + game::audio_heap::next);
    m.call(func_80025F80, {sound::synth_globals, synth_scene::config_at});
    m.call(func_80029590, {sound::synth_globals, synth_scene::config_at});
    EXPECT_EQ(m.u32_at(heap_record + game::audio_heap::next), next);
}

TEST_F(SynthWorld, TheLastPlayerRegisteredIsTheFirstAndDueAtOnce) {
    build();
    constexpr u32 older = 0x801FFC00u;
    // A nonzero time, 30 chunks of 184 samples, tells a due time copied from the driver apart from
    // a field that is merely zero.
    m.put_u32(sound::synth_globals + driver::sample_time, 5520);
    m.call(func_80029610, {older});
    m.call(func_80029610, {synth_scene::player_at});
    EXPECT_EQ(driver_word(driver::first_player), synth_scene::player_at);
    // Registration puts the new record at the head, so the chain runs from player_at to older and
    // then to 0.
    EXPECT_EQ(m.u32_at(synth_scene::player_at + game::synth_player::next), older);
    EXPECT_EQ(m.u32_at(older + game::synth_player::next), 0u);
    EXPECT_EQ(m.u32_at(synth_scene::player_at + game::synth_player::due), 5520u);
    // Shutting down must drop the player list and the pointer words together, since the records
    // they lead to belong to the ended synthesizer.
    m.call(func_800295D4);
    EXPECT_EQ(driver_word(driver::first_player), 0u);
    EXPECT_EQ(m.u32_at(sound::synth_globals_pointer), 0u);
    EXPECT_EQ(m.u32_at(sound::synth_driver_pointer), 0u);
}

// Starts a small synthesizer of two voices and four updates through func_80029590. The 32000 Hz
// rate differs from the scene's 28805, so a result that depends on the rate shows that it came
// from this configuration.
class SecondChain : public SynthWorld {
protected:
    void start(std::uint8_t kind) {
        m.put_u32(synth_scene::config_at + config::physical_voices, 2);
        m.put_u32(synth_scene::config_at + config::updates, 4);
        m.put_u32(synth_scene::config_at + config::dma_new, synth_scene::dma_new_callback);
        m.put_u32(synth_scene::config_at + config::heap, heap_record);
        m.put_u32(synth_scene::config_at + config::output_rate, 32000);
        m.put_u8(synth_scene::config_at + config::effect_kind, kind);
        // The heap record must be initialized before the start that allocates from it.
        m.call(func_8002ECC0, {heap_record, base, synth_scene::heap_size});
        m.call(func_80029590, {sound::synth_globals, synth_scene::config_at});
    }
};

TEST_F(SecondChain, WithoutAnEffectTheOutputFilterIsTheVoiceBus) {
    start(0);
    EXPECT_EQ(m.u32_at(driver_word(driver::output_filter) + game::audio_filter::pull_handler),
              sound::voice_bus_handler);
    EXPECT_EQ(m.u32_at(sound::fx_driver_pointer), 0u);
    EXPECT_EQ(m.u8_at(synth_scene::config_at + config::effect_kind), 0u) << "no effect is forced";
    EXPECT_EQ(driver_list(driver::free_voices).size(), 2u);
}

TEST_F(SecondChain, ItsEffectHasRecordsOfItsOwnPerSection) {
    // Two modulated, filtered sections in the kind-1 table.
    const std::vector<u32> table = synth_scene::effect_table(
        500, {{0, 368, 0, 0, 0x1000, 8000, 100, 0x2000}, {8, 200, 0, 0, 0x1000, 8000, 100, 0x3000}});
    // The table goes straight to the address the kind-1 effect reads, without the preset list, so
    // it has to be in place before start(1).
    for (std::size_t i = 0; i < table.size(); i++) {
        m.put_u32(sound::chain_fx_table_kind1 + 4 * static_cast<u32>(i), table[i]);
    }
    start(1);
    EXPECT_EQ(m.u32_at(driver_word(driver::output_filter) + game::audio_filter::pull_handler), sound::effect_handler);
    const u32 fx = effect();
    EXPECT_EQ(m.u8_at(fx + game::effect_record::section_count), 2u);
    EXPECT_EQ(m.u32_at(fx + game::effect_record::line_length), 500u);
    EXPECT_EQ(m.u32_at(fx + game::effect_record::parameter_handler), 0u) << "the chain installs no handler";
    const u32 sections = m.u32_at(fx + game::effect_record::sections);
    const u32 s0 = sections;
    const u32 s1 = sections + game::delay_section::size;
    // Each section needs its own chorus and filter records, as both hold running state that two
    // sections would overwrite for each other.
    EXPECT_NE(m.u32_at(s0 + game::delay_section::chorus), m.u32_at(s1 + game::delay_section::chorus));
    EXPECT_NE(m.u32_at(s0 + game::delay_section::low_pass), m.u32_at(s1 + game::delay_section::low_pass));
    // Half of the second section's cutoff, 0x3000, is 0x1800; taken from 0x4000 that leaves a gain
    // of 0x2800.
    EXPECT_EQ(m.u16_at(m.u32_at(s1 + game::delay_section::low_pass) + game::low_pass_filter::gain), 0x4000u - 0x1800u);
    // 8 Hz at the configuration's 32 kHz.
    EXPECT_EQ(m.f32_at(s0 + game::delay_section::increment), 0.0005f);
    // The depth scales with the section's span: 100 / 1000 x (200 - 8) = 19.2, where 1000 is the
    // scene's depth divisor.
    EXPECT_EQ(m.f32_at(s1 + game::delay_section::depth), 19.2f);
}

} // namespace
} // namespace synth_setup_cases
