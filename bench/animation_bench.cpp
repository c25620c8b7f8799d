// One character's pose from a key frame: decoding its 19 animated joints,
// easing them toward the last shown pose and building the 20-joint body's part
// matrices. Reported in microseconds as a share of a 60 Hz frame, with the bare
// host arithmetic of the same matrices (20 rotations from three angles and
// their products, a part of the work only) timed beside it in the same run.
#include "game/functions.hpp"
#include "game/kernel/animation/anim_stream_slot.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_b/joint_record.hpp"
#include "game/sdk/math.hpp"
#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

namespace anim = game::animation;
namespace slots = game::anim_stream_slot;
namespace joint = game::joint_record;
using u32 = std::uint32_t;
using Clock = std::chrono::steady_clock;

constexpr u32 stack_top = 0x81F00000u;
// The key frame starts here and must end before group_offsets, 0x100 bytes on. With 19 animated
// joints it takes 8 + 3 * 7 + 15 * 4 = 89 bytes.
constexpr u32 piece = 0x80400000u;
constexpr u32 group_offsets = 0x80400100u;

using zarn::bench::Machine;

// A key frame: every joint turned, joint 1 placed absolutely, joints 2 to 4 by deltas.
void place_key_frame(std::uint8_t* r) {
    // Records are packed with no stride: 8 bytes for joint 1, 7 each for joints 2 to 4 and 4 for
    // the rest, so a joint's position depends on the ones before it. Joint 0 has no record.
    u32 at = piece;
    for (u32 j = 1; j < anim::joint_count; j++) {
        const u32 rx = 17 * j;
        const u32 ry = 31 * j;
        const u32 rz = 7 * j;
        // Three 10-bit angles share four bytes, with the top two bits of rx here and its low byte
        // written after. Joint 19 has rx 323, ry 589 and rz 133, so w is 0x085935 and the bytes
        // are 08 59 35 43. A multiplier that took an angle past 1023 would spill into the
        // neighbouring field.
        u32 w = rz << 12 | ry << 2 | rx >> 8;
        // The top two bits tag the record: 10 for joint 1, 11 for joints 2 to 4, 00 for the rest.
        // The tag has to agree with the extra bytes appended below.
        w |= j == 1 ? 1u << 23 : (j <= 4 ? 3u << 22 : 0);
        for (u32 shift : {16u, 8u, 0u}) {
            guest::write_u8(r, at++, static_cast<std::uint8_t>(w >> shift));
        }
        guest::write_u8(r, at++, static_cast<std::uint8_t>(rx));
        if (j == 1) {
            for (std::uint8_t b : {0x01, 0x20, 0x40, 0x05}) {
                guest::write_u8(r, at++, b);
            }
        } else if (j <= 4) {
            for (std::uint8_t b : {0x03, 0x85, 0x10}) {
                guest::write_u8(r, at++, b);
            }
        }
    }
}

// Built once, on the first call, and returned by reference, so guest memory keeps its state from
// one run of the benchmark to the next.
Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        std::uint8_t* r = fresh.rdram;
        // Sine and cosine with a half period of pi and Taylor terms.
        using namespace game::sdk;
        const double pi = std::numbers::pi;
        // The cosine rows repeat the sine's terms, -1/3! to 1/9!, rather than the even-power
        // cosine series.
        const struct {
            u32 address;
            double value;
        } trig[] = {
            {sin_coef1, -1.0 / 6},        {sin_coef2, 1.0 / 120}, {sin_coef3, -1.0 / 5040}, {sin_coef4, 1.0 / 362880},
            {sin_half_periods, 1.0 / pi}, {sin_period_high, pi},  {sin_round_up, 0.5},      {sin_round_down, 0.5},
            {cos_coef1, -1.0 / 6},        {cos_coef2, 1.0 / 120}, {cos_coef3, -1.0 / 5040}, {cos_coef4, 1.0 / 362880},
            {cos_half_periods, 1.0 / pi}, {cos_period_high, pi},  {cos_round_offset, 0.5},  {cos_count_offset, 0.5}};
        for (const auto& t : trig) {
            guest::write_f64(r, t.address, t.value);
        }
        guest::write_f32(r, game::graphics::degrees_to_radians, static_cast<float>(pi / 180.0));
        // A 10-bit angle covers one full turn in degrees: 256 counts are 90.
        guest::write_f64(r, anim::rotation_unit, 360.0 / 1024.0);
        guest::write_f64(r, anim::delta_unit, 0.5);
        guest::write_f64(r, anim::ease_wrap.limit, 180.0);
        guest::write_f64(r, anim::ease_wrap.period, 360.0);
        guest::write_f64(r, anim::ease_wrap.floor, -180.0);
        guest::write_f64(r, anim::ease_wrap.flip_limit, 150.0);
        // With the same factor in every slot, the result does not depend on which step is picked.
        for (u32 s = 0; s < anim::ease_steps; s++) {
            guest::write_f32(r, anim::ease_factors + 4 * s, 0.5f);
        }
        for (u32 j = 0; j < anim::joint_count; j++) {
            guest::write_u8(r, anim::pivots + 2 * j, static_cast<std::uint8_t>(j));
            guest::write_u8(r, anim::pivots + 2 * j + 1, static_cast<std::uint8_t>(2 * j));
            guest::write_u8(r, anim::joint_order + j, static_cast<std::uint8_t>(j));
            // Joint 3 hangs from joint 2, and joint 2 and those from 4 up hang from joint 1. With
            // the identity order above, a parent comes before its children.
            guest::write_u8(r, anim::parents + j, j <= 1 ? 0 : (j == 3 ? 2 : 1));
            // Joints 4, 9, 14 and 19 get group 0; the others get 0xFF.
            guest::write_u8(r, anim::scale_groups + j, j % 5 == 4 ? 0 : 0xFF);
        }
        guest::write_f32(r, anim::variant_scale_x, 1.1f);
        guest::write_f32(r, anim::variant_scale_y, 1.0f);
        guest::write_f32(r, anim::variant_scale_z, 0.9f);
        guest::write_u32(r, anim::group_x_offsets, group_offsets);
        place_key_frame(r);
        guest::write_u32(r, slots::buffer_word(0, 0), piece);
        return fresh;
    }();
    return m;
}

