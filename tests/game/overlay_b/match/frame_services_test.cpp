// The frame code's services: the status mask as a table, the weak test in
// and out of the held state, the mask of controller-driven actors in the
// rules, and a match ended without a contest.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace frame_services_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rules = game::match_rules;

// One actor's inputs to the status mask. An absent actor still gets its other fields written, so a
// row can show that absence alone keeps them out of the mask.
struct StatusActor {
    bool present;
    u16 event_bits;
    u8 role;
    u8 blocked; // byte +0x58
    u16 flag_a;
};
struct StatusCase {
    std::vector<StatusActor> actors;
    u32 mask;
};

class FrameServices : public ::testing::Test {
protected:
    FrameServices() {
        for (u32 k = 0; k < 4; k++) {
            w.put_actor(k, 0.0f, 0.0f);
        }
        neighbours().effects["func_800EA1A0"] = [](u8*, guest_context*) {};
    }
    u32 a(u32 k) { return OverlayBWorld::actor(k); }
    // Needs four entries, one per actor, as the loop indexes without looking at the size. The
    // cases of a table share one world, so a present actor gets its pad index written again in
    // case an earlier case left it out.
    void put(const std::vector<StatusActor>& actors) {
        for (u32 k = 0; k < 4; k++) {
            const StatusActor& s = actors[k];
            if (s.present) {
                w.put_u16(a(k) + actor::pad_index, static_cast<u16>(k));
            } else {
                w.leave_out(k);
            }
            w.put_u16(a(k) + actor::extra_flags, s.event_bits);
            w.put_u8(a(k) + actor::actor_flags, s.role);
            w.put_u8(a(k) + actor::contact_block_bits, s.blocked);
            w.put_u16(a(k) + actor::state_flags, s.flag_a);
        }
    }
    OverlayBWorld w;
};

TEST_F(FrameServices, TheStatusMaskOverTheActorsInPlay) {
    const StatusActor none{false, 0x0001, 0x08, 0x03, 0x0020};
    // This actor has the blocked bits and the 0x0020 flag but not role bit 0x08, so its row of
    // zeros shows that those bits count for nothing without the role.
    const StatusActor idle{true, 0, 0, 0x03, 0x0020};
    const StatusActor rules_only{true, 0, 0x08, 0, 0};
    const StatusActor out{true, 0x0001, 0x08, 0x03, 0x0020};
    const StatusActor blocked{true, 0, 0x0C, 0x02, 0};
    const StatusActor down{true, 0, 0x08, 0x04, 0x0020};
    // An actor k with role bit 0x08 gives bit k, or bit 6 + k alone once event bit 0x0001 is set.
    // The blocked actor 0 adds bit 4 and the down actor 1 adds bit 5. The last row thus sums 0x11
    // for actor 0, 0x22 for actor 1, 0x100 for actor 2 and 0x08 for actor 3, which is 0x13B.
    const StatusCase cases[] = {
        {{none, none, none, none}, 0},
        {{idle, idle, idle, idle}, 0},
        {{rules_only, idle, rules_only, none}, 0x05},
        {{out, out, out, out}, 0x3C0},
        {{none, out, none, rules_only}, 0x88},
        {{blocked, none, none, none}, 0x11},
        {{none, down, none, none}, 0x22},
        {{blocked, down, out, rules_only}, 0x13B},
    };
    for (const StatusCase& c : cases) {
        put(c.actors);
        EXPECT_EQ(w.call(func_80122C88), c.mask);
    }
}

TEST_F(FrameServices, TheControllerMaskTakesActorsInTheRulesNotUnderComputerControl) {
    const StatusActor pad{true, 0, 0x08, 0, 0};
    const StatusActor computer{true, 0, 0x0C, 0, 0};
    const StatusActor outside{true, 0, 0x04, 0, 0};
    const StatusActor absent{false, 0, 0x08, 0, 0};
    put({pad, computer, outside, absent});
    EXPECT_EQ(w.call(func_80122E34), 0x1u);
    // Role 0xF8 has 0x08 set and 0x04 clear, so actor 3 counts although its event bit is set: bits
    // 1, 2 and 3 make 0xE.
    put({absent, pad, pad, {true, 0x0001, 0xF8, 0, 0}});
    EXPECT_EQ(w.call(func_80122E34), 0xEu) << "out or not, other role bits aside";
}

