// The standard synthesizer's set-up, frame and pools.
#include "standard_chain_fixture.hpp"

#include "game/sdk/audio/audio_bus.hpp"
#include "game/sdk/audio/delay_section.hpp"
#include "game/sdk/audio/effect_record.hpp"
#include "game/sdk/audio/envelope_mixer.hpp"
#include "game/sdk/audio/list_link.hpp"
#include "game/sdk/audio/output_save.hpp"
#include "game/sdk/audio/resampler.hpp"
#include "game/sdk/audio/sample_loader.hpp"
#include "game/sdk/audio/standard_synth_driver.hpp"
#include "game/sdk/audio/standard_voice.hpp"
#include "game/sdk/audio/synth_player.hpp"
#include "game/sdk/audio/voice_update.hpp"
#include "game/sound/synth_config.hpp"

#include <set>

namespace standard_synth_cases {
namespace {

using namespace standard_test;
namespace driver = game::standard_synth_driver;
namespace voice = game::standard_voice;
namespace bus = game::audio_bus;
namespace config = game::synth_config;
namespace player = game::synth_player;
namespace link = game::list_link;

constexpr u32 d = 0x80140000u;
constexpr u32 cfg = synth_scene::config_at;
constexpr u32 custom_table = 0x80141000u;
constexpr u32 out = 0x80310000u;
constexpr s32 rate = 32000;

// Runs the real set-up from a config record and then inspects the driver, buses and voices it
// built. `start` must come first in a test, since the other helpers follow pointers found in the
// driver record.
class StandardSynth : public StandardChain {
protected:
    // Fills the config record, then sets up the heap, then the synthesizer. With the default
    // effect kind 0 the auxiliary bus feeds the main bus directly; a test passes
    // effect_kind_custom to bring the table below into use.
    void start(s32 voices, s32 updates, u8 effect_kind = 0) {
        m.put_u32(cfg + config::physical_voices, static_cast<u32>(voices));
        m.put_u32(cfg + config::updates, static_cast<u32>(updates));
        m.put_u32(cfg + config::dma_new, synth_scene::dma_new_callback);
        m.put_u32(cfg + config::heap, synth_scene::heap_record);
        m.put_u32(cfg + config::output_rate, static_cast<u32>(rate));
        m.put_u8(cfg + config::effect_kind, effect_kind);
        m.put_u32(cfg + config::effect_table, custom_table);
        // One plain section: an echo 320 samples on.
        const std::vector<u32> table = synth_scene::effect_table(960, {{0, 320, 0, 0, 0x4000, 0, 0, 0}});
        for (std::size_t i = 0; i < table.size(); i++) {
            m.put_u32(custom_table + 4 * static_cast<u32>(i), table[i]);
        }
        // The heap must be ready before the next call, because the config names it as the place
        // the synthesizer takes its memory from.
        m.call(func_8002ECC0, {synth_scene::heap_record, synth_scene::heap_start, synth_scene::heap_size});
        m.call(func_8002EC10, {d, cfg});
    }
    u32 main_bus() const { return m.u32_at(d + driver::main_bus); }
    u32 aux_bus() const { return m.u32_at(d + driver::auxiliary_buses); }
    // Follows the bus's pointer to its source array and returns the entries in the order the bus
    // holds them.
    std::vector<u32> sources(u32 b) const {
        std::vector<u32> list;
        for (u32 i = 0; i < m.u32_at(b + bus::source_count); i++) {
            list.push_back(m.u32_at(m.u32_at(b + bus::sources) + 4 * i));
        }
        return list;
    }
    // The head is a link of its own and not an entry, so the walk starts at its next field. The
    // limit of 100 ends the loop if a broken list runs in a circle, so the test fails instead of
    // hanging.
    std::vector<u32> list_of(u32 head) const {
        std::vector<u32> list;
        for (u32 v = m.u32_at(head + link::next); v != 0 && list.size() < 100; v = m.u32_at(v + link::next)) {
            list.push_back(v);
        }
        return list;
    }
    // A next of 0 ends the player list. The caller still has to store the first player in the
    // driver record, as this writes the player alone.
    void add_player(u32 at, s32 due, u32 next = 0) {
        m.put_u32(at + player::next, next);
        m.put_u32(at + player::handler, synth_scene::player_handler);
        m.put_u32(at + player::due, static_cast<u32>(due));
    }
    // Returns the end of the command list; the number of commands is left at count_at.
    u32 frame(s32 samples) {
        return m.call(func_8002F05C, {list_at, synth_scene::count_at, out, static_cast<u32>(samples)});
    }
};

// Even without voices the whole path from the auxiliary bus through the main bus to the output
// save is linked. The save's output address stays 0 until a frame supplies one.
TEST_F(StandardSynth, VoiceCountZeroGivesEmptySourcesAndTheAuxiliaryBusAsTheMainBusOnlySource) {
    start(0, 2);
    EXPECT_EQ(m.u32_at(game::sdk::standard_synth_driver), d);
    EXPECT_EQ(m.u32_at(d + driver::voice_count), 0u);
    EXPECT_EQ(m.u32_at(d + driver::chunk_samples), 160u);
    EXPECT_EQ(m.u32_at(d + driver::output_rate), static_cast<u32>(rate));
    EXPECT_EQ(m.u32_at(d + driver::auxiliary_count), 1u);
    EXPECT_EQ(m.u32_at(d + driver::heap), synth_scene::heap_record);
    EXPECT_TRUE(list_of(d + driver::free_voices).empty());
    EXPECT_TRUE(sources(aux_bus()).empty());
    EXPECT_EQ(sources(main_bus()), std::vector<u32>{aux_bus()});
    EXPECT_EQ(m.u32_at(main_bus() + filter::kind), 7u);
    EXPECT_EQ(m.u32_at(aux_bus() + filter::kind), 6u);
    const u32 save = m.u32_at(d + driver::output_save);
    EXPECT_EQ(m.u32_at(save + filter::source), main_bus());
    EXPECT_EQ(m.u32_at(save + filter::pull_handler), 0x8002EB40u);
    EXPECT_EQ(m.u32_at(save + game::output_save::output), 0u);
    // The update records are pushed in address order, so the last comes first.
    const u32 first = m.u32_at(d + driver::free_updates);
    const u32 second = m.u32_at(first + game::voice_update::next);
    EXPECT_EQ(first, second + game::voice_update::size);
    EXPECT_EQ(m.u32_at(second + game::voice_update::next), 0u);
}

// The effect record is part of the auxiliary bus, at bus::effect. It pulls from that bus and takes
// its place as the main bus's source, so the auxiliary sound reaches the output through the effect
// alone. The line length 960 comes from the custom table.
TEST_F(StandardSynth, AnEffectKindPutsTheEffectBetweenTheAuxiliaryBusAndTheMainBus) {
    start(2, 1, config::effect_kind_custom);
    const u32 effect = aux_bus() + bus::effect;
    EXPECT_EQ(sources(main_bus()), std::vector<u32>{effect});
    EXPECT_EQ(m.u32_at(effect + filter::source), aux_bus());
    EXPECT_EQ(m.u32_at(effect + filter::pull_handler), 0x8002DFA0u);
    EXPECT_EQ(m.u32_at(effect + game::effect_record::line_length), 960u);
}

// Pulls run backwards along the source fields, from mixer to resampler to loader; the loader's
// source is 0, as it is the start of the chain.
TEST_F(StandardSynth, EachVoiceChainsLoaderResamplerAndMixerIntoTheAuxiliaryBus) {
    start(3, 1);
    const std::vector<u32> free = list_of(d + driver::free_voices);
    ASSERT_EQ(free.size(), 3u);
    // Each voice is linked after the head, so the last one set up comes first.
    EXPECT_EQ(free[0], free[1] + voice::size);
    EXPECT_EQ(free[1], free[2] + voice::size);
    std::vector<u32> mixers;
    // Walking the free list in reverse gives the order of set-up, which is the order in which the
    // mixers were added to the auxiliary bus and the DMA callback was called.
    for (auto it = free.rbegin(); it != free.rend(); ++it) {
        const u32 v = *it;
        EXPECT_EQ(m.u32_at(v + voice::owner), 0u);
        EXPECT_EQ(m.u32_at(v + voice::channel), v + voice::mixer);
        EXPECT_EQ(m.u32_at(v + voice::mixer + filter::source), v + voice::resampler);
        EXPECT_EQ(m.u32_at(v + voice::resampler + filter::source), v + voice::loader);
        EXPECT_EQ(m.u32_at(v + voice::loader + filter::source), 0u);
        EXPECT_EQ(m.u32_at(v + voice::loader + filter::pull_handler), 0x8002C290u);
        EXPECT_EQ(m.f32_at(v + voice::resampler + game::resampler::ratio), 1.0f);
        EXPECT_EQ(m.u32_at(v + voice::loader + game::sample_loader::first_decode), 1u);
        EXPECT_EQ(m.u16_at(v + voice::mixer + game::envelope_mixer::volume), 1u);
        EXPECT_EQ(m.u32_at(v + voice::mixer + game::envelope_mixer::first_use), 1u);
        mixers.push_back(v + voice::mixer);
    }
    EXPECT_EQ(sources(aux_bus()), mixers);
    // The DMA-new callback was given each loader's state word.
    std::vector<u32> expected;
    for (auto it = free.rbegin(); it != free.rend(); ++it) {
        expected.push_back(*it + voice::loader + game::sample_loader::dma_state);
    }
    EXPECT_EQ(synth_scene::dma_new_calls(), expected);
}

// The global driver pointer decides both cases: while it is set, another start is ignored, and
// once it is 0, another stop is. The second start uses a different record, whose voice count must
// stay 0, and the heap record's first word must not change, which shows that no memory was taken.
TEST_F(StandardSynth, ASecondStartChangesNothingAndTheStopClearsThePlayers) {
    start(1, 1);
    const u32 heap_next = m.u32_at(synth_scene::heap_record);
    m.put_u32(d + driver::first_player, 0x80150000u);
    m.call(func_8002EC10, {0x80160000u, cfg});
    EXPECT_EQ(m.u32_at(game::sdk::standard_synth_driver), d);
    EXPECT_EQ(m.u32_at(synth_scene::heap_record), heap_next);
    EXPECT_EQ(m.u32_at(0x80160000u + driver::voice_count), 0u);
    m.call(func_8002EC3C, {d});
    EXPECT_EQ(m.u32_at(d + driver::first_player), 0u);
    EXPECT_EQ(m.u32_at(game::sdk::standard_synth_driver), 0u);
    // Stopped, a stop does nothing.
    m.put_u32(d + driver::first_player, 0x80150000u);
    m.call(func_8002EC3C, {d});
    EXPECT_EQ(m.u32_at(d + driver::first_player), 0x80150000u);
}

// No player has been added, so the frame ends early and returns the list's start. The count begins
// at 77 to show that the frame itself stores the 0.
TEST_F(StandardSynth, WithoutAPlayerTheFrameWritesNothing) {
    start(1, 1);
    m.put_u32(synth_scene::count_at, 77);
    EXPECT_EQ(frame(400), list_at);
    EXPECT_EQ(m.u32_at(synth_scene::count_at), 0u);
    EXPECT_EQ(m.u32_at(list_at), stale);
}

// 400 samples run as chunks of 160, 160 and 80: each a segment command, then
// the graph of no voices (main bus clears, auxiliary bus clears, the main
// bus's three commands for its one source, the output save's four).
TEST_F(StandardSynth, FourHundredSamplesRunAsThreeChunksEachAfterItsSegmentCommand) {
    start(0, 1);
    // The frame needs a player in order to run at all; due at 1048576, far beyond 5400, this one
    // never interrupts the chunks.
    add_player(synth_scene::player_at, 1 << 20);
    m.put_u32(d + driver::first_player, synth_scene::player_at);
    m.put_u32(d + driver::sample_time, 5000);
    const u32 end = frame(400);
    std::vector<Command> expected;
    u32 at = out;
    for (u32 n : {160u, 160u, 80u}) {
        const u32 b = 2 * n;
        const std::vector<Command> chunk{{0x07000000, 0},          {0x02000440, b},          {0x02000580, b},
                                         {0x020006C0, b},          {0x02000800, b},          buffers(0, 0, b),
                                         {0x0C007FFF, 0x06C00440}, {0x0C007FFF, 0x08000580}, buffers(0, 0, b),
                                         {0x0D000000, 0x04400580}, buffers(0, 0, 2 * b),     {0x06000000, at}};
        expected.insert(expected.end(), chunk.begin(), chunk.end());
        // One output sample is two channels of two bytes, so 160 samples advance the output
        // address by 640 bytes.
        at += 4 * n;
    }
    EXPECT_EQ(commands(list_at, end), expected);
    // Three chunks of 12 commands each.
    EXPECT_EQ(m.u32_at(synth_scene::count_at), 36u);
    EXPECT_EQ(m.u32_at(d + driver::sample_time), 5400u);
    // The save is left with the address of the last chunk, which starts after the first 320
    // samples, and not with the end of the output.
    EXPECT_EQ(m.u32_at(m.u32_at(d + driver::output_save) + game::output_save::output), out + 4 * 320);
}

// p1 leads the list but p2 is due earlier, so the order has to come from the due times. Both fall
// inside the 160 samples from 1000. Each wait is added to the player's own due time and not to the
// frame's time, so a player keeps its rhythm however the frames are cut.
TEST_F(StandardSynth, PlayersDueInsideTheFrameRunFirstAndMoveOnByTheirWait) {
    start(0, 1);
    const u32 p1 = synth_scene::player_at;
    const u32 p2 = synth_scene::player_at + 0x20;
    add_player(p1, 1100, p2);
    add_player(p2, 1050);
    m.put_u32(d + driver::first_player, p1);
    m.put_u32(d + driver::sample_time, 1000);
    // 1000000 / 60 us at 32000 Hz: 533.33 samples, + 0.5, truncated.
    frame(160);
    EXPECT_EQ(m.u32_at(p2 + player::due), 1050u + 533u);
    EXPECT_EQ(m.u32_at(p1 + player::due), 1100u + 533u);
    // The next event, p2's again, cut to a multiple of 16.
    EXPECT_EQ(m.u32_at(d + driver::next_event), (1050u + 533u) & ~15u);
}

// The distances from the sample time are 40, 20 and 20. The due times lie past the largest signed
// value: 0x7FFFFFF0 + 20 is 0x80000004, negative as a signed number. Comparing the differences to
// the present time still ranks them correctly. Of the equal pair, p2 comes first in the list and
// is kept.
TEST_F(StandardSynth, TheFirstOfEqualDistancesIsChosenEvenAcrossTheWrap) {
    start(0, 1);
    const u32 p1 = synth_scene::player_at;
    const u32 p2 = p1 + 0x20;
    const u32 p3 = p1 + 0x40;
    add_player(p1, 0x7FFFFFF0u + 40, p2);
    add_player(p2, 0x7FFFFFF0u + 20, p3);
    add_player(p3, 0x7FFFFFF0u + 20);
    m.put_u32(d + driver::first_player, p1);
    m.put_u32(d + driver::sample_time, 0x7FFFFFF0u);
    // The chosen player is stored at this address, while its due time is the return value.
    const u32 slot = 0x80150000u;
    EXPECT_EQ(m.call(func_8002F378, {d, slot}), 0x7FFFFFF0u + 20);
    EXPECT_EQ(m.u32_at(slot), p2);
}

// The result is us * 32000 / 1000000 + 0.5, truncated. For 47 that is 1.504 + 0.5 = 2.004, so 2;
// for 15 it is 0.98, so 0. The aligned form also drops the low four bits, which turns 533 into 528
// and anything below 16 into 0.
TEST_F(StandardSynth, MicrosecondsBecomeSamplesAndAlignedSamples) {
    start(0, 1);
    struct Case {
        s32 us;
        u32 samples;
        u32 aligned;
    } cases[] = {{0, 0, 0}, {1000, 32, 32}, {16666, 533, 528}, {15, 0, 0}, {47, 2, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(m.call(func_8002F2E4, {d, static_cast<u32>(c.us)}), c.samples) << c.us;
        EXPECT_EQ(m.call(func_8002F32C, {d, static_cast<u32>(c.us)}), c.aligned) << c.us;
    }
}

// Taking a record also clears its next field, so it no longer points into the pool. An empty pool
// returns 0, which a caller must check for. Records go back to the front: after second and then
// first are returned, first is taken first.
TEST_F(StandardSynth, UpdatePoolTakesFromTheFrontAndEmptiesToZero) {
    start(0, 2);
    const u32 first = m.u32_at(d + driver::free_updates);
    const u32 second = m.u32_at(first + game::voice_update::next);
    m.put_u32(second + game::voice_update::next, 0);
    EXPECT_EQ(m.call(func_8002F20C), first);
    EXPECT_EQ(m.u32_at(first + game::voice_update::next), 0u);
    EXPECT_EQ(m.call(func_8002F20C), second);
    EXPECT_EQ(m.call(func_8002F20C), 0u);
    m.call(func_8002F238, {second});
    m.call(func_8002F238, {first});
    EXPECT_EQ(m.call(func_8002F20C), first);
    EXPECT_EQ(m.call(func_8002F20C), second);
}

// A released voice goes to the waiting list and not straight back to the free one, so it cannot be
// handed out again before the frame has ended. Each is linked after the head, which puts free[1]
// before free[0].
TEST_F(StandardSynth, WaitingVoicesBecomeFreeAtTheEndOfTheFrame) {
    start(2, 1);
    const std::vector<u32> free = list_of(d + driver::free_voices);
    ASSERT_EQ(free.size(), 2u);
    m.call(func_8002F2A4, {d, free[0]});
    m.call(func_8002F2A4, {d, free[1]});
    EXPECT_TRUE(list_of(d + driver::free_voices).empty());
    EXPECT_EQ(list_of(d + driver::waiting_voices), (std::vector<u32>{free[1], free[0]}));
    // As in the other frame tests, a player must exist or the frame would end early; this one is
    // due long after the 16 samples.
    add_player(synth_scene::player_at, 1 << 20);
    m.put_u32(d + driver::first_player, synth_scene::player_at);
    frame(16);
    EXPECT_TRUE(list_of(d + driver::waiting_voices).empty());
    const std::vector<u32> after = list_of(d + driver::free_voices);
    // Compared as sets, because the test requires that both voices come back but leaves their
    // order open.
    EXPECT_EQ(std::set<u32>(after.begin(), after.end()), std::set<u32>(free.begin(), free.end()));
}

} // namespace
} // namespace standard_synth_cases
