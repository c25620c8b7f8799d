// A model slot's description built from a character whose item list names all
// 168 items, each with four categories: the profile and item unpacking, the
// category table, the choice walks and the animation table, reported as a
// share of a 60 Hz frame (a description is built once per model load).
#include "game/functions.hpp"
#include "game/kernel/characters/character_definition.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/overlay_a/characters/character_items.hpp"
#include "game/overlay_a/character_record.hpp"
#include "game/overlay_a/characters/choice_record.hpp"
#include "game/overlay_a/characters/model_slot.hpp"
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
namespace items = game::character_items;
namespace chars = game::characters;

// Builds one made-up character in guest memory and times the game code that turns it into a model
// slot's description. machine() prepares the guest once: it registers the overlay, fills the item,
// choice and animation tables, and has the game's own routines pack the character's values into
// its record. The benchmark then passes the same slot to the builder in every iteration. The
// slot's address is the call's sole argument, so the tables and pointers must be in place before
// the first call.
constexpr u32 stack_top = 0x81F00000u;
constexpr u32 data = 0x80400000u;
constexpr u32 list_at = data;
// The list file takes 2 + 4 * 129 + 2 * 516 = 1550 bytes, which fits in the 0x2000 bytes before
// index_file. Raising category_count or per_category must keep it, and the 1032 bytes of
// index_file, inside their gaps.
constexpr u32 list_file = data + 0x1000;
constexpr u32 index_file = data + 0x3000;
constexpr u32 records = data + 0x4000;
constexpr u32 definition = data + 0x8000;
constexpr u32 record_block = data + 0x9000;
constexpr u32 slot_at = data + 0xC000;
constexpr u32 category_count = 129;
constexpr u32 per_category = 4;

using zarn::bench::Machine;

void register_overlay_a() {
    game::register_game_sections();
    zarn::init_function_map();
    zarn::load_overlays(0x1000, 0x80000400, 0x100000);
    const zarn::SectionInfo* sections = zarn::registered_sections();
    for (std::size_t i = 0; i < zarn::registered_section_count(); i++) {
        // Section 4 is loaded at its own linked address, apart from the main range above.
        if (sections[i].index == 4) {
            zarn::load_overlay_section(sections[i].rom, sections[i].vram);
        }
    }
}

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        register_overlay_a();
        for (u32 f = 0; f < items::profile_field_count; f++) {
            guest::write_u8(r, items::profile_field_widths + f, 3);
        }
        for (u32 i = 0; i < items::item_count; i++) {
            const u32 entry = items::item_field_table + items::item_field_size * i;
            guest::write_u8(r, entry, 4);
            for (u32 k = 0; k < 4; k++) {
                // The steps of 37 give an item four different categories: item 0 gets 0, 37, 74
                // and 111, and item 33 wraps round to 3, 40, 77 and 114.
                guest::write_u8(r, entry + 1 + k, static_cast<u8>((i * 4 + k * 37) % category_count));
            }
            // 7 and 292 share no factor, so no two items get the same slot value; item 42 wraps to
            // 294 - 292 = 2.
            guest::write_u16(r, items::item_slot_table + 2 * i, static_cast<u16>(i * 7 % 292));
            guest::write_u8(r, list_at + i, static_cast<u8>(i + 1));
        }
        // The loop left 168 in the last byte, one past the highest item index. Zero replaces it,
        // so the list reads 1 to 167 and then 0.
        guest::write_u8(r, list_at + items::item_count - 1, 0);
        for (u32 list = 0; list < 3; list++) {
            guest::write_u32(r, items::item_list_table + 4 * list, list_at);
        }
        // Categories of four choices each, then the ids; every id has a record.
        guest::write_u16(r, list_file, category_count);
        for (u32 k = 0; k < category_count; k++) {
            // Each pair is a first position and a count: category 5 starts at position 20 and
            // covers 20 to 23.
            guest::write_u16(r, list_file + 2 + 4 * k, static_cast<u16>(per_category * k));
            guest::write_u16(r, list_file + 4 + 4 * k, per_category);
        }
        // The ids follow the count halfword and the 129 pairs, 518 bytes into the file.
        const u32 ids = list_file + 2 + 4 * category_count;
        for (u32 i = 0; i < category_count * per_category; i++) {
            guest::write_u16(r, ids + 2 * i, static_cast<u16>(i));
            // The remainder keeps the index inside the record table whatever the id.
            guest::write_u16(r, index_file + 2 * i, static_cast<u16>(i * 3 % game::choice_record::count));
        }
        for (u32 i = 0; i < game::choice_record::count; i++) {
            guest::write_u16(r, items::animation_id_table + 2 * i, static_cast<u16>(5000 + i));
            guest::write_u32(r, records + 8 * i + 4, i * 0x01010101u);
        }
        guest::write_u32(r, items::choice_list_file, list_file);
        guest::write_u32(r, items::choice_index_file, index_file);
        guest::write_u32(r, items::choice_records, records);

        // Character 6 with every item at a position of its second or third category.
        for (u32 i = 0; i < chars::definition_count; i++) {
            // All entries share one definition with an id that cannot match the request. Entry 6
            // is replaced afterwards, so this loop has to come first.
            guest::write_u32(r, chars::definition_table + 4 * i, definition);
        }
        guest::write_u16(r, definition + game::character_definition::id, 0xFFFF);
        guest::write_u32(r, chars::definition_table + 4 * 6, definition + 64);
        guest::write_u16(r, definition + 64 + game::character_definition::id, 0x106);
        guest::write_u32(r, chars::regular_record_block, record_block);
        const u32 rec = record_block + game::character_record::size * 6;
        const u32 values = data + 0xB000;
        for (u32 i = 0; i < items::item_count; i++) {
            // With four choices to a category, values 4 to 7 fall in the second and 8 to 11 in the
            // third; item 9 gets 4 + 1 = 5.
            guest::write_u16(r, values + 2 * i, static_cast<u16>(4 + i % 8));
        }
        guest::call(r, &fresh.ctx, func_800F63D0_s4, {values, rec + game::character_record::item_area});
        // The profile is packed from the same buffer. This halfword was item 1's value, so it may
        // change only after the items are packed.
        guest::write_u16(r, values + 2, 3);
        guest::call(r, &fresh.ctx, func_800F65A0_s4, {values, rec + game::character_record::profile_area});
        guest::write_u16(r, slot_at + game::model_slot::requested_id, 0x106);
        return fresh;
    }();
    return m;
}

void BM_ModelDescriptionOfAFullItemList(benchmark::State& state) {
    Machine& m = machine();
    // machine() has already run here, so the set-up is not in the measured time.
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_800F6ED8, {slot_at});
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_description", us, zarn::bench::frame_budget_us);
}
BENCHMARK(BM_ModelDescriptionOfAFullItemList);

} // namespace
