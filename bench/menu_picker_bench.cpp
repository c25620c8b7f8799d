// The menu's open key grid of sixteen keys, a nine-entry bracket, a nine-row
// record list (both passes) and a full colour reel, in ns per call against the
// 16.7 ms frame, with ns per item and the display-list and vertex bytes written.
// The images they draw are cached (the record rows'
// names and status marks are not); the bracket's points come from the pairing
// diagram's layout of one eight-entry group, a ladder of joints.
#include "game/functions.hpp"
#include "game/overlay_a/images/image_cache_entry.hpp"
#include "game/menu/frame/item_model.hpp"
#include "game/kernel/text/text.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/selection/pairing_diagram.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/overlay_a/characters/character_items.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_a/images/glyphs.hpp"
#include "game/overlay_a/images/image_cache.hpp"
#include "game/menu/pair_record.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/overlay_a/images/text_sprite_slot.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/menu_draw_measure.hpp"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;
namespace draw = game::menu_draw;
namespace entry = game::image_cache_entry;
namespace mi = game::menu_item;
namespace grid = game::menu_key_grid;
namespace bracket = game::menu_bracket;
namespace slot = game::text_sprite_slot;

// Guest memory is laid out by hand, so the regions must not meet. The display list and the vertex
// pool have 0x20000 bytes (128 KiB) apiece before the next region begins at vertex_pool and data.
// A drawer that wrote more than that in one measured run would spill into its neighbour.
constexpr u32 stack_top = 0x81F00000u;
constexpr u32 list_area = 0x80C00000u;
constexpr u32 vertex_pool = 0x80C20000u;
constexpr u32 data = 0x80C40000u;
// Eight headers of 0x20 bytes take 0x100 bytes, which leaves them far short of the item at data +
// 0x1000.
constexpr u32 headers = data;            // image file headers, 0x20 each
constexpr u32 menu_item = data + 0x1000; // the drawn item
constexpr u32 model = data + 0x1100;     // its ItemModel
// Vertices are 16 bytes apart and twenty of them are written, so the template ends at data +
// 0x1340, before the slots start.
constexpr u32 vertices = data + 0x1200;  // its template (also the entry template)
// Twenty-nine slots are filled: sixteen glyphs, one name and twelve number images. They must fit
// in the 0x2000 bytes before pixels, which allows up to 282 bytes a slot.
constexpr u32 slots = data + 0x2000;     // the text image slots
// The glyph, name and number slots all point at this one block, since what the images show does
// not matter to the timing setup.
constexpr u32 pixels = data + 0x4000;
constexpr u32 first_code = 0x200;
constexpr u32 first_key = 40;
constexpr u32 set_index = 5;
constexpr u32 key_count = 16;
constexpr u32 bracket_size = 9;

using zarn::bench::Machine;

// Sets the x and y halfwords of template vertex k and leaves its other twelve bytes alone.
// Negative coordinates keep their two's complement bits through the cast, so -20 is stored as
// 0xFFEC.
void put_vertex(u8* r, u32 k, s32 x, s32 y) {
    guest::write_u16(r, vertices + 16 * k, static_cast<u16>(x));
    guest::write_u16(r, vertices + 16 * k + 2, static_cast<u16>(y));
}

