/*
 * Runs the guest's audio effect code, from choosing a parameter table to changing single values
 * later. The set-up takes a configuration and a heap, reads the section count, the line length and
 * eight words per section from the table, and carves the sections, the delay line, and any chorus
 * and filter records out of the heap. The tests lay out such tables, call the set-up and check the
 * resulting records. Others call the filter's coefficient routine, the parameter handler and the
 * modulation step directly.
 */
#include "guest_machine.hpp"
#include "synth_scene.hpp"

#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/audio_heap.hpp"
#include "game/sdk/audio/delay_section.hpp"
#include "game/sdk/audio/effect_record.hpp"
#include "game/sdk/audio/low_pass_filter.hpp"
#include "game/sdk/audio/resampler.hpp"
#include "game/sound/synth_config.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace audio_effect_cases {
namespace {

using zarn::test::GuestMachine;
using u32 = std::uint32_t;
using s16 = std::int16_t;
namespace fx = game::effect_record;
namespace section = game::delay_section;
namespace lp = game::low_pass_filter;
namespace chorus = game::resampler;
namespace sdk = game::sdk;

// Fixed guest addresses, spaced so that the records, the heap's memory and the custom table do not
// overlap. heap is the bookkeeping record; the blocks it hands out start at heap_base.
constexpr u32 record = 0x80100000u;
constexpr u32 filter = 0x80100100u;
constexpr u32 config = 0x80100200u;
constexpr u32 heap = 0x80100300u;
constexpr u32 heap_base = 0x80110000u;
constexpr u32 custom_table = 0x80120000u;

class AudioEffect : public testing::Test {
protected:
    // The game's own data goes in first, since the code under test reads tables and constants from
    // it. A test may overwrite a built-in table afterwards with put_table.
    AudioEffect() { synth_scene::place_game_data(m.rdram()); }

    // Reads the sixteen coefficients as signed halfwords, so that a stored 0xFFFE compares as -2.
    std::array<s16, 16> coefficients() const {
        std::array<s16, 16> c{};
        for (u32 i = 0; i < 16; i++) {
            c[i] = static_cast<s16>(m.u16_at(filter + lp::coefficients + 2 * i));
        }
        return c;
    }
    void put_table(u32 at, const std::vector<u32>& words) {
        for (std::size_t i = 0; i < words.size(); i++) {
            m.put_u32(at + 4 * static_cast<u32>(i), words[i]);
        }
    }
    // The standard set-up over a fresh heap, with the configuration's kind byte.
    void set_up(std::uint8_t kind, std::int32_t rate = 32000) {
        // Starts the heap afresh, so a test may call this repeatedly and each time the first block
        // lies at heap_base, which is already aligned to 16.
        m.call(func_8002ECC0, {heap, heap_base, 0x10000});
        m.put_u8(config + game::synth_config::effect_kind, kind);
        // Set for every kind, though only kind 6 reads it. A wrong choice for another kind then
        // shows up as the custom table's line length.
        m.put_u32(config + game::synth_config::effect_table, custom_table);
        m.put_u32(config + game::synth_config::output_rate, static_cast<u32>(rate));
        m.call(func_8002BB04, {record, config, heap});
    }
    // Address of section n, taken from the pointer in the record, so it is valid only after
    // set_up.
    u32 section_at(u32 n) const { return m.u32_at(record + fx::sections) + n * section::size; }

