#pragma once

// The standard synthesizer's filters over a guest machine: its game data (our
// values, not the ROM's), the sound scene's DMA stand-ins, and stand-in
// filters that record what they are asked and write one marker command.

#include "guest_machine.hpp"
#include "synth_scene.hpp"

#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/standard_synth.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace standard_test {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using s16 = std::int16_t;
using s32 = std::int32_t;
using synth_scene::Command;
namespace filter = game::audio_filter;
namespace standard = game::sdk::standard;

inline constexpr u32 stand_in_pull = 0x81000100u;
inline constexpr u32 stand_in_parameters = 0x81000104u;
// With 160 samples the first word is 0xEE0000A0. The count is OR-ed in, so it must stay below the
// top byte.
inline constexpr u32 marker = 0xEE000000u; // | count; w1 the filter
inline constexpr u32 list_at = synth_scene::list_at;
// Fills the start of the command list, so a word that nothing wrote can be told from a written
// zero.
inline constexpr u32 stale = 0x5A5A5A5Au;

struct Pulled {
    u32 filter;
    u32 out;
    s32 count;
    u32 offset;
    bool operator==(const Pulled&) const = default;
};
struct Parameter {
    u32 filter;
    u32 id;
    u32 value;
    bool operator==(const Parameter&) const = default;
};

inline std::vector<Pulled>& pulls() {
    static std::vector<Pulled> list;
    return list;
}
inline std::vector<Parameter>& parameters() {
    static std::vector<Parameter> list;
    return list;
}

// Follows the filter protocol: the fifth argument is the write pointer, and v0 returns the pointer
// past what was written, from which the next filter carries on.
inline void pull_stand_in(u8* rdram, guest_context* ctx) {
    const u32 f = guest::reg_u32(ctx, guest::a0);
    const s32 count = guest::reg_s32(ctx, guest::a2);
    pulls().push_back({f, guest::reg_u32(ctx, guest::a1), count, guest::reg_u32(ctx, guest::a3)});
    // The first four arguments travel in registers, yet the caller still reserves 16 stack bytes
    // for them, so the fifth sits at sp + 0x10.
    const u32 cur = guest::read_u32(rdram, guest::reg_u32(ctx, guest::sp) + 0x10);
    guest::write_u32(rdram, cur, marker | static_cast<u32>(count));
    guest::write_u32(rdram, cur + 4, f);
    guest::set_reg(ctx, guest::v0, cur + 8);
}

inline void parameter_stand_in(u8*, guest_context* ctx) {
    parameters().push_back(
        {guest::reg_u32(ctx, guest::a0), guest::reg_u32(ctx, guest::a1), guest::reg_u32(ctx, guest::a2)});
    guest::set_reg(ctx, guest::v0, 0);
}

// Our values for the standard chain's constants.
inline constexpr double pitch_limit = 1.99996;
inline constexpr double samples_divisor = 1000000.0;
inline constexpr double samples_rounding = 0.5;

class StandardChain : public testing::Test {
protected:
    StandardChain() {
        synth_scene::place_game_data(m.rdram());
        synth_scene::install_functions();
        zarn::set_function(stand_in_pull, pull_stand_in);
        zarn::set_function(stand_in_parameters, parameter_stand_in);
        pulls().clear();
        parameters().clear();
        // Both ends belong to the table, which makes pan_span + 1 halfwords.
        for (s32 p = 0; p <= standard::pan_span; p++) {
            m.put_u16(standard::pan_table + 2 * static_cast<u32>(p), static_cast<u16>(synth_scene::pan_gain(p)));
        }
        put_f64(standard::pitch_limit, pitch_limit);
        put_f64(standard::chorus_ratio_base, 1.0);
        put_f64(standard::samples_divisor, samples_divisor);
        put_f64(standard::samples_rounding, samples_rounding);
        // The aligned conversion reads its own pair of constants, so both pairs must be filled.
        put_f64(standard::aligned_samples_divisor, samples_divisor);
        put_f64(standard::aligned_samples_rounding, samples_rounding);
        for (u32 i = 0; i < 256; i++) {
            m.put_u32(list_at + 4 * i, stale);
        }
    }

    void put_f64(u32 at, double value) { guest::write_f64(m.rdram(), at, value); }

    // A filter record whose handlers are the stand-ins.
    u32 stand_in(u32 at) {
        m.put_u32(at + filter::source, 0);
        m.put_u32(at + filter::pull_handler, stand_in_pull);
        m.put_u32(at + filter::parameter_handler, stand_in_parameters);
        return at;
    }

    // Calls a pull handler with the write pointer on the stack; the commands it wrote.
    std::vector<Command> pull(zarn::GuestFunction* handler, u32 f, u32 out_at, s32 count, u32 offset = 0,
                              u32 cur = list_at) {
        const u32 end = m.call(handler, {f, out_at, static_cast<u32>(count), offset, cur});
        // A handler that leaves its stack frame unbalanced is caught here. EXPECT is needed
        // because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
        return commands(cur, end);
    }
    std::vector<Command> commands(u32 from, u32 end) const {
        std::vector<Command> list;
        // A command is two words, 8 bytes. If nothing was written, end equals from and the list is
        // empty.
        for (u32 at = from; at < end; at += 8) {
            list.push_back({m.u32_at(at), m.u32_at(at + 4)});
        }
        return list;
    }

    zarn::test::GuestMachine m;
};

// The output offset takes the upper half of the second word and the byte count the lower:
// buffers(0x140, 0x140, 320) gives 0x08000140, 0x01400140. The count must fit 16 bits or it would
// spill into the output.
inline Command buffers(u32 in, u32 out, u32 count) {
    return {0x08000000u + in, (out << 16) | count};
}
inline Command stand_in_command(u32 f, s32 count) {
    return {marker | static_cast<u32>(count), f};
}

} // namespace standard_test