// The lookup goes from the actor's linked index to the holder, from there to the holder's action
// record, and the byte at +0x0C of that record picks one of the actor's own attributes. The trait
// is weak below 10: 9 answers 1 and 10 answers 0.
TEST_F(FrameServices, InTheHeldStateTheHoldersActionNamesTheTraitTested) {
    const u32 x = a(1);
    const u32 holder = a(3);
    const u32 action = data_at;
    w.put_u16(x + actor::state_id, 76);
    w.put_u8(x + actor::linked_index, 3);
    w.put_u32(holder + actor::action_record, action);
    // Only index 2 is low. A read at another of these indexes would find 50 and answer 0.
    w.put_bytes(x + actor::attributes, {50, 50, 9, 50, 50});
    w.put_u8(action + 0x0C, 2);
    EXPECT_EQ(w.call(func_80122D68, {1}), 1u);
    w.put_u8(x + actor::attributes + 2, 10);
    EXPECT_EQ(w.call(func_80122D68, {1}), 0u);
    w.put_u8(x + actor::attributes + 4, 0xF0); // -16 as a signed trait
    w.put_u8(action + 0x0C, 4);
    // The upper half of the argument is noise that the routine must drop to reach actor 1. Trait 2
    // is 10 by now, so the answer 1 can only come from trait 4 read as signed; unsigned it would
    // be 240.
    EXPECT_EQ(w.call(func_80122D68, {0xFFFF0001u}), 1u);
    EXPECT_TRUE(calls_of("func_8012A71C").empty());
}

// In state 75 the value comes from func_8012A71C, which is given the actor's record address and
// not its index. Here the limit is 25, not the 10 of the held state.
TEST_F(FrameServices, OutOfTheHeldStateTheValueRead) {
    const u32 x = a(2);
    w.put_u16(x + actor::state_id, 75);
    neighbours().answers["func_8012A71C"] = {24};
    EXPECT_EQ(w.call(func_80122D68, {2}), 1u);
    neighbours().answers["func_8012A71C"] = {25};
    EXPECT_EQ(w.call(func_80122D68, {2}), 0u);
    // Read as a whole word this would be 131071, and its low half unsigned 65535; neither is below
    // 25. Only a signed half gives the answer 1.
    neighbours().answers["func_8012A71C"] = {0x0001FFFF}; // -1 as the half read
    EXPECT_EQ(w.call(func_80122D68, {2}), 1u);
    ASSERT_EQ(calls_of("func_8012A71C").size(), 3u);
    EXPECT_EQ(calls_of("func_8012A71C")[0].args[0], x);
}

TEST_F(FrameServices, NoContestRecordsItsCodeAndKeepsTheStandings) {
    std::vector<u32> codes;
    // The two lists are checked during the call, through the pointers in a0 and a1, while their
    // contents are what the callee sees.
    neighbours().watchers["func_80124B60"] = [&codes](const u8* rdram, const guest_context* ctx) {
        codes.push_back(guest::reg_u32(ctx, guest::a2));
        for (u32 n = 0; n < 2; n++) {
            EXPECT_EQ(guest::read_s8(rdram, guest::reg_u32(ctx, guest::a0) + n), -1);
        }
        for (u32 n = 0; n < 3; n++) {
            EXPECT_EQ(guest::read_s8(rdram, guest::reg_u32(ctx, guest::a1) + n), -1);
        }
        EXPECT_EQ(guest::reg_u32(ctx, guest::a3) & 0xFF, 1u);
    };
    for (u32 k = 0; k < 4; k++) {
        // Eight different values per entry, so that a byte rewritten or moved by the end of the
        // match shows up.
        w.put_bytes(rules::entry_of(k), {9, 8, 7, 6, 5, 4, 3, 2});
        w.put_u16(a(k) + actor::gauge, 200);
    }
    EXPECT_EQ(w.call(func_80122EBC), 1u);
    // Exactly one code also proves that the watcher ran, without which its checks would pass
    // unseen.
    EXPECT_EQ(codes, (std::vector<u32>{0x100800}));
    EXPECT_EQ(w.u16_at(rules::keep_entry_records), 1u);
    EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::result_word), 0x100800u);
    // The end wait then ends the match and leaves the standings as they were.
    neighbours().effects["func_801267E8"] = [](u8*, guest_context*) {};
    neighbours().effects["func_800E3A24"] = [](u8*, guest_context*) {};
    w.put_u8(game::match_state::match_phase, 4);
    w.put_u16(rules::end_frames, 95);
    w.put_u16(rules::pad_record(0) + rules::pad_pressed, 0x1000);
    w.call(func_801226A0);
    EXPECT_EQ(w.u8_at(game::match_state::match_status) & 0x80, 0x80);
    for (u32 k = 0; k < 4; k++) {
        EXPECT_EQ(w.bytes_at(rules::entry_of(k), 8), (std::vector<u8>{9, 8, 7, 6, 5, 4, 3, 2}));
    }
}

} // namespace
} // namespace frame_services_cases
