// The set-up screens' background mesh (66 vertices, 50 texture windows) and a
// three-row entry list, in ns per call against the 16.7 ms frame, with the
// bytes each call writes (commands and vertices).
#include "game/functions.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/menu/frame/item_model.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/drawers/setup_drawers.hpp"
#include "game/overlay_a/images/image_cache.hpp"
#include "game/overlay_a/images/image_cache_entry.hpp"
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
namespace item = game::menu_item;
namespace sd = game::menu_setup_drawers;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 list_area = 0x80C00000u;
constexpr u32 vertex_pool = 0x80C20000u;
constexpr u32 data = 0x80C40000u;
constexpr u32 picture = data + 0x1000; // image 18's header, palette and texels
constexpr u32 list_item = data + 0x100;
constexpr u32 model = data + 0x200;
constexpr u32 vertices = data + 0x300;
constexpr u32 mesh_image = sd::mesh_image;

using zarn::bench::Machine;

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        guest::write_u32(r, draw::list_area, list_area);
        guest::write_u32(r, draw::vertex_pool, vertex_pool);
        guest::write_u32(r, draw::parity, 0);
        // Image 18 as the cache holds it once loaded: 320 x 240, 8 bits, 256 colours.
        guest::call(r, &fresh.ctx, func_800EBEF0);
        guest::write_u16(r, picture + 0x04, 320);
        guest::write_u16(r, picture + 0x06, 240);
        guest::write_u8(r, picture + 0x08, 8);
        guest::write_u16(r, picture + 0x0A, 256);
        const u32 e = game::image_cache::entry(0);
        guest::write_u32(r, e + entry::key, mesh_image);
        guest::write_u32(r, e + entry::data, picture);
        guest::write_u32(r, e + entry::keep, 0);
        guest::write_u32(r, e + entry::flags, 0);
        guest::write_f64(r, sd::mesh_factor, 1.0);
        // The list: entries 0..2 shown, row 1 selected, no cursor; an 18-vertex layout.
        guest::write_u32(r, model + game::item_model::vertices, vertices);
        for (u32 k = 0; k < 18; k++) {
            guest::write_u16(r, vertices + 16 * k, static_cast<u16>(20 + 12 * k));
            guest::write_u16(r, vertices + 16 * k + 2, static_cast<u16>(30 + 2 * k));
        }
        guest::write_u16(r, list_item + item::kind, 0x6900);
        guest::write_u16(r, list_item + item::parameter, 2);
        guest::write_u8(r, list_item + item::value, 1);
        guest::write_u8(r, list_item + item::alpha, 255);
        guest::write_u8(r, list_item + item::shade, 1);
        guest::write_u32(r, list_item + item::model, model);
        return fresh;
    }();
    return m;
}

template <typename Call>
void measure(benchmark::State& state, Call&& one) {
    Machine& m = machine();
    u8* r = m.rdram;
    const zarn::bench::MenuDrawFigures f = zarn::bench::measure_menu_draw(state, r, list_area, vertex_pool, [&] {
        guest::write_u32(r, game::image_cache::entry(0) + entry::keep, 0);
        one(r, &m.ctx);
    });
    zarn::bench::report_against_budget(state, "ns_per_call", f.ns, zarn::bench::frame_budget_ns);
    zarn::bench::report_figure(state, "bytes_written", f.written);
}

void BM_BackgroundMesh(benchmark::State& state) {
    measure(state, [](u8* r, guest_context* ctx) {
        guest::call(r, ctx, func_80140BF4, {draw::list_write, list_item});
    });
}
BENCHMARK(BM_BackgroundMesh);

void BM_EntryListThreeRows(benchmark::State& state) {
    measure(state, [](u8* r, guest_context* ctx) {
        guest::call(r, ctx, func_8013F9B4, {draw::list_write, list_item});
    });
}
BENCHMARK(BM_EntryListThreeRows);

} // namespace
