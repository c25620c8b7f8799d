// The menu's image quad emitter (one load, and eight strips), its scroll bar
// and its frame grid, in ns per call against the 16.7 ms frame, with the bytes
// each call writes (commands and vertices).
#include "game/functions.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/overlay_a/images/image_cache.hpp"
#include "game/overlay_a/images/image_cache_entry.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/menu_draw_measure.hpp"

#include <benchmark/benchmark.h>

namespace {

using guest::u32;
using guest::u8;
namespace draw = game::menu_draw;
namespace entry = game::image_cache_entry;

// The command list and the vertex pool lie 0x20000 bytes apart, so a list longer than 128 KiB
// would run into the vertices; the pool has the same room before data begins.
constexpr u32 stack_top = 0x81F00000u;
constexpr u32 list_area = 0x80C00000u;
constexpr u32 vertex_pool = 0x80C20000u;
constexpr u32 data = 0x80C40000u;
// The records are packed, so their spacing limits their size: put_image writes up to offset 0x13
// of the 0x20 bytes an image has, xs and ys take 8 bytes each, and rect takes two pairs, 0x50 to
// 0x5F.
constexpr u32 single_image = data;
constexpr u32 strip_image = data + 0x20;
constexpr u32 xs = data + 0x40;
constexpr u32 ys = data + 0x48;
constexpr u32 rect = data + 0x50;
constexpr u32 bar_header = data + 0x100;
constexpr u32 bar_file = 129;

using zarn::bench::Machine;

void put_image(u8* r, u32 at, u32 width, u32 height, u32 drawn) {
    guest::write_u32(r, at + 0x04, data + 0x1000);
    guest::write_u16(r, at + 0x0C, static_cast<guest::u16>(width));
    guest::write_u16(r, at + 0x0E, static_cast<guest::u16>(height));
    guest::write_u16(r, at + 0x10, static_cast<guest::u16>(drawn));
    guest::write_u16(r, at + 0x12, 0);
}

// Built on the first call and shared by the benchmarks here, so guest memory changed by one of
// them stays changed for the next.
Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        // The qualified names are the guest words that hold the pointers; the plain names are the
        // buffer addresses stored in them.
        guest::write_u32(r, draw::list_area, list_area);
        guest::write_u32(r, draw::vertex_pool, vertex_pool);
        guest::write_u32(r, draw::parity, 0);
        put_image(r, single_image, 100, 10, 100);
        // The drawn width is eight times the image's own, 8 x 128 = 1024, hence eight strips; the
        // image above has 100 for both and needs one load.
        put_image(r, strip_image, 128, 10, 1024);
        // The scroll bar's file as the cache holds it once loaded: 64 x 16, 16 colours.
        guest::call(r, &fresh.ctx, func_800EBEF0);
        guest::write_u16(r, bar_header + 0x04, 64);
        guest::write_u16(r, bar_header + 0x06, 16);
        guest::write_u8(r, bar_header + 0x08, 4);
        guest::write_u16(r, bar_header + 0x0A, 16);
        // Entry 0 is filled after the call above, so these values are the ones that stand when a
        // benchmark starts.
        const u32 e = game::image_cache::entry(0);
        guest::write_u32(r, e + entry::key, bar_file);
        guest::write_u32(r, e + entry::data, bar_header);
        guest::write_u32(r, e + entry::keep, 0);
        guest::write_u32(r, e + entry::flags, 0);
        return fresh;
    }();
    return m;
}

// Runs one call per iteration from the start of both halves; reports ns per
// call against memcpy of the bytes it wrote.
template <typename Call>
void measure(benchmark::State& state, Call&& one) {
    Machine& m = machine();
    u8* r = m.rdram;
    const zarn::bench::MenuDrawFigures f = zarn::bench::measure_menu_draw(state, r, list_area, vertex_pool, [&] {
        // Cleared before each call, so that every iteration meets the cache entry with the same
        // keep value the fixture gave it.
        guest::write_u32(r, game::image_cache::entry(0) + entry::keep, 0);
        one(r, &m.ctx);
    });
    zarn::bench::report_against_budget(state, "ns_per_call", f.ns, zarn::bench::frame_budget_ns);
    zarn::bench::report_figure(state, "bytes_written", f.written);
}

// Stores two signed words, a at the address and b four bytes on; a negative value keeps its two's
// complement bits.
void set_pair(u8* r, u32 at, guest::s32 a, guest::s32 b) {
    guest::write_u32(r, at, static_cast<u32>(a));
    guest::write_u32(r, at + 4, static_cast<u32>(b));
}

void BM_ImageSingleLoad(benchmark::State& state) {
    // The spans match the image, 110 - 10 = 100 wide and 30 - 20 = 10 high. Since xs and ys are
    // shared, each benchmark that uses them writes its own values first.
    set_pair(machine().rdram, xs, 10, 110);
    set_pair(machine().rdram, ys, 20, 30);
    measure(state, [](u8* r, guest_context* ctx) {
        guest::call(r, ctx, func_8012E844, {draw::list_write, single_image, xs, ys, 0, 0});
    });
}
BENCHMARK(BM_ImageSingleLoad);

void BM_ImageEightStrips(benchmark::State& state) {
    set_pair(machine().rdram, xs, 0, 1024);
    set_pair(machine().rdram, ys, 0, 10);
    measure(state, [](u8* r, guest_context* ctx) {
        guest::call(r, ctx, func_8012E844, {draw::list_write, strip_image, xs, ys, 0, 0});
    });
}
BENCHMARK(BM_ImageEightStrips);

void BM_ScrollBar(benchmark::State& state) {
    measure(state, [](u8* r, guest_context* ctx) {
        // Written inside the measured lambda, so each call starts from these spans whatever the
        // previous call left in them.
        set_pair(r, xs, 100, 116);
        set_pair(r, ys, 20, 120);
        guest::call(r, ctx, func_8012F7FC, {draw::list_write, 2, 3, 10, xs, ys});
    });
}
BENCHMARK(BM_ScrollBar);

void BM_FrameGrid(benchmark::State& state) {
    measure(state, [](u8* r, guest_context* ctx) {
        set_pair(r, rect, 30, 80);
        set_pair(r, rect + 8, 10, 100);
        guest::call(r, ctx, func_801304E0, {draw::list_write, rect, 2});
    });
}
BENCHMARK(BM_FrameGrid);

} // namespace
