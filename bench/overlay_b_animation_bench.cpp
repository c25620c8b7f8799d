// A frame of the match's animation step for four actors, two of them turning
// toward their partners, with the game's own posing behind it (animations of
// 20 frames streamed from a synthetic cartridge). Reported in microseconds per
// frame and as a share of a 60 Hz frame; the floor is the posing routine
// alone, called with the same frames in the same run, so the ratio less one
// is the overlay's own share of the step.
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/kernel/assets.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/pi.hpp"
#include "zarn/core/rom_image.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"
#include "support/overlay_b_posing.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <chrono>
#include <numbers>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s16;
using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;
namespace actor = game::actor_record;
namespace ani = game::actor_animation;
namespace anim = game::animation;
namespace assets = game::assets;
namespace object = game::scene_object;
using zarn::bench::Machine;

constexpr u32 stack_top = 0x81F00000u;
using zarn::bench::posing::actors;
using zarn::bench::posing::f64;
using zarn::bench::posing::first_id;
using zarn::bench::posing::frames;

// The helper library's data and the head turn's constants.
void place_overlay_data(Machine& m) {
    zarn::bench::place_overlay_b_helpers(m);
    const struct {
        u32 address;
        double value;
    } turn[] = {{ani::horizontal_scale, 360.0 / 4096.0}, {ani::horizontal_step_above, 8.0},
                {ani::horizontal_step_below, -8.0},      {ani::horizontal_limit_above, 67.5},
                {ani::horizontal_limit_below, -67.5},    {ani::vertical_scale, 360.0 / 4096.0},
                {ani::vertical_step_above, 4.0},         {ani::vertical_step_below, -4.0},
                {ani::vertical_limit_above, 30.0},       {ani::vertical_limit_below, -30.0}};
    for (const auto& t : turn) {
        f64(m, t.address, t.value);
    }
}

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        zarn::bench::posing::place_pose_data(fresh);
        place_overlay_data(fresh);
        zarn::bench::posing::place_archive(fresh);
        zarn::bench::posing::start_posing(fresh);
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(fresh.rdram, a + actor::index, static_cast<u8>(i));
            guest::write_u16(fresh.rdram, a + actor::pad_index, static_cast<u16>(i));
            guest::write_f32(fresh.rdram, a + actor::position_x, 40.0f * static_cast<float>(i));
            guest::write_u32(fresh.rdram, a + actor::facing, 700 * i);
            guest::write_u8(fresh.rdram, a + actor::linked_index, static_cast<u8>(i ^ 1));
            guest::write_u16(fresh.rdram, a + actor::motion_flags, i < 2 ? ani::turn_follows : 0);
            for (u32 c = 0; c < 3; c++) {
                guest::write_f32(fresh.rdram, a + actor::joint_point(ani::turn_joint) + 4 * c,
                                 static_cast<float>(10 * i + 30 * c));
            }
            guest::call(fresh.rdram, &fresh.ctx, func_8013B744, {a, static_cast<u32>(first_id) + i, 0});
        }
        return fresh;
    }();
    return m;
}

void BM_AnimationStep(benchmark::State& state) {
    Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_8013B8A4);
        benchmark::ClobberMemory();
    }
    const double step_us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                           static_cast<double>(state.iterations());

    // The floor: the posing routine alone over the same frames of the same
    // animations, the clock kept by the benchmark.
    std::array<s16, actors> frame{};
    const Clock::time_point floor_start = Clock::now();
    for (benchmark::IterationCount k = 0; k < state.iterations(); k++) {
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::call(m.rdram, &m.ctx, func_80011488,
                        {i, static_cast<u32>(first_id) + i, static_cast<u32>(frame[i]), a + actor::position,
                         i < 2 ? ani::turn_record(i) : 0, 0});
            frame[i] = static_cast<s16>(frame[i] + 1 < frames ? frame[i] + 1 : 0);
        }
        benchmark::ClobberMemory();
    }
    const double pose_us = std::chrono::duration<double, std::micro>(Clock::now() - floor_start).count() /
                           static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "us_per_frame", step_us, pose_us);
    state.counters["share_of_frame"] = step_us / zarn::bench::frame_budget_us;
    state.counters["overlay_share_of_posing"] = pose_us != 0.0 ? (step_us - pose_us) / pose_us : 0.0;
}
BENCHMARK(BM_AnimationStep);

} // namespace
