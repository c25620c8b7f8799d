// The shared menu command logic on its busiest rows, one call per frame as
// the sub-overlays make it: the choice with its preview while the cursor
// moves (74), a kind C attract screen (4) and a demo script entry running
// through its events (99). Reported against a 60 Hz frame.
// S7's model set-up, whose cost is S7's, returns at once (the bench has no
// character records for it).
#include "game/functions.hpp"
#include "game/menu/editors/id_screen.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/characters/character_items.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "zarn/guest.hpp"
#include "zarn/sections.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/game_sections.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;
namespace as = game::attract_screens;
namespace mc = game::menu_commands;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 scratch = 0x80C00000u;
constexpr u32 slots_at = scratch;
constexpr u32 s7_object = scratch + 0x10000;
constexpr u32 script_at = scratch + 0x20000;
constexpr u32 events_at = scratch + 0x21000;
constexpr u32 choice_data = scratch + 0x30000;
constexpr u32 event_count = 12;
constexpr s32 demo_script = 0x81;

using zarn::bench::Machine;

void model_setup(u8*, guest_context*) {}

void put(u8* r, u32 at, s32 v) {
    guest::write_u32(r, at, static_cast<u32>(v));
}

Machine& machine() {
    static Machine m = [] {
        Machine fresh = zarn::bench::new_machine(stack_top);
        u8* r = fresh.rdram;
        zarn::bench::load_game_sections({4, 7});
        zarn::set_function(as::s7_model_setup, model_setup);
        guest::write_u32(r, game::model_slots::slot_block, slots_at);
        // Choice ids all of record 0, an empty record.
        guest::write_u32(r, game::character_items::choice_index_file, choice_data);
        guest::write_u32(r, game::character_items::choice_records, choice_data + 0x1000);
        guest::call(r, &fresh.ctx, func_800E4A28);
        put(r, as::loop_sound, -1);
        for (u32 k = 0; k < 3; k++) {
            put(r, game::overlay_b_setup_words::slot_ids + 4 * k, -1);
        }
        // A script of one event-list entry whose events pass one by one.
        guest::write_u32(r, mc::script_entries(demo_script), script_at);
        guest::write_u8(r, script_at + mc::demo_entry::kind, 1);
        guest::write_u16(r, script_at + mc::demo_entry::size, 0);
        guest::write_u32(r, mc::event_lists + 4, events_at);
        for (u32 n = 0; n < event_count; n++) {
            const u32 e = events_at + mc::demo_event::size * n;
            guest::write_u8(r, e + mc::demo_event::slot, static_cast<u8>(n % 3));
            guest::write_u8(r, e + mc::demo_event::layout, 0);
            guest::write_u16(r, e + mc::demo_event::value, static_cast<u16>(n + 1));
            guest::write_u16(r, e + mc::demo_event::frame, static_cast<u16>(10 * n));
            guest::write_u16(r, e + mc::demo_event::caption, static_cast<u16>(0x400 + n));
        }
        guest::write_u16(r, events_at + mc::demo_event::size * event_count + mc::demo_event::frame, 0xFFFF);
        return fresh;
    }();
    return m;
}

template <typename Setup, typename EachFrame>
void measure(benchmark::State& state, Setup setup, EachFrame each_frame) {
    Machine& m = machine();
    u8* r = m.rdram;
    setup(r);
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        each_frame(r);
        put(r, as::frame_counter, guest::read_s32(r, as::frame_counter) + 1);
        guest::call(r, &m.ctx, func_800FD184, {guest::read_u32(r, game::message_box::pending_command)});
        benchmark::ClobberMemory();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_call", us, zarn::bench::frame_budget_us);
}

// The cursor moves down each frame through eight choices and wraps.
void BM_ChoiceWithPreviewWhileMoving(benchmark::State& state) {
    measure(
        state,
        [](u8* r) {
            guest::write_u32(r, game::id_screen::items, s7_object);
            put(r, game::message_box::pending_command, 74);
            put(r, game::message_box::code_word, 8);
            put(r, as::state_word, 0);
            put(r, as::frame_counter, 20);
            guest::write_u16(r, mc::buttons_repeated, static_cast<u16>(game::pad_down));
        },
        [](u8* r) {
            if (guest::read_s32(r, as::state_word) >= 7) {
                put(r, as::state_word, 0);
            }
        });
}
BENCHMARK(BM_ChoiceWithPreviewWhileMoving);

// Kind C while it plays: effects, phase rules, colour and the models' pose.
void BM_KindCAttractScreen(benchmark::State& state) {
    measure(
        state,
        [](u8* r) {
            put(r, game::message_box::pending_command, 4);
            put(r, as::state_word, 0);
            put(r, mc::fade, 0);
            put(r, as::model_phases, 2);
            put(r, as::model_phases + 4, 2);
            guest::write_u32(r, as::config_word, 0x422);
            guest::write_u16(r, mc::buttons_repeated, 0);
        },
        [](u8* r) { put(r, as::frame_counter, 100); });
}
BENCHMARK(BM_KindCAttractScreen);

// A demo entry whose events are all run through again on every frame.
void BM_DemoScriptEntry(benchmark::State& state) {
    measure(
        state,
        [](u8* r) {
            put(r, game::message_box::pending_command, 99);
            put(r, mc::argument_word, demo_script);
            put(r, game::message_box::code_word, 0);
            put(r, mc::fade, 0);
            put(r, mc::fade_target, 0);
            put(r, mc::no_skip, 1);
        },
        [](u8* r) {
            put(r, mc::event_cursor, 0);
            put(r, as::frame_counter, 10 * static_cast<s32>(event_count) - 2);
        });
}
BENCHMARK(BM_DemoScriptEntry);

} // namespace
