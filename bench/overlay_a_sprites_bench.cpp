// Overlay A's particle sprites over one menu frame: a drawn step of all 64
// sprites alive and drifting, then the billboard pass, reported as a share of
// a 60 Hz frame (the target is under 1%).
#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_a/images/item_objects.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"
#include "game/overlay_a/images/sprite_record.hpp"
#include "game/overlay_a/images/sprites.hpp"
#include "game/sdk/math.hpp"
#include "game/sdk/matrix.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/smooth_trig.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <numbers>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
namespace sprites = game::sprites;
namespace field = game::sprite_record;

// Guest addresses, not host pointers: the stack top and the draw node pool sit far apart in guest
// RAM, so the two don't run into each other.
constexpr u32 stack_top = 0x81F00000u;
constexpr u32 node_pool = 0x80900000u;

using zarn::bench::Machine;

// Goes through the guest writer, so the double is stored the way the game's code will read it
// back.
void put_f64(Machine& m, u32 address, double value) {
    guest::write_f64(m.rdram, address, value);
}

// The pool set up and every sprite alive for good (age step 0), each with its own heading.
Machine& machine() {
    // Built once, on the first call, and then kept for the life of the process. The benchmark
    // library may enter the row several times with different iteration counts, and each entry goes
    // on from the memory the last one left.
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        zarn::bench::place_smooth_trig(fresh);
        const double pi = std::numbers::pi;
        put_f64(fresh, sprites::degree_factor, pi / 180.0);
        put_f64(fresh, sprites::quad_radius, 40.0);
        put_f64(fresh, sprites::fade_in_end, 0.25);
        put_f64(fresh, sprites::fade_out_start, 1.5);
        put_f64(fresh, sprites::fade_out_top, 0.75);
        put_f64(fresh, sprites::fade_factor, 100.0);
        put_f64(fresh, sprites::spin_factor, 1.0 / 1024.0);
        put_f64(fresh, sprites::growth_span, 2.0);
        put_f64(fresh, sprites::growth_base, 0.375);
        put_f64(fresh, sprites::size_scale, 0.03125);
        guest::write_f32(fresh.rdram, sprites::sprite_scale, 1.0f);
        // The camera looks along fixed angles; there are no item layers.
        for (u32 i = 0; i < 3; i++) {
            // Three consecutive floats: 10, 20 and 30.
            guest::write_f32(fresh.rdram, game::screen_layouts::camera_angles + 4 * i,
                             10.0f * static_cast<float>(i + 1));
        }
        guest::write_u32(fresh.rdram, game::item_objects::record_count, 0);
        guest::write_u32(fresh.rdram, game::graphics::draw_node_pool, node_pool);
        // The game's own pool setup runs before the records are filled. In the other order,
        // whatever it writes to the records would replace the values below.
        guest::call(fresh.rdram, &fresh.ctx, func_800E5EA0, {0x80108EC0u});
        for (u32 i = 0; i < sprites::pool_count; i++) {
            const u32 r = sprites::record(i);
            // Fields are 16 bits wide, so a negative value is kept in two's complement: origin_z
            // of sprite 1 is -5, stored as 0xFFFB.
            const auto h = [&](u32 f, int v) { guest::write_u16(fresh.rdram, r + f, static_cast<guest::u16>(v)); };
            // Ages start staggered by one, from 100 for sprite 0 to 163 for sprite 63, all well
            // under the lifetime of 800. With a step of 0 they should stay there, so no sprite
            // drops out and the load doesn't shrink as iterations add up.
            h(field::age, 100 + static_cast<int>(i));
            h(field::age_step, 0);
            h(field::lifetime, 800);
            h(field::vertical_speed, 32);
            h(field::size_factor, 128);
            h(field::spread, 48);
            h(field::origin_x, 10 * static_cast<int>(i));
            h(field::origin_z, -5 * static_cast<int>(i));
            h(field::height, 600);
            h(field::heading, 32 * static_cast<int>(i));
        }
        return fresh;
    }();
    return m;
}

void BM_SpriteStepAndBillboards(benchmark::State& state) {
    Machine& m = machine();
    u32 parity = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // The first argument alternates 0, 1, 0, 1 from frame to frame, so an even number of
        // iterations times both values equally. The step comes first, so the billboard pass works
        // on the positions it has just left.
        guest::call(m.rdram, &m.ctx, func_800E64E8, {parity, 0, 0});
        guest::call(m.rdram, &m.ctx, func_800E68F8);
        parity ^= 1;
        // Makes the compiler treat guest RAM as observed, so the frame's writes can't be dropped
        // or moved out of the loop.
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_SpriteStepAndBillboards);

} // namespace
