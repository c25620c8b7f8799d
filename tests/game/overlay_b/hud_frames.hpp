/*
 * Supplies the base fixture of the HUD tests. Its constructor fills the HUD's tables in guest
 * memory and puts a watcher on the quad placement routine; a test then calls set_up, and each
 * placement the guest makes is appended to a shared list that placed_on filters by node. The
 * tables have to be in place before set_up, so a test that needs another value writes it between
 * the two. The shared lists outlive a test: the constructor empties them, but a test that counts
 * placements over several builds must clear them itself.
 */
#pragma once

// The match HUD as a whole over the HUD world: the overlay's tables the HUD
// reads placed (slot positions, sounds, scripts, the meters' constants), the
// HUD built for a number of entries, and the quad placements its routines
// make caught as they are made.

#include "hud_landed_calls.hpp"
#include "hud_world.hpp"
#include "overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hud_frames {

using namespace overlay_b_test;
namespace hud = game::hud;
namespace q = game::quad_sprite;
namespace te = game::timed_event;
namespace actor = game::actor_record;

// One call of the quad placement: its node, sprite and placement record.
struct Placed {
    // The fields are copied when the call is made, so the guest may reuse the record's memory
    // afterwards without changing what was caught.
    u32 node, sprite;
    s16 x, y;
    float anchor_x, anchor_y, scale_x, scale_y;
    u8 r, g, b, a;
};

// As a static local of an inline function this is one list for the whole test program, whichever
// file appends to it.
inline std::vector<Placed>& placed() {
    static std::vector<Placed> p;
    return p;
}

// The overlay's tables of the HUD, as the tests give them.
inline constexpr double panel_a_start_scale = 4.0;
// The label, indicator, icon and bar offset tables share no value, so a wrong slot, axis or table
// shows in the number itself: among them, 103 is only the label y of slot 3.
inline constexpr s16 label_xs[4] = {10, 20, 30, 40};
inline constexpr s16 label_ys[4] = {100, 101, 102, 103};
inline constexpr s16 indicator_xs[4] = {50, 60, 70, 80};
inline constexpr s16 icon_xs[4] = {200, 210, 220, 230};
inline constexpr s16 icon_ys[4] = {150, 151, 152, 153};
inline constexpr s16 bar_offsets[4] = {5, 6, 7, 8};
inline constexpr float bar_anchors[4] = {0.0f, 1.0f, 0.25f, 0.75f};
inline constexpr u8 blink_periods[3] = {3, 5, 7};
inline constexpr s16 digit_xs[3] = {200, 230, 215};
inline constexpr u16 clock_xs[5] = {100, 110, 120, 130, 140};
inline constexpr u32 scripts_a = data_at + 0x7000; // outcome script k at + 0x10 k
inline constexpr u32 scripts_b = data_at + 0x7100;
inline constexpr u32 event_list = data_at + 0x7200;
inline constexpr u32 event_frames = data_at + 0x7210;
// The meters' doubles.
inline constexpr double blend_base = 1.0;
inline constexpr double gradient[4] = {0.025, 0.02, 1.0 / 60.0, 0.015};
inline constexpr double flash_step = 1.0 / 6.0;
inline constexpr double period_factor = 0.25;
inline constexpr double period_offset = 6.0;
inline constexpr double rise_factor = 0.5;
inline constexpr double fall_factor = 0.5;
inline constexpr double full_scales[4] = {0.01, 0.02, 1.0, 1.5}; // x step, y step, x, y
inline constexpr double empty_scales[3] = {0.03, 0.8, 0.9};      // step, x, y
inline constexpr double bar_length_offset = 2.0;

inline constexpr u32 match_flags = 0x8016EA7C; // bit 1: the HUD hidden

