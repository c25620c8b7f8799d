// One frame of the menu background as overlay A runs it: the driver with a set
// of 64 swinging, frame-animated layers and particles every frame, then the
// draw classes against the models' depth. Reported against the 16.7 ms frame.
#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/scene/scene_models.hpp"
#include "game/overlay_a/images/sprites.hpp"
#include "game/sdk/matrix.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/smooth_trig.hpp"

#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <numbers>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
namespace bg = game::background_scene;
namespace sprites = game::sprites;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 node_pool = 0x80900000u;
constexpr u32 root_node = 0x80108EC0u;
constexpr u32 root_parent = 0x80108DD8u;
// The nodes are 220 bytes each and lie back to back, with the root first and the 64 layers
// straight after it.
constexpr u32 first_node = root_node + 220;
// Takes 64 descriptors of 16 bytes, 1,024 bytes in all, which end well before the list buffer.
constexpr u32 descriptors_at = 0x80A10000u;
constexpr u32 list_buffer_at = 0x80A20000u;
constexpr u32 layer_lists_at = 0x80A30000u;
constexpr u32 set = 2;

using zarn::bench::Machine;

void w32(Machine& m, u32 a, u32 v) {
    guest::write_u32(m.rdram, a, v);
}
// Keeps the low 16 bits, so callers can pass plain u32 expressions without a cast.
void w16(Machine& m, u32 a, u32 v) {
    guest::write_u16(m.rdram, a, static_cast<guest::u16>(v));
}
// Stores the double's bit pattern through the 64-bit guest write, which leaves the guest's word
// order to that one function.
void f64(Machine& m, u32 a, double v) {
    guest::write_u64(m.rdram, a, std::bit_cast<std::uint64_t>(v));
}

// Built once, on the first call, and then shared: what one frame leaves in guest memory is what
// the next one starts from.
Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        zarn::bench::place_smooth_trig(fresh);
        // Makes the rotation code take its angles in degrees, as pi / 180 converts them to
        // radians.
        guest::write_f32(fresh.rdram, game::sdk::rotate_angle_scale, static_cast<float>(std::numbers::pi / 180.0));
        w32(fresh, game::graphics::draw_node_pool, node_pool);
        f64(fresh, sprites::growth_span, 2.0);
        f64(fresh, sprites::growth_base, 0.375);
        f64(fresh, sprites::fade_in_end, 0.25);
        f64(fresh, sprites::fade_out_start, 1.5);
        f64(fresh, sprites::fade_out_top, 0.75);
        f64(fresh, sprites::fade_factor, 100.0);
        f64(fresh, sprites::spin_factor, 1.0 / 1024.0);
        f64(fresh, sprites::degree_factor, std::numbers::pi / 180.0);
        f64(fresh, sprites::quad_radius, 40.0);
        f64(fresh, bg::fade_in_step, 0.0625);
        f64(fresh, bg::fade_in_limit, 0.99);
        f64(fresh, bg::fan_angle, std::numbers::pi / 128.0);
        guest::call(fresh.rdram, &fresh.ctx, func_800E5EA0, {root_node});
        for (u32 k = 0; k < 64; k++) {
            const u32 n = first_node + 220 * k;
            guest::call(fresh.rdram, &fresh.ctx, func_80001740, {n, 6, 0, 0, 0});
            guest::call(fresh.rdram, &fresh.ctx, func_80001814, {n, 1});
            guest::call(fresh.rdram, &fresh.ctx, func_800017AC, {n});
            // Swinging, animated over 8 frames, two images each.
            const u32 d = descriptors_at + 16 * k;
            guest::write_u8(fresh.rdram, d, static_cast<guest::u8>(k % 32));
            guest::write_u8(fresh.rdram, d + 1, 2);
            // The low bits vary from layer to layer. For k = 5 the halfwords are 0x1401 here,
            // 0x0085 at offset 4, 50 at offset 6 and, k being odd, 20 at offset 12.
            w16(fresh, d + 2, 0x1400 | (k & 3));
            w16(fresh, d + 4, 0x0080 | (k & 7));
            w16(fresh, d + 6, 10 * k);
            w16(fresh, d + 12, k & 1 ? 20 : 0);
        }
        // Gives each 16-byte mesh slot, in its last word, the address of its own 64-byte list;
        // slot 47 gets layer_lists_at + 3,008.
        for (u32 k = 0; k < 48; k++) {
            w32(fresh, game::scene_models::mesh_slots + 16 * k + 12, layer_lists_at + 64 * k);
        }
        // Points at the first layer, not at the root, so that index k here and descriptor k belong
        // to the same layer.
        w32(fresh, game::scene_models::nodes, first_node);
        w32(fresh, bg::list_buffer, list_buffer_at);
        // Current and requested set are equal, so no change of set is pending when the first frame
        // runs.
        w32(fresh, bg::current_set, set);
        w32(fresh, bg::requested_set, set);
        w32(fresh, game::scene_models::current_descriptor, bg::set_record(set));
        // The same table address also goes into the set's record at offset 12 below; the two have
        // to agree.
        w32(fresh, game::scene_models::current_node_table, descriptors_at);
        w32(fresh, bg::set_record(set) + 12, descriptors_at);
        w16(fresh, bg::set_record(set) + 0x14, 1); // a particle every frame
        w16(fresh, bg::set_record(set) + 0x16, 200);
        w16(fresh, bg::set_record(set) + 0x20, 2048);
        w32(fresh, game::attract_screens::particle_mode, 1);
        w32(fresh, bg::alpha, 255);
        w32(fresh, bg::swing_counter, 1);
        for (u32 i = 0; i < 4; i++) {
            w16(fresh, sprites::screen_tint + 2 * i, 150);
        }
        return fresh;
    }();
    return m;
}

// Runs the driver and then the draw classes on the shared machine, and reports the mean time of
// the pair as a share of the frame budget.
void BM_BackgroundFrame(benchmark::State& state) {
    Machine& m = machine();
    u32 frame = 0;
    // Taken after machine() has returned, so the one-time set-up is not counted.
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // Runs one ahead of the frame number passed to the driver, so the first frame sees 1, the
        // value the set-up left.
        w32(m, bg::swing_counter, frame + 1);
        guest::call(m.rdram, &m.ctx, func_800EA554, {root_node, root_parent, frame});
        guest::call(m.rdram, &m.ctx, func_800EB81C, {200});
        frame++;
        // Makes the compiler treat guest memory as read here, so a frame's writes cannot be
        // dropped or carried past the iteration.
        benchmark::ClobberMemory();
    }
    // The mean over the whole loop, counter write included: 1,000 frames in 250,000 us give 250
    // us, about 1.5% of a 16.7 ms frame.
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_BackgroundFrame);

} // namespace
