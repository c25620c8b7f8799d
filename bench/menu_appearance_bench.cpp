// One frame of the appearance screen's value list with a cursor move and the
// model-slot preview (func_8015B2F0), plus one colour-list refill
// (func_8015AA68), in ns against the 16.7 ms of a 60 Hz frame.
#include "game/functions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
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
namespace edit = game::character_edit;
namespace item = game::menu_item;

// Guest addresses, not host pointers: setup and the loop reach them through the machine's rdram.
constexpr u32 stack_top = 0x81F00000u;
constexpr u32 items_at = 0x80C40000u;
constexpr u32 descriptions_at = 0x80C48000u;
constexpr u32 slots_at = 0x80C50000u;

using zarn::bench::Machine;

// Built on the first call and then shared by reference, so guest memory carries over between runs
// of the benchmark. Whatever must be the same in each pass has to be rewritten in the loop.
Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        guest::write_u32(r, game::model_slots::slot_block, slots_at);
        guest::write_u32(r, edit::look_panel + game::menu_panel::items, items_at);
        // Each item gets its own description 0x20 bytes after the last: item 13 points at
        // 0x80C48000 + 0x1A0.
        for (u32 j = 0; j < 14; j++) {
            guest::write_u32(r, items_at + item::size * j + item::description, descriptions_at + 0x20 * j);
        }
        // The map wraps after 19 entries, so parts 19 to 22 share entries 0 to 3, while the colour
        // bytes stay distinct, from 0 to 44.
        for (u32 p = 0; p < 23; p++) {
            guest::write_u8(r, edit::entry_map + p, static_cast<u8>(p % 19));
            guest::write_u8(r, edit::part_records + edit::part_record_size * p + edit::part_colour_offset,
                            static_cast<u8>(2 * p));
        }
        // An identity list: the value at row k is k.
        for (u32 k = 0; k < edit::value_list_size; k++) {
            guest::write_u8(r, edit::value_list + k, static_cast<u8>(k));
        }
        guest::write_u8(r, 0x8011B788u, 0x03); // part 1 offers two colour slots
        guest::write_u16(r, items_at + item::size * edit::value_list_item + item::kind, 0x5601);
        guest::write_u16(r, items_at + item::size * edit::value_list_item + item::target_y, 40);
        guest::write_u16(r, items_at + item::size * edit::colour_list_item + item::kind, 0x5401);
        guest::write_u16(r, edit::look_panel + game::menu_panel::selected, edit::value_list_item);
        // Set once and not renewed in the loop, so the cursor move in later passes relies on this
        // word staying as it is.
        guest::write_u16(r, game::menu_commands::buttons_repeated, game::pad_down);
        return fresh;
    }();
    return m;
}

void BM_AppearanceListFrame(benchmark::State& state) {
    Machine& m = machine();
    u8* r = m.rdram;
    const u32 list = items_at + item::size * edit::value_list_item;
    const u32 colours = items_at + item::size * edit::colour_list_item;
    // The clock spans the whole loop, so the four small resets count towards the reported time.
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // The cursor moves from row 3 and the count stands one frame short of the preview.
        guest::write_u8(r, list + item::value, 3);
        // Put back with the row, so a pass doesn't start from where the previous one left the
        // item.
        guest::write_u16(r, list + item::target_x, 10);
        guest::write_u32(r, edit::previewed_index, 0);
        guest::write_u32(r, edit::rested_frames, 0);
        guest::call(r, &m.ctx, func_8015B2F0);
        // The refill takes the guest address of the colour-list item as its argument.
        guest::call(r, &m.ctx, func_8015AA68, {colours});
        benchmark::ClobberMemory();
    }
    // A mean: 2,000,000 ns over 1,000 passes gives 2,000 ns per frame.
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_frame", ns, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_AppearanceListFrame);

} // namespace
