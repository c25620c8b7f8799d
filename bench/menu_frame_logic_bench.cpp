// One frame of the menu's logic on screen 5 of the loaded sub-overlay: the
// active item's halfword value is edited, the cursor walks to the next item
// with its sound, and the edit's sound is played at the frame's end.
// Reported in microseconds per frame against the 16.7 ms frame. The item
// has no action of its own.
#include "game/functions.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/frame/panel_description.hpp"
#include "game/menu/frame/shared_panel.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/sdk/pad_buttons.hpp"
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
namespace logic = game::menu_logic;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;
namespace pdesc = game::panel_description;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 descriptions = 0x80A00000u;
constexpr u32 items = 0x80A10000u;
constexpr u32 shared_items = 0x80A20000u; // the shared panel's, whose cursor frame follows the item
constexpr u32 screen = 5;
// Sets the number of items built, the count byte in the panel's description and the length of the
// ring of right links, so these stay in step. It must be above zero and fit in a byte.
constexpr u32 item_count = 4;

using zarn::bench::Machine;

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        // Loaded before the fixture's own writes, so that the fields set below keep the values
        // given here.
        zarn::bench::load_game_sections({4, 7});
        const u32 p = panel::at(screen);
        // The panel reaches its items by two routes that must agree: through its description to
        // the item descriptions, and through its own pointer to the live items. Live item j points
        // back to description j.
        guest::write_u32(r, p + panel::description, pdesc::at(screen));
        guest::write_u32(r, pdesc::at(screen) + pdesc::items, descriptions);
        guest::write_u8(r, pdesc::at(screen) + pdesc::item_count, item_count);
        guest::write_u32(r, p + panel::items, items);
        for (u32 j = 0; j < item_count; j++) {
            const u32 d = descriptions + desc::size * j;
            const u32 it = items + item::size * j;
            guest::write_u32(r, it + item::description, d);
            guest::write_u8(r, it + item::alpha, 255);
            guest::write_u16(r, it + item::flags, 0x0F00);
            guest::write_u8(r, d + desc::value_type, 7);
            // Links the items into a ring: 0 to 1, 1 to 2, 2 to 3, and (3 + 1) % 4 = 0 leads the
            // last one back to the first.
            guest::write_u8(r, d + desc::right, static_cast<u8>((j + 1) % item_count));
            guest::write_u16(r, d + desc::action, static_cast<u16>(screen));
        }
        // The shared panel only gets an address of its own, apart from the screen's items; the
        // fixture writes no fields there.
        guest::write_u32(r, game::shared_panel::items, shared_items);
        guest::write_u16(r, game::menu::screen_id, screen);
        guest::write_u32(r, game::menu::sound_request, 0xFFFFFFFFu);
        guest::write_u32(r, game::menu::idle_exit, 0xFFFFFFFFu);
        // One button drives both halves of the frame, the edit of the value and the step to the
        // right-hand item. It is set once and not renewed in the loop.
        guest::write_u16(r, game::menu_commands::buttons_repeated, game::pad_right);
        return fresh;
    }();
    return m;
}

void BM_MenuLogicFrame(benchmark::State& state) {
    Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // Each frame starts on item 0 with the value 200. Without these two writes the next frame
        // would begin on the item the cursor had reached, and the edits would no longer fall on
        // the same value.
        guest::write_u16(m.rdram, panel::at(screen) + panel::selected, 0);
        guest::write_u16(m.rdram, items + item::target_x, 200);
        guest::call(m.rdram, &m.ctx, func_801255E4);
        benchmark::ClobberMemory();
    }
    // Measured in microseconds, so it has to be compared with the frame budget in the same unit.
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
    // The resets come before the call, so after the loop these words still hold the last frame's
    // result. A value other than 200 shows the edit took place, and a cursor that followed item
    // 0's right link reads 1.
    state.counters["edited"] = guest::read_u16(m.rdram, items + item::target_x);
    state.counters["cursor"] = guest::read_u16(m.rdram, panel::at(screen) + panel::selected);
}
BENCHMARK(BM_MenuLogicFrame);

} // namespace
