// One overlay A frame with S6 as its sub-overlay: the frame step, the menu
// input over four answering pads, S6's frame through the entry pad (its
// commands, step dispatcher over a table restarted when it runs out, fade and both drawing
// layers) and the frame finish's own arithmetic. The 3D scene, sound and
// graphics-thread services need worlds of their own and are wrapped into
// no-ops at the link. Reported as a share of the 16.7 ms frame.
#include "game/overlay_a/images/fade_entry.hpp"
#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/overlay_a/images/draw_requests.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/entry.hpp"
#include "game/s6/s6_picture_node.hpp"
#include "game/s6/s6_scene_entry.hpp"
#include "game/s6/s6_step_record.hpp"
#include "zarn/guest.hpp"
#include "zarn/sections.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
using guest::u8;
namespace ml = game::main_loop;
namespace st = game::s6_steps;
namespace se = game::s6_entry;
namespace rec = game::s6_step_record;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 node_pool = 0x80500000u;
constexpr u32 slot_block = 0x80400000u;
constexpr u32 block = 0x80600000u;
constexpr u32 statuses = 0x80640000u;
constexpr u32 fades = 0x80631000u;
constexpr u32 defs = 0x80630000u; // picture definitions, all blank
constexpr u32 step_count = 4;

using zarn::bench::Machine;

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        zarn::set_function(game::menu::frame_stub, func_8011C91C_s6);
        guest::write_u32(r, game::graphics::draw_node_pool, node_pool);
        guest::write_u32(r, game::model_slots::slot_block, slot_block);
        guest::write_u32(r, game::draw_requests::fade_table, fades); // empty: no captions to age
        for (u32 i = 0; i < game::fade_entry::count; i++) {
            guest::write_u32(r, fades + game::fade_entry::size * i + game::fade_entry::key, 0);
        }
        for (u32 i = 0; i < 4; i++) {
            guest::write_u32(r, game::controllers::pad_states + ml::pad_size * i, statuses + 16 * i);
            guest::write_u16(r, game::controllers::pad_states + ml::pad_size * i + ml::pad_held,
                             static_cast<std::uint16_t>(0x0101u << i));
        }
        for (u32 i = 0; i < step_count; i++) {
            const u32 s = game::s6_cast::step_records + rec::size * i;
            guest::write_u8(r, s + rec::kind, static_cast<u8>(2 * i + 1));
            guest::write_u16(r, s + rec::duration, 30);
            guest::write_u16(r, s + rec::flags, 2);
        }
        for (u32 k = 0; k < game::s6_picture_node::count; k++) {
            guest::write_u32(r, st::scene_entries + game::s6_scene_entry::pictures + 4 * k, defs);
            guest::write_u32(r, st::picture_nodes + game::s6_picture_node::size * k + game::s6_picture_node::picture,
                             defs);
        }
        guest::call(r, &fresh.ctx, func_8011EE44);
        guest::write_u32(r, se::has_run, 1);
        guest::write_u32(r, ml::frame_records, 0x80700000u);
        guest::write_u32(r, ml::frame_records + ml::frame_record_size, 0x80740000u);
        return fresh;
    }();
    return m;
}

void BM_OverlayAFrameWithS6(benchmark::State& state) {
    Machine& m = machine();
    u8* r = m.rdram;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        if (guest::read_s32(r, st::current_step) >= static_cast<guest::s32>(step_count)) {
            for (u32 a : {st::current_step, st::cast_step, st::end_time, st::sequence_clock, st::step_fade}) {
                guest::write_u32(r, a, 0); // the sequence again from its start
            }
            guest::write_u32(r, st::entered_step, static_cast<u32>(-1));
        }
        guest::write_u32(r, ml::ticks, 2);
        guest::call(r, &m.ctx, func_800E2704);
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_OverlayAFrameWithS6);

} // namespace

// The heap hands S6 its block.
extern "C" void __wrap__Z13func_80000898PhP13guest_context(u8*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, block);
}

#define NO_OP(address)                                                                       \
    extern "C" void __wrap__Z13func_##address##PhP13guest_context(u8*, guest_context* ctx) { \
        guest::set_reg(ctx, guest::v0, 0);                                                   \
    }
NO_OP(80004628)
NO_OP(80015C24)
NO_OP(80016248)
NO_OP(8001C2DC)
NO_OP(800143DC)
NO_OP(800E4D5C)
NO_OP(800E6354)
NO_OP(8001E7F0)
NO_OP(800EBF2C)
NO_OP(800EC274)
NO_OP(800EA554)
NO_OP(800EE34C)
NO_OP(800EEAD8)
NO_OP(80002568)
NO_OP(800E68F8)
NO_OP(8001F81C)
NO_OP(800F53C8)
NO_OP(8001F354)
NO_OP(80021978)
NO_OP(8001BB84)
NO_OP(800025D8)
NO_OP(80002700)
NO_OP(800EB81C)
NO_OP(80003330)
NO_OP(800F5BB4)
NO_OP(800EC374)
NO_OP(800173AC)
NO_OP(800032EC)
NO_OP(800EE220)
NO_OP(800EE730)
NO_OP(800FD184)
