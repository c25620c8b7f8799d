// The graphics kernel's per-frame work for a full pool of 600 draw nodes: the
// draw list and the display lists and tasks of its runs, alone and after the
// view and sort passes. Reported per frame and as a share of a 60 Hz frame.
#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/graphics/frame_request.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/scene_object.hpp"
#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

namespace gfx = game::graphics;
namespace node = game::draw_node;
namespace obj = game::scene_object;
using u32 = std::uint32_t;
using Clock = std::chrono::steady_clock;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 pool = 0x80400000u;
constexpr u32 objects = 0x80500000u;
// The guest regions are laid out so that none runs into the next. The two display list buffers
// take 0x4000 bytes each from here, so the second ends at 0x80608000, exactly where the static
// list starts.
constexpr u32 buffers = 0x80600000u;
constexpr u32 static_list = 0x80608000u;
constexpr u32 lists = 0x80610000u;
constexpr u32 frame = 0x80620000u;
// A guest word 0x10 bytes past the start of the frame region. It has to live in guest memory
// because func_80002B84 is given its address, not its value.
constexpr u32 cursor_word = 0x80620010u;
constexpr u32 node_total = 600;

using zarn::bench::Machine;

u32 bits(float f) {
    return guest::bit_cast<u32>(f);
}

// 100 nodes in each of six runs (the most the draw passes make), so every run's
// list fits its buffer.
Machine& machine() {
    // Built on the first call and kept for the whole process. Both benchmarks therefore work on
    // the same guest memory, and what one of them leaves there is what the other starts from.
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        std::uint8_t* r = fresh.rdram;
        guest::write_u32(r, gfx::draw_node_pool, pool);
        guest::write_u32(r, gfx::display_list_buffers, buffers);
        guest::write_u32(r, gfx::display_list_buffers + 4, buffers + 0x4000);
        guest::write_u32(r, gfx::static_block, static_list);
        guest::write_f64(r, gfx::view_limit, 1.0);
        guest::write_f64(r, gfx::depth_key_scale, 1.0);
        // An identity table over all 256 byte values, so the remap leaves every draw class as it
        // was given.
        for (u32 c = 0; c < 256; c++) {
            guest::write_u8(r, gfx::class_remap + c, static_cast<std::uint8_t>(c));
        }
        guest::call(r, &fresh.ctx, func_80033500, {gfx::camera_matrix});
        guest::call(r, &fresh.ctx, func_80001A4C);
        // Six different pairs of class and type. Since i % 6 picks the pair, neighbouring objects
        // never share one, and 600 / 6 gives each pair its 100 nodes.
        const struct {
            std::uint8_t draw_class;
            u32 type;
        } groups[] = {{0, 1}, {0, 0}, {4, 1}, {4, 0}, {5, 1}, {5, 0}};
        for (u32 i = 0; i < node_total; i++) {
            const u32 s = objects + obj::size * i;
            const auto& g = groups[i % 6];
            guest::call(r, &fresh.ctx, func_80001740, {s, g.draw_class, bits(1.0f * i), 0, bits(-3.0f)});
            // Each object points at its own 0x40 bytes. The last one, 599, gets 0x806195C0, still
            // below the frame region at 0x80620000.
            guest::write_u32(r, s + obj::display_list, lists + 0x40 * i);
            guest::write_u8(r, s + obj::colour_slot, static_cast<std::uint8_t>(i & 3));
            guest::call(r, &fresh.ctx, func_80001814, {s, 0});
            // The type belongs to the node, not the object, so it is written through the object's
            // first_node pointer, which is read only after func_80001814 has run on the object.
            guest::write_u32(r, guest::read_u32(r, s + obj::first_node) + node::type, g.type);
            guest::call(r, &fresh.ctx, func_800017AC, {s});
        }
        guest::write_u32(r, frame + game::frame_request::frame_buffer, gfx::frame_buffer_a);
        guest::write_u16(r, frame + game::frame_request::perspective_norm, 0x100);
        return fresh;
    }();
    return m;
}

// The graphics thread's work for one frame, without its pacing.
void build_frame(Machine& m, u32 parity) {
    std::uint8_t* r = m.rdram;
    // This call comes first because the loop below depends on the draw count and draw list, both
    // read after it.
    guest::call(r, &m.ctx, func_80002A00, {parity});
    const auto count = static_cast<std::int32_t>(guest::read_s16(r, gfx::draw_count));
    std::int32_t j = 0;
    // Each turn handles one run of nodes. func_80002B84 returns the index where the next run
    // starts, so with runs of 100 j goes 0, 100, 200 and on to 600, where the loop ends. It ends
    // only because every returned index is larger than the last.
    while (j < count) {
        // The last argument is 1 for the frame's first run only. The returned position is stored
        // in the cursor word for the next call to pick up.
        guest::write_u32(r, cursor_word, guest::call(r, &m.ctx, func_80002E40, {frame, j == 0 ? 1u : 0u}));
        // Two loads: the draw list holds pointers, and the key is the first word of what the run's
        // first entry points to. Only its low 16 bits are passed on below.
        const u32 key = guest::read_u32(r, guest::read_u32(r, gfx::draw_list + 4 * static_cast<u32>(j)));
        const auto next = static_cast<std::int32_t>(
            guest::call(r, &m.ctx, func_80002B84, {cursor_word, parity, static_cast<u32>(j)}));
        // The cursor word is read again here instead of reusing the earlier result, because
        // func_80002B84 was given its address and can have moved it. The third argument is 1 only
        // for the run that reaches the end of the list.
        guest::call(r, &m.ctx, func_80003120,
                    {frame, guest::read_u32(r, cursor_word), next >= count ? 1u : 0u, key & 0xFFFFu});
        j = next;
    }
}

// Averages wall time from start over all iterations, so start has to be taken just before the
// timed loop. The node count is whatever the last frame left in guest memory, a check that the
// frames had nodes to draw.
void report(benchmark::State& state, Clock::time_point start) {
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
    state.counters["nodes_drawn"] = guest::read_s16(machine().rdram, gfx::draw_count);
}

void BM_FrameDisplayLists(benchmark::State& state) {
    Machine& m = machine();
    u32 parity = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        build_frame(m, parity);
        parity ^= 1u;
        benchmark::ClobberMemory();
    }
    report(state, start);
}
BENCHMARK(BM_FrameDisplayLists);

void BM_ScenePassesAndDisplayLists(benchmark::State& state) {
    Machine& m = machine();
    u32 parity = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // Both passes run inside the timed loop on every frame, so the difference between this row
        // and BM_FrameDisplayLists is what they add.
        guest::call(m.rdram, &m.ctx, func_800025D8);
        guest::call(m.rdram, &m.ctx, func_80002700, {0});
        build_frame(m, parity);
        parity ^= 1u;
        benchmark::ClobberMemory();
    }
    report(state, start);
}
BENCHMARK(BM_ScenePassesAndDisplayLists);

} // namespace

// ---- Neighbours the frame builder calls that the benchmark serves itself ----

void virtual_to_physical_ctx(std::uint8_t*, guest_context* ctx) {
    // Keeps the low 29 bits, which strips the segment from a KSEG0 or KSEG1 address: 0x80610000
    // becomes 0x00610000.
    guest::set_reg_zext(ctx, guest::v0, guest::reg_u32(ctx, guest::a0) & 0x1FFFFFFFu);
}
// The frame task thread's queue takes the request; nothing runs it here.
void send_message_ctx(std::uint8_t*, guest_context* ctx) {
    // The message is not stored anywhere, so nothing piles up however many frames are built.
    guest::set_reg(ctx, guest::v0, 0);
}
