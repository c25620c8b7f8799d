// One menu frame over 35 panels holding 384 items: the current panel and panel
// 31 (22 items) laid out and drawn, the two side panels laid out, the others
// stepped for visibility. Reported against a 60 Hz frame, with the frame's
// display-list bytes and vertices against their halves (0xA000 bytes, 1024).
// The main logic sees the exit request and ends its frame after the music;
// the layer matrix is a neighbour not written yet. The items are of the
// default kinds, drawn by their drawer.
// The end test takes the at-once exit, which leaves the image cache's ageing
// (overlay A's) out of the measure.
#include "game/functions.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/item_model.hpp"
#include "game/menu/frame/layers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/frame/panel_description.hpp"
#include "game/menu/frame/panels.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/images/draw_requests.hpp"
#include "game/overlay_a/menu_commands.hpp"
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
namespace menu = game::menu;
namespace draw = game::menu_draw;
namespace pdesc = game::panel_description;
namespace desc = game::item_description;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 descriptions = 0x80A00000u;
constexpr u32 vertices = 0x80A40000u;
constexpr u32 text_panels = 0x80A60000u;
constexpr u32 node_pool = 0x80B00000u;
constexpr u32 item_total = 384;

using zarn::bench::Machine;

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        guest_context* ctx = &fresh.ctx;
        zarn::bench::load_game_sections({4, 7});
        guest::write_u32(r, game::graphics::draw_node_pool, node_pool);
        // The layout constants: a y offset, the size factor, alpha steps, the rest small.
        const double k[] = {120.0, 0.015625, 8.0, 6.0, 1.0 / 256, 1.0 / 512, 0.125, 0.5, 1.0 / 128, 1.0 / 96, 1.0 / 64};
        for (u32 n = 0; n < 11; n++) {
            guest::write_f64(r, game::menu_panels::k_constants[n], k[n]);
        }
        for (u32 n = 0; n < 4; n++) {
            const u32 model = game::item_model::at(n);
            guest::write_u32(r, model + game::item_model::vertices, vertices + 0x100 * n);
            guest::write_u16(r, model + game::item_model::vertex_count, 4);
            guest::write_u16(r, model + game::item_model::depth, static_cast<u16>(n));
        }
        // 34 panels of 11 items and one of 10; default kinds, value types 1 and 2.
        u32 e = descriptions;
        for (u32 i = 0; i < game::menu_panel::count; i++) {
            const u32 count = i == 34 ? item_total - 34 * 11 : 11;
            const u32 d = pdesc::at(i);
            guest::write_u32(r, d + pdesc::items, e);
            guest::write_u8(r, d + pdesc::item_count, static_cast<u8>(count));
            for (u32 j = 0; j < count; j++, e += desc::size) {
                guest::write_u16(r, e + desc::x, static_cast<u16>(20 * j));
                guest::write_u16(r, e + desc::y, static_cast<u16>(16 * j));
                guest::write_u16(r, e + desc::scale, 64);
                guest::write_u16(r, e + desc::kind, static_cast<u16>(j & 3));
                guest::write_u8(r, e + desc::model, static_cast<u8>(j & 3));
                guest::write_u8(r, e + desc::value_type, static_cast<u8>(1 + (j & 1)));
                guest::write_u16(r, e + desc::linked, 0xFFFF);
                guest::write_u16(r, e + desc::flags, 0x0009);
            }
        }
        guest::write_u16(r, 0x80166E74u, 34);
        guest::write_u32(r, game::draw_requests::fade_table, text_panels);
        guest::write_u32(r, game::background_scene::sequence_value, 0xFFFFFFFFu);
        guest::call(r, ctx, func_800EBEF0);

        guest::write_u32(r, draw::list_area, guest::call(r, ctx, func_80000898, {draw::list_area_size}));
        guest::write_u32(r, draw::vertex_pool, guest::call(r, ctx, func_80000898, {draw::vertex_pool_size}));
        guest::write_u32(r, menu::item_pool, guest::call(r, ctx, func_80000898, {menu::item_pool_size}));
        guest::write_u32(r, menu::slot_pool, guest::call(r, ctx, func_80000898, {menu::slot_pool_size}));
        guest::write_f32(r, menu::item_scale, 1.0f);
        guest::call(r, ctx, func_8011E5E0);
        guest::write_u16(r, game::menu_panel::at(19) + game::menu_panel::state, 1);
        guest::write_u16(r, game::menu_panel::at(20) + game::menu_panel::state, 1);
        guest::write_u32(r, game::menu_commands::exit_request, static_cast<u32>(menu::exit_at_once));
        // Settle: every drawn item fully shown and holding its slots.
        for (int f = 0; f < 32; f++) {
            guest::call(r, ctx, func_8011EB10);
        }
        return fresh;
    }();
    return m;
}

void BM_MenuFrame(benchmark::State& state) {
    Machine& m = machine();
    u32 list_bytes = 0;
    u32 vertex_count = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        guest::call(m.rdram, &m.ctx, func_8011EB10);
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    const u32 parity = guest::read_u32(m.rdram, draw::parity);
    list_bytes = guest::read_u32(m.rdram, draw::list_write) -
                 (guest::read_u32(m.rdram, draw::list_area) + parity * draw::list_half);
    vertex_count = (guest::read_u32(m.rdram, draw::vertex_write) -
                    (guest::read_u32(m.rdram, draw::vertex_pool) + parity * draw::vertex_half)) /
                   16;
    zarn::bench::report_against_budget(state, "us_per_frame", us, zarn::bench::frame_budget_us);
    state.counters["list_bytes"] = list_bytes;
    state.counters["list_share"] = static_cast<double>(list_bytes) / draw::list_half;
    state.counters["vertices"] = vertex_count;
    state.counters["vertex_share"] = static_cast<double>(vertex_count) / 1024.0;
}
BENCHMARK(BM_MenuFrame);

} // namespace
