// One frame of the movement body for an actor in its moving sub-step: the
// animation chooser and setter, the response decision (its contact step,
// situation test and posture step) and the action choices it hands the
// frame to, in ns per frame against the 16.7 ms frame. The written
// neighbours run over tables
// placed here (every animation 255 frames long, walls far outside the
// actors, zones apart as no contact); the actor holds no button, stands on
// no side and touches no one, so the frame runs every test and enters no
// state.
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"
#include "game/overlay_b/animation/zone_overlap.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/game_sections.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using guest::u16;
using guest::u32;
using guest::u8;
namespace actor = game::actor_record;
namespace fc = game::actor_frame_context;
namespace anim = game::animation;
namespace wall = game::wall_constraint;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 profiles = 0x80400000u;
constexpr u32 head_table_at = 0x80500000u;
constexpr u32 descriptors_at = 0x80510000u;
constexpr u32 moving_state = 5;
constexpr u16 moving_sub_step = 2;
constexpr int batch = 200;
constexpr int batches = 50;

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        zarn::bench::place_overlay_b_helpers(fresh);
        zarn::bench::load_game_sections({9});
        u8* r = fresh.rdram;
        for (u32 i = 0; i < 2; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<guest::u16>(i));
            guest::write_u8(r, a + actor::linked_index, static_cast<u8>(i ^ 1));
            for (const u32 link :
                 {actor::second_link_index, actor::leader_index, actor::aux_link_index, actor::target_index}) {
                guest::write_u8(r, a + link, 0xFF);
            }
            guest::write_u32(r, a + actor::profile_record, profiles + 0x40 * i);
            guest::write_u16(r, a + actor::state_id, moving_state);
        }
        guest::write_u32(r, anim::head_table, head_table_at);
        guest::write_u32(r, anim::descriptor_table, descriptors_at);
        for (u32 k = 0; k < anim::animation_count; k++) {
            guest::write_u16(r, head_table_at + 4 * k + 2, 255);
        }
        for (u32 k = 0; k < 17; k++) {
            const float rect[4] = {1000.0f, 1000.0f, -1000.0f, -1000.0f};
            for (u32 c = 0; c < 4; c++) {
                guest::write_f32(r, wall::wall_rectangles + wall::wall_rectangle_size * k + 4 * c, rect[c]);
            }
        }
        guest::write_f64(r, wall::half_extent_factor, 0.5);
        guest::write_f64(r, wall::far_side_z, 5000.0);
        guest::write_u16(r, wall::wall_test_list, 0xFFFF);
        guest::write_f64(r, game::zone_overlap::no_contact, -1.0);
        guest::write_u8(r, fc::address + fc::actor_index, 0);
        guest::write_u32(r, fc::address + fc::current_actor, actor::at(0));
        guest::write_u32(r, fc::address + fc::linked_actor, actor::at(1));
        return fresh;
    }();
    return m;
}

// Both actors back on their spots, the mover in its moving sub-step.
void place(u8* r) {
    for (u32 i = 0; i < 2; i++) {
        const u32 a = actor::at(i);
        const float x = 200.0f * static_cast<float>(i) - 100.0f;
        guest::write_f32(r, a + actor::base_x, x);
        guest::write_f32(r, a + actor::base_z, 0.0f);
        guest::write_f32(r, a + actor::position_x, x);
        guest::write_f32(r, a + actor::position_z, 0.0f);
    }
    guest::write_u16(r, actor::at(0) + actor::sub_step, moving_sub_step);
}

void BM_MovementFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    double body = 1e300;
    for (auto _ : state) {
        for (int b = 0; b < batches; b++) {
            body = std::min(body, zarn::bench::batch_ns(batch, [&] {
                                place(m.rdram);
                                guest::call(m.rdram, &m.ctx, func_8011CD90, {fc::address});
                            }));
        }
        benchmark::ClobberMemory();
    }
    zarn::bench::report_against_budget(state, "ns_per_frame", body, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_MovementFrame);

} // namespace

extern "C" {
void __wrap__Z13func_80011488PhP13guest_context(u8*, guest_context*) {}
}
