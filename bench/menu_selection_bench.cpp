// The slot screens' bounded worst cases: the group step of screens 19 and 20
// when no group has a character to pick (one turn of the 11 groups, every
// member checked) and the random pick when every draw is refused (all of its
// draws). Reported in microseconds per call against the 16.7 ms frame; both
// run at most once per frame, on a button press.
#include "game/functions.hpp"
#include "game/kernel/characters/character_definition.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/menu/editors/character_group_row.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/game_sections.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u16;
using guest::u32;
using guest::u8;
namespace chars = game::characters;
namespace groups = game::character_group_table;
namespace row_layout = game::character_group_row;
namespace sel = game::menu_selection;
namespace entry = game::selection_entry;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 definitions = 0x80C00000u;
constexpr u32 first_locked = 55;

using zarn::bench::Machine;

// Characters 5..75 fill the eleven groups; 5..54 are chosen already (mode 1:
// one each) and 55..75 are locked, so nobody can be picked.
Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        zarn::bench::load_game_sections({4, 7});
        for (u32 i = 0; i < chars::definition_count; i++) {
            guest::write_u32(r, chars::definition_table + 4 * i, definitions + 64 * i);
            guest::write_u16(r, definitions + 64 * i + game::character_definition::id, static_cast<u16>(0x100 + i));
        }
        for (u32 row = 0; row < groups::row_count; row++) {
            const u32 at = groups::table + row_layout::size * row;
            for (u32 c = 0; c < row_layout::slot_count; c++) {
                const u32 index = 5 + (8 * row + c) % 71;
                guest::write_u16(r, at + row_layout::slot_size * c, static_cast<u16>(0x100 + index));
                guest::write_u16(r, at + row_layout::slot_size * c + 2, static_cast<u16>(index));
            }
            guest::write_u16(r, at + row_layout::count, row_layout::slot_count);
        }
        for (u32 i = first_locked; i < chars::definition_count; i++) {
            guest::write_u8(r, groups::lockable + (i - first_locked), static_cast<u8>(i));
        }
        guest::write_u8(r, groups::lockable + (chars::definition_count - first_locked), 0);
        guest::write_u32(r, groups::unlock_mask, 0);
        for (u32 n = 0; n < entry::count; n++) {
            guest::write_u16(r, entry::at(n) + entry::id, static_cast<u16>(0x105 + n));
        }
        guest::write_u16(r, game::menu_selection_state::mode, 0x0001);
        guest::write_u32(r, game::menu::word_8017197C, 0);
        guest::write_u16(r, game::menu::screen_id, 19);
        return fresh;
    }();
    return m;
}

void report(benchmark::State& state, Clock::time_point start) {
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_call", us, zarn::bench::frame_budget_us);
}

void BM_GroupStepWithNothingToPick(benchmark::State& state) {
    Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_8011F3B0, {1}));
        benchmark::ClobberMemory();
    }
    report(state, start);
    state.counters["shown"] =
        guest::read_u16(m.rdram, game::menu::screen_id) == guest::call(m.rdram, &m.ctx, func_8011F3B0, {1}) ? 1 : 0;
}
BENCHMARK(BM_GroupStepWithNothingToPick);

void BM_RandomPickUsingAllDraws(benchmark::State& state) {
    Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(guest::call(m.rdram, &m.ctx, func_80120474));
        benchmark::ClobberMemory();
    }
    report(state, start);
}
BENCHMARK(BM_RandomPickUsingAllDraws);

} // namespace
