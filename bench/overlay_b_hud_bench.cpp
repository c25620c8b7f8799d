// One frame of the match HUD's pieces: the message banner opening, a label
// easing across the screen, the selection box sliding in and the timed event
// banner stepping, each over the real heap, scene nodes and display-list
// writers; and one frame of the whole HUD built for four entries through its
// driver (the banner, panel A and the count display playing, four meters with
// a flash, a full and an empty icon); and one frame of the top loop with the
// pause menu open. Each in us against the 16.7 ms of a frame.
#include "game/figures/figure_slots.hpp"
#include "game/functions.hpp"
#include "game/kernel/assets.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match/match_loop.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "vetrin/message_queue.hpp"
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
namespace hud = game::hud;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 tables_at = 0x80480000u;
constexpr u32 definitions_at = 0x80490000u;
constexpr u32 draw_nodes_at = 0x80600000u;
constexpr u32 lists_at = 0x80500000u;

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
    zarn::bench::report_against_budget(state, "us_per_frame", us / static_cast<double>(state.iterations()),
                                       zarn::bench::frame_budget_us);
}
BENCHMARK(BM_HudPiecesFrame);

// The HUD built whole for four entries over the pieces' machine.
zarn::bench::Machine& hud_machine() {
    static zarn::bench::Machine& m = []() -> zarn::bench::Machine& {
        zarn::bench::Machine& fresh = machine();
        u8* r = fresh.rdram;
        guest::write_u8(r, hud::entry_counts + 4, 4);
        guest::write_u32(r, game::overlay_b_setup_words::setup_kind, 4);
        guest::write_f64(r, hud::clock_list_size, 64.0);
        guest::write_f64(r, hud::panel_a_scale, 4.0);
        const double meter_doubles[] = {1.0, 0.0,  0.025, 0.02, 1.0 / 60.0, 0.015, 1.0 / 6.0, 0.25, 6.0, 0.5,
                                        0.5, 0.01, 0.02,  1.0,  1.5,        0.03,  0.8,       0.9,  2.0};
        for (u32 k = 0; k < sizeof(meter_doubles) / sizeof(meter_doubles[0]); k++) {
            guest::write_f64(r, 0x8014F310u + 8 * k, meter_doubles[k]);
        }
        for (u32 p = 0; p < 20; p++) {
            guest::write_u16(r, hud::label_palettes + 2 * p, static_cast<guest::u16>(0x600 + p));
        }
        for (u32 s = 0; s < 4; s++) {
            guest::write_u16(r, hud::indicator_ids + 2 * s, static_cast<guest::u16>(0x620 + 2 * s));
            guest::write_u16(r, hud::icon_x + 2 * s, static_cast<guest::u16>(200 + 10 * s));
            guest::write_u16(r, hud::icon_y + 2 * s, 150);
            guest::write_u16(r, hud::label_x + 2 * s, static_cast<guest::u16>(10 + 30 * s));
        }
        guest::call(r, &fresh.ctx, func_800E5D30);
        guest::write_u16(r, hud::meters_enabled, 1);
        return fresh;
    }();
    return m;
}

void BM_HudDriverFrame(benchmark::State& state) {
    zarn::bench::Machine& m = hud_machine();
    u8* r = m.rdram;
    constexpr guest::s16 meters[4] = {30, 60, 100, 0};
    double us = 0.0;
    guest::s16 step = 0;
    for (auto _ : state) {
        // Panel A and the count mid-play, the banner showing event 3, the
        // meters one step on, the first rising into a flash now and then.
        guest::write_u16(r, hud::panel_a_request, 1);
        guest::write_u16(r, hud::panel_a_frame, 10);
        guest::write_u16(r, hud::count_value, 12);
        guest::write_u16(r, hud::count_frame, 20);
        guest::write_u8(r, te::countdown, 2);
        step = static_cast<guest::s16>((step + 1) % 8);
        for (u32 i = 0; i < 4; i++) {
            const u32 a = game::actor_record::at(i);
            guest::write_u16(r, a + game::actor_record::meter,
                             static_cast<guest::u16>(meters[i] + (i == 0 ? step : 0)));
            guest::write_u8(r, a + game::actor_record::meter_flags, i == 2 ? 0x14 : i == 3 ? 0x11 : 0x10);
        }
        const Clock::time_point start = Clock::now();
        guest::call(r, &m.ctx, func_800E7844, {0});
        us += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        benchmark::ClobberMemory();
    }
    zarn::bench::report_against_budget(state, "us_per_frame", us / static_cast<double>(state.iterations()),
                                       zarn::bench::frame_budget_us);
}
BENCHMARK(BM_HudDriverFrame);

