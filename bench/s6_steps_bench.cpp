// One frame of S6's step dispatcher: the step effects and timing, the colour,
// the cast light, the music request, the selection clamp and the programming
// of four picture nodes, over a table of eight steps that is restarted when
// it runs out (so entries and cast hand-overs are part of the mix), reported
// as a share of a 60 Hz frame.
#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/s6_backdrop_entry.hpp"
#include "game/s6/s6_scene_entry.hpp"
#include "game/s6/s6_step_record.hpp"
#include "game/s6/step_machine.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u16;
using guest::u32;
using guest::u8;
namespace st = game::s6_steps;
namespace rec = game::s6_step_record;
namespace se = game::s6_scene_entry;
namespace bd = game::s6_backdrop_entry;

// Calls the guest's step dispatcher once per iteration over a table of eight steps in guest
// memory. The table is built on first use: each step record names a scene entry and a backdrop by
// number, and those are filled in alongside. The dispatcher's state carries over from one call to
// the next, so successive iterations move through the steps, and the loop sets it back to the
// start when the table is used up. The empty functions at the end stand in for guest routines,
// whose work is thereby left out of the time.
constexpr u32 stack_top = 0x81F00000u;
constexpr u32 slot_block = 0x80400000u;
constexpr u32 node_pool = 0x80500000u;
constexpr u32 pictures = 0x80480000u;
constexpr u32 step_count = 8;

using zarn::bench::Machine;

// Kinds with timed effects and programs that touch every node.
constexpr u8 kinds[step_count] = {61, 2, 6, 68, 20, 78, 86, 3};
// Each number is an index into scene_entries. Steps 0 and 7 share entry 4, and steps 1 and 6 share
// entry 30, so the eight steps fill six entries; the shared ones are written twice with the same
// values.
constexpr u16 programs[step_count] = {4, 30, 2, 1, 20, 11, 30, 4};

// Puts the dispatcher back before the first step. The tables are left alone, so a restart costs
// only a few writes inside the timed loop.
void restart(u8* r) {
    for (u32 a : {st::current_step, st::cast_step, st::end_time, st::sequence_clock, game::menu_commands::exit_request,
                  st::step_fade}) {
        guest::write_u32(r, a, 0);
    }
    // No step has the number -1, so step 0 differs from the step last entered and counts as a new
    // one.
    guest::write_u32(r, st::entered_step, static_cast<u32>(-1));
}

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        guest::write_u32(r, game::graphics::draw_node_pool, node_pool);
        guest::write_u32(r, game::model_slots::slot_block, slot_block);
        guest::write_u32(r, game::main_loop::ticks, 2);
        guest::call(r, &fresh.ctx, func_8011F4C0, {game::main_loop::second_chain, 0});
        for (u32 i = 0; i < step_count; i++) {
            const u32 s = game::s6_cast::step_records + rec::size * i;
            guest::write_u8(r, s + rec::kind, kinds[i]);
            // The upper four bits hold the step's number plus one, over a common 2: step 0 gets
            // 0x1002 and step 7 gets 0x8002, which still fits 16 bits.
            guest::write_u16(r, s + rec::flags, static_cast<u16>(0x1000 * (i + 1) | 2));
            guest::write_u16(r, s + rec::duration, 120);
            guest::write_u16(r, s + rec::scene_entry, programs[i]);
            // Only four backdrops are filled in, so the index wraps: steps 0 and 4 both use
            // backdrop 0.
            guest::write_u16(r, s + rec::backdrop, static_cast<u16>(i & 3));
            // The entry is found by program number, not by step: step 4 fills entry 20.
            const u32 e = st::scene_entries + se::size * programs[i];
            // Fills all four picture slots of the entry, with delays of 0, 1, 0 and 1. Slot 3, for
            // example, gets the address pictures + 0x30 and a delay of 1.
            for (u32 k = 0; k < 4; k++) {
                guest::write_u32(r, e + se::pictures + 4 * k, pictures + 0x10 * k);
                guest::write_u16(r, e + se::delays + 2 * k, static_cast<u16>(k & 1));
            }
            guest::write_u16(r, e + se::bound, 200);
        }
        for (u32 b = 0; b < 4; b++) {
            const u32 a = st::backdrops + bd::size * b;
            guest::write_u16(r, a + bd::scene, static_cast<u16>(b));
            guest::write_u16(r, a + bd::layer_set, static_cast<u16>(5 + 4 * b));
            // The conditional binds last, so backdrop 0 gets scene_negative alone, while backdrop
            // 2 gets scene_positive | 2.
            guest::write_u32(r, a + bd::flags, b == 0 ? bd::scene_negative : bd::scene_positive | b);
        }
        // The first pass thus starts from the same state as each later one.
        restart(r);
        return fresh;
    }();
    return m;
}

void BM_StepFrame(benchmark::State& state) {
    Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // Tested before the call, since step 8 would have no record in the table. The restart
        // falls inside the timed span and is part of the mean.
        if (guest::read_s32(m.rdram, st::current_step) >= static_cast<guest::s32>(step_count)) {
            restart(m.rdram);
        }
        guest::call(m.rdram, &m.ctx, func_8011EC20, {0});
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_StepFrame);

} // namespace

extern "C" {
// These names are the linker's __wrap_ prefix followed by the mangled C++ name, and extern "C"
// keeps them from being mangled again. A name must match its routine exactly, or calls would still
// reach the real one.
void __wrap__Z13func_80015C24PhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_80016248PhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_8001C2DCPhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_800143DCPhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_800E4D5CPhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_800E6354PhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_8001E7F0PhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_800EBF2CPhP13guest_context(u8*, guest_context* ctx) {
    // The caller reads its result from v0, so it is set to 0 here; an empty body would leave
    // whatever value the register last held.
    guest::set_reg(ctx, guest::v0, 0);
}
}
