// The four rope meshes: buffers, segment render nodes, the vertex loop that
// lays out texture coordinates and colours, and the vertex heights that follow
// the strands' pull state. The vertex loop runs through small blocks past the
// main segment (the style continuation and the strand step), whose
// translations close this file.
#include "../kernel/kernel_calls.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/functions.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/saved_registers.hpp"
#include "game/scene/scene.hpp"
#include "game/kernel/scene_object.hpp"
#include "zarn/sections.hpp"
#include "platform/debug_switches.hpp"

#include <cstdio>
#include <cstdlib>

using namespace guest;
namespace ropes = game::ropes;
namespace rs = game::rope_strand;
namespace so = game::scene_object;
namespace dn = game::draw_node;

namespace {

constexpr float rope_half_length = 224.0f;
constexpr s32 point_spacing = 74;
constexpr s32 first_point = -224;
constexpr s32 first_segment_centre = -187;
constexpr u32 segment_bytes = 192;
constexpr u16 segment_vertices = 24;
constexpr u32 segment_bound = 0x43480000; // 200.0f
constexpr s32 s_base = 7168;
constexpr u32 opaque = 255;

// The vertex loop's frame: its entries share it until the last one returns.
constexpr u32 loop_frame_size = 0x38;
constexpr u32 loop_frame_saved = 0x10;
constexpr unsigned loop_registers[] = {s0, s1, s2, s3, s4, s5, s6, s7, fp, ra};

// Host-side trace state: calls since start-up and the switch, read once.
u32 trace_calls = 0;
int trace_switch = -1;

GUEST_INLINE u32 side_node(u32 r) {
    return ropes::rope_side_objects + so::size * r;
}
GUEST_INLINE u32 side_record(u32 r) {
    return ropes::rope_side_records + ropes::rope_side_record_size * r;
}
GUEST_INLINE u32 triangle_word(u32 a, u32 b, u32 c) {
    return (2 * a) << 16 | (2 * b) << 8 | (2 * c);
}

// The per-vertex start of the loop: x and a slightly random texture s.
GUEST_INLINE void begin_vertex(u8* rdram, guest_context* ctx) {
    const u32 vertex = reg_u32(ctx, s2);
    const s32 x = reg_s32(ctx, s4);
    write_u16(rdram, vertex + game::scene_vertex::x, static_cast<u16>(x));
    const s32 r = static_cast<s32>(call(rdram, ctx, func_80031280));
    write_u16(rdram, vertex + game::scene_vertex::s, static_cast<u16>((rem_s32(r, 8) + x) * 32 + s_base));
    zarn::get_function_for(ropes::style_continuation)(rdram, ctx);
}

// The colour of one rope vertex for colour-set code a3, then the loop's next step.
GUEST_INLINE void colour_vertex(u8* rdram, guest_context* ctx) {
    const s32 n = reg_s32(ctx, a3);
    s32 offset;
    if (n < 8) {
        offset = 4 * n;
        set_reg(ctx, t0, 1);
    } else {
        offset = 12 * n - 64;
        set_reg(ctx, t0, 0);
    }
    const u32 index = reg_u32(ctx, s1);
    const u32 vertex = reg_u32(ctx, s0) - game::scene_vertex::alpha;
    const u32 colour = index + static_cast<u32>(offset);
    write_u16(rdram, vertex + game::scene_vertex::t,
              static_cast<u16>(read_s8(rdram, ropes::vertex_t_values + index) * 32));
    write_u8(rdram, vertex + game::scene_vertex::red, read_u8(rdram, ropes::rope_reds + colour));
    write_u8(rdram, vertex + game::scene_vertex::green, read_u8(rdram, ropes::rope_greens + colour));
    write_u8(rdram, vertex + game::scene_vertex::alpha, static_cast<u8>(reg_u32(ctx, fp)));
    write_u8(rdram, vertex + game::scene_vertex::blue, read_u8(rdram, ropes::rope_blues + colour));
    set_reg(ctx, s1, index + 1);
    set_reg(ctx, s2, reg_u32(ctx, s2) + game::scene_vertex::size);
    const s32 left = offset - 248;
    set_reg(ctx, a3, static_cast<u32>(left));
    if (left == 0) {
        set_reg(ctx, t0, 1);
    }
    const u32 length = reg_u32(ctx, t0) != 0 ? 4u : ropes::vertices_per_point;
    set_reg(ctx, v0, index + 1 < length ? 1u : 0u);
    func_8001E344(rdram, ctx);
}

// The style continuation's first entry: the code of the chosen rope style.
GUEST_INLINE void choose_style(u8* rdram, guest_context* ctx) {
    const u32 choice = read_u8(rdram, game::overlay_b_setup_words::option_copy);
    set_reg(ctx, t0, choice);
    const u32 code = read_u8(rdram, ropes::rope_style_codes + choice);
    set_reg(ctx, a3, code);
    if (code == ropes::per_rope_style) {
        func_8003635C(rdram, ctx);
        return;
    }
    colour_vertex(rdram, ctx);
}

} // namespace

