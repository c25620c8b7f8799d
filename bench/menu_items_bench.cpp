// The menu's composite item drawers: a player card's ten rows and a record's
// full entry list, in ns per call against the 16.7 ms frame, with ns per row and
// the display-list and vertex bytes written. The row numbers are
// cached text images; every other text misses a full sprite table.
#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/menu/drawers/history_record.hpp"
#include "game/menu/frame/item_model.hpp"
#include "game/menu/menu_item.hpp"
#include "game/overlay_a/images/image_cache.hpp"
#include "game/overlay_a/images/image_cache_entry.hpp"
#include "game/overlay_a/images/text_sprite_slot.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/menu_draw_measure.hpp"

#include <benchmark/benchmark.h>

namespace {

using guest::u16;
using guest::u32;
using guest::u8;
namespace draw = game::menu_draw;
namespace entry = game::image_cache_entry;
namespace sprite = game::text_sprite_slot;
namespace mi = game::menu_item;
namespace history = game::history_record;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 list_area = 0x80C00000u;
constexpr u32 vertex_pool = 0x80C20000u;
constexpr u32 data = 0x80C40000u;
constexpr u32 sprites = data;          // the text sprite table
constexpr u32 strings = data + 0x1000; // the text string records
constexpr u32 templ = data + 0x2000;   // twenty template vertices
constexpr u32 model = data + 0x2200;
constexpr u32 item = data + 0x2300;
constexpr u32 plate = data + 0x2400; // the row plate's file as cached
constexpr u32 texels = data + 0x3000;
constexpr u32 row_key = 0xC0000001u; // the number of every card column
constexpr u32 rows = 10;

using zarn::bench::Machine;

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        guest::write_u32(r, draw::list_area, list_area);
        guest::write_u32(r, draw::vertex_pool, vertex_pool);
        guest::write_u32(r, draw::parity, 0);
        guest::write_u32(r, game::text::string_table, strings);
        guest::write_u32(r, game::text::slot_table, sprites);
        // Slot 0: the column number, 40 texels; the others hold keys no drawer asks for.
        for (u32 i = 0; i < sprite::count; i++) {
            const u32 s = sprites + sprite::size * i;
            guest::write_u32(r, s + sprite::key, i == 0 ? row_key : 0x40300000u + i);
            guest::write_u32(r, s + sprite::image, texels);
            guest::write_u32(r, s + sprite::image_size, 64 * 14 / 2);
            guest::write_u16(r, s + sprite::row_width, 64);
            guest::write_u16(r, s + sprite::height, 14);
            guest::write_u16(r, s + sprite::width, 40);
            guest::write_u16(r, s + sprite::flags, 0x32);
        }
        for (u32 k = 0; k < 20; k++) {
            guest::write_u16(r, templ + 16 * k, static_cast<u16>(20 + 10 * k));
            guest::write_u16(r, templ + 16 * k + 2, static_cast<u16>(30 + 3 * k));
        }
        guest::write_u32(r, model + game::item_model::vertices, templ);
        guest::write_u32(r, item + mi::model, model);
        guest::write_u8(r, item + mi::alpha, 255);
        // The row plates (files 85 and 86) as the image cache holds them: 64 x 16, 16 colours.
        guest::call(r, &fresh.ctx, func_800EBEF0);
        guest::write_u16(r, plate + 0x04, 64);
        guest::write_u16(r, plate + 0x06, 16);
        guest::write_u8(r, plate + 0x08, 4);
        guest::write_u16(r, plate + 0x0A, 16);
        for (u32 n = 0; n < 2; n++) {
            const u32 e = game::image_cache::entry(n);
            guest::write_u32(r, e + entry::key, 85 + n);
            guest::write_u32(r, e + entry::data, plate);
            guest::write_u32(r, e + entry::flags, 0);
        }
        // Record 3: nine entries, the latest six shown.
        const u32 rec = history::at(3);
        guest::write_u8(r, rec + history::title, 'R');
        guest::write_u16(r, rec + history::count, 9);
        for (u32 h = 0; h < history::entry_count; h++) {
            const u32 e = rec + history::entry_size * h;
            guest::write_u16(r, e + history::entry::value, static_cast<u16>(0x1234 + h));
            guest::write_u8(r, e + history::entry::holder, static_cast<u8>(76 + h)); // custom characters
            guest::write_u8(r, e + history::entry::mark, static_cast<u8>(h & 1));
            guest::write_u8(r, e + history::entry::name, 'N');
        }
        return fresh;
    }();
    return m;
}

// Runs one call per iteration from the start of both halves; reports ns per
// item and the bytes written against memcpy of them.
template <typename Call>
void measure(benchmark::State& state, u32 items, Call&& one) {
    Machine& m = machine();
    u8* r = m.rdram;
    const zarn::bench::MenuDrawFigures f = zarn::bench::measure_menu_draw(state, r, list_area, vertex_pool, [&] {
        for (u32 n = 0; n < 2; n++) {
            guest::write_u32(r, game::image_cache::entry(n) + entry::keep, 0);
        }
        one(r, &m.ctx);
    });
    zarn::bench::report_against_budget(state, "ns_per_call", f.ns, zarn::bench::frame_budget_ns);
    zarn::bench::report_figure(state, "ns_per_item", f.ns / items);
    zarn::bench::report_figure(state, "bytes_written", f.written);
}

// Ten card rows: nine with an icon and two numbers, the last with a negative value.
void BM_PlayerCardRows(benchmark::State& state) {
    measure(state, rows, [](u8* r, guest_context* ctx) {
        for (u32 row = 0; row < rows; row++) {
            guest::call(r, ctx, func_80131048,
                        {draw::list_write, row + 1 < rows ? 0x01000041u : 0xFFFFFFFFu, row, templ});
        }
    });
}
BENCHMARK(BM_PlayerCardRows);

// The six shown rows of a record with nine entries.
void BM_RecordEntryList(benchmark::State& state) {
    guest::write_u16(machine().rdram, item + mi::kind, 0x7903);
    guest::write_u16(machine().rdram, item + mi::motion, 64);
    measure(state, history::entry_count, [](u8* r, guest_context* ctx) {
        guest::call(r, ctx, func_801322C8, {draw::list_write, item, 3, 0});
    });
}
BENCHMARK(BM_RecordEntryList);

} // namespace
