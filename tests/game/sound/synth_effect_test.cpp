/*
 * Checks the synthesizer's delay effect through the audio commands it writes and the state it
 * leaves in memory. A preset is placed first and the synthesizer built from it, since the build
 * sizes the section and line buffers by the presets. Tests then call the save and load helpers
 * directly or run the output filter chunk by chunk, comparing command lists word for word. The
 * effect record, the write pointer, the shared chorus resampler and the shared low-pass filter
 * carry over between runs, so a second run may differ from the first.
 */
#include "synth_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/audio/delay_section.hpp"
#include "game/sdk/audio/effect_record.hpp"
#include "game/sdk/audio/low_pass_filter.hpp"
#include "game/sdk/audio/resampler.hpp"

namespace {

using namespace sound_test;
using synth_scene::Section;
namespace fx = game::effect_record;
namespace section = game::delay_section;
namespace sound = game::sound;

class SynthEffect : public SynthWorld {
protected:
    // The presets have to be in place before build, which reads them for its buffer sizes. Lengths
    // and section positions are in samples, two bytes each.
    void build_with(u32 length, const std::vector<Section>& sections, s32 rate = synth_scene::output_rate) {
        synth_scene::place_presets(m.rdram(), {synth_scene::effect_table(length, sections)});
        build(1, 16, rate);
    }
    u32 line() const { return m.u32_at(effect() + fx::line_base); }
    u32 write_pointer() const { return m.u32_at(effect() + fx::write_pointer); }
    // Drops the top three address bits, as the commands carry physical addresses: 0x80390000
    // becomes 0x00390000.
    static u32 physical(u32 address) { return address & 0x1FFFFFFF; }
    std::vector<Command> save(u32 p, u32 buffer) {
        const u32 end = m.call(func_800293D8, {effect(), p, buffer, synth_scene::list_at});
        return commands(synth_scene::list_at, end);
    }
    std::vector<Command> load(u32 p, u32 buffer, u32 n) {
        const u32 end = m.call(func_800292B0, {effect(), p, buffer, n, synth_scene::list_at});
        return commands(synth_scene::list_at, end);
    }
    // One chunk of the output filter with the effect.
    std::vector<Command> run(u32 t = 0) {
        const u32 end = m.call(func_80028BA0, {t, synth_scene::list_at});
        // The filter has to leave the guest's stack pointer where it found it, otherwise repeated
        // runs would creep through the stack.
        EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
        return commands(synth_scene::list_at, end);
    }
};

// The default preset's line is 2944 samples, 5888 bytes.
TEST_F(SynthEffect, ASaveAcrossTheLinesEndSplitsIntoTwoExactCommands) {
    build();
    const u32 base = line();
    const u32 end = base + 5888;
    // Bits 12 to 23 of the first word are the byte count and the low 12 bits the DMEM address:
    // 0x170 is 368 bytes, one chunk of 184 samples.
    EXPECT_EQ(save(base, 0x7C0), (std::vector<Command>{{0x061707C0, physical(base)}}));
    // A chunk that ends exactly at the line's end is not split.
    EXPECT_EQ(save(end - 368, 0x170), (std::vector<Command>{{0x06170170, physical(end - 368)}}));
    // 100 bytes up to the end, then 134 samples at the base into DMEM 100 bytes on.
    EXPECT_EQ(save(end - 100, 0x7C0),
              (std::vector<Command>{{0x06064000 | 0x7C0, physical(end - 100)}, {0x0610C000 | 0x824, physical(base)}}));
    // An address below the base is a line's length further on.
    EXPECT_EQ(save(base - 8, 0x000),
              (std::vector<Command>{{0x06008000, physical(end - 8)}, {0x06168000 | 0x008, physical(base)}}));
}

TEST_F(SynthEffect, LoadsSplitTheSameWayForAnyCount) {
    build();
    const u32 base = line();
    const u32 end = base + 5888;
    // The count is in samples: 100 of them are 200 bytes, 0xC8. In the split below 40 bytes come
    // first, then 160 from the base into DMEM 0x2E0 + 0x28 = 0x308.
    EXPECT_EQ(load(base + 16, 0x2E0, 100), (std::vector<Command>{{0x040C82E0, physical(base + 16)}}));
    EXPECT_EQ(load(end - 40, 0x2E0, 100),
              (std::vector<Command>{{0x040282E0, physical(end - 40)}, {0x040A0000 | 0x308, physical(base)}}));
}

// The default preset: one section reading the new input and the line six
// chunks back (2208 bytes), adding the latter at a quarter into the result.
TEST_F(SynthEffect, OneChunkOfTheEffectWritesTheLineAndItsSection) {
    build(1);
    const u32 base = line();
    const u32 delayed = base + 5888 - 2208;
    // The new input is saved to the line before the section loads from it, so an input position of
    // 0 reads this very chunk. The gain 0x2000 is a quarter of 0x8000.
    EXPECT_EQ(run(), (std::vector<Command>{{0x020007C0, 0x000002E0},
                                           {0x0C00DA83, 0x07C007C0},
                                           {0x0C005A82, 0x093007C0},
                                           {0x061707C0, physical(base)},
                                           {0x02000930, 0x00000170},
                                           {0x04170000, physical(base)},
                                           {0x04170170, physical(delayed)},
                                           {0x06170170, physical(delayed)},
                                           {0x0C002000, 0x01700930},
                                           {0x0A000930, 0x07C00170}}));
    EXPECT_EQ(write_pointer(), base + 368);
}

TEST_F(SynthEffect, TheWritePointerWrapsOnlyOncePastTheEnd) {
    build(1);
    const u32 base = line();
    // Sixteen chunks of 368 bytes fill the line of 5888 exactly.
    for (int i = 0; i < 16; i++) {
        run();
    }
    EXPECT_EQ(write_pointer(), base + 5888) << "landing on the end does not wrap";
    const std::vector<Command> list = run();
    // With the pointer on the end, the split gives a first command of 0 bytes, and the whole chunk
    // goes to the base. Only the next advance passes the end and wraps.
    EXPECT_EQ(list[3], (Command{0x060007C0, physical(base + 5888)}));
    EXPECT_EQ(list[4], (Command{0x061707C0, physical(base)}));
    EXPECT_EQ(write_pointer(), base + 368);
}

TEST_F(SynthEffect, ASectionReadingWhereThePreviousOneWroteReusesItsBuffer) {
    // Section 1's input position (the write pointer) is section 0's remembered one.
    build_with(1472, {{184, 0, 0, 0, 0x1000, 0, 0, 0}, {0, 368, 0, 0, 0x1000, 0, 0, 0}});
    const std::vector<Command> list = run();
    std::vector<Command> loads;
    for (const Command& c : list) {
        if (op(c) == 0x04) {
            loads.push_back(c);
        }
    }
    ASSERT_EQ(loads.size(), 3u) << "two for section 0, only its output for section 1";
    EXPECT_EQ(loads[2].w0 & 0xFFF, 0x000u) << "into the exchanged buffer";
    // The last gain reads DMEM 0x000, where section 1's output was loaded after the exchange, and
    // not 0x170.
    EXPECT_EQ(list[list.size() - 2], (Command{0x0C001000, 0x00000930}));
}

TEST_F(SynthEffect, AFilteredSectionSavesItsOutputOnceAfterTheFilter) {
    build_with(1472, {{0, 368, 0, 0x1000, 0, 0, 0, 0x4000}});
    const u32 base = line();
    // The output lies 368 samples back, 736 bytes, in a line of 1472 samples, 2944 bytes.
    const u32 out = base + 2944 - 736;
    const u32 filter = m.u32_at(sound::fx_lowpass);
    const u32 state = m.u32_at(filter + game::low_pass_filter::state);
    std::vector<Command> list = run();
    // Leaves out the five commands that open the chunk and the move that closes it.
    const std::vector<Command> section_part(list.begin() + 5, list.end() - 1);
    EXPECT_EQ(section_part, (std::vector<Command>{{0x04170000, physical(base)},
                                                  {0x04170170, physical(out)},
                                                  {0x0C001000, 0x00000170},
                                                  {0x0B000020, physical(filter + 8)},
                                                  {0x0E010000 | 0x2000, 0x01000000 | physical(state)},
                                                  {0x06170170, physical(out)}}));
    list = run();
    // The first run tells the filter to start from a cleared state; repeating that flag would drop
    // its history at every chunk.
    EXPECT_EQ(list[9], (Command{0x0E000000 | 0x2000, 0x01000000 | physical(state)})) << "first use only once";
}

// At 32768 Hz a rate of 16 Hz moves the phase 2^-10 a sample: after one chunk
// it is 1.1796875, the read is 184 x 0.1796875 = 33.0625 samples ahead of the
// span of 368, so the pitch is 1 - 2944/32768 and 167 samples are read.
TEST_F(SynthEffect, AModulatedSectionReadsThroughTheChorusResampler) {
    build_with(1472, {{0, 368, 0, 0, 0, 16000, 500, 0}}, 32768);
    const u32 base = line();
    const u32 chorus = m.u32_at(sound::fx_chorus_resampler);
    const u32 state = m.u32_at(chorus + game::resampler::state);
    const u32 s = m.u32_at(effect() + fx::sections);
    std::vector<Command> list = run();
    const std::vector<Command> read(list.begin() + 6, list.begin() + 8);
    // The load takes 0x14E bytes, 167 samples. Bits 14 to 29 of the resampler's second word are
    // the pitch, 0.91015625 x 32768 = 0x7480, and its top two bits are the first-use flag, 1 here
    // and 0 in the next run.
    EXPECT_EQ(read, (std::vector<Command>{{0x0414E2E0, physical(base + 2208)},
                                          {0x05000000 | (physical(state) & 0xFFFFFF), 0x5D200B81}}));
    EXPECT_EQ(static_cast<s32>(m.u32_at(s + section::drift)), 167 - 184);
    // The chunk needs 184 x 0.91015625 = 167.46875 samples; the whole part is read and the
    // fraction carried into the next chunk.
    EXPECT_EQ(m.f32_at(chorus + game::resampler::position), 0.46875f);
    EXPECT_EQ(m.u32_at(chorus + game::resampler::first_use), 0u);
    EXPECT_EQ(list.size(), 9u) << "no save and no gain for this section";
    list = run();
    EXPECT_EQ(list[7].w1 >> 30, 0u);
}

TEST_F(SynthEffect, ModulatedAndFilteredSectionsShareOneChorusAndOneFilter) {
    build_with(1472, {{0, 368, 0, 0, 0x1000, 8000, 100, 0x2000}, {8, 200, 0, 0, 0x1000, 4000, 100, 0x3000}});
    const u32 sections = m.u32_at(effect() + fx::sections);
    for (u32 n = 0; n < 2; n++) {
        EXPECT_EQ(m.u32_at(sections + n * section::size + section::chorus), m.u32_at(sound::fx_chorus_resampler));
        EXPECT_EQ(m.u32_at(sections + n * section::size + section::low_pass), m.u32_at(sound::fx_lowpass));
    }
    const u32 filter = m.u32_at(sound::fx_lowpass);
    // Both sections set up the same filter in turn, so section 0's 0x2000 is overwritten.
    EXPECT_EQ(m.u16_at(filter + game::low_pass_filter::cutoff), 0x3000u) << "the last section's cutoff";
    EXPECT_EQ(m.u32_at(m.u32_at(sound::fx_chorus_resampler) + game::resampler::state),
              m.u32_at(sound::fx_chorus_state));
}

TEST_F(SynthEffect, APresetLoadNeverWritesPastTheBuffers) {
    build_with(368, {{0, 184, 0, 0, 0x1000, 0, 0, 0}});
    const u32 sections = m.u32_at(sound::fx_sections_buffer);
    const u32 line_buffer = m.u32_at(sound::fx_delay_buffer);
    // One section record takes 48 bytes, and the line follows directly, so a second record would
    // land in the line.
    ASSERT_EQ(line_buffer, sections + 48);
    const u32 after = line_buffer + 736;
    const u32 heap_end = m.u32_at(synth_scene::heap_record + 4);
    // Copies the rest of the heap, since an uncut line of 2000 samples would run from the 736-byte
    // buffer into it.
    const std::vector<std::uint8_t> beyond = m.bytes_at(after, heap_end - after);
    constexpr u32 big = 0x80390000u;
    const std::vector<u32> table = synth_scene::effect_table(
        2000, {{8, 16, 1, 2, 3, 0, 0, 0}, {24, 32, 4, 5, 6, 0, 0, 0}, {40, 48, 7, 8, 9, 0, 0, 0}});
    for (std::size_t i = 0; i < table.size(); i++) {
        m.put_u32(big + 4 * static_cast<u32>(i), table[i]);
    }
    // Fills the line with a nonzero byte, so that the zeros found after the load prove it was
    // cleared.
    guest::fill_guest(m.rdram(), line_buffer, 0x77, 736);
    m.call(func_800263F0, {big});
    // Three sections and 2000 samples are cut to what the buffers were built for, one section and
    // 368 samples; the first section is still read from the new preset.
    EXPECT_EQ(m.u8_at(effect() + fx::section_count), 1u);
    EXPECT_EQ(m.u32_at(effect() + fx::line_length), 368u);
    EXPECT_EQ(m.u32_at(sections + section::input), 8u);
    EXPECT_EQ(m.bytes_at(line_buffer, 736), std::vector<std::uint8_t>(736, 0));
    EXPECT_EQ(m.bytes_at(after, heap_end - after), beyond);
}

TEST_F(SynthEffect, WithNoPresetsTheBuffersAreEmptyAndNothingIsLoaded) {
    synth_scene::place_presets(m.rdram(), {});
    build(1);
    // All three addresses agree because neither buffer takes up any room.
    EXPECT_EQ(m.u32_at(sound::fx_sections_buffer), m.u32_at(sound::fx_delay_buffer));
    EXPECT_EQ(m.u32_at(sound::fx_delay_buffer), m.u32_at(sound::fx_chorus_resampler));
    EXPECT_EQ(m.u8_at(effect() + fx::section_count), 0u);
    EXPECT_EQ(m.u32_at(effect() + fx::line_length), 0u);
    EXPECT_EQ(m.call(func_800266E8), 0u);
    EXPECT_EQ(m.call(func_8002672C), 0u);
}

// The spare handler takes its rate from the live driver.
TEST_F(SynthEffect, TheSpareSectionHandlerUsesTheLiveDriversRate) {
    build_with(1472, {{0, 400, 0, 0, 0, 8000, 100, 0}}, 32000);
    constexpr u32 value_at = 0x80390000u;
    const u32 s = m.u32_at(effect() + fx::sections);
    m.put_u32(value_at, 4000);
    EXPECT_EQ(m.call(func_80028EB0, {effect(), 7, value_at}), 0u);
    // The value 4000 stands for 4 Hz, and the phase moves by 2 x 4 / 32000 = 0.00025 a sample.
    EXPECT_EQ(m.f32_at(s + section::increment), 0.00025f);
    m.put_u32(value_at, 250);
    m.call(func_80028EB0, {effect(), 8, value_at});
    // Depth is in thousandths of the section's span of 400 samples: 250 gives 100.
    EXPECT_EQ(m.f32_at(s + section::depth), 100.0f);
    m.put_u32(value_at, 0x47);
    m.call(func_80028EB0, {effect(), 2, value_at});
    // Positions are rounded down to a multiple of 8, so 0x47 becomes 0x40.
    EXPECT_EQ(m.u32_at(s + section::input), 0x40u);
}

TEST_F(SynthEffect, ThePresetScanFindsTheLargestCountAndLength) {
    synth_scene::place_presets(m.rdram(),
                               {synth_scene::effect_table(500, {{}, {}}), synth_scene::effect_table(900, {{}}),
                                synth_scene::effect_table(100, {{}, {}, {}})});
    // The two maxima are independent: the third preset has the most sections, the second the
    // longest line.
    EXPECT_EQ(m.call(func_800266E8), 3u);
    EXPECT_EQ(m.call(func_8002672C), 900u);
}

} // namespace
