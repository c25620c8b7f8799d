// One frame of the menu's four character models: the per-frame update of the
// four slots with the walk-in (paths walked, the stop sequence on) and with
// the cycling scene (phases and frame lock on), reported in microseconds per
// frame against the 16.7 ms frame. The model layer's builders and the
// animation streamer need a loaded model and the cartridge's DMA; the link
// wraps them into no-ops.
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/menu/selection/character_models.hpp"
#include "game/menu/selection/model_path_point.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/characters/model_slot.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/game_sections.hpp"
#include "support/smooth_trig.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;
namespace ms = game::model_slot;
namespace slots = game::model_slots;
namespace models = game::menu_models;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 block = 0x80400000u;
constexpr u32 heads = 0x80410000u;
constexpr u32 paths = 0x80420000u;
constexpr u32 path_points = 64;

using zarn::bench::Machine;

void word(u8* r, u32 base, u32 n, u32 value) {
    guest::write_u32(r, models::slot_word(base, n), value);
}

// Every slot loaded and shown, each on its own straight path of 64 points.
Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        zarn::bench::load_game_sections({4, 7});
        zarn::bench::place_smooth_trig(fresh);
        guest::write_u32(r, game::animation::head_table, heads);
        for (u32 k = 0; k < game::animation::animation_count; k++) {
            guest::write_u16(r, heads + 4 * k + 2, 40);
        }
        guest::write_u32(r, slots::slot_block, block);
        guest::write_f64(r, models::heading_degrees, 360.0 / 4096.0);
        guest::write_f64(r, models::turn_degrees, 1.0 / 4096.0);
        guest::write_f64(r, models::orbit_degrees, 1.0 / 4096.0);
        guest::write_f64(r, models::zoom_rate, 0.5);
        guest::write_u8(r, models::walk_speed, 3 << 5);
        for (u32 i = 0; i < 4; i++) {
            const u32 s = block + ms::size * i;
            guest::write_u16(r, s + ms::requested_id, static_cast<u16>(i + 1));
            guest::write_u16(r, s + ms::loaded_id, static_cast<u16>(i + 1));
            guest::write_u16(r, s + ms::pending_id, static_cast<u16>(i + 1));
            guest::write_u32(r, s + ms::display_state, slots::state_shown);
            word(r, slots::driver_ids, i, i + 1);
            word(r, slots::driver_variants, i, 0);
            const u32 p = paths + game::model_path_point::size * path_points * i;
            guest::write_u32(r, models::slot_word(models::path_table, i), p);
            for (u32 k = 0; k < path_points; k++) {
                const u32 q = p + game::model_path_point::size * k;
                guest::write_u16(r, q, static_cast<u16>(100 * i));
                guest::write_u16(r, q + 2, static_cast<u16>(10 * k));
                guest::write_u16(r, q + 4, (k % 8) == 7 ? 0x0041 : 0);
            }
        }
        return fresh;
    }();
    return m;
}

// Overlay A's part of a frame: the lock, the four updates in order, the frames advanced.
void frame(Machine& m, s32 mode) {
    u8* r = m.rdram;
    guest::write_u32(r, slots::load_lock, 0);
    guest::write_u32(r, slots::load_at_once, mode == models::mode_cycling ? 1 : 0);
    for (u32 i = 0; i < 4; i++) {
        guest::call(r, &m.ctx, func_8012DB64,
                    {i, guest::read_u32(r, models::slot_word(slots::driver_ids, i)),
                     guest::read_u32(r, models::slot_word(slots::driver_variants, i))});
        const u32 s = block + ms::size * i;
        guest::write_u16(r, s + ms::frame_counter, static_cast<u16>(guest::read_u16(r, s + ms::frame_counter) + 1));
    }
    guest::write_u32(r, slots::mode_copy, static_cast<u32>(mode));
}

// The walk-in from the start of each slot's path.
void start_walk(u8* r) {
    for (u32 i = 0; i < 4; i++) {
        word(r, game::attract_screens::screen_words, i, i);
        word(r, game::attract_screens::animation_ids, i, 0);
        word(r, game::attract_screens::model_phases, i, 0);
    }
}

void run(benchmark::State& state, s32 mode) {
    Machine& m = machine();
    u8* r = m.rdram;
    guest::write_u32(r, slots::menu_mode, static_cast<u32>(mode));
    guest::write_u32(r, game::attract_screens::phase_word, 0);
    const bool walking = mode == models::mode_walk_in;
    if (walking) {
        start_walk(r);
    } else {
        // The cycling scene's base codes share the words of the path indexes.
        guest::write_u32(r, game::attract_screens::animation_ids, 300);
        guest::write_u32(r, models::second_codes, 400);
        for (u32 i = 0; i < 4; i++) {
            word(r, game::attract_screens::model_phases, i, 0);
        }
    }
    const Clock::time_point start = Clock::now();
    u32 frames = 0;
    for (auto _ : state) {
        // The walk would run off the fixture paths: start it again every 64 frames.
        if (walking && (++frames & 63) == 0) {
            start_walk(r);
        }
        frame(m, mode);
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
    // What the last frame left: slot 1's request and distance along its path.
    const u32 s = block + ms::size;
    state.counters["slot1_request"] = static_cast<double>(guest::read_s16(r, s + ms::next_request));
    state.counters["slot1_z"] = guest::read_f32(r, s + ms::position + 8);
}

void BM_FourModelsWalkingIn(benchmark::State& state) {
    run(state, models::mode_walk_in);
}
BENCHMARK(BM_FourModelsWalkingIn);

void BM_FourModelsCycling(benchmark::State& state) {
    run(state, models::mode_cycling);
}
BENCHMARK(BM_FourModelsCycling);

} // namespace

extern "C" {
void __wrap__Z13func_80011B88PhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_800210A0PhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_800216F8PhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_8001A8ECPhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_80014D60PhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_800F6ED8PhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_80014AD4PhP13guest_context(u8*, guest_context*) {}
}
