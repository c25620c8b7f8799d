// One frame of the match HUD's pieces: the message banner opening, a label
// easing across the screen, the selection box sliding in and the timed event
// banner stepping, each over the real heap, scene nodes and display-list
// writers, in us against the 150 us budget of the whole overlay's frame.
#include "game/functions.hpp"
#include "game/kernel/assets.hpp"
#include "game/kernel/characters.hpp"
#include "game/kernel/graphics.hpp"
#include "game/overlay_b/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "zarn/guest.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/overlay_b_machine.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;
using guest::u8;
namespace labels = game::hud_labels;
namespace box = game::selection_box;
namespace te = game::timed_event;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 tables_at = 0x80480000u;
constexpr u32 definitions_at = 0x80490000u;
constexpr u32 draw_nodes_at = 0x80600000u;
constexpr u32 lists_at = 0x80500000u;
constexpr double overlay_budget_us = 150.0;

zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        zarn::bench::place_overlay_b_helpers(fresh);
        u8* r = fresh.rdram;
        // An archive of empty files, the draw-node pool and the character definitions.
        guest::write_u32(r, game::assets::offset_table, tables_at);
        guest::write_u32(r, game::assets::size_table, tables_at + game::assets::offset_table_bytes);
        guest::write_u32(r, game::graphics::draw_node_pool, draw_nodes_at);
        for (u32 i = 0; i < game::characters::definition_count; i++) {
            guest::write_u32(r, game::characters::definition_table + 4 * i, definitions_at + 64 * i);
        }
        guest::write_f64(r, game::quad_sprite::full_extent, 1.0);
        guest::write_f64(r, labels::rest_scale_x, 2.0);
        guest::write_f64(r, labels::rest_scale_y, 1.0);
        guest::call(r, &fresh.ctx, func_800E3D04);
        guest::call(r, &fresh.ctx, func_800E4A38);
        for (const u32 sprite : {box::box_sprite, box::frame_sprite}) {
            guest::call(r, &fresh.ctx, func_800E4350, {sprite, 1});
        }
        for (const u32 node : {box::box_node, box::frame_node, te::node}) {
            guest::call(r, &fresh.ctx, func_80001740, {node, 5, 0, 0, 0});
            guest::call(r, &fresh.ctx, func_80001814, {node, 0});
        }
        for (u32 k = 0; k < 3; k++) {
            guest::write_u32(r, te::buffer_words + 4 * k, guest::call(r, &fresh.ctx, func_80000898, {te::buffer_size}));
        }
        // Event 3: two images of two frames each, round and round.
        guest::write_u16(r, lists_at, 2);
        guest::write_u16(r, lists_at + 2, 16);
        guest::write_u16(r, lists_at + 4, 0xFFFF);
        guest::write_u8(r, lists_at + 0x40, 2);
        guest::write_u8(r, lists_at + 0x41, 2);
        guest::write_u32(r, te::entry_lists + 4 * 3, lists_at);
        guest::write_u32(r, te::duration_lists + 4 * 3, lists_at + 0x40);
        guest::write_u16(r, game::match_state::timed_event_shown, 1);
        guest::call(r, &fresh.ctx, func_800EA5A8, {3});
        return fresh;
    }();
    return m;
}

void BM_HudPiecesFrame(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    u8* r = m.rdram;
    double us = 0.0;
    for (auto _ : state) {
        // The banner opening, a label mid-move, the box coming in, the event showing.
        guest::write_u16(r, game::match_banner::half_width, 100);
        guest::write_u8(r, labels::slot(1) + labels::frames, 9);
        guest::write_u8(r, labels::slot(1) + labels::target_alpha, 255);
        guest::write_u8(r, box::offset, 110);
        guest::write_u8(r, box::value, 3);
        const Clock::time_point start = Clock::now();
        guest::call(r, &m.ctx, func_800E38C8, {3});
        guest::call(r, &m.ctx, func_800E3F54);
        guest::call(r, &m.ctx, func_800E4C94);
        guest::call(r, &m.ctx, func_800E9C50);
        guest::call(r, &m.ctx, func_800EA2C8);
        us += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        benchmark::ClobberMemory();
    }
    zarn::bench::report_against_floor(state, "us_per_frame", us / static_cast<double>(state.iterations()),
                                      overlay_budget_us);
}
BENCHMARK(BM_HudPiecesFrame);

} // namespace