class HudFrame : public ::testing::Test {
protected:
    HudFrame() {
        hud_pieces_cases::landed_calls().clear();
        placed().clear();
        // Node, sprite and record address arrive in a0, a1 and a2. The watcher captures nothing
        // and appends to the static list, so it does not depend on the fixture's lifetime.
        neighbours().watchers["func_800E47B0"] = [](const u8* rdram, const guest_context* ctx) {
            using namespace guest;
            const u32 p = reg_u32(ctx, a2);
            placed().push_back(
                {reg_u32(ctx, a0), reg_u32(ctx, a1), read_s16(rdram, p + q::x), read_s16(rdram, p + q::y),
                 read_f32(rdram, p + q::anchor_x), read_f32(rdram, p + q::anchor_y), read_f32(rdram, p + q::scale_x),
                 read_f32(rdram, p + q::scale_y), read_u8(rdram, p + q::colour), read_u8(rdram, p + q::colour + 1),
                 read_u8(rdram, p + q::colour + 2), read_u8(rdram, p + q::colour + 3)});
        };
        w.put_f64(q::full_extent, 1.0);
        // An identity table, so set-up word 5 gives five entries, one more than the slot tables
        // below hold.
        for (u32 n = 0; n <= 8; n++) {
            w.put_u8(hud::entry_counts + n, static_cast<u8>(n));
        }
        for (u32 s = 0; s < 4; s++) {
            w.put_u16(hud::label_x + 2 * s, static_cast<u16>(label_xs[s]));
            w.put_u16(hud::label_y + 2 * s, static_cast<u16>(label_ys[s]));
            w.put_u16(hud::indicator_x + 2 * s, static_cast<u16>(indicator_xs[s]));
            w.put_u16(hud::icon_x + 2 * s, static_cast<u16>(icon_xs[s]));
            w.put_u16(hud::icon_y + 2 * s, static_cast<u16>(icon_ys[s]));
            w.put_u16(hud::bar_offset + 2 * s, static_cast<u16>(bar_offsets[s]));
            w.put_f32(hud::bar_anchor + 4 * s, bar_anchors[s]);
        }
        for (u32 k = 0; k < 3; k++) {
            w.put_u8(hud::blink_periods + k, blink_periods[k]);
            w.put_u16(hud::digit_x + 2 * k, static_cast<u16>(digit_xs[k]));
        }
        for (u32 k = 0; k < 5; k++) {
            w.put_u16(hud::clock_x + 2 * k, clock_xs[k]);
        }
        w.put_f64(hud::clock_list_size, 64.0);
        w.put_f64(hud::panel_a_scale, panel_a_start_scale);
        for (u32 v = 0; v <= 3; v++) {
            w.put_u16(hud::panel_a_sounds + 2 * v, static_cast<u16>(40 + v));
        }
        // Count sounds run from 100 to 120 and panel A's from 40 to 43, so a recorded id tells
        // both its table and its index: 107 is count 7.
        for (u32 n = 0; n <= 20; n++) {
            w.put_u16(hud::count_sounds + 2 * n, static_cast<u16>(100 + n));
        }
        for (u32 k = 0; k < 7; k++) {
            w.put_u32(hud::outcome_scripts + 4 * k, scripts_a + 0x10 * k);
            w.put_u32(hud::outcome_scripts_b + 4 * k, scripts_b + 0x10 * k);
        }
        for (u32 p = 0; p < 20; p++) {
            w.put_u16(hud::label_palettes + 2 * p, static_cast<u16>(0x600 + p));
        }
        for (u32 k = 0; k < 4; k++) {
            w.put_u16(hud::indicator_ids + 2 * k, static_cast<u16>(0x620 + 2 * k));
        }
        // Ids step by two because a panel C quad loads id + 1 along with id. The 0xFFFF is -1 as a
        // signed word and stands for a quad that is not loaded.
        w.put_u16(hud::panel_c_ids, 0x630);
        w.put_u16(hud::panel_c_ids + 2, 0xFFFF);
        w.put_u16(hud::panel_c_red_ids, 0x632);
        w.put_u16(hud::panel_c_red_ids + 2, 0x634);
        // Every timed event (ids 0..10) shows image 0 for 30 frames.
        w.put_u16(event_list, 2);
        w.put_u16(event_list + 2, 0xFFFF);
        w.put_u8(event_frames, 30);
        // All eleven events point at the same list and the same frame byte, so a test that changes
        // either changes it for all of them.
        for (u32 id = 0; id <= 10; id++) {
            w.put_u32(te::entry_lists + 4 * id, event_list);
            w.put_u32(te::duration_lists + 4 * id, event_frames);
        }
        w.put_f64(0x8014F310, blend_base);
        for (u32 k = 0; k < 4; k++) {
            w.put_f64(0x8014F320 + 8 * k, gradient[k]);
        }
        w.put_f64(0x8014F340, flash_step);
        w.put_f64(0x8014F348, period_factor);
        w.put_f64(0x8014F350, period_offset);
        w.put_f64(0x8014F358, rise_factor);
        w.put_f64(0x8014F360, fall_factor);
        for (u32 k = 0; k < 4; k++) {
            w.put_f64(0x8014F368 + 8 * k, full_scales[k]);
        }
        for (u32 k = 0; k < 3; k++) {
            w.put_f64(0x8014F388 + 8 * k, empty_scales[k]);
        }
        w.put_f64(0x8014F3A0, bar_length_offset);
    }

    // The HUD built for n entries (the set-up word n names n entries).
    void set_up(u32 n) {
        // The set-up reads this word, so it must be written before the call. Nothing is released
        // here: a test that builds again calls the teardown first.
        w.put_u32(game::overlay_b_setup_words::setup_kind, n);
        w.call(func_800E5D30);
    }
    // Follows the pointer at + 0x14 to the node's object and tests bit 0x80 of its first word, so
    // the node must have been set up.
    bool hidden(u32 node) const { return (w.u32_at(w.u32_at(node + 0x14)) & 0x80) != 0; }
    void show(u32 node) { w.put_u32(w.u32_at(node + 0x14), w.u32_at(w.u32_at(node + 0x14)) & ~0x80u); }
    void hide(u32 node) { w.put_u32(w.u32_at(node + 0x14), w.u32_at(w.u32_at(node + 0x14)) | 0x80u); }
    // Keeps the call order, which lets a test tell two placements on one node apart. An address
    // nothing was placed on gives an empty list.
    std::vector<Placed> placed_on(u32 node) const {
        std::vector<Placed> out;
        for (const Placed& p : placed()) {
            if (p.node == node) {
                out.push_back(p);
            }
        }
        return out;
    }
    static std::vector<std::vector<u32>> sounds() {
        std::vector<std::vector<u32>> out;
        for (const auto& [n, args] : hud_pieces_cases::landed_calls()) {
            if (n == "sound") {
                out.push_back(args);
            }
        }
        return out;
    }
    static std::vector<u32> firsts(const std::string& name) {
        std::vector<u32> out;
        for (const Call& c : calls_of(name)) {
            out.push_back(c.args[0]);
        }
        return out;
    }

    HudWorld w;
};

} // namespace hud_frames