// The host arithmetic of the same matrices: rotation from three angles, times an offset.
using Matrix = std::array<float, 16>;
// Row-major, with the translation in the last row, and the result is offset * rotation. With all
// angles zero and the caller's offset, the last row is -1 + 1, -2 + 2, 0 + 3, which gives 0, 0, 3.
Matrix host_part(float a, float b, float c, const Matrix& offset) {
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c),
                cc = std::cos(c);
    const Matrix rotation = {cc * cb,
                             sc * ca + sa * cc * sb,
                             sc * sa - cc * sb * ca,
                             0,
                             -sc * cb,
                             cc * ca - sb * sc * sa,
                             cc * sa + sb * sc * ca,
                             0,
                             sb,
                             -cb * sa,
                             cb * ca,
                             0,
                             1,
                             2,
                             3,
                             1};
    Matrix out{};
    for (int i = 0; i < 4; i++) {
        for (int k = 0; k < 4; k++) {
            float sum = 0;
            for (int n = 0; n < 4; n++) {
                sum += offset[4 * i + n] * rotation[4 * n + k];
            }
            out[4 * i + k] = sum;
        }
    }
    return out;
}

void BM_DecodeAndBlendPose(benchmark::State& state) {
    Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // The calls pass their results through guest memory, so their order matters. Nothing is
        // reset between passes: each starts from the state the last one left.
        guest::call(m.rdram, &m.ctx, func_80012BF0, {0});
        guest::call(m.rdram, &m.ctx, func_80012624, {0, 2, anim::pose_keep_positions});
        guest::call(m.rdram, &m.ctx, func_800122A8, {0});
        benchmark::ClobberMemory();
    }
    // A mean over the whole loop from one pair of clock reads, so the clock's own cost is spread
    // over all iterations.
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());

    const Matrix offset = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, 0, 1};
    float sink = 0;
    const Clock::time_point host_start = Clock::now();
    // A plain loop, because a benchmark state can be iterated only once. It uses the same count,
    // so both figures are per pose, and it runs after the library's own timing has stopped.
    for (benchmark::IterationCount i = 0; i < state.iterations(); i++) {
        for (u32 j = 0; j < anim::joint_count; j++) {
            // The angles shift with i in a cycle of seven, so the matrices are not the same on
            // each pass.
            const float a = 0.01f * static_cast<float>(j + i % 7);
            sink += host_part(a, 2 * a, 3 * a, offset)[13];
        }
        benchmark::DoNotOptimize(sink);
    }
    const double host_us = std::chrono::duration<double, std::micro>(Clock::now() - host_start).count() /
                           static_cast<double>(state.iterations());

    zarn::bench::report_against_budget(state, "us_per_pose", us, zarn::bench::frame_budget_us);
    zarn::bench::report_figure(state, "host_matrices_us", host_us);
    // Read back after the loop, so a change in the resulting pose shows up beside the timings.
    state.counters["joint1_rx"] = guest::read_f32(m.rdram, joint::address(0, 1) + joint::rotation);
}
BENCHMARK(BM_DecodeAndBlendPose);

} // namespace