// The HUD's machine with the rest of a match's frame set up: the fade
// rectangle, the pause panel, both request records and the controllers,
// all four slots empty.
zarn::bench::Machine& match_machine() {
    static zarn::bench::Machine& m = []() -> zarn::bench::Machine& {
        zarn::bench::Machine& fresh = hud_machine();
        u8* r = fresh.rdram;
        namespace gfx = game::graphics;
        vetrin::osCreateMesgQueue(r, gfx::request_queue, gfx::request_queue_slot, 1);
        vetrin::osCreateMesgQueue(r, gfx::reply_queue, gfx::reply_queue_slot, 1);
        guest::call(r, &fresh.ctx, func_800044D0);
        for (u32 i = 0; i < 4; i++) {
            guest::write_u16(r, game::match_state::model_id(i), 0xFFFF);
            guest::write_u8(r, game::figure_slots::slot_rebuild_steps + i, 0xFF); // no figure to rebuild
        }
        guest::write_f64(r, game::match_loop::zoom_easing, 0.125);
        guest::call(r, &fresh.ctx, func_80001740, {game::match_loop::fade_rect, 5, 0, 0, 0});
        guest::call(r, &fresh.ctx, func_8000F33C, {game::match_loop::fade_rect, 255, 255, 255, 255});
        guest::call(r, &fresh.ctx, func_800E2CA8);
        return fresh;
    }();
    return m;
}

// One frame of the top loop with the pause menu open on pad 1's question,
// the phase machine's step a stand-in and the graphics thread answering at
// once: the pads, the pause step, the frame function and the music request,
// against the 16.7 ms of a frame; the overlay's share of it is the figure.
void BM_TopLoopFrame(benchmark::State& state) {
    zarn::bench::Machine& m = match_machine();
    u8* r = m.rdram;
    double us = 0.0;
    for (auto _ : state) {
        guest::write_u16(r, game::pause_menu::question, 1);
        const Clock::time_point start = Clock::now();
        guest::call(r, &m.ctx, func_80004628, {0});
        guest::call(r, &m.ctx, func_801226A0);
        const u32 end_code = guest::call(r, &m.ctx, func_800E2FE4, {1});
        guest::call(r, &m.ctx, func_800EADBC, {end_code});
        guest::call(r, &m.ctx, func_80016248, {12, 8, static_cast<u32>(-128)});
        us += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        benchmark::ClobberMemory();
    }
    zarn::bench::report_against_budget(state, "us_per_frame", us / static_cast<double>(state.iterations()),
                                       zarn::bench::frame_budget_us);
}
BENCHMARK(BM_TopLoopFrame);

} // namespace

// The top loop's own frame: the match's rules (the phase machine, timed by
// bench_overlay_b_match) are taken out at the link.
extern "C" void __wrap__Z13func_801226A0PhP13guest_context(std::uint8_t*, guest_context*) {}

// The graphics thread: each frame request taken at once.
extern "C" {
void __real__Z16send_message_ctxPhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __wrap__Z16send_message_ctxPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    namespace gfx = game::graphics;
    if (guest::reg_u32(ctx, guest::a0) != gfx::request_queue) {
        __real__Z16send_message_ctxPhP13guest_context(rdram, ctx);
        return;
    }
    vetrin::send_message(rdram, gfx::reply_queue, 0, 1);
    guest::set_reg(ctx, guest::v0, 0);
}
} // extern "C"
