// The state step of four actors with the dispatch through the state table
// into wrapper handlers, in ns per frame; four actors in the standing state,
// whose check chains (no input: none takes over) run whole, in us per frame;
// two pairs in paired states (a counter-window pair and a request-bit pair)
// for 200 frames, in us per frame; each against the 16.7 ms frame. And the
// reach pass the match set-up runs for four actors whose measured animations
// are 255 frames long, in ms (a set-up has no budget of its own, so the row
// has none). The written neighbours run over tables placed here (every
// animation 255 frames long with a window that spans it, walls the standing
// actors cross above and below, no wall-table state); the model pose
// (wrapped at the link) does nothing.
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/action_tables.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/actors/state_table.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"
#include "game/overlay_b/animation/zone_overlap.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/game_sections.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
using guest::u8;
namespace actor = game::actor_record;
namespace actions = game::action_tables;
namespace anim = game::animation;
namespace ani = game::actor_animation;
namespace wall = game::wall_constraint;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 profiles = 0x80400000u;
constexpr u32 actors = 4;
// Four states served by four wrappers.
constexpr u32 states[actors] = {5, 6, 8, 9};
constexpr u32 handlers[actors] = {0x800EF358, 0x800EF378, 0x800EF3B8, 0x800EF3D8};
constexpr u32 standing_state = 1;
constexpr u32 head_table_at = 0x80500000u;
constexpr u32 descriptors_at = 0x80510000u;

// The standing actors back on their spots (their movement pushes them inside).
void place(u8* r) {
    for (u32 i = 0; i < actors; i++) {
        const u32 a = actor::at(i);
        guest::write_f32(r, a + actor::base_x, 30.0f * static_cast<float>(i) - 40.0f);
        guest::write_f32(r, a + actor::base_z, 25.0f - 20.0f * static_cast<float>(i));
        guest::write_f32(r, a + actor::position_x, 30.0f * static_cast<float>(i) - 40.0f);
        guest::write_f32(r, a + actor::position_z, 25.0f - 20.0f * static_cast<float>(i));
    }
}

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        zarn::bench::place_overlay_b_helpers(fresh);
        zarn::bench::load_game_sections({9});
        u8* r = fresh.rdram;
        for (u32 i = 0; i < actors; i++) {
            guest::write_u32(r, game::state_table::handlers + 4 * states[i], handlers[i]);
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<guest::u16>(i));
            guest::write_u8(r, a + actor::linked_index, static_cast<u8>((i + 1) % actors));
            guest::write_u8(r, a + actor::second_link_index, 0xFF);
            guest::write_u8(r, a + actor::leader_index, 0xFF);
            guest::write_u8(r, a + actor::aux_link_index, 0xFF);
            guest::write_f32(r, a + actor::base_x, 30.0f * static_cast<float>(i) - 40.0f);
            guest::write_f32(r, a + actor::base_z, 25.0f - 20.0f * static_cast<float>(i));
            guest::write_f32(r, a + actor::position_x, 30.0f * static_cast<float>(i) - 40.0f);
            guest::write_u32(r, a + actor::profile_record, profiles + 0x40 * i);
        }
        // The animation tables the record refill reads: every id 255 frames,
        // its first window mark open (the whole animation).
        guest::write_u32(r, anim::head_table, head_table_at);
        guest::write_u32(r, anim::descriptor_table, descriptors_at);
        for (u32 k = 0; k < anim::animation_count; k++) {
            guest::write_u16(r, head_table_at + 4 * k + 2, 255);
            guest::write_u8(r, descriptors_at + 36 * k + 3, 0xFF);
        }
        // Walls the floor's actors cross above in x and z (kind masks keep x
        // in the low half, z goes to the high half); no frame mark ranges; no
        // state in the wall table; zones apart are no contact.
        for (u32 k = 0; k < 17; k++) {
            const float rect[4] = {-1000.0f, -1000.0f, -2000.0f, -2000.0f};
            for (u32 c = 0; c < 4; c++) {
                guest::write_f32(r, wall::wall_rectangles + wall::wall_rectangle_size * k + 4 * c, rect[c]);
            }
        }
        for (u32 k = wall::kind_floor; k < wall::kind_floor + 4; k++) {
            guest::write_u32(r, wall::wall_masks + 4 * k, wall::x_upper);
        }
        guest::write_f64(r, wall::half_extent_factor, 0.5);
        guest::write_f64(r, wall::far_side_z, 5000.0);
        guest::write_u16(r, wall::wall_test_list, 0xFFFF);
        guest::write_f64(r, game::zone_overlap::no_contact, -1.0);
        for (u32 e = 0; e < 2; e++) {
            guest::write_u16(r, ani::frame_mark_ranges + ani::frame_mark_range_size * e + ani::range_first, 1);
        }
        for (u32 k = 0; k < actions::set_size; k++) {
            for (u32 set = 0; set < actors; set++) {
                const u32 kind = actions::index_entry(game::action_records::action_kinds, static_cast<int>(set),
                                                      static_cast<int>(k));
                guest::write_u16(r, kind, 1);
            }
        }
        return fresh;
    }();
    return m;
}