// Builds the guest state on the first call and hands the same machine to all four benchmarks. Item
// fields and the mode therefore keep what the last benchmark wrote, so a benchmark has to set the
// fields it depends on before it measures.
Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        guest::write_u32(r, draw::list_area, list_area);
        guest::write_u32(r, draw::vertex_pool, vertex_pool);
        guest::write_u32(r, draw::parity, 0);
        // Every file the two drawers load, cached as 32 x 32 images of 16 colours.
        guest::call(r, &fresh.ctx, func_800EBEF0);
        // The position in this list is also the cache entry number and the header number, so entry
        // i, header i and files[i] belong together.
        const u32 files[] = {151,
                             grid::background_other,
                             bracket::background_even,
                             bracket::background_odd,
                             bracket::background_empty,
                             bracket::trophy_file,
                             bracket::band_file,
                             bracket::marker_file};
        for (u32 i = 0; i < std::size(files); i++) {
            const u32 h = headers + 0x20 * i;
            guest::write_u16(r, h + 0x04, 32);
            guest::write_u16(r, h + 0x06, 256);
            guest::write_u8(r, h + 0x08, 4);
            guest::write_u16(r, h + 0x0A, 16);
            const u32 e = game::image_cache::entry(i);
            // The file number is the key and the header address is the data, so a request for one
            // of these files can be met from guest memory.
            guest::write_u32(r, e + entry::key, files[i]);
            guest::write_u32(r, e + entry::data, h);
            guest::write_u32(r, e + entry::keep, 0);
            guest::write_u32(r, e + entry::flags, 0);
        }
        // This is the same 151 that heads the file list, so the frame image is one of the cached
        // ones. Change both together.
        guest::write_u16(r, game::menu_drawers::frame_file, 151);
        // The key glyphs: number-keyed text images the glyph table names.
        guest::write_u32(r, game::text::slot_table, slots);
        // Links one key from the set down to its image. For k = 5, key record 45 holds code 0x205,
        // the glyph table's word for 0x205 holds 0xC0000305, and slot 5 carries that same key. If
        // any link uses another number, the glyph no longer matches its cached slot.
        for (u32 k = 0; k < key_count; k++) {
            const u32 s = slots + slot::size * k;
            const u32 key = 0xC0000300u + k;
            guest::write_u32(r, game::glyphs::resident_table + 4 * (first_code + k), key);
            guest::write_u32(r, s + slot::key, key);
            guest::write_u32(r, s + slot::image, pixels);
            // Half a byte per pixel: 32 * 16 / 2 = 256 bytes. The row is 32 pixels wide although
            // the glyph's width is given as 20, so size follows row_width, not width.
            guest::write_u32(r, s + slot::image_size, 32 * 16 / 2);
            guest::write_u16(r, s + slot::row_width, 32);
            guest::write_u16(r, s + slot::height, 16);
            guest::write_u16(r, s + slot::width, 20);
            guest::write_u16(r, s + slot::flags, 0);
            guest::write_u16(r, grid::keys + grid::key_size * (first_key + k), static_cast<u16>(first_code + k));
            guest::write_u16(r, grid::keys + grid::key_size * (first_key + k) + 2, 0);
        }
        // The record has to be number 5 because BM_OpenKeyGrid puts the same set_index into the
        // item's kind.
        const u32 set = game::menu_options::option_records + grid::set_size * set_index;
        // The set covers key records 40 to 55, exactly those filled by the loop above.
        guest::write_u16(r, set + grid::set_first_key, first_key);
        guest::write_u16(r, set + grid::set_key_count, key_count);
        guest::write_u16(r, set + grid::set_icon, 3);
        // These words are the high halves of doubles. Read as single floats they would be 1.75 and
        // 1.8125, so a new value must be encoded as a double and its upper word taken.
        guest::write_u32(r, grid::column_scale, 0x3FE00000u); // 0.5
        guest::write_u32(r, grid::column_step, 0x3FE80000u);  // 0.75
        // The item and its template: a key box, row plates, columns and bands.
        guest::write_u32(r, menu_item + mi::model, model);
        guest::write_u32(r, model + game::item_model::vertices, vertices);
        guest::write_u8(r, menu_item + mi::alpha, 0xFF);
        // The x and y of vertex k stand at the same index in the two arrays: vertex 8 is (-20, -4)
        // and vertex 9 is (80, 20). Vertices 12 to 19 are added further down for the colour reel.
        const s32 xs[12] = {0, 10, 60, 70, 0, 64, 0, 0, -20, 80, 12, 58};
        const s32 ys[12] = {0, 0, 0, 0, 12, 0, 0, 16, -4, 20, 0, 0};
        for (u32 k = 0; k < 12; k++) {
            put_vertex(r, k, xs[k], ys[k]);
        }
        // Bracket entries share the item's template, so moving a vertex for one drawer can change
        // what another one draws.
        guest::write_u32(r, bracket::entry_template, vertices);
        // Game mode 7 names every slot by name record 0: an empty text, cached.
        const u32 name = slots + slot::size * key_count;
        // This is slot 16, directly after the glyph slots 0 to 15. Its key is the address of the
        // name table, which is where record 0 starts, and not a number key such as 0xC0000300.
        guest::write_u32(r, name + slot::key, game::pair_record::table);
        guest::write_u32(r, name + slot::image, pixels);
        guest::write_u32(r, name + slot::image_size, 64 * 16 / 2);
        guest::write_u16(r, name + slot::row_width, 64);
        guest::write_u16(r, name + slot::height, 16);
        guest::write_u16(r, name + slot::width, 40);
        guest::write_u16(r, name + slot::flags, bracket::name_request);
        // The bracket: nine entries, every node played once.
        guest::write_u16(r, game::menu_selection_state::entry_count, bracket_size);
        // The first count is 9 - 1 = 8 and the one after it is 0. The 8 must agree with the layout
        // chosen below, which is the one for eight entries.
        guest::write_u32(r, game::pairing_record::column_1_count, bracket_size - 1);
        guest::write_u32(r, game::pairing_record::column_1_count + 4, 0);
        namespace diagram = game::menu_diagram;
        // Eight entries need seven joints to come down to one. Each joint has three points, and
        // each step moves 20 down and 8 in from both ends: for k = 2 they are (-104, 40), (104,
        // 50) and (0, 45), the last lying midway between the other two.
        for (u32 k = 0; k < 7; k++) {
            const u32 rec = diagram::single_layouts[8 - diagram::first_single] + diagram::record_size * k;
            const float p[6] = {-120.0f + 8 * k, 20.0f * k, 120.0f - 8 * k, 20.0f * k + 10, 0.0f, 20.0f * k + 5};
            for (u32 i = 0; i < 6; i++) {
                u32 bits = 0;
                // Guest memory is written in words, so the float's bits are copied unchanged. A
                // cast to u32 would store a truncated number instead.
                std::memcpy(&bits, &p[i], sizeof bits);
                guest::write_u32(r, rec + diagram::form_a[i], bits);
            }
        }
        // Alternates the played value between 1 and 2 and pairs neighbouring entries. For k = 8
        // the value is 1 and the sides are 8 and 0. Taking both sides modulo nine keeps them valid
        // entry numbers, and they can never be equal.
        for (u32 k = 0; k < 16; k++) {
            const u32 n = game::pairing_record::at(k);
            guest::write_u8(r, n + game::pairing_record::played, static_cast<u8>(1 + (k & 1)));
            guest::write_u8(r, n + game::pairing_record::side_a, static_cast<u8>(k % bracket_size));
            guest::write_u8(r, n + game::pairing_record::side_b, static_cast<u8>((k + 1) % bracket_size));
        }
        // The record list: overlay A's choice data loaded (empty), every row's
        // position number and grade cached as number images.
        const u32 choice_data = data + 0x6000;
        // The three pointers are set to non-zero addresses 0x100 apart, but no choice data is
        // written behind them.
        guest::write_u32(r, game::character_items::choice_list_file, choice_data);
        guest::write_u32(r, game::character_items::choice_index_file, choice_data + 0x100);
        guest::write_u32(r, game::character_items::choice_records, choice_data + 0x200);
        for (u32 i = 0; i < 6; i++) {
            guest::write_u32(r, game::menu_record_list::grades + 4 * i, 0xC0000100u + i);
        }
        for (u32 n = 0; n < 12; n++) {
            // Slots 0 to 16 are taken by the glyphs and the name, so these images use slots 17 to
            // 28.
            const u32 s = slots + slot::size * (key_count + 1 + n);
            // For n below 10 the key is the digit's number image. The last two give 0xC0000100 and
            // 0xC0000105, the first and last of the six grade keys set above. The four grades
            // between them get no slot here, which matters if the records are changed to show
            // other grades.
            guest::write_u32(r, s + slot::key, n < 10 ? 0xC0000000u + n : 0xC0000100u + (n - 10) * 5);
            guest::write_u32(r, s + slot::image, pixels);
            guest::write_u32(r, s + slot::image_size, 32 * 16 / 2);
            guest::write_u16(r, s + slot::row_width, 32);
            guest::write_u16(r, s + slot::height, 16);
            guest::write_u16(r, s + slot::width, 12);
            guest::write_u16(r, s + slot::flags, 0x30);
        }
        // The colour reel's long palette.
        for (u32 i = 0; i < 48; i++) {
            // The step of 97 makes all 48 colours different without wrapping a halfword: the last
            // is 0x1234 + 97 * 47 = 0x2403.
            guest::write_u16(r, game::menu_colour_reel::palette_long + 2 * i, static_cast<u16>(0x1234 + 97 * i));
        }
        // Extends the template past the first twelve vertices without touching them, from (120,
        // 12) to (190, 19).
        for (u32 k = 12; k < 20; k++) {
            put_vertex(r, k, 10 * static_cast<s32>(k), static_cast<s32>(k));
        }
        return fresh;
    }();
    return m;
}

