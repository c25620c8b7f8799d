// The contact test at its worst and a strike's contact sub-step. The test of
// kind 11 runs its joint walk against three candidates, nineteen joints each,
// every one in its base range and out of joint reach, in ns per call (no host
// code does the game's walk: no floor). The high strike's contact sub-step
// tests three candidates by its segments and keeps the actors apart, in ns
// per frame against the 16.7 ms frame.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/contact/contact.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using guest::u16;
using guest::u32;
using guest::u8;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace contact = game::contact;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 action = 0x80400000u;
constexpr u32 lists = 0x80400100u;
constexpr int batch = 2000;
constexpr float joint_radius = 4.0f;

// Actor 0 at the origin, the others 100 away around it: within the 180.0 of
// the base test, out of reach of every joint.
float place_x(u32 i) {
    return i == 0 ? 0.0f : 100.0f * std::cos(2.0f * static_cast<float>(i));
}
float place_z(u32 i) {
    return i == 0 ? 0.0f : 100.0f * std::sin(2.0f * static_cast<float>(i));
}

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        zarn::bench::place_overlay_b_helpers(fresh);
        for (u32 i = 0; i < actor::count; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<u16>(i));
            guest::write_u8(r, a + actor::linked_index, static_cast<u8>(i == 0 ? 1 : 0));
            guest::write_u8(r, a + actor::second_link_index, 0xFF);
            guest::write_u16(r, a + actor::state_id, 30);
            guest::write_u16(r, a + actor::state_flags, i == 0 ? 0x0008 : 0x0208);
            guest::write_u16(r, a + actor::frame_flags, 0x0008);
            guest::write_u32(r, a + actor::action_record, action);
            guest::write_u8(r, a + actor::anim_frame_mark_a, 0);
            guest::write_u8(r, a + actor::anim_frame_mark_b, 20);
            guest::write_u16(r, a + actor::animation_frame, 4);
            guest::write_u16(r, a + actor::animation_frames_left, 20);
            guest::write_u16(r, a + actor::sub_step, 1);
            for (u32 k = 0; k < actor::joint_point_count; k++) {
                for (const u32 base : {a + actor::joint_point(k), a + actor::joint_point_b(k)}) {
                    guest::write_f32(r, base, place_x(i));
                    guest::write_f32(r, base + 4, 10.0f * static_cast<float>(k));
                    guest::write_f32(r, base + 8, place_z(i));
                }
            }
            for (u32 j = 0; j < 25; j++) {
                guest::write_f32(r, contact::radius(i, j), joint_radius);
            }
        }
        // Contact part codes 1, 2, 3: joints 1..7, 8..13 and 14..19.
        guest::write_u8(r, action + contact::action_contact_parts, 1);
        guest::write_u8(r, action + contact::action_contact_parts + 1, 2);
        guest::write_u8(r, action + contact::action_contact_parts + 2, 3);
        const std::array<std::array<u32, 2>, 3> spans = {{{1, 7}, {8, 13}, {14, 19}}};
        for (u32 c = 0; c < 3; c++) {
            const u32 list = lists + 32 * c;
            guest::write_u32(r, contact::contact_part_lists + 4 * (c + 1), list);
            u32 n = 0;
            for (u32 j = spans[c][0]; j <= spans[c][1]; j++) {
                guest::write_u8(r, list + n++, static_cast<u8>(j));
            }
            guest::write_u8(r, list + n, 0xFF);
        }
        guest::write_u8(r, frame::address + frame::actor_index, 0);
        guest::write_u32(r, frame::address + frame::current_actor, actor::at(0));
        guest::write_u32(r, frame::address + frame::linked_actor, actor::at(1));
        return fresh;
    }();
    return m;
}

// The candidates' state flags: guarded for the kind-11 list, plain for the
// strike's.
void candidates_flagged(u8* r, u16 flags) {
    for (u32 i = 1; i < actor::count; i++) {
        guest::write_u16(r, actor::at(i) + actor::state_flags, flags);
    }
}

void BM_ContactTestKind11(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    candidates_flagged(m.rdram, 0x0208);
    double guest_ns = 1e30;
    u32 result = 0;
    for (auto _ : state) {
        guest_ns = std::min(guest_ns, zarn::bench::batch_ns(batch, [&] {
                                result = guest::call(m.rdram, &m.ctx, func_8012D8E0, {actor::at(0), 11});
                            }));
    }
    if (result != 0xFFFFFFFFu) {
        state.SkipWithError("a candidate was reached");
        return;
    }
    zarn::bench::report_figure(state, "ns_per_call", guest_ns);
}
BENCHMARK(BM_ContactTestKind11);

void BM_StrikeContactSubStep(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    const u32 x = actor::at(0);
    candidates_flagged(m.rdram, 0x0008);
    double guest_ns = 1e30;
    for (auto _ : state) {
        guest_ns = std::min(guest_ns, zarn::bench::batch_ns(batch, [&] {
                                guest::write_u16(m.rdram, x + actor::sub_step, 1);
                                guest::call(m.rdram, &m.ctx, func_801311E8, {frame::address});
                            }));
    }
    if (guest::read_s16(m.rdram, x + actor::sub_step) != 1) {
        state.SkipWithError("the strike reached a candidate");
        return;
    }
    zarn::bench::report_against_budget(state, "ns_per_frame", guest_ns, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_StrikeContactSubStep);

} // namespace
