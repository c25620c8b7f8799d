// One S6 frame of drawing in the frame's order: the 2D layer with a
// cross-fade, both fills, bars, the framed panel and 24 captions of one small
// image each, then the 3D layer with four shown picture nodes (corner
// diamonds and pulsing quads over two images each). Reported as a share of a
// 60 Hz frame (no plainer host code does the drawing), with the bytes the
// frame took of its 0x8000-byte half.
#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/images/draw_requests.hpp"
#include "game/overlay_a/images/fade_entry.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/s6/frame_drawing.hpp"
#include "game/s6/s6_picture_def.hpp"
#include "game/s6/s6_picture_node.hpp"
#include "game/s6/step_machine.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u16;
using guest::u32;
using guest::u8;
namespace st = game::s6_steps;
namespace dr = game::s6_drawing;
namespace pd = game::s6_picture_def;
namespace pn = game::s6_picture_node;
namespace fe = game::fade_entry;

// Times two guest drawing routines over a scene written by hand into guest memory. The scene is
// built once, on first use, and shared by every later run of the benchmark. Each iteration first
// puts back the caption fades, the two sequence values and the list pointer, then calls the two
// routines in order. Both work through the same list pointer, so its distance from the start of
// the block gives the size of the frame's lists. Image lookups go to the replacement at the end,
// which keeps loading out of the figure.
constexpr u32 stack_top = 0x81F00000u;
constexpr u32 node_pool = 0x80500000u;
constexpr u32 block = 0x80600000u; // the two halves of the frame's lists
constexpr u32 image = 0x80620000u; // the one image every key answers: 64 x 64, 16 colours
constexpr u32 defs = 0x80630000u;
constexpr u32 fades = 0x80631000u;
// The 24 requests of 20 bytes take 480 bytes and their 24 glyph records of 12 bytes take 288, so
// each table fits well within its 0x1000-byte area.
constexpr u32 requests = 0x80632000u;
constexpr u32 glyphs = 0x80633000u;
constexpr u32 captions = 24;

using zarn::bench::Machine;

// Gives the captions' fade entries the same level and touched value before each frame, so that no
// frame depends on what the one before did to them.
void age_captions(u8* r) {
    for (u32 i = 0; i < captions; i++) {
        const u32 e = fades + fe::size * i;
        guest::write_u16(r, e + fe::level, 200);
        guest::write_u32(r, e + fe::touched, 1);
    }
}

// The static is filled by the lambda on the first call only. The library may run the benchmark
// function several times to settle its iteration count, and all those runs share this memory.
Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        guest::write_u32(r, game::graphics::draw_node_pool, node_pool);
        guest::call(r, &fresh.ctx, func_8011F4C0, {game::main_loop::second_chain, 0});
        // The size here matches the 64 x 64 of the definitions below, since every picture they ask
        // for is answered with this image.
        guest::write_u16(r, image + 4, 64);
        guest::write_u16(r, image + 6, 64);
        guest::write_u8(r, image + 8, 4);
        guest::write_u16(r, image + 10, 16);
        for (u32 i = 0; i < pn::count; i++) {
            const u32 d = defs + pd::size * i;
            guest::write_u16(r, d + pd::key, 801);
            guest::write_u16(r, d + pd::width, 64);
            guest::write_u16(r, d + pd::height, 64);
            guest::write_u16(r, d + pd::offset, 0x311);
            guest::write_u16(r, d + pd::visible_width, 0x10);
            guest::write_u16(r, d + pd::flags, pd::from_cache | pd::animated_quad | pd::four_bit | 8);
            guest::write_u16(r, d + pd::centre_x, 240);
            guest::write_u16(r, d + pd::centre_y, 120);
            // Each node gets a definition of its own, linked by address, though all the
            // definitions hold the same values.
            const u32 n = st::picture_nodes + pn::size * i;
            guest::write_u32(r, n + pn::picture, d);
            guest::write_u16(r, n + pn::scale, 256);
            guest::write_u16(r, n + pn::level, 255);
            guest::write_u16(r, n + pn::state, 1);
            guest::write_u16(r, n + pn::frame_value, 9);
        }
        guest::write_u32(r, game::draw_requests::fade_table, fades);
        // Clears the keys of the whole table, not just the captions' part. It must come before the
        // next loop, which writes keys into the first 24 entries.
        for (u32 i = 0; i < fe::count; i++) {
            guest::write_u32(r, fades + fe::size * i + fe::key, 0);
        }
        // Links one caption's records. For i = 3 the request at requests + 60 points to the glyph
        // record at glyphs + 36, which holds 3, 30 and 12, and slot 3 of small_images gets key
        // 710.
        for (u32 i = 0; i < captions; i++) {
            const u32 h = requests + 20 * i;
            guest::write_u32(r, h, glyphs + 12 * i);
            guest::write_u32(r, h + 4, 1);
            guest::write_u32(r, glyphs + 12 * i, i);
            guest::write_u16(r, glyphs + 12 * i + 4, static_cast<u16>(10 * i));
            guest::write_u16(r, glyphs + 12 * i + 6, static_cast<u16>(4 * i));
            guest::write_u16(r, dr::small_images + 2 * i, 710);
            const u32 e = fades + fe::size * i;
            // The fade entry is keyed by the guest address of its request, so the requests must
            // stay where they are.
            guest::write_u32(r, e + fe::key, h);
            guest::write_u16(r, e + fe::flags, 2);
        }
        guest::write_u32(r, dr::list_block, block);
        guest::write_u32(r, dr::list_half_index, 0);
        guest::write_u32(r, game::menu_commands::caption_level, 300);
        guest::write_u32(r, game::attract_screens::panel_alpha, 1);
        return fresh;
    }();
    return m;
}

void BM_DrawingFrame(benchmark::State& state) {
    Machine& m = machine();
    u8* r = m.rdram;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        age_captions(r);
        // The two values differ so that there is a cross-fade to draw.
        guest::write_u32(r, game::background_scene::sequence_value, 5);
        guest::write_u32(r, game::background_scene::sequence_next, 6);
        // Without this reset each frame's lists would be written after the last one's and soon run
        // past the half.
        guest::write_u32(r, dr::list_pointer, block);
        // Both routines receive the address of the list pointer, not its value. The cast carries
        // -300 in an unsigned argument as 0xFFFFFED4.
        guest::call(r, &m.ctx, func_80121FA8, {dr::list_pointer, static_cast<u32>(-300)});
        guest::call(r, &m.ctx, func_80122204, {dr::list_pointer});
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    // The pointer was reset at the start of the last iteration, so this is the size of one frame.
    // A pointer of block + 0x5000, for example, means 20480 of the half's 32768 bytes.
    const u32 bytes = guest::read_u32(r, dr::list_pointer) - block;
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
    zarn::bench::report_figure(state, "peak_bytes_per_half", bytes);
    zarn::bench::report_figure(state, "half_bytes", dr::list_half);
}
BENCHMARK(BM_DrawingFrame);

} // namespace

// The image cache answers every key with the one image at once.
extern "C" void __wrap__Z13func_800EBF2CPhP13guest_context(u8*, guest_context* ctx) {
    // The linker's wrap option sends calls of the named routine here. A guest function returns its
    // result in v0, so setting that register is all the caller needs.
    guest::set_reg(ctx, guest::v0, image);
}