void BM_StateStepDispatch(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    // A sub-step no body of these states lists: the bodies only take the block.
    for (u32 i = 0; i < actors; i++) {
        guest::write_u16(m.rdram, actor::at(i) + actor::state_id, static_cast<guest::u16>(states[i]));
        guest::write_u16(m.rdram, actor::at(i) + actor::sub_step, 99);
    }
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (u32 i = 0; i < actors; i++) {
            guest::call(m.rdram, &m.ctx, func_800EE5D0, {i});
        }
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_frame", ns, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_StateStepDispatch);

void BM_ReachPassSetUp(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        for (u32 i = 0; i < actors; i++) {
            while (guest::call(m.rdram, &m.ctx, func_800F6A48, {i}) == 0) {
            }
        }
        benchmark::ClobberMemory();
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_figure(state, "ms_per_set_up", ms);
}
BENCHMARK(BM_ReachPassSetUp)->Unit(benchmark::kMillisecond);

void BM_StandingFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    guest::write_u32(m.rdram, game::state_table::handlers + 4 * standing_state, 0x800EEB98);
    for (u32 i = 0; i < actors; i++) {
        guest::write_u16(m.rdram, actor::at(i) + actor::state_id, static_cast<guest::u16>(standing_state));
    }
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        place(m.rdram);
        for (u32 i = 0; i < actors; i++) {
            guest::call(m.rdram, &m.ctx, func_800EE5D0, {i});
        }
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_StandingFrame);

void BM_PairedStates(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    constexpr u32 paired_states[actors] = {90, 91, 96, 97};
    constexpr u32 paired_handlers[actors] = {0x800F2628, 0x800F2700, 0x800F2F44, 0x800F3130};
    constexpr int frames = 200;
    for (u32 i = 0; i < actors; i++) {
        guest::write_u32(m.rdram, game::state_table::handlers + 4 * paired_states[i], paired_handlers[i]);
        const u32 a = actor::at(i);
        guest::write_u8(m.rdram, a + actor::linked_index, static_cast<u8>(i ^ 1));
        guest::write_u32(m.rdram, a + actor::pairing_bits, 0x4000);
    }
    double us = 0.0;
    for (auto _ : state) {
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u16(m.rdram, a + actor::state_id, static_cast<guest::u16>(paired_states[i]));
            guest::write_u16(m.rdram, a + actor::sub_step, 0);
        }
        const Clock::time_point start = Clock::now();
        for (int f = 0; f < frames; f++) {
            for (u32 i = 0; i < actors; i++) {
                guest::call(m.rdram, &m.ctx, func_800EE5D0, {i});
                const u32 a = actor::at(i);
                guest::write_u16(m.rdram, a + actor::animation_frame,
                                 static_cast<guest::u16>(guest::read_u16(m.rdram, a + actor::animation_frame) + 1));
            }
        }
        us += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        benchmark::ClobberMemory();
    }
    zarn::bench::report_against_budget(state, "us_per_frame", us / static_cast<double>(state.iterations() * frames),
                                       zarn::bench::frame_budget_us);
}
BENCHMARK(BM_PairedStates);

} // namespace

// The model pose: nothing.

extern "C" {
void __wrap__Z13func_80011488PhP13guest_context(u8*, guest_context*) {}
}