    GuestMachine m;
};

TEST_F(AudioEffect, CutoffZeroGivesFullGainAndAnEmptyTable) {
    // Fills the record with a nonzero pattern first, so that the zero coefficients must have been
    // written by the call.
    guest::fill_guest(m.rdram(), filter, 0x55, lp::size);
    m.put_u16(filter + lp::cutoff, 0);
    m.call(func_8002BA60, {filter});
    EXPECT_EQ(m.u16_at(filter + lp::gain), 0x4000u);
    EXPECT_EQ(m.u32_at(filter + lp::first_use), 1u);
    EXPECT_EQ(coefficients(), (std::array<s16, 16>{}));
}

// Coefficient i from 8 on is h x r^(i-8) with h = cutoff / 2 and r = h / scale:
// with the scale 16384, cutoffs 0x4000 and 0x6000 give r = 0.5 and 0.75.
TEST_F(AudioEffect, CoefficientsFallGeometricallyFromHalfTheCutoff) {
    struct Case {
        s16 cutoff;
        std::uint16_t gain;
        std::array<s16, 8> upper;
    };
    // The gain is 0x4000 minus the halved cutoff: 0x6000 halves to 0x3000 and leaves 0x1000, while
    // -3 halves to -2 and gives 0x4002. Coefficients are cut to integers, so the last value of the
    // second row, 1640.25, becomes 1640.
    const Case cases[] = {
        {0x4000, 0x2000, {8192, 4096, 2048, 1024, 512, 256, 128, 64}},
        {0x6000, 0x1000, {12288, 9216, 6912, 5184, 3888, 2916, 2187, 1640}},
        {-3, 0x4002, {-2, 0, 0, 0, 0, 0, 0, 0}}, // -3 >> 1 is -2
    };
    for (const Case& c : cases) {
        m.put_u16(filter + lp::cutoff, static_cast<std::uint16_t>(c.cutoff));
        m.call(func_8002BA60, {filter});
        EXPECT_EQ(m.u16_at(filter + lp::gain), c.gain) << c.cutoff;
        std::array<s16, 16> expected{};
        // Only the upper eight are copied in; the comparison therefore also demands that the first
        // eight are zero.
        std::copy(c.upper.begin(), c.upper.end(), expected.begin() + 8);
        EXPECT_EQ(coefficients(), expected) << c.cutoff;
    }
}

// Kinds 1 to 5 have built-in tables and kind 6 takes the one named in the configuration. Every
// other kind tried, 0, 7 and 255, falls back to the default table.
TEST_F(AudioEffect, TheKindByteChoosesTheTable) {
    struct Case {
        std::uint8_t kind;
        u32 table;
    };
    const Case cases[] = {
        {1, sdk::effect_table_kind1},   {2, sdk::effect_table_kind2},   {3, sdk::effect_table_kind3},
        {4, sdk::effect_table_kind4},   {5, sdk::effect_table_kind5},   {6, custom_table},
        {0, sdk::effect_table_default}, {7, sdk::effect_table_default}, {255, sdk::effect_table_default}};
    const u32 tables[] = {sdk::effect_table_kind1,  sdk::effect_table_kind2, sdk::effect_table_kind3,
                          sdk::effect_table_kind4,  sdk::effect_table_kind5, custom_table,
                          sdk::effect_table_default};
    for (u32 i = 0; i < 7; i++) {
        // Distinct lengths tell the tables apart; no sections.
        put_table(tables[i], {0, 100 + i});
    }
    for (const Case& c : cases) {
        set_up(c.kind);
        EXPECT_EQ(m.u32_at(record + fx::line_length), m.u32_at(c.table + 4)) << int{c.kind};
    }
}

// The custom table begins with the section count 3 and the line length 1000. Each section then
// takes eight words in the order input, output, feedback, feed-forward, gain, rate, depth, cutoff.
// A nonzero rate gives the section a chorus record, a nonzero cutoff a filter record, and section
// 0 has neither.
TEST_F(AudioEffect, TheSetUpBuildsTheRecordSectionsAndLineFromTheTable) {
    // A plain section, a modulated one, a filtered one.
    put_table(custom_table, {3,      1000,   8,    64,  0x1111, 0x2222, 0x3333, 0, 0, 0, 16, 116, 0xFFFF8000u,
                             0x7FFF, 0x4000, 8000, 500, 0,      24,     32,     5, 6, 7, 0,  0,   0x4000});
    // Dirties the heap's memory beforehand, so the zeroed delay line checked below is the set-up's
    // own work. The 0x1000 bytes cover all 2288 that the blocks take.
    guest::fill_guest(m.rdram(), heap_base, 0xEE, 0x1000);
    set_up(6);
    EXPECT_EQ(m.u32_at(record + game::audio_filter::source), 0u);
    EXPECT_EQ(m.u32_at(record + game::audio_filter::pull_handler), sdk::effect_pull_handler);
    EXPECT_EQ(m.u32_at(record + game::audio_filter::parameter_handler), sdk::effect_set_source_handler);
    EXPECT_EQ(m.u32_at(record + game::audio_filter::kind), 5u);
    EXPECT_EQ(m.u32_at(record + fx::parameter_handler), sdk::effect_parameter_handler);
    EXPECT_EQ(m.u8_at(record + fx::section_count), 3u);
    EXPECT_EQ(m.u32_at(record + fx::line_length), 1000u);

    // Blocks in order: sections (120 -> 128), line (2000 -> 2000), the chorus
    // record (52 -> 64) and its state (32), the filter (48) and its state (8 -> 16).
    const u32 sections = heap_base;
    const u32 line = sections + 128;
    const u32 chorus_record = line + 2000;
    const u32 chorus_state = chorus_record + 64;
    const u32 filter_record = chorus_state + 32;
    const u32 filter_state = filter_record + 48;
    EXPECT_EQ(m.u32_at(record + fx::sections), sections);
    EXPECT_EQ(m.u32_at(record + fx::line_base), line);
    EXPECT_EQ(m.u32_at(record + fx::write_pointer), line);
    // The last block ends here, which proves that nothing further was allocated.
    EXPECT_EQ(m.u32_at(heap + game::audio_heap::next), filter_state + 16);
    EXPECT_EQ(m.bytes_at(line, 2000), std::vector<std::uint8_t>(2000, 0));

    const u32 s0 = section_at(0);
    EXPECT_EQ(m.u32_at(s0 + section::input), 8u);
    EXPECT_EQ(m.u32_at(s0 + section::output), 64u);
    EXPECT_EQ(m.u16_at(s0 + section::feedback), 0x1111u);
    EXPECT_EQ(m.u16_at(s0 + section::feed_forward), 0x2222u);
    EXPECT_EQ(m.u16_at(s0 + section::gain), 0x3333u);
    EXPECT_EQ(m.u32_at(s0 + section::chorus), 0u);
    EXPECT_EQ(m.u32_at(s0 + section::low_pass), 0u);

    // 8 Hz at 32 kHz: the phase moves 2 x 8 / 32000 per sample; depth 500 of
    // 1000 over the 100-sample span.
    const u32 s1 = section_at(1);
    // The table holds a full word, 0xFFFF8000, and the section keeps its low half.
    EXPECT_EQ(m.u16_at(s1 + section::feedback), 0x8000u);
    EXPECT_EQ(m.f32_at(s1 + section::increment), 0.0005f);
    EXPECT_EQ(m.f32_at(s1 + section::depth), 50.0f);
    // A phase of 1 makes the modulation offset, depth x (|phase| - 1), start at zero.
    EXPECT_EQ(m.f32_at(s1 + section::phase), 1.0f);
    EXPECT_EQ(m.u32_at(s1 + section::drift), 0u);
    EXPECT_EQ(m.u32_at(s1 + section::chorus), chorus_record);
    EXPECT_EQ(m.u32_at(chorus_record + chorus::state), chorus_state);
    EXPECT_EQ(m.f32_at(chorus_record + chorus::position), 0.0f);
    EXPECT_EQ(m.u32_at(chorus_record + chorus::first_use), 1u);
    EXPECT_EQ(m.u32_at(s1 + section::low_pass), 0u);

    const u32 s2 = section_at(2);
    EXPECT_EQ(m.u32_at(s2 + section::chorus), 0u);
    EXPECT_EQ(m.u32_at(s2 + section::low_pass), filter_record);
    EXPECT_EQ(m.u32_at(filter_record + lp::state), filter_state);
    EXPECT_EQ(m.u16_at(filter_record + lp::cutoff), 0x4000u);
    EXPECT_EQ(m.u16_at(filter_record + lp::gain), 0x2000u);
    // Coefficient 9 matches the 0x4000 case of the coefficient test, so the set-up has also
    // computed the filter, not just stored its cutoff.
    EXPECT_EQ(m.u16_at(filter_record + lp::coefficients + 2 * 9), 4096u);
    EXPECT_EQ(m.u32_at(filter_record + lp::first_use), 1u);
}

// The input 200 lies after the output 100, so the span is -100, read as 4294967196. Half of it is
// 2147483598; floats just below 2^31 are 128 apart, so the nearest one is 2^31 itself. Signed
// arithmetic would give -50.
TEST_F(AudioEffect, ADepthOverANegativeSpanCountsItAsUnsigned) {
    put_table(custom_table, {1, 300, 200, 100, 0, 0, 0, 8000, 500, 0});
    set_up(6);
    // Half of 2^32 - 100, rounded to single precision.
    EXPECT_EQ(m.f32_at(section_at(0) + section::depth), 2147483648.0f);
}

// With no sections and no line, both requests are for zero bytes. The heap answers those with its
// next free address and does not advance, so the line pointers equal heap_base and are not null.
TEST_F(AudioEffect, ALineOfLengthZeroTakesNoMemory) {
    put_table(custom_table, {0, 0});
    set_up(6);
    EXPECT_EQ(m.u32_at(record + fx::line_base), heap_base);
    EXPECT_EQ(m.u32_at(record + fx::write_pointer), heap_base);
    EXPECT_EQ(m.u32_at(heap + game::audio_heap::next), heap_base);
}

// The source is the record's first word. The handler returns 0 whether or not it connects, so only
// that word tells the two cases apart.
TEST_F(AudioEffect, TheSetSourceHandlerConnectsOnlyForIdOne) {
    m.put_u32(record, 0x1234);
    EXPECT_EQ(m.call(func_8002E314, {record, 2, 0x80005000u}), 0u);
    EXPECT_EQ(m.u32_at(record), 0x1234u);
    EXPECT_EQ(m.call(func_8002E314, {record, 1, 0x80005000u}), 0u);
    EXPECT_EQ(m.u32_at(record), 0x80005000u);
}

// Starts from two sections: section 0 spans 800 samples and has both modulation and a filter,
// section 1 spans 400 and has neither.
class EffectParameters : public AudioEffect {
protected:
    EffectParameters() {
        put_table(custom_table, {2, 2000, 0, 800, 0, 0, 0, 8000, 500, 0x4000, 0, 400, 0, 0, 0, 0, 0, 0});
        set_up(6);
    }
    // The handler receives the address of the new value, not the value itself, so the value is
    // first put into guest memory.
    u32 change(u32 id, u32 value) {
        constexpr u32 value_at = 0x80130000u;
        m.put_u32(value_at, value);
        return m.call(func_8002E328, {record, id, value_at});
    }
};

// An id is 2 + 8 x section + field, so 10 is field 0 of section 1. Input and output are rounded
// down to a multiple of 8, as in 0x12F to 0x128; feedback, feed-forward and gain keep the low half
// of the word.
TEST_F(EffectParameters, IdsTwoToNineAddressSectionZeroAndTenStartsSectionOne) {
    const u32 s0 = section_at(0);
    const u32 s1 = section_at(1);
    struct Case {
        u32 id;
        u32 value;
        u32 at;
        u32 expected;
        bool half;
    };
    const Case cases[] = {
        {2, 0x123, s0 + section::input, 0x120, false},
        {3, 0x12F, s0 + section::output, 0x128, false},
        {4, 0xABCD1234, s0 + section::feedback, 0x1234, true},
        {5, 0x00015678, s0 + section::feed_forward, 0x5678, true},
        {6, 0x7001, s0 + section::gain, 0x7001, true},
        {10, 0x0FFF, s1 + section::input, 0x0FF8, false},
        {11, 0x88, s1 + section::output, 0x88, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(change(c.id, c.value), 0u);
        // The last three fields of section 0 are halfwords; reading them as words would mix in
        // their neighbours.
        EXPECT_EQ(c.half ? m.u16_at(c.at) : m.u32_at(c.at), c.expected) << "id " << c.id;
    }
}

TEST_F(EffectParameters, RateDepthAndCutoffChangesRecomputeTheirValues) {
    constexpr u32 driver = 0x80140000u;
    // A later rate change takes the output rate from the driver this pointer leads to, so both
    // words must be in place first. The driver's 16000 gives 2 x 4 / 16000 = 0.0005; the 32000
    // from the set-up would give half that.
    m.put_u32(sdk::standard_synth_driver, driver);
    m.put_u32(driver + sdk::standard_driver_output_rate, 16000);
    const u32 s0 = section_at(0);
    change(7, 4000); // 4 Hz at 16 kHz
    EXPECT_EQ(m.f32_at(s0 + section::increment), 0.0005f);
    change(8, 250); // a quarter of the 800-sample span
    EXPECT_EQ(m.f32_at(s0 + section::depth), 200.0f);
    change(9, 0x6000);
    const u32 f = m.u32_at(s0 + section::low_pass);
    EXPECT_EQ(m.u16_at(f + lp::cutoff), 0x6000u);
    EXPECT_EQ(m.u16_at(f + lp::gain), 0x1000u);
    // The filter is recomputed in place: 12288 x 0.75 = 9216, as in the 0x6000 case of the
    // coefficient test.
    EXPECT_EQ(m.u16_at(f + lp::coefficients + 2 * 9), 9216u);
}

TEST_F(EffectParameters, ACutoffChangeWithoutAFilterAndIdsBelowTwoChangeNothing) {
    // A snapshot of both sections, so a stray write to any field of either one is caught.
    const std::vector<std::uint8_t> before = m.bytes_at(section_at(0), 2 * section::size);
    change(17, 0x2000); // section 1's cutoff: it has no filter
    // 17 is 2 + 8 + 7, the last field of section 1.
    change(1, 0x40);
    change(0, 0x40);
    EXPECT_EQ(m.bytes_at(section_at(0), 2 * section::size), before);
}

// The phase is a triangle wave over [-2, 2] with our constants: the offset is
// depth x (|phase| - 1).
TEST_F(AudioEffect, TheModulationStepWrapsThePhaseAndFollowsItsMagnitude) {
    // A bare section without any set-up: the step needs only phase, increment and depth.
    const u32 s = 0x80150000u;
    m.put_f32(s + section::phase, 1.0f);
    m.put_f32(s + section::increment, 0.25f);
    m.put_f32(s + section::depth, 10.0f);
    struct Step {
        u32 count;
        float phase;
        float offset;
    };
    // Each step adds count x 0.25 to the phase. From 1.5 a count of 4 reaches 2.5, which wraps by
    // 4 to -1.5; the magnitude 1.5 then gives 10 x 0.5 = 5. A count of 0 leaves the phase and
    // repeats the offset.
    const Step steps[] = {{2, 1.5f, 5.0f}, {4, -1.5f, 5.0f}, {2, -1.0f, 0.0f}, {4, 0.0f, -10.0f}, {0, 0.0f, -10.0f}};
    for (const Step& step : steps) {
        guest::call(m.rdram(), m.ctx(), func_8002EAAC, {s, step.count});
        // The offset is a float result, returned in register f0, so it is read from the context
        // after the call.
        EXPECT_EQ(guest::reg_f32(m.ctx(), 0), step.offset) << step.count;
        EXPECT_EQ(m.f32_at(s + section::phase), step.phase);
    }
}

} // namespace
} // namespace audio_effect_cases
