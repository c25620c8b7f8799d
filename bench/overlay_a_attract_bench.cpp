// Preparing an attract screen and posing its models once: func_800FA154 for
// each of the sixteen screens in turn (pair scan, configuration and screen
// words, layers, layouts, follow point), then func_800FAD40, reported as a
// share of a 60 Hz frame. The camera, background and venue code run; the
// character lookups and sounds answer at once through the link, and S7's model
// set-up is a no-op in the function lookup.
#include "game/functions.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/attract/character_menu_record.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"
#include "game/overlay_a/attract/screen_pair_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/matrix.hpp"
#include "zarn/guest.hpp"
#include "zarn/sections.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/game_sections.hpp"
#include "support/smooth_trig.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
using guest::u8;
namespace as = game::attract_screens;
namespace pair = game::screen_pair_record;
namespace row = game::character_menu_record;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 layouts_at = 0x80A80000u;
constexpr u32 pair_count = 24; // the scan walks them all before the end record

using zarn::bench::Machine;

void s7_model_setup(u8*, guest_context*) {}

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        zarn::bench::load_game_sections({4});
        zarn::set_function(as::s7_model_setup, s7_model_setup);
        zarn::bench::place_smooth_trig(fresh);
        guest::write_f32(r, game::sdk::rotate_angle_scale, 1.0f);
        guest::write_u32(r, game::screen_layouts::table, layouts_at);
        guest::write_u32(r, layouts_at, 0);
        for (u32 i = 0; i < 8; i++) {
            guest::write_u32(r, as::word_at(game::overlay_b_setup_words::slot_ids, i), 100 + i);
        }
        for (u32 k = 0; k < 12; k++) {
            guest::write_u32(r, row::at(k) + row::screen_config, 0x10 * k);
        }
        // Pairs of characters not in the sequence, then one of entries 0 and 1.
        for (u32 n = 1; n <= pair_count; n++) {
            guest::write_u8(r, pair::at(n) + pair::first, static_cast<u8>(n + 20));
            guest::write_u8(r, pair::at(n) + pair::second, static_cast<u8>(n + 21));
        }
        guest::write_u8(r, pair::at(pair_count + 1), 0);
        guest::write_u16(r, game::menu_selection_state::mode, as::near_partner);
        guest::write_u32(r, as::loop_sound, static_cast<u32>(-1));
        return fresh;
    }();
    return m;
}

void BM_AttractScreenPrepareAndPose(benchmark::State& state) {
    Machine& m = machine();
    u32 v = 2;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_800FA154, {v});
        guest::call(m.rdram, &m.ctx, func_800FAD40, {6});
        v = v == 17 ? 2 : v + 1;
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_screen", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_AttractScreenPrepareAndPose);

} // namespace

// The character lookups answer from the entry's id; the sounds do nothing.
#define ATTRACT_BENCH_ANSWER(fn, expr)                                             \
    extern "C" void __wrap__Z13##fn##PhP13guest_context(u8*, guest_context* ctx) { \
        guest::set_reg(ctx, guest::v0, (expr));                                    \
    }
ATTRACT_BENCH_ANSWER(func_80009B7C, guest::reg_u32(ctx, guest::a0) & 7u)
ATTRACT_BENCH_ANSWER(func_80009BF8, 0)
ATTRACT_BENCH_ANSWER(func_80009EB4, guest::reg_u32(ctx, guest::a0) + 99)
ATTRACT_BENCH_ANSWER(func_80009C38, 0)
ATTRACT_BENCH_ANSWER(func_80009C70, 0)
ATTRACT_BENCH_ANSWER(func_800F781C, 0)
ATTRACT_BENCH_ANSWER(func_80016248, 0)
ATTRACT_BENCH_ANSWER(func_80015C24, 1)
ATTRACT_BENCH_ANSWER(func_80015CB8, 0)