namespace game::ropes {

void reset_rope_trace() {
    trace_calls = 0;
    trace_switch = -1;
}

} // namespace game::ropes

// Sets every vertex's height and depth in the buffer a0 of rope a1 from its
// strands' pull state, and the segments' height bounds.
void func_8001DD50(u8* rdram, guest_context* ctx) {
    const u32 vertices = reg_u32(ctx, a0);
    const u32 r = reg_u32(ctx, a1);
    const u32 n = ++trace_calls;
    if (trace_switch < 0) {
        trace_switch = platform::debug_switches::is_set(platform::debug_switches::trace) ? 1 : 0;
    }
    if (trace_switch == 1 && (n <= 120 || (n & 0xFF8) < 24)) {
        std::fprintf(stderr, "[vosk][rope] dest=0x%08X idx=%d ra=0x%08X n=%u\n", vertices, static_cast<int>(r),
                     reg_u32(ctx, ra), n);
    }
    const u32 record = side_record(r);
    for (u32 k = 0; k < ropes::point_count; k++) {
        const float x = static_cast<float>(point_spacing * static_cast<s32>(k) + first_point);
        float dz = 0.0f;
        for (u32 j = 0; j < ropes::strand_count; j++) {
            const u32 strand = ropes::rope_strands + 120 * r + rs::size * j;
            const float p = read_f32(rdram, strand + rs::pull);
            const float d = read_f32(rdram, strand + rs::height);
            const float s = read_f32(rdram, strand + rs::outward);
            const float ratio = p <= x ? (rope_half_length - x) / (rope_half_length - p)
                                       : (x + rope_half_length) / (p + rope_half_length);
            const float dy = d * ratio + static_cast<float>(read_u8(rdram, ropes::strand_rest_heights + j));
            dz = s * ratio;
            for (u32 v = 0; v < 4; v++) {
                const u32 vertex = vertices + game::scene_vertex::size * (ropes::vertices_per_point * k + 4 * j + v);
                const float y = dy + static_cast<float>(read_s8(rdram, ropes::vertex_y_offsets + v));
                const float z = dz + static_cast<float>(read_s8(rdram, ropes::vertex_z_offsets + v));
                write_u16(rdram, vertex + game::scene_vertex::y, static_cast<u16>(trunc_w_s(y)));
                write_u16(rdram, vertex + game::scene_vertex::z, static_cast<u16>(trunc_w_s(z)));
            }
        }
        write_u16(rdram, record + ropes::side_heights + 2 * k, static_cast<u16>(trunc_uw(static_cast<double>(dz))));
    }
    for (u32 i = 0; i < ropes::segment_count; i++) {
        const s16 a = read_s16(rdram, record + ropes::side_heights + 2 * i);
        const s16 b = read_s16(rdram, record + ropes::side_heights + 2 * (i + 1));
        const u32 node = read_u32(rdram, record + ropes::side_segment_nodes + 4 * i);
        write_f32(rdram, node + dn::centre + 8, static_cast<float>(a > b ? a : b));
    }
}

// Writes the rope's 13-command segment display list at a0.
void func_8001DFA4(u8* rdram, guest_context* ctx) {
    u32 at = reg_u32(ctx, a0);
    const auto put = [&](u32 first, u32 second) {
        write_u32(rdram, at, first);
        write_u32(rdram, at + 4, second);
        at += 8;
    };
    put(0xD9FFF9FF, 0x00000000);
    put(0xE200001C, 0x0F0A4000);
    if (read_u16(rdram, ropes::scene_two_cycle_flag) != 0) {
        put(0xFC45FEA3, 0xF00FF83F);
        put(0xE3000A01, 0x00100000);
    } else {
        put(0xFC45FE8B, 0xFFFFF9FC);
        put(0xE3000A01, 0x00000000);
    }
    for (u32 i = 0; i < ropes::strand_count; i++) {
        const u32 b = 4 * i;
        put(0x06000000 | triangle_word(b + 2, b + 3, b + 14), triangle_word(b + 3, b + 14, b + 15));
        put(0x06000000 | triangle_word(b, b + 1, b + 12), triangle_word(b + 1, b + 12, b + 13));
    }
    put(0xE7000000, 0x00000000);
    put(0xD9FFFFFF, 0x00000400);
    put(0xDF000000, 0x00000000);
}

