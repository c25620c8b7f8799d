// A frame of the per-actor work of moves and input for four actors: a timed
// move set up for state 121 and stepped, both button halves remapped and the
// input history shifted. Reported in microseconds per frame against the
// 16.7 ms of a 60 Hz frame (the ratio is the share of the frame).
#include "game/functions.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u16;
using guest::u32;
namespace actor = game::actor_record;
namespace codes = game::direction_codes;
namespace input = game::actor_input_record;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 actors = 4;

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        guest::u8* r = fresh.rdram;
        zarn::bench::place_overlay_b_helpers(fresh);
        for (u32 q = 0; q < 4; q++) {
            // The four quarter angles become 0, 1024, 2048 and 3072.
            guest::write_u32(r, codes::quarter_angles_a + 4 * q, 1024 * q);
        }
        for (u32 k = 0; k < 9; k++) {
            // Nine entries of one bit each, from 1 up to 256, so each layout value below 9 picks
            // out a different bit.
            guest::write_u16(r, input::button_map_bits + 2 * k, static_cast<u16>(1u << k));
        }
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            guest::write_u8(r, a + actor::index, static_cast<guest::u8>(i));
            guest::write_u16(r, a + actor::pad_index, static_cast<u16>(i));
            guest::write_u16(r, a + actor::state_id, 121);
            guest::write_u16(r, a + actor::target_quarter, static_cast<u16>(i));
            guest::write_u32(r, a + actor::facing, 300 * i);
            for (u32 k = 0; k < 8; k++) {
                // Layout records are nine bytes apart and the first eight bytes are filled. The
                // values are shifted by the actor's number: actor 3 gets 3, 4, 5, 6, 7, 8, 0, 1,
                // so no two actors share a layout.
                guest::write_u8(r, game::menu_options::layout_records + 9 * i + k, static_cast<guest::u8>((k + i) % 9));
            }
        }
        return fresh;
    }();
    return m;
}

void BM_MovesAndInputFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    guest::u8* r = m.rdram;
    const Clock::time_point start = Clock::now();
    // Starting value of a sequence that gives each frame different buttons; it is stepped after
    // all four actors have used it.
    u16 buttons = 0x8011;
    for (auto _ : state) {
        for (u32 i = 0; i < actors; i++) {
            const u32 a = actor::at(i);
            const u32 rec = input::at(i);
            // Position and base are put back every frame, one unit apart (40 and 41 for actor 2),
            // so the move set up next starts from the same place however far the last step carried
            // the actor.
            guest::write_f32(r, a + actor::position_x, 20.0f * static_cast<float>(i));
            guest::write_f32(r, a + actor::base_x, 20.0f * static_cast<float>(i) + 1.0f);
            // The set-up comes before the step, because func_8014156C steps the move that this
            // call prepares for the actor.
            guest::call(r, &m.ctx, func_80140570, {a, actor::at((i + 1) % actors), 0});
            guest::call(r, &m.ctx, func_8014156C, {a, 0});
            guest::write_u16(r, rec + input::buttons_a, buttons);
            // The second half differs from the first in four bits: 0x8011 gives 0x4021.
            guest::write_u16(r, rec + input::buttons_b, static_cast<u16>(buttons ^ 0xC030));
            // The remap is given the address of a half, not its value. Both halves are written raw
            // just above, so a remapped value is never put through the map a second time.
            guest::call(r, &m.ctx, func_8013EAD0, {i, rec + input::buttons_a});
            guest::call(r, &m.ctx, func_8013EAD0, {i, rec + input::buttons_b});
            // The history is shifted last, once both halves have been through the remap.
            guest::call(r, &m.ctx, func_8013EBFC, {i});
        }
        // Cut to 16 bits, 0x8011 is followed by 0xC086. With factor 5 and an odd addend the
        // sequence passes through all 65536 values before it repeats.
        buttons = static_cast<u16>(buttons * 5 + 0x4031);
        benchmark::ClobberMemory();
    }
    // The time covers all four actors together, including the writes that reset their positions
    // and buttons.
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_MovesAndInputFrame);

} // namespace