// One drawer call per iteration; ns per item against memcpy of the bytes it wrote.
template <typename Call>
void measure(benchmark::State& state, u32 items, Call&& one) {
    Machine& m = machine();
    // The helper receives the start of both output areas along with the call, and returns the time
    // and the bytes written. The guest state has to be complete by now, because the lambda does
    // nothing but call the drawer.
    const zarn::bench::MenuDrawFigures f =
        zarn::bench::measure_menu_draw(state, m.rdram, list_area, vertex_pool, [&] { one(m.rdram, &m.ctx); });
    zarn::bench::report_against_budget(state, "ns_per_call", f.ns, zarn::bench::frame_budget_ns);
    // Items is the number of keys, entries or rows drawn, so a grid call of 3200 ns over 16 keys
    // reports 200.
    zarn::bench::report_figure(state, "ns_per_item", f.ns / items);
    zarn::bench::report_figure(state, "bytes_written", f.written);
}

void BM_OpenKeyGrid(benchmark::State& state) {
    u8* r = machine().rdram;
    // Gives 0x6205, whose low bits name the set record that machine() filled.
    guest::write_u16(r, menu_item + mi::kind, 0x6200 | set_index);
    guest::write_u16(r, menu_item + mi::parameter, 1);
    guest::write_u16(r, menu_item + mi::motion, 0);
    // Both numbers lie within the sixteen keys, 0 to 15, and they differ from each other.
    guest::write_u8(r, menu_item + mi::value, 9);
    guest::write_u8(r, menu_item + mi::shown_before, 3);
    measure(state, key_count, [](u8* rd, guest_context* ctx) {
        guest::call(rd, ctx, func_80136310, {draw::list_write, menu_item});
    });
}
BENCHMARK(BM_OpenKeyGrid);