// Creates rope a0's mesh: buffers, six segment render nodes and the vertex loop.
void func_8001E178(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, a0);
    const u32 frame = reg_u32(ctx, sp) - loop_frame_size;
    set_reg(ctx, sp, frame);
    game::save_registers(rdram, ctx, frame + loop_frame_saved, loop_registers);
    const u32 node = side_node(r);
    write_u32(rdram, node + so::vertices, game::kernel_calls::allocate(rdram, ctx, ropes::vertex_buffer_size));
    write_u32(rdram, node + so::display_list, game::kernel_calls::allocate(rdram, ctx, ropes::list_buffer_size));
    call(rdram, ctx, func_8001DFA4, {read_u32(rdram, node + so::display_list)});
    for (u32 i = 0; i < ropes::segment_count; i++) {
        write_u32(rdram, node + so::first_node, 0);
        call(rdram, ctx, func_80001814, {node, 0});
        call(rdram, ctx, func_800017AC, {node});
        const u32 n = read_u32(rdram, node + so::first_node);
        write_u32(rdram, n + dn::type, dn::view_tested);
        write_u16(rdram, n + dn::vertex_count, segment_vertices);
        write_u16(rdram, n + dn::first_vertex, 0);
        write_f32(rdram, n + dn::centre,
                  static_cast<float>(first_segment_centre + point_spacing * static_cast<s32>(i)));
        write_u32(rdram, n + dn::centre + 4, segment_bound);
        write_u32(rdram, n + dn::vertex_buffer, read_u32(rdram, node + so::vertices) + segment_bytes * i);
        write_u32(rdram, side_record(r) + ropes::side_segment_nodes + 4 * i, n);
    }
    const u32 first = read_u32(rdram, node + so::vertices);
    set_reg(ctx, s7, r);
    set_reg(ctx, s5, node);
    set_reg(ctx, s6, 0);
    set_reg(ctx, s4, static_cast<u32>(first_point));
    set_reg(ctx, s3, 0);
    set_reg(ctx, s1, 0);
    set_reg(ctx, s2, first);
    set_reg(ctx, s0, first + game::scene_vertex::alpha);
    set_reg(ctx, fp, opaque);
    begin_vertex(rdram, ctx);
}

// Vertex loop: a new point (x from s6), first strand.
void func_8001E294(u8* rdram, guest_context* ctx) {
    set_reg(ctx, s4, static_cast<u32>(point_spacing * reg_s32(ctx, s6) + first_point));
    set_reg(ctx, s3, 0);
    set_reg(ctx, s1, 0);
    func_8001E2B8(rdram, ctx);
}

// Vertex loop: a new strand of the same point.
void func_8001E2B8(u8* rdram, guest_context* ctx) {
    func_8001E2BC(rdram, ctx);
}

// Vertex loop: the next vertex of a strand.
void func_8001E2BC(u8* rdram, guest_context* ctx) {
    begin_vertex(rdram, ctx);
}

// Vertex loop: past one vertex; the strand goes on while v0 is set.
void func_8001E344(u8* rdram, guest_context* ctx) {
    set_reg(ctx, s0, reg_u32(ctx, s0) + game::scene_vertex::size);
    if (reg_u32(ctx, v0) != 0) {
        func_8001E2BC(rdram, ctx);
        return;
    }
    zarn::get_function_for(ropes::strand_step)(rdram, ctx);
}

// Vertex loop: past one strand; after the last point the heights, then the return.
void func_8001E354(u8* rdram, guest_context* ctx) {
    if (reg_u32(ctx, v0) != 0) {
        set_reg(ctx, s1, 0);
        func_8001E2B8(rdram, ctx);
        return;
    }
    const u32 point = reg_u32(ctx, s6) + 1;
    set_reg(ctx, s6, point);
    if (static_cast<s32>(point) < static_cast<s32>(ropes::point_count)) {
        func_8001E294(rdram, ctx);
        return;
    }
    call(rdram, ctx, func_8001DD50, {read_u32(rdram, reg_u32(ctx, s5) + so::vertices), reg_u32(ctx, s7)});
    const u32 frame = reg_u32(ctx, sp);
    game::restore_registers(rdram, ctx, frame + loop_frame_saved, loop_registers);
    set_reg(ctx, sp, frame + loop_frame_size);
}

// Rope vertex colour of the chosen style (code 26 goes through the per-rope style).
void func_8003B720_s2(u8* rdram, guest_context* ctx) {
    choose_style(rdram, ctx);
}

// Rope vertex colour of colour-set code a3.
void func_8003B748_s2(u8* rdram, guest_context* ctx) {
    colour_vertex(rdram, ctx);
}

// The same blocks as the lookup reaches them, in the section laid over them.
void func_8003B720_s3(u8* rdram, guest_context* ctx) {
    choose_style(rdram, ctx);
}

void func_8003B748_s3(u8* rdram, guest_context* ctx) {
    colour_vertex(rdram, ctx);
}

// Strand step of the rope vertex loop: v0 = whether strands are left at this point.
void func_8003B7F0(u8* rdram, guest_context* ctx) {
    const s32 strand = reg_s32(ctx, s3) + 1;
    set_reg(ctx, s3, static_cast<u32>(strand));
    const s32 strands = reg_u32(ctx, t0) != 0 ? 3 : 1;
    set_reg(ctx, v0, strand < strands ? 1u : 0u);
    func_8001E354(rdram, ctx);
}
