// A chain of menu action commands as the navigation step runs it: each
// result that still has bit 0x400 is carried out again at once. The chain
// alternates a screen step answering the next command with the selection
// reset of command 0x405 (50 slot writes) and ends in 0x402, one more reset
// and a screen id. Reported in microseconds per chain against the 16.7 ms
// frame. The menu data logic's steps answer the next code of the chain.
#include "game/functions.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/frame/panel_description.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/game_sections.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
using guest::u8;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 descriptions = 0x80A00000u;
constexpr u32 items = 0x80A10000u;
constexpr u32 screen = 5;
constexpr u32 chain_steps = 8; // commands before the last one

using zarn::bench::Machine;

u32 steps_left = 0;

// The next command of the chain, the last one when the chain is done.
u32 next_code(u32 code) {
    if (steps_left == 0) {
        return 0x402;
    }
    steps_left--;
    return code;
}

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        zarn::bench::load_game_sections({4, 7});
        const u32 p = panel::at(screen);
        guest::write_u32(r, p + panel::items, items);
        guest::write_u32(r, items + item::description, descriptions);
        guest::write_u16(r, game::menu::screen_id, screen);
        guest::write_u32(r, game::menu::sound_request, 0xFFFFFFFFu);
        return fresh;
    }();
    return m;
}

void BM_MenuCommandChain(benchmark::State& state) {
    Machine& m = machine();
    const u32 p = panel::at(screen);
    u32 last = 0;
    u32 commands = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        steps_left = chain_steps;
        u32 r = 0x44E;
        do {
            r = guest::call(m.rdram, &m.ctx, func_80122E9C, {p, r, items});
            commands++;
        } while ((r & 0x400u) != 0);
        last = r;
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_chain", us, zarn::bench::frame_budget_us);
    state.counters["commands_per_chain"] = static_cast<double>(commands) / static_cast<double>(state.iterations());
    state.counters["result"] = last;
}
BENCHMARK(BM_MenuCommandChain);

} // namespace

// ---- The menu data logic's steps ----

// Command 0x44E's screen step, answered in the link's place so the chain
// stays the same: the selection reset comes next.
extern "C" void __wrap__Z13func_80153D94PhP13guest_context(u8*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, next_code(0x405));
}

// Command 0x405's step: the screen step comes next.
extern "C" void __wrap__Z13func_8014A000PhP13guest_context(u8*, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, next_code(0x44E));
}
