// The standard synthesizer's buses and output save: the auxiliary bus pulls
// every voice (which mix into the main and auxiliary buffers), the main bus
// pulls the auxiliary bus or the effect and adds the auxiliary buffers into
// the main ones, and the output save interleaves the main buffers into the
// frame's output.
#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_bus.hpp"
#include "game/sdk/audio/audio_command_list.hpp"
#include "game/sdk/audio/audio_filter.hpp"
#include "game/sdk/audio/output_save.hpp"
#include "standard_chain.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::standard_chain;
namespace bus = game::audio_bus;
namespace filter = game::audio_filter;
namespace layout = game::audio_command::standard_layout;

namespace {

constexpr u32 unity_gain = 0x7FFF;

// id 2 appends the value to the bus's sources (the capacity is the caller's).
void add_source(u8* rdram, guest_context* ctx) {
    const u32 b = reg_u32(ctx, a0);
    if (reg_u32(ctx, a1) == filter::add_source) {
        const s32 n = read_s32(rdram, b + bus::source_count);
        write_u32(rdram, read_u32(rdram, b + bus::sources) + bus::source_size * static_cast<u32>(n), reg_u32(ctx, a2));
        write_u32(rdram, b + bus::source_count, static_cast<u32>(n + 1));
    }
    set_reg(ctx, v0, 0);
}

// A bus pull: its two buffers cleared, then every source in array order,
// each followed by what the bus adds after it.
u32 pull_sources(u8* rdram, guest_context* ctx, const PullArgs& p, u32 left, u32 right,
                 void (*after)(StandardList&, u32 bytes)) {
    const u32 bytes = 2 * static_cast<u32>(p.count);
    StandardList start(rdram, p.cur);
    start.clear(left, bytes);
    start.clear(right, bytes);
    u32 cur = start.cursor();
    const u32 sources = read_u32(rdram, p.filter + bus::sources);
    for (s32 i = 0; i < read_s32(rdram, p.filter + bus::source_count); i++) {
        const u32 source = read_u32(rdram, sources + bus::source_size * static_cast<u32>(i));
        cur = pull(rdram, ctx, source, p.out, static_cast<u32>(p.count), p.offset, cur);
        StandardList list(rdram, cur);
        after(list, bytes);
        cur = list.cursor();
    }
    return cur;
}

} // namespace

// Auxiliary bus pull: the auxiliary buffers cleared, then every source.
void func_8002CDA0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0,
            pull_sources(rdram, ctx, pull_args(rdram, ctx), layout::dmem_aux_left, layout::dmem_aux_right,
                         [](StandardList&, u32) {}));
}

// Auxiliary bus parameters.
void func_8002CE7C(u8* rdram, guest_context* ctx) {
    add_source(rdram, ctx);
}

// Main bus pull: the main buffers cleared, then every source with its
// auxiliary output added into them.
void func_8002DB80(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0,
            pull_sources(rdram, ctx, pull_args(rdram, ctx), layout::dmem_main_left, layout::dmem_main_right,
                         [](StandardList& list, u32 bytes) {
                             list.set_buffer(0, 0, bytes);
                             list.mix(unity_gain, layout::dmem_aux_left, layout::dmem_main_left);
                             list.mix(unity_gain, layout::dmem_aux_right, layout::dmem_main_right);
                         }));
}

// Main bus parameters.
void func_8002DCC0(u8* rdram, guest_context* ctx) {
    add_source(rdram, ctx);
}

// Output save pull: the source, then the main buffers interleaved and saved
// to the output address.
void func_8002EB40(u8* rdram, guest_context* ctx) {
    const PullArgs p = pull_args(rdram, ctx);
    const u32 cur =
        pull(rdram, ctx, read_u32(rdram, p.filter + filter::source), p.out, static_cast<u32>(p.count), p.offset, p.cur);
    const u32 bytes = 2 * static_cast<u32>(p.count);
    StandardList list(rdram, cur);
    list.set_buffer(0, 0, bytes);
    list.put(game::audio_command::op_interleave, layout::interleave_main);
    list.set_buffer(0, 0, 2 * bytes);
    list.put(game::audio_command::op_save, read_u32(rdram, p.filter + game::output_save::output));
    set_reg(ctx, v0, list.cursor());
}

// Output save parameters: the source and the output address.
void func_8002EBE8(u8* rdram, guest_context* ctx) {
    const u32 save = reg_u32(ctx, a0);
    const u32 id = reg_u32(ctx, a1);
    if (id == filter::set_source) {
        write_u32(rdram, save + filter::source, reg_u32(ctx, a2));
    } else if (id == filter::set_output) {
        write_u32(rdram, save + game::output_save::output, reg_u32(ctx, a2));
    }
    set_reg(ctx, v0, 0);
}
