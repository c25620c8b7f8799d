// A whole match on the match's own rules: the start-up with the mode's files
// through the asset loader, the phase machine from set-up to the end wait
// with the real world step, actor set-up and reset, clocks and counts, event
// rules, results and featured actor, and the standings written back. What
// other parts of the game do answers at the link: the state step (it marks
// the deciding event a state handler would), the per-frame rule routine, the
// display, sound and timed-event routines of the HUD, and
// the world objects' steps, whose scene the top loop's set-up builds, and
// the gauge and meter set-up of the reset (kept out so the standings
// written back are the set-up's own).
#include "../hud_world.hpp"
#include "../overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sound/events.hpp"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace whole_match_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rules = game::match_rules;

constexpr u32 deciding_frame = 100; // a state handler marks the event in this frame
constexpr u32 press_frame = 150;    // the player presses A from this frame

class WholeMatch : public ::testing::Test {
protected:
    WholeMatch() {
        for (const char* hud :
             {"func_800E9490", "func_800EA5A8", "func_800E3A24", "func_800EA1A0", "func_800E9D8C", "func_800E91E4",
              "func_800E9504", "func_800E9E54", "func_800EA74C", "func_80015E3C", "func_8012B080", "func_800F6A48",
              "func_8014B73C", "func_8014B9A8", "func_8012A92C", "func_8012AA8C"}) {
            neighbours().effects[hud] = [](u8*, guest_context*) {};
        }
        neighbours().answers["func_800F6A48"] = {1};
        for (u32 k = 0; k < 4; k++) {
            w.put_u16(rules::win_masks + 2 * k, static_cast<u16>(1u << k));
            w.put_u16(rules::loss_masks + 2 * k, static_cast<u16>(0x10u << k));
            w.put_u16(rules::display_codes + 2 * k, static_cast<u16>(0x40 * (k + 1)));
            w.put_f32(rules::rules_places + 8 * k, k == 0 ? -200.0f : 200.0f);
            w.put_f32(rules::rules_places + 8 * k + 4, 0.0f);
        }
        w.put_f64(rules::display_scale, 2.0);
        w.put_empty_action_data();
        for (u32 id : {940u, 942u, 944u, 945u, 946u, 947u, 948u, 949u}) {
            w.put_asset(id, std::vector<u8>(32, static_cast<u8>(id)));
        }
        // The menus' hand-over: two actors on pads 1 and 2, the two-actor rules.
        w.put_u32(game::overlay_b_setup_words::match_option, 0x20100);
        w.put_words(game::overlay_b_setup_words::slot_ids, {0, 1, 2, 3});
        w.put_words(game::overlay_b_setup_words::slot_controllers, {1, 2, 0, 0});
        w.put_bytes(rules::entry_of(0), {120, 60, 61, 62, 63, 64, 2, 5});
        w.put_bytes(rules::entry_of(1), {80, 70, 71, 72, 73, 74, 1, 6});
        // The state step: actor 1 goes down to actor 0 in the deciding frame.
        neighbours().effects["func_800EE5D0"] = [this](u8* rdram, guest_context* ctx) {
            const u32 i = guest::reg_u32(ctx, guest::a0);
            steps[frame]++;
            if (i == 1 && frame == deciding_frame) {
                const u32 a = OverlayBWorld::actor(1);
                guest::write_u8(rdram, a + actor::leader_index, 0);
                guest::write_u16(rdram, a + actor::extra_flags,
                                 static_cast<u16>(guest::read_u16(rdram, a + actor::extra_flags) | 0x0008));
            }
        };
    }

    HudWorld w;
    u32 frame = 0;
    std::map<u32, u32> steps;
};

