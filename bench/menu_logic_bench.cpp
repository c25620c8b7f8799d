// The menu's match set-up. The hand-over of a 40-character match: func_80146F48(0) filling the slots
// and topping the match character list up from eleven full groups, the rule
// derivation, then func_80147838 rebuilding the list with the 40 match
// records. Reported against a 60 Hz frame (the hand-over runs once per match);
// the match records' preparation in the kernel and overlay A takes most of it.
// The section-8 pieces of the rule derivation (their colour fill needs vertex
// arrays this machine has not got) only follow their chain, in the link's place.
#include "game/functions.hpp"
#include "game/kernel/characters/character_definition.hpp"
#include "game/kernel/characters/character_packing.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/menu/editors/character_group_row.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/frame/shared_panel.hpp"
#include "game/overlay_a/characters/character_items.hpp"
#include "game/overlay_a/character_record.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "zarn/guest.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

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
namespace selection = game::menu_selection_state;
namespace groups = game::character_group_table;
namespace row_layout = game::character_group_row;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 definitions = 0x80C00000u;
constexpr u32 records = 0x80C10000u;
constexpr u32 empty_lists = 0x80C2F000u;
constexpr u32 panel_items = 0x80C40000u;
constexpr u32 list_length = 40;

using zarn::bench::Machine;

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        zarn::bench::load_game_sections({4, 7});
        // Characters 1..75 with ids 0x100 + index and zero records; item and
        // move lists empty.
        guest::write_u32(r, chars::regular_record_block, records);
        for (u32 i = 0; i < chars::definition_count; i++) {
            guest::write_u32(r, chars::definition_table + 4 * i, definitions + 64 * i);
            guest::write_u16(r, definitions + 64 * i + game::character_definition::id, static_cast<u16>(0x100 + i));
        }
        for (u32 f = 0; f < game::character_items::profile_field_count; f++) {
            guest::write_u8(r, game::character_items::profile_field_widths + f, 2);
        }
        for (u32 l = 0; l < game::character_items::item_list_count; l++) {
            guest::write_u32(r, game::character_items::item_list_table + 4 * l, empty_lists);
        }
        for (u32 k = 0; k < game::character_packing::kind_count; k++) {
            guest::write_u32(r, game::action_records::action_schema_lists + 4 * k, empty_lists + 8);
        }
        guest::write_u16(r, empty_lists + 8, game::character_packing::move_list_end);
        // Eleven full groups of the characters 5..75 and 1..17.
        for (u32 row = 0; row < groups::row_count; row++) {
            const u32 at = groups::table + row_layout::size * row;
            for (u32 c = 0; c < row_layout::slot_count; c++) {
                const u32 index = 5 + (8 * row + c) % 71;
                guest::write_u16(r, at + row_layout::slot_size * c, static_cast<u16>(0x100 + index));
            }
            guest::write_u16(r, at + row_layout::count, row_layout::slot_count);
        }
        guest::write_u8(r, groups::lockable, 0);
        // Many entries: four selected, the list 40 long.
        guest::write_u16(r, selection::mode, 0x0044);
        guest::write_u16(r, selection::second_count, list_length);
        guest::write_u32(r, game::overlay_b_setup_words::argument, list_length);
        for (u32 n = 0; n < 4; n++) {
            guest::write_u16(r, selection::entry(n), static_cast<u16>(0x101 + n));
            guest::write_u8(r, selection::entry(n) + selection::entry_control, static_cast<u8>(n));
        }
        return fresh;
    }();
    return m;
}

void BM_HandOverOfAFortyCharacterMatch(benchmark::State& state) {
    Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_80146F48, {0});
        guest::call(m.rdram, &m.ctx, func_80147838);
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    u32 listed = 0;
    for (u32 i = 0; i < list_length; i++) {
        listed += guest::read_u16(m.rdram, 0x800B0FC0u + 2 * i) != 0x00FF ? 1 : 0;
    }
    zarn::bench::report_against_budget(state, "us_per_call", us, zarn::bench::frame_budget_us);
    state.counters["listed"] = listed;
}
BENCHMARK(BM_HandOverOfAFortyCharacterMatch);

// The menu's own part: the slot fill with the random top-up and the derivation.
void BM_SlotFillAndDerivation(benchmark::State& state) {
    Machine& m = machine();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_80146F48, {0});
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_call", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_SlotFillAndDerivation);

// The two panels that run every frame while open, four controllers present,
// nothing pressed: the button layouts and the slot confirmation.
void BM_LayoutAndConfirmationFrame(benchmark::State& state) {
    Machine& m = machine();
    u8* r = m.rdram;
    for (u32 n : {16u, 18u}) {
        const u32 items = panel_items + 0x1000 * n;
        guest::write_u32(r, game::menu_panel::at(n) + game::menu_panel::items, items);
        for (u32 j = 0; j < 13; j++) {
            guest::write_u32(r, items + game::menu_item::size * j + game::menu_item::description, panel_items);
        }
    }
    guest::write_u32(r, 0x800FEF2Cu, 4);
    for (u32 i = 0; i < 4; i++) {
        guest::write_u32(r, game::overlay_b_setup_words::slot(game::overlay_b_setup_words::slot_controllers, i), i + 1);
    }
    guest::call(r, &m.ctx, func_80144BE0);
    guest::call(r, &m.ctx, func_801455BC, {0});
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(r, &m.ctx, func_80144C64);
        guest::call(r, &m.ctx, func_801456C8);
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_frame", ns, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_LayoutAndConfirmationFrame);

// The shared panel's part of a frame: the cursor frame placed on a list item
// and every box hidden, as a screen change does.
void BM_CursorFrameAndSharedPanelHiding(benchmark::State& state) {
    Machine& m = machine();
    u8* r = m.rdram;
    const u32 shared_items = panel_items + 0x30000;
    const u32 cursor_item = shared_items + 0x1000;
    const u32 description = shared_items + 0x2000;
    guest::write_u32(r, game::shared_panel::items, shared_items);
    guest::write_u16(r, game::menu::screen_id, 2);
    guest::write_u16(r, cursor_item + game::menu_item::kind, 0x5900);
    guest::write_u8(r, cursor_item + game::menu_item::alpha, 255);
    guest::write_u8(r, cursor_item + game::menu_item::value, 3);
    guest::write_u32(r, cursor_item + game::menu_item::description, description);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(r, &m.ctx, func_8015F1B8, {cursor_item});
        guest::call(r, &m.ctx, func_8015EC58, {0xFFFFFFFFu});
        benchmark::ClobberMemory();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ns_per_frame", ns, zarn::bench::frame_budget_ns);
}
BENCHMARK(BM_CursorFrameAndSharedPanelHiding);

} // namespace

// ---- Section-8 pieces: only their chain ----

extern "C" void __wrap__Z13func_8016CE8CPhP13guest_context(u8* rdram, guest_context* ctx) {
    guest::set_reg(ctx, guest::v0, guest::read_u8(rdram, 0x8009E99Bu));
    guest::call_address(rdram, ctx, 0x80146BB0u);
}

extern "C" void __wrap__Z13func_8016CF08PhP13guest_context(u8* rdram, guest_context* ctx) {
    guest::call_address(rdram, ctx, 0x80146BC0u);
}
