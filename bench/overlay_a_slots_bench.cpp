// One frame of the four model slots under S6: S6's slot driver (load steps,
// the cast's walk along paths, the animation streams, the light request) and
// the update and draw of the four slots, reported as a share of a 60 Hz frame.
// The model layer's pose, stream, floor-matrix and scene-light routines need a
// loaded model and the cartridge's DMA; the link wraps them into no-ops here.
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/overlay_a/characters/model_slot.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/s6_cast_slot.hpp"
#include "zarn/guest.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u16;
using guest::u32;
using guest::u8;
namespace ms = game::model_slot;
namespace slots = game::model_slots;
namespace s6 = game::s6_cast;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 block = 0x80400000u;
constexpr u32 heads = 0x80410000u;
constexpr u32 paths = 0x80420000u;
constexpr u32 backdrop = 0x80428000u;

using zarn::bench::Machine;

void register_sections() {
    game::register_game_sections();
    zarn::init_function_map();
    zarn::load_overlays(0x1000, 0x80000400, 0x100000);
    const zarn::SectionInfo* sections = zarn::registered_sections();
    for (std::size_t i = 0; i < zarn::registered_section_count(); i++) {
        if (sections[i].index == 4 || sections[i].index == 6) {
            zarn::load_overlay_section(sections[i].rom, sections[i].vram);
        }
    }
}

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        register_sections();
        guest::write_u32(r, game::animation::head_table, heads);
        for (u32 k = 0; k < game::animation::animation_count; k++) {
            guest::write_u16(r, heads + 4 * k + 2, 60);
        }
        guest::write_u32(r, slots::slot_block, block);
        guest::write_u32(r, slots::menu_mode, static_cast<u32>(slots::mode_s6));
        guest::write_u32(r, s6::current_backdrop, backdrop);
        // Every slot showing its character, loaded and idle, cast on a path of two points that it walks
        // back and forth over (a point of duration 0 would hold it).
        for (u32 i = 0; i < 4; i++) {
            const u32 s = block + ms::size * i;
            guest::write_u16(r, s + ms::requested_id, static_cast<u16>(i + 1));
            guest::write_u16(r, s + ms::loaded_id, static_cast<u16>(i + 1));
            guest::write_u16(r, s + ms::pending_id, static_cast<u16>(i + 1));
            guest::write_u32(r, s + ms::display_state, i == 3 ? slots::state_raised : slots::state_shown);
            guest::write_u16(r, s + ms::last_frame, 30);
            const u32 p = paths + 0x100 * i;
            for (u32 k = 0; k < 64; k++) {
                const u32 q = p + 20 * k;
                guest::write_u16(r, q + 4, static_cast<u16>(5700 + k));
                guest::write_u16(r, q + 6, 3);
                guest::write_u16(r, q + 8, static_cast<u16>(10 * k));
                guest::write_u16(r, q + 16, (k & 1) != 0 ? 0x0004 : 0x0003);
            }
            const u32 c = s6::cast_slots + game::s6_cast_slot::size * i;
            guest::write_u32(r, c, p);
            guest::write_u16(r, c + game::s6_cast_slot::point, 0xFFFF);
        }
        return fresh;
    }();
    return m;
}

void BM_SlotFrameUnderS6(benchmark::State& state) {
    Machine& m = machine();
    const Clock::time_point start = Clock::now();
    u32 frames = 0;
    for (auto _ : state) {
        // The walk would run off the fixture path: start it again every 32 frames.
        if ((++frames & 31) == 0) {
            for (u32 i = 0; i < 4; i++) {
                guest::write_u16(m.rdram, s6::cast_slots + game::s6_cast_slot::size * i + game::s6_cast_slot::point,
                                 0xFFFF);
            }
        }
        guest::write_u32(m.rdram, slots::load_lock, 0);
        guest::call(m.rdram, &m.ctx, func_80122558_s6);
        for (u32 i = 0; i < 4; i++) {
            guest::call(m.rdram, &m.ctx, func_800F53C8, {i, 0});
        }
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_SlotFrameUnderS6);

} // namespace

extern "C" {
void __wrap__Z13func_80011488PhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_80011B88PhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_800147C4PhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_80014F60PhP13guest_context(u8*, guest_context*) {}
void __wrap__Z13func_80001CE4PhP13guest_context(u8*, guest_context*) {}
}
