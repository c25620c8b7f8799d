// The transfer screen's two steps a player repeats: a title record swap
// (func_80154D3C with a record picked) and a grid cursor move
// (func_801555C8). Reported in ns, each against the 16.7 ms of the 60 Hz frame
// it is made in (the swap's menu work beside its records has no host floor).
#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/title_record.hpp"
#include "game/menu/titles/titles.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
using guest::u8;
namespace titles = game::menu_titles;
namespace title = game::title_record;
namespace item = game::menu_item;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 items_at = 0x80C40000u;

using zarn::bench::Machine;

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        guest::write_u32(r, titles::transfer_items, items_at);
        for (u32 j = 0; j < 9; j++) {
            guest::write_u32(r, items_at + item::size * j + item::description, items_at + 0x1000);
        }
        guest::write_u16(r, items_at + item::size * 1 + item::kind, titles::swap_titles_kind);
        guest::write_u16(r, items_at + item::size * titles::choice_item + item::parameter, 1);
        for (u32 n : {1u, 9u}) {
            for (u32 b = 0; b < title::size; b++) {
                guest::write_u8(r, title::at(n) + b, static_cast<u8>('A' + n + b % 7));
            }
            guest::write_u16(r, title::at(n) + title::use_status, 0);
        }
        guest::write_u16(r, game::menu_selection_state::mode, 2);
        guest::write_u32(r, game::menu_pairing::first_position, 1);
        return fresh;
    }();
    return m;
}

void BM_TitleRecordSwap(benchmark::State& state) {
    Machine& m = machine();
    u8* r = m.rdram;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::write_u32(r, game::menu_entry::step, 1);
        guest::write_u32(r, game::menu_entry::column, 1);
        guest::write_u32(r, game::menu_entry::row, 1);
        guest::call(r, &m.ctx, func_80154D3C, {titles::slot_action});
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_swap", ns, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_TitleRecordSwap);

void BM_TransferGridMove(benchmark::State& state) {
    Machine& m = machine();
    u8* r = m.rdram;
    guest::write_u32(r, game::menu_entry::step, 5);
    guest::write_u32(r, game::menu_entry::column, 0);
    guest::write_u32(r, game::menu_entry::row, 4);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(r, &m.ctx, func_801555C8, {game::pad_right});
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_move", ns, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_TransferGridMove);

} // namespace