void BM_NineEntryBracket(benchmark::State& state) {
    u8* r = machine().rdram;
    guest::write_u16(r, menu_item + mi::kind, 0x1200);
    guest::write_u16(r, menu_item + mi::parameter, 0);
    // Mode 7 is what makes the one cached name enough for all nine entries. The value stays in the
    // shared machine afterwards.
    guest::write_u16(r, game::menu_selection_state::mode, 7);
    measure(state, bracket_size, [](u8* rd, guest_context* ctx) {
        guest::call(rd, ctx, func_80137D4C, {draw::list_write, menu_item});
    });
}
BENCHMARK(BM_NineEntryBracket);

void BM_NineRowRecordList(benchmark::State& state) {
    u8* r = machine().rdram;
    guest::write_u16(r, menu_item + mi::kind, 0x5A00);
    guest::write_u16(r, menu_item + mi::parameter, 0);
    guest::write_u16(r, menu_item + mi::motion, 0);
    guest::write_u8(r, menu_item + mi::value, 4);
    guest::write_u16(r, menu_item + mi::target_x, 0);
    // The same nine is passed to measure as the item count, so keep the two equal or ns_per_item
    // loses its meaning.
    guest::write_u16(r, menu_item + mi::target_y, 9);
    measure(state, 9, [](u8* rd, guest_context* ctx) {
        guest::call(rd, ctx, func_8013B298, {draw::list_write, menu_item, 0});
    });
}
BENCHMARK(BM_NineRowRecordList);

void BM_FullColourReel(benchmark::State& state) {
    u8* r = machine().rdram;
    guest::write_u16(r, menu_item + mi::kind, 0x5400);
    guest::write_u16(r, menu_item + mi::parameter, 0x003F); // six rows, the long palette, at rest
    guest::write_u16(r, menu_item + mi::motion, 0);
    guest::write_u8(r, menu_item + mi::value, 2);
    for (u32 row = 0; row < 6; row++) {
        // The six row values are single bytes laid out from target_x onward, over the halfwords
        // the record list uses. They come to 0x00, 0x12, 0x04, 0x16, 0x08 and 0x1A, with 0x10
        // added on odd rows.
        guest::write_u8(r, menu_item + mi::target_x + row, static_cast<u8>(row * 2 + (row & 1) * 0x10));
    }
    measure(state, 6, [](u8* rd, guest_context* ctx) {
        guest::call(rd, ctx, func_80139C6C, {draw::list_write, menu_item});
    });
}
BENCHMARK(BM_FullColourReel);

} // namespace
