#pragma once

// A match of four computer-controlled actors made ready for a benchmark: the
// game's sections with the match overlay, the helper library's constants,
// a cartridge whose asset archive holds the mode's data files, the overlay's
// tables filled with synthetic data, the menus' hand-over of an attract
// match, and the game's own start-up and phase machine run up to play.

#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/decision_choosers.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/actors/state_table.hpp"
#include "game/sdk/math.hpp"
#include "zarn/guest.hpp"

#include "bench_machine.hpp"
#include "game_sections.hpp"
#include "overlay_b_machine.hpp"
#include "overlay_b_posing.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace zarn::bench::match {

using guest::u32;
using guest::u8;
namespace actor = game::actor_record;
namespace control = game::actor_control_record;
namespace rules = game::match_rules;

inline constexpr u32 stack_top = 0x81F00000u;
inline constexpr u32 actors = 4;

// The overlay's tables come with the game's data; the benchmark's are
// synthetic. assumed: state 0 is the match-start wait and every other state
// the standing state; every control handler index reaches handler 0 (the
// decision driver).
inline constexpr u32 match_start_wait = 0x800EEA8Cu;
inline constexpr u32 standing_state = 0x800EEB98u;
inline constexpr u32 control_handler_0 = 0x8010B434u;
// assumed: the computer masks (overlay data) mark every actor
// computer-controlled under the attract bit of the options.
inline constexpr u32 attract_option = 0x8000u;
// assumed: each weighted draw table the decisions draw a handler from
// chooses handler 0 on any draw (its first entry's threshold is the highest
// draw); a table of zeros would run on into the control table.
inline constexpr guest::s16 highest_draw = 999;
inline constexpr u32 weighted_draw_tables[] = {
    game::decision_choosers::draw_10_far,
    game::decision_choosers::draw_10_far_won,
    game::decision_choosers::draw_10_mid,
    game::decision_choosers::draw_10_mid_won,
    game::decision_choosers::draw_10_close,
    game::decision_choosers::draw_10_close_won,
    game::decision_choosers::draw_6_far,
    game::decision_choosers::draw_6_far_won,
    game::decision_choosers::draw_11_won,
    game::decision_choosers::draw_11,
    game::decision_choosers::draw_12_won,
    game::decision_choosers::draw_12,
    game::decision_choosers::draw_15_far_trait,
    game::decision_choosers::draw_15_far,
    game::decision_choosers::draw_15_close,
    game::decision_choosers::draw_d7d4,
    game::decision_choosers::draw_d7e0,
    game::decision_choosers::draw_d7ec,
    game::decision_choosers::draw_d7f8,
    game::decision_choosers::draw_d844,
    game::decision_choosers::draw_d860,
    game::decision_choosers::primary_draw_close,
    game::decision_choosers::primary_draw_far,
    game::decision_choosers::primary_draw_facing,
    game::decision_choosers::secondary_draw_close,
    game::decision_choosers::secondary_draw_far,
    game::decision_choosers::secondary_draw_facing,
    game::decision_choosers::follow_draw,
    game::decision_choosers::guard_draw_close,
    game::decision_choosers::guard_draw_weak,
    game::decision_choosers::guard_draw_far,
    game::decision_choosers::range_draw_far,
    game::decision_choosers::range_draw_close,
    game::decision_choosers::state_draw,
};
// The placement rule that puts every actor on a spot of its own, facing the
// actor the links table names.
inline constexpr u32 placed_by_count = 0x10000u;

// The mode's data files the start-up loads and the action record and kind
// index files the profile loaders build each actor's action table from, all
// zero.
inline std::vector<std::pair<u32, std::vector<u8>>> mode_files() {
    std::vector<std::pair<u32, std::vector<u8>>> files;
    files.emplace_back(rules::action_records_file, std::vector<u8>(96, 0));
    files.emplace_back(rules::animation_base_file, std::vector<u8>(64, 0));
    for (u32 n = 0; n < rules::block_file_count; n++) {
        files.emplace_back(rules::block_files + n, std::vector<u8>(rules::block_size, 0));
    }
    namespace ar = game::action_records;
    files.emplace_back(ar::record_asset, std::vector<u8>(ar::record_buffer_size, 0));
    files.emplace_back(ar::index_asset, std::vector<u8>(ar::index_buffer_size, 0));
    return files;
}

// The action tables' lists, all empty: each profile's table holds no action.
inline constexpr u32 empty_list_at = 0x80500000u;
inline void place_action_lists(Machine& m) {
    namespace ar = game::action_records;
    u8* r = m.rdram;
    guest::write_u16(r, empty_list_at, static_cast<guest::u16>(ar::list_end));
    for (u32 l = 0; l < 3; l++) {
        guest::write_u32(r, ar::action_schema_lists + 4 * l, empty_list_at);
    }
    for (const u32 list : {ar::fixed_action_list, ar::fixed_action_list_b, ar::derived_action_list, ar::presence_list,
                           ar::feature_list}) {
        guest::write_u16(r, list, static_cast<guest::u16>(ar::list_end));
    }
}

