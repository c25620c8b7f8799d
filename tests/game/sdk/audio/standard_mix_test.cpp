// The standard synthesizer's buses, output save and effect.
#include "standard_chain_fixture.hpp"

#include "game/sdk/audio/audio_bus.hpp"
#include "game/sdk/audio/delay_section.hpp"
#include "game/sdk/audio/effect_record.hpp"
#include "game/sdk/audio/low_pass_filter.hpp"
#include "game/sdk/audio/output_save.hpp"
#include "game/sdk/audio/resampler.hpp"

#include <algorithm>

namespace standard_mix_cases {
namespace {

using namespace standard_test;
namespace bus = game::audio_bus;
namespace fx = game::effect_record;
namespace section = game::delay_section;
namespace lp = game::low_pass_filter;

constexpr u32 out_at = 0x80150200u;
constexpr u32 a = 0x80150300u; // stand-in sources
constexpr u32 b = 0x80150400u;

// Transfer commands carry physical addresses, while the guest records hold the addresses the CPU
// uses.
u32 physical(u32 address) {
    return guest::physical(address);
}

// Provides two sources whose marker commands differ in their second word, so the order in which a
// bus pulls them can be read from the list.
class StandardBuses : public StandardChain {
protected:
    StandardBuses() {
        stand_in(a);
        stand_in(b);
        m.put_u16(out_at, 0);
    }
    void make_bus(zarn::GuestFunction* set_up, u32 at, u32 capacity) { m.call(set_up, {at, at + 0x40, capacity}); }
};

// The two main buffers are cleared once, before the first pull; clearing them per source would
// lose what earlier sources added. 100 samples of two bytes make the 200 in the commands. The
// offset 1234 must reach both sources unchanged.
TEST_F(StandardBuses, TheMainBusAddsEverySourceAuxiliaryOutputIntoTheMainBuffers) {
    const u32 main = 0x80151000u;
    make_bus(func_8002C1EC, main, 2);
    m.call(func_8002DCC0, {main, filter::add_source, a});
    // This call lies between the two additions, so a bus that took it for another source would
    // count 3 and pull b twice.
    m.call(func_8002DCC0, {main, filter::set_source, b}); // not a bus parameter
    m.call(func_8002DCC0, {main, filter::add_source, b});
    EXPECT_EQ(m.u32_at(main + bus::source_count), 2u);
    // The lower half of a mix command's first word is the gain, here 0x7FFF; its second word holds
    // the input buffer above and the output buffer below. 0x06C0 goes into 0x0440 and 0x0800 into
    // 0x0580. The group follows each source's pull because the next source writes into the same
    // auxiliary buffers.
    const std::vector<Command> mixes{buffers(0, 0, 200), {0x0C007FFF, 0x06C00440}, {0x0C007FFF, 0x08000580}};
    std::vector<Command> expected{{0x02000440, 200}, {0x02000580, 200}, stand_in_command(a, 100)};
    expected.insert(expected.end(), mixes.begin(), mixes.end());
    expected.push_back(stand_in_command(b, 100));
    expected.insert(expected.end(), mixes.begin(), mixes.end());
    EXPECT_EQ(pull(func_8002DB80, main, out_at, 100, 1234), expected);
    EXPECT_EQ(pulls(), (std::vector<Pulled>{{a, out_at, 100, 1234}, {b, out_at, 100, 1234}}));
}

// The clears matter without sources too, since the main bus mixes these two buffers regardless and
// would otherwise add old samples. Unlike the main bus, this one adds no mix commands of its own
// after a source. Sources are pulled in the order they were added, here b before a.
TEST_F(StandardBuses, TheAuxiliaryBusClearsItsBuffersEvenWithoutSources) {
    const u32 aux = 0x80151000u;
    make_bus(func_8002C190, aux, 4);
    EXPECT_EQ(m.u32_at(aux + filter::kind), 6u);
    EXPECT_EQ(m.u32_at(aux + bus::capacity), 4u);
    EXPECT_EQ(pull(func_8002CDA0, aux, out_at, 160), (std::vector<Command>{{0x020006C0, 320}, {0x02000800, 320}}));
    m.call(func_8002CE7C, {aux, filter::add_source, b});
    m.call(func_8002CE7C, {aux, filter::add_source, a});
    EXPECT_EQ(
        pull(func_8002CDA0, aux, out_at, 16),
        (std::vector<Command>{{0x020006C0, 32}, {0x02000800, 32}, stand_in_command(b, 16), stand_in_command(a, 16)}));
}

// The source is pulled first, then its two channels at 0x0440 and 0x0580 are interleaved and
// saved. For 160 samples the interleave works on 320 bytes per channel, and the save on 640, as
// both channels now lie in one buffer. A count of 0 leaves the sequence the same with zero
// lengths.
TEST_F(StandardBuses, TheOutputSaveWritesItsFourCommandsEvenForNoSamples) {
    const u32 save = 0x80151000u;
    m.call(func_8002C248, {save});
    m.call(func_8002EBE8, {save, filter::set_source, a});
    m.call(func_8002EBE8, {save, filter::set_output, 0x00310000u});
    EXPECT_EQ(pull(func_8002EB40, save, out_at, 0), (std::vector<Command>{stand_in_command(a, 0),
                                                                          buffers(0, 0, 0),
                                                                          {0x0D000000, 0x04400580},
                                                                          buffers(0, 0, 0),
                                                                          {0x06000000, 0x00310000u}}));
    EXPECT_EQ(pull(func_8002EB40, save, out_at, 160), (std::vector<Command>{stand_in_command(a, 160),
                                                                            buffers(0, 0, 320),
                                                                            {0x0D000000, 0x04400580},
                                                                            buffers(0, 0, 640),
                                                                            {0x06000000, 0x00310000u}}));
}

// ---- Effect ----

constexpr u32 record = 0x80160000u;
constexpr u32 sections = 0x80160100u;
constexpr u32 base = 0x80170000u;
// The line holds 400 samples of two bytes, so it takes 800 bytes and its end is the first address
// behind it.
constexpr u32 length = 400; // samples
constexpr u32 end = base + 2 * length;
constexpr u32 filter_at = 0x80160400u;
constexpr u32 chorus_at = 0x80160500u;

// Builds the effect record by hand instead of through the synthesizer's set-up, so a test can
// choose the sections, the short delay line and the write pointer freely.
class StandardEffect : public StandardChain {
protected:
    StandardEffect() {
        stand_in(a);
        m.put_u32(record + filter::source, a);
        m.put_u32(record + fx::line_base, base);
        m.put_u32(record + fx::line_length, length);
        m.put_u32(record + fx::sections, sections);
        m.put_u8(record + fx::section_count, 0);
        // 200 bytes are 100 samples, so a section with an output offset of 100 reads exactly at
        // the line's base, without a split.
        write_pointer(base + 200);
    }
    void write_pointer(u32 at) { m.put_u32(record + fx::write_pointer, at); }
    // Appends a section after those already counted and returns its address, so a test can attach
    // a low-pass or a chorus afterwards; both start at 0, meaning none. The offsets count samples
    // back from the write pointer: an output of 100 lies 200 bytes behind it.
    u32 add_section(u32 input, u32 output, u16 feed_forward, u16 feedback, u16 gain) {
        const u32 n = m.u8_at(record + fx::section_count);
        const u32 s = sections + n * section::size;
        m.put_u32(s + section::input, input);
        m.put_u32(s + section::output, output);
        m.put_u16(s + section::feed_forward, feed_forward);
        m.put_u16(s + section::feedback, feedback);
        m.put_u16(s + section::gain, gain);
        m.put_u32(s + section::low_pass, 0);
        m.put_u32(s + section::chorus, 0);
        m.put_u8(record + fx::section_count, static_cast<u8>(n + 1));
        return s;
    }
    // The count is in samples here, whereas `load` and `save` below take bytes.
    std::vector<Command> transfer(zarn::GuestFunction* handler, u32 address, u32 buffer, s32 count) {
        const u32 finish = m.call(handler, {record, address, buffer, static_cast<u32>(count), list_at});
        return commands(list_at, finish);
    }
    // The closing buffers command belongs to the expected load: it sets both offsets back to 0 and
    // keeps the full byte count. A save has no such ending.
    static std::vector<Command> load(u32 buffer, u32 at, u32 bytes) {
        return {buffers(buffer, 0, bytes), {0x04000000, physical(at)}, buffers(0, 0, bytes)};
    }
    static std::vector<Command> save(u32 buffer, u32 at, u32 bytes) {
        return {buffers(0, buffer, bytes), {0x06000000, physical(at)}};
    }
};

// Takes the left side by value, so a chain of additions can grow one list. The literals in a chain
// need their vector type spelled out, since a braced list cannot be an operand.
std::vector<Command> operator+(std::vector<Command> left, const std::vector<Command>& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// 20 samples are 40 bytes. Starting at end - 40 they finish exactly at the end and stay in one
// piece. From end - 10, 10 bytes go to the end and 30 go on at the base, with the buffer moved
// from 0x140 to 0x14A. The closing command comes once, with the full 40. From base - 10, adding
// the line's 800 bytes gives end - 10, hence the same list.
TEST_F(StandardEffect, ATransferPastTheLineEndSplitsIntoTheEndAndTheBase) {
    EXPECT_EQ(transfer(func_8002E730, base + 100, 0x140, 20), load(0x140, base + 100, 40));
    EXPECT_EQ(transfer(func_8002E730, end - 40, 0x140, 20), load(0x140, end - 40, 40));
    const std::vector<Command> split_load{buffers(0x140, 0, 10),
                                          {0x04000000, physical(end - 10)},
                                          buffers(0x14A, 0, 30),
                                          {0x04000000, physical(base)},
                                          buffers(0, 0, 40)};
    EXPECT_EQ(transfer(func_8002E730, end - 10, 0x140, 20), split_load);
    // Behind the base counts from the end.
    EXPECT_EQ(transfer(func_8002E730, base - 10, 0x140, 20), split_load);
    EXPECT_EQ(transfer(func_8002E8A0, end - 10, 0x140, 20), (std::vector<Command>{buffers(0, 0x140, 10),
                                                                                  {0x06000000, physical(end - 10)},
                                                                                  buffers(0, 0x14A, 30),
                                                                                  {0x06000000, physical(base)}}));
}

// The source's two buffers are first brought down to one in 0x06C0 and saved at the write pointer.
// 0xDA83 is negative as a signed 16-bit gain, about -0.293, so mixing 0x06C0 onto itself leaves
// 0.707 of it; 0x5A82 adds 0.707 of 0x0800. The section's output is then mixed at gain 0x4000 into
// the cleared 0x0800, which is finally copied to 0x06C0. The 0x0140 in that last command is the
// byte count 320, not the work buffer.
TEST_F(StandardEffect, APlainSectionReadsWritesAndMixesIntoTheResult) {
    add_section(0, 100, 0, 0, 0x4000);
    const u32 wp = base + 200;
    const std::vector<Command> expected =
        std::vector<Command>{
            stand_in_command(a, 160), buffers(0, 0, 320), {0x0C00DA83, 0x06C006C0}, {0x0C005A82, 0x080006C0}} +
        save(0x6C0, wp, 320) + std::vector<Command>{{0x02000800, 320}} + load(0x000, wp, 320) + load(0x140, base, 320) +
        save(0x140, base, 320) + std::vector<Command>{{0x0C004000, 0x01400800}, {0x0A000800, 0x06C00140}};
    EXPECT_EQ(pull(func_8002DFA0, record, out_at, 160), expected);
    // 160 samples move the pointer on by 320 bytes, to base + 520, still inside the 800-byte line.
    EXPECT_EQ(m.u32_at(record + fx::write_pointer), wp + 320);
}

// The output sits at the line's base, so the test can look for that one save. Saving before the
// filter as well would put unfiltered samples in the line and cost a second transfer, so the count
// must be exactly 1.
TEST_F(StandardEffect, WithFeedForwardAndALowPassTheOutputIsSavedOnceAfterFiltering) {
    const u32 s = add_section(0, 100, 0x1000, 0, 0);
    m.put_u32(s + section::low_pass, filter_at);
    m.put_u32(filter_at + lp::state, filter_at + 0x80);
    m.put_u16(filter_at + lp::gain, 0x3000);
    m.put_u32(filter_at + lp::first_use, 1);
    const std::vector<Command> list = pull(func_8002DFA0, record, out_at, 160);
    const Command saved{0x06000000, physical(base)};
    EXPECT_EQ(std::count(list.begin(), list.end(), saved), 1);
    const auto filtered = std::find_if(list.begin(), list.end(), [](const Command& c) { return c.w0 >> 24 == 0x0E; });
    // The lines below dereference this iterator and the two commands before it, so the test has to
    // stop here if no filter command was found.
    ASSERT_NE(filtered, list.end());
    EXPECT_EQ(*filtered, (Command{0x0E013000, physical(filter_at + 0x80)}));
    EXPECT_EQ(*(filtered - 1), (Command{0x0B000020, physical(filter_at + lp::coefficients)}));
    EXPECT_EQ(*(filtered - 2), buffers(0x140, 0x140, 320));
    // Since the save occurs once, the find reaches that very save, and the comparison proves it
    // comes after the filter.
    EXPECT_LT(filtered - list.begin(), std::find(list.begin(), list.end(), saved) - list.begin());
    // The pull uses up the first-use mark, so a later pull continues from the stored filter state.
    EXPECT_EQ(m.u32_at(filter_at + lp::first_use), 0u);
}

// The second section's input is already in a work buffer, so no load for it appears; the two
// buffers change roles instead, and its output is loaded into 0x000 rather than 0x140. With every
// gain 0 there are no mix commands after the source's own, and the final copy moves 32 bytes,
// 0x20.
TEST_F(StandardEffect, ASectionReadingWhereThePreviousOneEndedSwapsTheWorkBuffers) {
    add_section(0, 100, 0, 0, 0);
    add_section(0xFFFFFF9Cu, 50, 0, 0, 0); // input -100: wp + 200, where the first left off
    const u32 wp = base + 200;
    const std::vector<Command> expected =
        std::vector<Command>{
            stand_in_command(a, 16), buffers(0, 0, 32), {0x0C00DA83, 0x06C006C0}, {0x0C005A82, 0x080006C0}} +
        save(0x6C0, wp, 32) + std::vector<Command>{{0x02000800, 32}} + load(0x000, wp, 32) + load(0x140, base, 32) +
        save(0x140, base, 32) + load(0x000, wp - 100, 32) + save(0x000, wp - 100, 32) +
        std::vector<Command>{{0x0A000800, 0x06C00020}};
    EXPECT_EQ(pull(func_8002DFA0, record, out_at, 16), expected);
}

// A pointer that lands exactly on the end stays there: end - 320 plus 320 bytes is end, not base.
// From end - 318 it reaches end + 2, and taking off the line's 800 bytes gives base + 2.
TEST_F(StandardEffect, TheWritePointerWrapsOnlyWhenItPassesTheEnd) {
    write_pointer(end - 320);
    pull(func_8002DFA0, record, out_at, 160);
    EXPECT_EQ(m.u32_at(record + fx::write_pointer), end);
    write_pointer(end - 318);
    pull(func_8002DFA0, record, out_at, 160);
    EXPECT_EQ(m.u32_at(record + fx::write_pointer), base + 2);
}

TEST_F(StandardEffect, AChorusSectionReadsAModulatedStretchThroughItsResampler) {
    const u32 s = add_section(0, 100, 0, 0, 0);
    m.put_u32(s + section::chorus, chorus_at);
    // With increment and phase both 0 the modulation stays fixed at minus the depth, which makes
    // the expected ratio a constant.
    m.put_f32(s + section::increment, 0.0f);
    m.put_f32(s + section::phase, 0.0f);
    m.put_f32(s + section::depth, 2.0f);
    m.put_u32(s + section::drift, 0);
    m.put_u32(chorus_at + game::resampler::state, chorus_at + 0x80);
    m.put_f32(chorus_at + game::resampler::position, 0.0f);
    m.put_u32(chorus_at + game::resampler::first_use, 1);
    const u32 wp = base + 206;
    write_pointer(wp);
    // Modulation -2 over a span of 100 samples: q = trunc(-655.36) = -655, so
    // the ratio is 1 + 655/32768 and 160 outputs take 163 inputs (3 on).
    const float ratio = static_cast<float>(1.0 + 655.0 / 32768.0);
    // The load has to start on an 8-byte boundary, so it begins 6 bytes early, at base, and
    // fetches 3 more samples: 2 * (163 + 3) = 332 bytes to 0x280. The resampler then starts
    // reading at 0x286, past the extra samples.
    const u32 p = wp - 200; // base + 6: 3 samples past an 8-byte boundary
    const u32 finish = m.call(func_8002E518, {record, s, 0x140, 160, list_at});
    EXPECT_EQ(commands(list_at, finish),
              (load(0x280, p - 6, 2 * (163 + 3)) +
               std::vector<Command>{buffers(0x286, 0x140, 320), {0x05018000 + 655, physical(chorus_at + 0x80)}}));
    // The drift is what was read beyond the output, 163 - 160. The position keeps the fraction,
    // since 160 * ratio is about 163.198 and 163 whole samples were consumed; dropping it would
    // lose a part of a sample on each call.
    EXPECT_EQ(m.u32_at(s + section::drift), 3u);
    EXPECT_EQ(m.f32_at(chorus_at + game::resampler::position), 160.0f * ratio - 163.0f);
    EXPECT_EQ(m.u32_at(chorus_at + game::resampler::first_use), 0u);
}

} // namespace
} // namespace standard_mix_cases