TEST_F(WholeMatch, TwoActorsPlayUntilAnEventDecidesThenTheEndWaitWritesTheStandingsBack) {
    w.call(func_80122180);
    EXPECT_EQ(w.bytes_at(0x8009CE50, 32), std::vector<u8>(32, static_cast<u8>(940)));
    EXPECT_EQ(w.u16_at(game::match_state::model_ids + 4), 0xFFFFu) << "actors 2 and 3 removed";
    std::vector<s8> phases;
    std::vector<u32> world;
    for (frame = 0; frame < 400; frame++) {
        if (frame == press_frame) {
            w.put_u16(rules::pad_record(1) + rules::pad_pressed, 0x8000);
        }
        w.call(func_801226A0);
        phases.push_back(static_cast<s8>(w.u8_at(game::match_state::match_phase)));
        world.push_back(w.u32_at(game::match_state::match_flags));
        if ((w.u8_at(game::match_state::match_status) & 0x80) != 0) {
            break;
        }
    }
    ASSERT_NE(w.u8_at(game::match_state::match_status) & 0x80, 0) << "the match did not end";
    // Phase 0 one frame, phase 1 31 frames, play until the deciding frame.
    EXPECT_EQ(phases.at(0), 1);
    EXPECT_EQ(phases.at(30), 1);
    EXPECT_EQ(phases.at(31), 2);
    EXPECT_EQ(phases.at(deciding_frame - 1), 2);
    EXPECT_EQ(phases.at(deciding_frame), 3);
    EXPECT_EQ(phases.at(deciding_frame + 1), 4);
    // The decided event's follow-up set up its replay, which asks the end
    // wait to mark the first press (world bit 8): the press is taken from the
    // 91st frame of the wait, marks bit 0, the replay starts (bit 1) and the
    // press ends the wait a frame later.
    const u32 end_wait_start = deciding_frame + 2;
    const u32 first_taken = end_wait_start + 90;
    EXPECT_EQ(world.at(deciding_frame) & 0x102, 0x100u);
    EXPECT_EQ(world.at(first_taken - 1) & 0x1, 0u);
    EXPECT_EQ(world.at(first_taken) & 0x1, 0x1u);
    EXPECT_EQ(frame, first_taken + 1);
    EXPECT_EQ(world.at(frame) & 0x2, 0x2u);
    // Both actors stepped once a frame from the set-up on; actors 2 and 3 never.
    EXPECT_EQ(steps[5], 2u);
    EXPECT_EQ(steps[deciding_frame], 2u);
    // The result: actor 0 over actor 1 by event 8, deciding.
    const u32 bits = 0x102000u | 0x1u | 0x20u;
    EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::result_word), bits);
    EXPECT_EQ(w.u32_at(0x8009D9A0), bits);
    EXPECT_EQ(w.u16_at(0x8009D998), 0u) << "minutes";
    EXPECT_EQ(w.u16_at(0x8009D99A), 2u) << "seconds: 68 play frames";
    EXPECT_EQ(w.u16_at(rules::result_count), 1u);
    EXPECT_EQ(static_cast<s8>(w.u8_at(rules::featured_actor)), 0);
    EXPECT_EQ(w.u16_at(rules::end_display_code), static_cast<u16>((120 - 80) * 2));
    EXPECT_EQ(w.u8_at(game::match_state::match_status), 0x80u | 0x40u);
    EXPECT_EQ(w.u16_at(OverlayBWorld::actor(1) + actor::extra_flags) & 0x0001, 1);
    EXPECT_EQ(w.u16_at(OverlayBWorld::actor(0) + actor::extra_flags) & 0x0004, 4);
    // The standings written back from the actors the set-up built from them.
    EXPECT_EQ(w.bytes_at(rules::entry_of(0), 8), (std::vector<u8>{120, 60, 61, 62, 63, 64, 2, 5}));
    EXPECT_EQ(w.bytes_at(rules::entry_of(1), 8), (std::vector<u8>{80, 70, 71, 72, 73, 74, 1, 6}));
    // The actors faced each other, read pads 0 and 1 and stayed under the pads.
    EXPECT_EQ(w.u16_at(rules::input_pad), 0u);
    EXPECT_EQ(w.u16_at(rules::input_pad + 2), 1u);
    EXPECT_EQ(w.bytes_at(game::sound_events::slot_rumble_enabled, 2), (std::vector<u8>{1, 1}));
    EXPECT_TRUE(calls_of("func_800FA644").empty());
    EXPECT_EQ(calls_of("func_8012B080").size(), static_cast<size_t>(deciding_frame - 32 + 1));
}

} // namespace
} // namespace whole_match_cases
