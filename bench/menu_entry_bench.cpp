// One frame of the entry screen's keyboard input with an A press that
// appends the key under the cursor (func_8015733C), in ns against the
// 16.7 ms of a 60 Hz frame.
#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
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
namespace entry = game::menu_entry;
namespace item = game::menu_item;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 items_at = 0x80C40000u;
constexpr u32 sprite_slots_at = 0x80C60000u; // the kernel's text sprite slots: all free

using zarn::bench::Machine;

// The static is initialised once, so the runs the benchmark library makes with different iteration
// counts all continue on the same guest memory.
Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        guest::write_u32(r, game::text::slot_table, sprite_slots_at);
        guest::write_u32(r, entry::items, items_at);
        // All nine items share one description, 0x1000 bytes past the first item, so the item
        // array has to end before that address.
        for (u32 j = 0; j < 9; j++) {
            guest::write_u32(r, items_at + item::size * j + item::description, items_at + 0x1000);
        }
        guest::write_u8(r, game::menu_data::fill_levels + 2 * 2, 28);
        guest::write_u32(r, entry::code, 0x5102);
        guest::write_u16(r, entry::mode, 0);
        guest::write_u16(r, entry::cursor, entry::grid_item);
        // The cursor and this kind belong together: the item under the cursor must be the one
        // marked as text, so both use grid_item.
        guest::write_u16(r, items_at + item::size * entry::grid_item + item::kind, entry::text_kind);
        guest::write_u32(r, game::menu_pairing::first_position, 14);
        guest::write_u32(r, entry::rows, 6);
        guest::write_u32(r, game::menu_texts::grid_key, 0);
        // Fills 6 x 64 = 384 key bytes with printable characters: k = 0 gives 0x21, k = 89 gives
        // 0x7A, and k = 90 starts again at 0x21. No key is zero.
        for (u32 k = 0; k < 6 * 64; k++) {
            guest::write_u8(r, game::menu_texts::grid + k, static_cast<u8>(0x21 + k % 90));
        }
        guest::write_u8(r, entry::buffer, 'A');
        guest::write_u32(r, entry::column, 7);
        guest::write_u32(r, entry::row, 2);
        guest::write_u16(r, game::menu_commands::buttons_repeated, 0);
        // The A press is stored once, here, and the timed loop does not write it again.
        guest::write_u16(r, game::message_box::buttons_pressed, game::pad_a);
        return fresh;
    }();
    return m;
}

void BM_EntryKeyboardAppend(benchmark::State& state) {
    Machine& m = machine();
    u8* r = m.rdram;
    // The clock starts after machine() has returned, so building the fixture is not part of the
    // time.
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // Put back before every call, so that each frame starts from step 1; the loop resets
        // nothing else.
        guest::write_u32(r, entry::step, 1);
        guest::call(r, &m.ctx, func_8015733C);
        // Makes the compiler treat memory as read and changed here, so the frame's stores to guest
        // memory cannot be dropped or moved across iterations.
        benchmark::ClobberMemory();
    }
    // The iteration count is read after the loop has ended, when it covers all the frames timed.
    // The small cost of the step write is included.
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_frame", ns, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_EntryKeyboardAppend);

} // namespace