inline void place_tables(Machine& m) {
    u8* r = m.rdram;
    for (u32 s = 0; s < static_cast<u32>(game::state_table::state_count); s++) {
        guest::write_u32(r, game::state_table::handlers + 4 * s, s == 0 ? match_start_wait : standing_state);
    }
    for (u32 n = 0; n < static_cast<u32>(game::control_context::control_table_length); n++) {
        guest::write_u32(r, game::control_context::control_handler(n), control_handler_0);
    }
    for (const u32 table : weighted_draw_tables) {
        guest::write_u16(r, table, static_cast<guest::u16>(highest_draw));
    }
    for (u32 i = 0; i < actors; i++) {
        guest::write_u32(r, rules::computer_masks + 4 * i, attract_option);
        // Two pairs facing each other across the floor.
        guest::write_f32(r, rules::many_places + 8 * i, i < 2 ? -60.0f : 60.0f);
        guest::write_f32(r, rules::many_places + 8 * i + 4, i % 2 == 0 ? -45.0f : 45.0f);
        guest::write_u8(r, rules::many_links + i, static_cast<u8>(i ^ 1));
    }
}

// The animation tables the main segment's animation set-up leaves: every
// animation frames_per_animation frames long, its first window mark open.
inline constexpr u32 head_table_at = 0x80510000u;
inline constexpr u32 descriptors_at = 0x80520000u;
inline constexpr guest::u16 frames_per_animation = 40;
inline void place_animations(Machine& m) {
    namespace anim = game::animation;
    u8* r = m.rdram;
    guest::write_u32(r, anim::head_table, head_table_at);
    guest::write_u32(r, anim::descriptor_table, descriptors_at);
    for (u32 k = 0; k < anim::animation_count; k++) {
        guest::write_u16(r, head_table_at + 4 * k + 2, frames_per_animation);
        guest::write_u8(r, descriptors_at + 36 * k + 3, 0xFF);
    }
}

// The menus' hand-over of a match of four computer-controlled actors.
inline void hand_over(Machine& m) {
    u8* r = m.rdram;
    guest::write_u32(r, game::overlay_b_setup_words::match_option, attract_option | placed_by_count);
    for (u32 i = 0; i < actors; i++) {
        guest::write_u32(r, game::overlay_b_setup_words::slot_ids + 4 * i, i);
        guest::write_u32(r, game::overlay_b_setup_words::slot_controllers + 4 * i, i + 1);
        const std::vector<u8> entry = {200, 50, 51, 52, 53, 54, 0, 0};
        for (u32 n = 0; n < entry.size(); n++) {
            guest::write_u8(r, rules::entry_of(i) + n, entry[n]);
        }
    }
    guest::write_u32(r, game::sdk::random_seed, 0x2468ACEu);
}

// A fresh machine with the match's sections, data and the menus' hand-over,
// before the match's start-up; the archive holds the mode's files and these.
inline Machine prepared(std::vector<std::pair<u32, std::vector<u8>>> extra_files = {}) {
    Machine fresh = new_machine(stack_top);
    place_overlay_b_helpers(fresh);
    place_zone_builder_doubles(fresh);
    load_game_sections({9});
    std::vector<std::pair<u32, std::vector<u8>>> files = mode_files();
    files.insert(files.end(), extra_files.begin(), extra_files.end());
    std::sort(files.begin(), files.end());
    posing::place_files(fresh, files);
    guest::write_u32(fresh.rdram, game::rom_dma::cart_handle, guest::call(fresh.rdram, &fresh.ctx, init_cart_rom_ctx));
    place_tables(fresh);
    place_action_lists(fresh);
    place_animations(fresh);
    // The heap set up, as the game's boot leaves it.
    guest::call(fresh.rdram, &fresh.ctx, func_800009A0, {guest::call(fresh.rdram, &fresh.ctx, func_80000898, {0})});
    hand_over(fresh);
    return fresh;
}

// Ends the program unless the match is in play (phase 2).
inline void check_in_play(const Machine& m) {
    if (guest::read_s8(m.rdram, game::match_state::match_phase) != 2) {
        std::fprintf(stderr, "the match did not reach play\n");
        std::exit(1);
    }
}

// The machine in play: the start-up, then the phase machine until phase 2.
inline Machine& in_play() {
    static Machine m = [] {
        Machine fresh = prepared();
        guest::call(fresh.rdram, &fresh.ctx, func_80122180);
        for (int f = 0; f < 64 && guest::read_s8(fresh.rdram, game::match_state::match_phase) < 2; f++) {
            guest::call(fresh.rdram, &fresh.ctx, func_801226A0);
        }
        check_in_play(fresh);
        return fresh;
    }();
    return m;
}

} // namespace zarn::bench::match
