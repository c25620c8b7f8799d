// The paired action states, both sides run in actor-loop order: the counter
// window that turns a pair round, the requested actions and their
// animations, the follower and the held partner; and the three-actor states.
#include "../overlay_b_neighbours.hpp"
#include "../state_handler_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace paired_states_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;

constexpr u32 ctx_at = 0x801588F0;
// One u16 for each action kind, at kind * 2. The handlers add the entry to a base number, so an
// animation's id tells whose action kind was used and which side's animation was taken.
constexpr u32 kind_animations = 0x80168440;
// One u16 for each action, giving that action's kind. Sets lie 1096 bytes apart, which is 548
// entries, the same number of actions that record() allows to a set.
constexpr u32 action_kinds = 0x80086210;
// Eight bytes for each action, with the count in the second word: for action 12 it lies at stats +
// 8 * 12 + 4, which is stats + 100.
constexpr u32 stats = 0x8009F2D0;
constexpr u32 pool = 0x80158B28;
// One angle word for each of four quarters, indexed by an actor's target_quarter.
constexpr u32 edge_facings = 0x8014E620;

// Address of an action's 32-byte record. A set takes 17536 bytes, so index must stay below 17536 /
// 32 = 548 or the address falls into the next set. record(2, 9) is 0x8009FDC0 + 35072 + 288.
constexpr u32 record(u32 set, u32 index) {
    return 0x8009FDC0 + 17536 * set + 32 * index;
}
// Filters the recorded animation starts by their first argument, the actor, and keeps the
// animation id and the argument after it, in call order. Both sides start animations through the
// same function, so without the filter a frame of the pair would mix them.
std::vector<std::vector<u32>> played_by(u32 a) {
    std::vector<std::vector<u32>> out;
    for (const Call& c : calls_of("func_8013B744")) {
        if (c.args[0] == a) {
            out.push_back({c.args[1], c.args[2]});
        }
    }
    return out;
}
// Release codes of every actor in call order. The actor argument takes no part, so
// release_codes(0) and release_codes(a()) give the same list, and after a frame of the pair the
// leader's codes come before the partner's.
std::vector<u32> release_codes(u32 a) {
    std::vector<u32> out;
    for (const Call& c : calls_of("func_8013B5B0")) {
        out.push_back(c.args[1]);
    }
    (void)a;
    return out;
}
// An animation of that many frames whose counter window opens at counter_frame.
AnimationSpec animation(s16 id, s16 frames, u8 counter_frame = 0) {
    // Frames are counted from 0: with counter_frame 5 the window opens in the sixth frame run
    // after the start, so an animation of 6 frames has it on its last one.
    AnimationSpec spec;
    spec.id = id;
    spec.frames = frames;
    spec.mark_c = counter_frame;
    return spec;
}

// Sets up actor 0 as the leader and actor 1 as its partner. The constructor's list gives the guest
// address of the handler for each state; in each pair the even state is the leader's and the odd
// one above it the partner's.
class Pairs : public ::testing::Test {
protected:
    Pairs()
        : w({{90, 0x800F2628},
             {91, 0x800F2700},
             {92, 0x800F2070},
             {93, 0x800F21B4},
             {94, 0x800F2B4C},
             {95, 0x800F2D9C},
             {96, 0x800F2F44},
             {97, 0x800F3130},
             {98, 0x800F4054},
             {99, 0x800F4194},
             {110, 0x800F248C},
             {111, 0x800F2568},
             {112, 0x800F2798},
             {113, 0x800F2804}}) {
        // Actor 0's current action is of kind 2, actor 1's of kind 3: kind k
        // animates 6619 + 100 k (the leader's) and 6620 + 100 k (the partner's).
        for (u32 k = 1; k <= 4; k++) {
            // Steps of 100 keep the kinds apart: kind 2 gives 6819 and 6820, kind 3 gives 6919 and
            // 6920, so the id of a started animation shows whose action it came from.
            w.put_u16(kind_animations + 2 * k, static_cast<u16>(100 * k));
        }
        // The two actors get different kinds on purpose. With equal kinds the tests could not tell
        // whether an animation was chosen by the leader's action or by the partner's.
        w.put_u16(a() + actor::action_kind, 2);
        w.put_u16(b() + actor::action_kind, 3);
    }
    static u32 a() { return OverlayBWorld::actor(0); }
    static u32 b() { return OverlayBWorld::actor(1); }
    // One frame of the actor loop for the pair.
    void frame() {
        // The leader has to step first: what it writes into the partner's record is then seen by
        // the partner's handler in the same frame, which the counter test relies on for the states
        // it expects afterwards.
        w.frame(0);
        w.frame(1);
    }
    StateHandlerWorld w;
};

// After the counter the pair's roles are swapped, and the animations come from the partner's
// action of kind 3: actor 1 now plays the leader's 6619 + 300 = 6919 and actor 0 the partner's
// 6620 + 300 = 6920.
TEST_F(Pairs, TheCounterWindowTurnsThePairRound) {
    struct Case {
        const char* name;
        u16 leader, partner;
        u16 partner_after, leader_after;
        bool copies_flags;
    };
    const Case cases[] = {{"with the release in the same frame", 90, 91, 104, 105, false},
                          {"with effect points", 92, 93, 88, 89, true}};
    // The world is kept from one case to the next, so each pass writes every state, flag and
    // animation that the case before may have changed.
    for (const Case& c : cases) {
        neighbours().calls.clear();
        w.animations.add(animation(6819, 20, 5));
        w.animations.add(animation(6920, 20));
        w.animations.add(animation(6919, 20));
        w.animations.add(animation(7000, 30));
        w.put_state(0, c.leader);
        w.put_state(1, c.partner);
        w.put_u16(a() + actor::animation_id, 0);
        w.put_u16(b() + actor::animation_id, 0);
        w.start_animation(b(), 7000, 0);
        w.put_u8(a() + actor::response_bits, 0);
        w.put_u8(b() + actor::response_bits, 0x02); // the partner asks to counter
        w.put_u32(a() + actor::status_bits_b, 0x1234);
        // Zero here, with 0x1234 on the leader, so that finding 0x1234 on the partner afterwards
        // can come only from the leader's word being copied over.
        w.put_u32(b() + actor::status_bits_b, 0);
        // The leader's animation starts; its counter frame is 5.
        w.start_animation(a(), 6819, 0);
        // Five frames take the animation through its frames 0 to 4. The leader's bit 0 has to stay
        // clear in each of them, which pins the opening of the window to frame 5 and no earlier.
        for (int f = 0; f < 5; f++) {
            frame();
            EXPECT_EQ(w.u8_at(a() + actor::response_bits) & 1u, 0u) << c.name << " " << f;
        }
        // Dropping the calls made so far leaves just those of the sixth frame, so the lists
        // compared below must match that frame alone.
        neighbours().calls.clear();
        frame();
        EXPECT_EQ(w.u8_at(a() + actor::response_bits) & 1u, 1u) << c.name;
        EXPECT_EQ(played_by(a()), (std::vector<std::vector<u32>>{{6920, 1}})) << c.name << ": the partner's animation";
        EXPECT_EQ(played_by(b()), (std::vector<std::vector<u32>>{{6919, 1}})) << c.name;
        EXPECT_EQ(w.u16_at(b() + actor::state_id), c.partner_after) << c.name;
        EXPECT_EQ(w.u16_at(a() + actor::state_id), c.leader_after) << c.name;
        // The partner's link names actor 0 after the turn, so the new leader is still tied to the
        // actor it countered.
        EXPECT_EQ(w.u8_at(b() + actor::linked_index), 0u) << c.name;
        EXPECT_EQ(w.u32_at(b() + actor::status_bits_b), c.copies_flags ? 0x1234u : 0u) << c.name;
        // The leader's release runs in the counter frame only without effect points.
        const std::vector<Call> releases = calls_of("func_8013B5B0");
        // 0x2400 is the code a leader releases with. Only the first call is looked at, since the
        // leader steps before the partner.
        const bool leader_released = !releases.empty() && releases[0].args[1] == 0x2400;
        EXPECT_EQ(leader_released, c.leader == 90) << c.name;
        // This call is made by state 92 in an ordinary frame, as the follow-up test below shows; a
        // counter must leave it out.
        EXPECT_TRUE(calls_of("func_8014C0B8").empty()) << c.name;
    }
}

// For action 12 the count at stats + 100 rises to 1 with leader state 90 and stays 0 with state
// 92, although both are countered. This keeps the difference seen in the release: state 90 runs on
// to it in the counter frame, state 92 does not.
TEST_F(Pairs, TheCounterFrameCountsTheLeadersActionOnlyWithoutEffectPoints) {
    // The counter frame is the animation's last; the partner animation the
    // counter starts is one frame long, so the count sees one frame left.
    w.animations.add(animation(6819, 6, 5));
    w.animations.add(animation(6920, 1));
    for (const u16 leader : {u16{90}, u16{92}}) {
        // Cleared for each leader state, or the 1 counted for state 90 would still be there when
        // state 92 is expected to leave 0.
        w.fill(stats, 0, 696);
        w.put_state(0, leader);
        w.put_state(1, 9);
        w.put_u16(a() + actor::animation_id, 0);
        w.put_u16(a() + actor::next_action_id, 12);
        w.put_u8(a() + actor::response_bits, 0);
        w.put_u8(b() + actor::response_bits, 0x02);
        w.start_animation(a(), 6819, 0);
        // Only the leader is stepped, so the partner's state 9 just has to be present and needs no
        // handler. The sixth pass is the counter frame.
        for (int f = 0; f < 6; f++) {
            w.frame(0);
        }
        EXPECT_EQ(played_by(a()).back(), (std::vector<u32>{6920, 1})) << leader << ": countered";
        EXPECT_EQ(w.u32_at(stats + 8 * 12 + 4), leader == 90 ? 1u : 0u) << leader;
        neighbours().calls.clear();
    }
}

// Bit 1 of the partner's response bits is the request and bit 0 marks a counter already done. 0x00
// has no request, and 0x03 has a request that bit 0 cancels, so neither may set the leader's bit
// 0.
TEST_F(Pairs, NoCounterWithoutARequestOrOnceCountered) {
    for (const u8 partner_bits : {u8{0x00}, u8{0x03}}) {
        w.animations.add(animation(6819, 20, 2));
        w.put_state(0, 90);
        w.put_u16(a() + actor::animation_id, 0);
        w.put_u8(a() + actor::response_bits, 0);
        w.put_u8(b() + actor::response_bits, partner_bits);
        w.start_animation(a(), 6819, 0);
        // The window opens at frame 2, so five frames run through it and beyond: a counter that
        // came late would be caught as well.
        for (int f = 0; f < 5; f++) {
            w.frame(0);
        }
        EXPECT_EQ(w.u8_at(a() + actor::response_bits) & 1u, 0u) << int{partner_bits};
    }
}

// For bits 1 to 9 the action is 185 + 2 * bit, taken from the partner's set: 0x0088 has bits 3 and
// 7, the higher one wins, and 185 + 14 = 199. Bit 0 counts only when no higher bit is set, and
// takes 183 or 184 from the leader's own set by the parity of the drawn value. With no bit at all,
// a press gives 181 and no press 180.
TEST_F(Pairs, TheHighestRequestBitChoosesTheActionOfThePartnersSet) {
    const struct {
        const char* name;
        u32 request;
        u16 pool_value;
        u32 any_press;
        u32 action, owner;
    } cases[] = {
        {"bits 3 and 7", 0x0088, 0, 0, 199, 1},          {"bit 1", 0x0002, 0, 0, 187, 1},
        {"bits 1 to 9", 0x03FE, 0, 0, 203, 1},           {"bit 9 with bit 0", 0x0201, 0, 0, 203, 1},
        {"bit 0, even draw", 0x0001, 6, 0, 183, 0},      {"bit 0, odd draw", 0x0001, 7, 0, 184, 0},
        {"none, a press", 0x0000, 0, 1, 181, 0},         {"none", 0x0000, 0, 0, 180, 0},
        {"none, a high byte", 0x0000, 0, 0x100, 180, 0},
    };
    for (const auto& c : cases) {
        neighbours() = Neighbours{};
        // Only the low byte of this answer counts as a press: 1 leads to action 181, while 0x100
        // has a zero low byte and leads to 180.
        neighbours().answers["func_8012F87C"] = {c.any_press};
        // All 32 entries get the same value, so the parity of the draw is known wherever the
        // game's reading position stands.
        for (u32 s = 0; s < 32; s++) {
            w.put_u16(pool + 2 * s, c.pool_value);
        }
        w.put_state(0, 94);
        w.put_u32(a() + actor::pairing_bits, c.request);
        w.frame(0);
        EXPECT_EQ(w.u16_at(a() + actor::action_slot), c.action) << c.name;
        EXPECT_EQ(w.u8_at(a() + actor::action_table), c.owner) << c.name;
        EXPECT_EQ(w.u16_at(a() + actor::sub_step), 1u) << c.name;
        EXPECT_EQ(calls_of("func_800F56E0").size(), 0u) << "the real turn runs";
    }
}

// With no request bits the leader takes action 180 of its own set, and the word at 0x1C of that
// action's record decides how the pair is set apart: with 0x01000000 set func_801389B8 is called,
// without it func_80138B14, and not both in either case.
TEST_F(Pairs, ARequestedActionInPlaceKeepsTheLeaderApartInstead) {
    for (const u32 flags : {0x01000000u, 0u}) {
        neighbours().calls.clear();
        w.put_state(0, 94);
        w.put_u32(a() + actor::pairing_bits, 0);
        w.put_u32(record(0, 180) + 0x1C, flags);
        // The first frame chooses the action and leaves sub_step at 1; the second goes on from
        // there. The assertions cover the calls of both frames.
        w.frame(0);
        w.frame(0);
        const bool in_place = flags != 0;
        EXPECT_EQ(calls_of("func_801389B8").size(), in_place ? 1u : 0u);
        EXPECT_EQ(calls_of("func_80138B14").size(), in_place ? 0u : 1u);
        if (!in_place) {
            EXPECT_EQ(first_args(calls_of("func_80138B14")[0], 4), (std::vector<u32>{ctx_at, 112, 3, 2}));
        }
        EXPECT_EQ(calls_of("func_8013B5B0").back().args[1], 0x2400u);
    }
}

// The follower takes over the leader's action slot, 40, and plays the partner's animation of the
// leader's kind 2, 6820. While the leader's slot remains 40 it releases with 0x1A00; once the slot
// reads 41 the two no longer match and the code becomes 0x200.
TEST_F(Pairs, TheFollowerIsReleasedToRestOnceTheLeadersActionChanges) {
    w.animations.add(animation(6820, 10));
    w.put_u16(a() + actor::action_slot, 40);
    w.put_u32(a() + actor::action_record, record(0, 40));
    w.put_state(1, 95);
    w.frame(1);
    EXPECT_EQ(w.u16_at(b() + actor::action_slot), 40u);
    EXPECT_EQ(played_by(b()), (std::vector<std::vector<u32>>{{6820, 2}}));
    EXPECT_EQ(calls_of("func_8013B5B0").back().args[1], 0x1A00u);
    w.put_u16(a() + actor::action_slot, 41);
    w.frame(1);
    EXPECT_EQ(calls_of("func_8013B5B0").back().args[1], 0x200u);
}

TEST_F(Pairs, AFollowerOfAnActionInPlaceRunsItsLastSubStepAtOnce) {
    w.put_u16(a() + actor::action_slot, 40);
    w.put_u32(a() + actor::action_record, record(0, 40));
    // The same record flag that decides the leader's choice in the test before last. The follower
    // reads it through the leader's action_record, so pointer and slot have to name the same
    // action.
    w.put_u32(record(0, 40) + 0x1C, 0x01000000);
    w.put_state(1, 95);
    // The release hands the follower to its resting state, which the step
    // runs again in this frame (and that step clears the frame's marks).
    bool marked = false;
    neighbours().watchers["func_800F76E8"] = [&](const u8* rdram, const guest_context*) {
        // The marks are read at the moment of the call, because they are gone by the time frame()
        // returns. Both bits of 0x6000 must be set; one alone does not pass.
        marked = (guest::read_u16(rdram, b() + actor::motion_flags) & 0x6000u) == 0x6000u;
    };
    // frame() gives the number of steps taken: the first one, the repeat at sub-step 2 and the
    // resting state make 3.
    EXPECT_EQ(w.frame(1), 3) << "sub-step 2 runs again in this frame, then the resting state";
    EXPECT_TRUE(marked) << "marked before the release";
    EXPECT_EQ(w.u16_at(b() + actor::state_id), 51u) << "recovery kind 0 rests in state 51";
    EXPECT_TRUE(played_by(b()).empty());
    EXPECT_EQ(calls_of("func_8013B5B0").at(0).args[1], 0x200u);
}

// The highest set of 0x10000, 0x8000 and 0x4000 gives offset 12, 8 or 4, with 0x40000 also giving
// 8. In 0x18000 the 0x10000 wins over the 0x8000. The category is chosen apart from that: it is 39
// when 0x20000 or 0x40000 is present and 38 otherwise, so 0x70000 has offset 12 and category 39.
TEST_F(Pairs, RequestBitsChooseTheAnimationsOfBothSides) {
    const struct {
        u32 request;
        s32 offset; // -1: the current animation stays
        u32 category;
    } cases[] = {{0x10000, 12, 38}, {0x18000, 12, 38}, {0x70000, 12, 39}, {0x08000, 8, 38}, {0x40000, 8, 39},
                 {0x0C000, 8, 38},  {0x04000, 4, 38},  {0x02000, 0, 38},  {0x20000, 0, 39}, {0x00000, -1, 38}};
    // Covers every id the cases can reach. The lowest is the follower's 6223 + 0 and the highest
    // the leader's second animation, 6224 + 12 + 2 = 6238.
    for (s16 id = 6223; id <= 6240; id++) {
        w.animations.add(animation(id, 2));
    }
    for (const auto& c : cases) {
        neighbours().calls.clear();
        w.put_state(0, 96);
        w.put_state(1, 97);
        w.put_u16(a() + actor::animation_id, 5000);
        w.put_u16(b() + actor::animation_id, 5001);
        // Ids 5000 and 5001 are not registered, so their two remaining frames are written by hand;
        // that makes the case without a request run as long as the two-frame animations of the
        // others.
        w.put_u16(a() + actor::animation_frames_left, 2);
        w.put_u16(b() + actor::animation_frames_left, 2);
        w.put_u32(a() + actor::pairing_bits, c.request);
        frame();
        // For request 0x8000 the offset is 8: the leader plays 6232 and the follower 6231, and
        // their second animations are 6234 and 6233. Without a request each side starts its
        // current animation again, both times.
        const u32 lead = c.offset < 0 ? 5000 : static_cast<u32>(6224 + c.offset);
        const u32 follow = c.offset < 0 ? 5001 : static_cast<u32>(6223 + c.offset);
        EXPECT_EQ(played_by(a()).at(0), (std::vector<u32>{lead, 2})) << std::hex << c.request;
        EXPECT_EQ(played_by(b()).at(0), (std::vector<u32>{follow, 2})) << std::hex << c.request;
        EXPECT_EQ(w.u16_at(a() + actor::next_action_id), c.category) << std::hex << c.request;
        // Their second animations, once the first have run out.
        frame();
        // The first animations run for two frames. The calls are dropped after the second, so the
        // first start recorded in the third frame is that of the second animation, which has 0 as
        // its last argument instead of 2.
        neighbours().calls.clear();
        frame();
        EXPECT_EQ(played_by(a()).at(0), (std::vector<u32>{c.offset < 0 ? lead : lead + 2, 0})) << std::hex << c.request;
        EXPECT_EQ(played_by(b()).at(0), (std::vector<u32>{c.offset < 0 ? follow : follow + 2, 0}));
        neighbours().calls.clear();
        frame();
        // Two codes in one frame because the list is not filtered by actor: the leader's step
        // comes first with 0x45, then the follower's with 0x200.
        EXPECT_EQ(release_codes(a()), (std::vector<u32>{0x45, 0x200}));
    }
}

// The leader compares the partner's facing with the edge's angle, here 2000 for quarter 2. A
// difference of 1023 (facing 977) still gives action 141; from 1024 on (facing 976) it is action
// 142, together with the mark 0x80.
TEST_F(Pairs, TheSecondActionWhenThePartnerFacesAwayFromItsEdge) {
    w.rom().overlay().put_words(edge_facings, {0, 1024, 2000, static_cast<u32>(-1024)});
    // The table belongs to the overlay's image in the ROM, so the changed words reach guest memory
    // only when the overlay is loaded again.
    w.reload();
    const struct {
        s32 partner_facing;
        u32 action;
        u32 mark;
    } cases[] = {{2000 - 1023, 141, 0}, {2000 - 1024, 142, 0x80}, {2000 + 1500, 142, 0x80}, {2000, 141, 0}};
    for (const auto& c : cases) {
        w.put_state(0, 98);
        // Cleared so that the whole word can be compared: the mark must be the one bit that
        // appears, and nothing may appear for action 141.
        w.put_u32(a() + actor::status_bits_b, 0);
        w.put_u16(b() + actor::target_quarter, 2);
        w.put_u32(b() + actor::facing, static_cast<u32>(c.partner_facing));
        w.frame(0);
        EXPECT_EQ(w.u16_at(a() + actor::target_quarter), 2u);
        EXPECT_EQ(w.u16_at(a() + actor::action_slot), c.action) << c.partner_facing;
        EXPECT_EQ(w.u32_at(a() + actor::status_bits_b), c.mark) << c.partner_facing;
    }
}

// Bit 0x08000000 in the leader's word keeps the partner still. The animation is 6820 either way,
// but it starts with 3 instead of 2 and the two movement calls are left out. The release code
// 0x1A00 is the same in both cases.
TEST_F(Pairs, AHeldPartnerPlaysWithoutMovement) {
    for (const u32 bits : {0x08000000u, 0u}) {
        neighbours().calls.clear();
        w.put_state(1, 99);
        w.put_u16(b() + actor::animation_id, 0);
        w.put_u32(a() + actor::status_bits_b, bits);
        w.frame(1);
        w.frame(1);
        const bool still = bits != 0;
        EXPECT_EQ(played_by(b()).at(0), (std::vector<u32>{6820, still ? 3u : 2u}));
        EXPECT_EQ(calls_of("func_80140570").size(), still ? 0u : 1u);
        EXPECT_EQ(calls_of("func_8014156C").size(), still ? 0u : 1u);
        EXPECT_EQ(calls_of("func_8013B5B0").back().args[1], 0x1A00u);
    }
}

// With no frames left, state 93 asks func_8012062C for the recovery count and calls func_800F76E8,
// whether blocked or not. Flag 0x0400 holds back only the call to func_8012FB00, and it is clear
// afterwards in both cases, so it blocks a single follow-up.
TEST_F(Pairs, ThePartnerOfACounterWindowRestsAtTheEnd) {
    neighbours().answers["func_8012062C"] = {44};
    for (const bool blocked : {false, true}) {
        neighbours().calls.clear();
        w.put_state(1, 93);
        w.put_u8(a() + actor::response_bits, 0);
        w.put_u16(b() + actor::action_entry_flags, blocked ? 0x0400 : 0);
        w.put_u16(b() + actor::animation_frames_left, 0);
        // Nonzero beforehand, so the 0 expected below shows that the handler wrote it.
        w.put_u8(b() + actor::byte_5F, 9);
        w.frame(1);
        EXPECT_EQ(w.u16_at(b() + actor::recovery_count), 44u);
        EXPECT_EQ(first_args(calls_of("func_8012062C").at(0), 3), (std::vector<u32>{b(), 0, 2}));
        EXPECT_EQ(w.u8_at(b() + actor::byte_5F), 0u);
        EXPECT_EQ(calls_of("func_800F76E8").size(), 1u);
        EXPECT_EQ(calls_of("func_8012FB00").size(), blocked ? 0u : 1u);
        if (!blocked) {
            EXPECT_EQ(first_args(calls_of("func_8012FB00")[0], 4), (std::vector<u32>{a(), a(), b(), 2}));
        }
        EXPECT_EQ(w.u16_at(b() + actor::action_entry_flags) & 0x400u, 0u);
    }
}

// The leader's half of the block that the test above starts from. When its action record has
// 0x00080000 set, the leader puts 0x0400 into the partner's flags, but not before the last frame
// of its animation: with two frames, the first leaves the flag clear and the second sets it.
TEST_F(Pairs, ALeaderWithAFollowUpActionBlocksThePartnersFollowUp) {
    w.animations.add(animation(6819, 2));
    w.put_state(0, 92);
    w.put_u16(a() + actor::animation_id, 0);
    w.put_u32(a() + actor::action_record, record(0, 50));
    w.put_u32(record(0, 50) + 0x1C, 0x00080000);
    w.start_animation(a(), 6819, 0);
    w.frame(0);
    EXPECT_EQ(w.u16_at(b() + actor::action_entry_flags) & 0x400u, 0u);
    w.frame(0);
    EXPECT_EQ(w.u16_at(b() + actor::action_entry_flags) & 0x400u, 0x400u) << "on the animation's last frame";
    EXPECT_EQ(first_args(calls_of("func_8014C0B8").back(), 3), (std::vector<u32>{a(), b(), 0}));
}

TEST_F(Pairs, ThePlainPairsRunTheirSides) {
    w.animations.add(animation(6819, 3));
    // State 110 moves on from action 60 to 61 before it picks an animation, so it is the kind of
    // 61 that must be 2 for the leader to play 6619 + 200 = 6819.
    w.put_u16(action_kinds + 2 * 61, 2);
    w.put_u16(a() + actor::action_slot, 60);
    w.put_state(0, 110);
    w.put_state(1, 111);
    frame();
    EXPECT_EQ(w.u16_at(a() + actor::action_slot), 61u) << "the set's next action";
    EXPECT_EQ(played_by(a()).at(0), (std::vector<u32>{6819, 3}));
    EXPECT_EQ(played_by(b()).at(0), (std::vector<u32>{6820, 2}));
    EXPECT_EQ(first_args(calls_of("func_80140570").at(0), 3), (std::vector<u32>{b(), a(), 0}));
    // One code only: the leader has just begun an animation of 3 frames and does not release yet,
    // while the partner releases in its first frame.
    EXPECT_EQ(release_codes(0), (std::vector<u32>{0x1A00}));
    neighbours().calls.clear();
    w.put_state(0, 112);
    w.put_state(1, 113);
    frame();
    // States 112 and 113 both release in their first frame, the leader's code first.
    EXPECT_EQ(release_codes(0), (std::vector<u32>{0x2400, 0x1A00}));
    EXPECT_EQ(first_args(calls_of("func_8014C320").at(0), 2), (std::vector<u32>{a(), b()}));
    for (const Call& c : calls_of("func_80139390")) {
        // A pair has no third actor, so this argument is 0; the three-actor states pass the
        // address of actor 2 here.
        EXPECT_EQ(c.args[2], 0u);
    }
}

// Actor 0 is tested alone in each of the three states, with the other actors serving as data: the
// second actor, the third one named by aux_link_index, and in state 122 a leader named by
// leader_index.
class Trio : public ::testing::Test {
protected:
    Trio() : w({{120, 0x800F3BC8}, {121, 0x800F3D78}, {122, 0x800F3F00}}) {
        for (u32 k = 0; k < 4; k++) {
            w.put_u16(kind_animations + 2 * k, static_cast<u16>(100 * k));
        }
        // Actions 165, 164 and 163 get kinds 1, 2 and 3, so their first animations are 6719, 6819
        // and 6919 and each id tells which action was chosen. The factor 0 stands for set 0, sets
        // being 1096 bytes apart.
        w.put_u16(action_kinds + 1096 * 0 + 2 * 165, 1);
        w.put_u16(action_kinds + 1096 * 0 + 2 * 164, 2);
        w.put_u16(action_kinds + 1096 * 0 + 2 * 163, 3);
        // The third actor of actor 0's action is actor 2.
        w.put_u8(a() + actor::aux_link_index, 2);
    }
    static u32 a() { return OverlayBWorld::actor(0); }
    StateHandlerWorld w;
};

TEST_F(Trio, ThePlacementTakesTenCallsAndSnapsOnTheEleventh) {
    w.put_state(0, 120);
    // All three action bits are set at once to show which one wins, and 0x80 picks the second
    // animation of the action: 6719 + 1 = 6720.
    w.put_u32(a() + actor::status_bits_b, 0x4000 | 0x3000 | 0x80);
    w.put_point(a() + actor::velocity, 1.0f, 0.0f, 2.0f);
    w.put_u32(a() + actor::turn_step, 10);
    w.put_point(a() + actor::pair_offset, 50.0f, 0.0f, 60.0f);
    w.put_u32(a() + actor::pair_facing, 999);
    w.put_point(a() + actor::position, 0.0f, 0.0f, 0.0f);
    w.put_u32(a() + actor::facing, 0);
    // The game's partner-relative glide: the set-up aims the step at the
    // partner-relative point, ten equal steps follow, the eleventh call snaps
    // to the offset turned by the partner's facing.
    int calls = 0;
    float last = 0.0f;
    // The limit of 20 ends the loop if sub_step never reaches 2; the count expected below would
    // then fail instead of the test hanging.
    while (w.u16_at(a() + actor::sub_step) < 2 && calls < 20) {
        w.frame(0);
        calls++;
        // The eleventh call is left out, because it sets the position outright and its distance
        // need not equal one step.
        if (calls <= 10) {
            const float now = w.f32_at(a() + actor::position_x);
            EXPECT_NEAR(now - last, w.f32_at(a() + actor::velocity_x), 1e-3f) << calls;
            last = now;
        }
    }
    EXPECT_EQ(calls, 11);
    const u32 partner = OverlayBWorld::actor(1);
    // The expected point is worked out by the game's own function from the same input. The results
    // can then be compared exactly, with no tolerance for rounding.
    w.call(func_8013A758,
           {partner + actor::pair_offset, a() + actor::pair_offset, w.u32_at(partner + actor::facing), scratch_at});
    EXPECT_EQ(w.f32_at(a() + actor::position_x), w.f32_at(scratch_at));
    EXPECT_EQ(w.f32_at(a() + actor::position_z), w.f32_at(scratch_at + 8));
    EXPECT_EQ(w.u32_at(a() + actor::facing), w.u32_at(a() + actor::pair_facing));
    EXPECT_EQ(w.u16_at(a() + actor::action_slot), 165u) << "bit 14 wins over bits 12 and 13";
    EXPECT_EQ(calls_of("func_8013B744").at(0).args[1], 6720u) << "member bit 7 of action 165 (kind 1)";
    EXPECT_EQ(w.u16_at(a() + actor::next_action_id), 65u);
    EXPECT_NE(w.u16_at(a() + actor::motion_flags) & 0x2000u, 0u);
    neighbours().calls.clear();
    w.frame(0);
    EXPECT_EQ(first_args(calls_of("func_80139390").at(0), 4),
              (std::vector<u32>{a(), OverlayBWorld::actor(1), OverlayBWorld::actor(2), 0}));
    EXPECT_EQ(calls_of("func_8013B5B0").at(0).args[1], 0u);
}

// Bit 13 wins over bit 12, so 0x3000 gives action 164. A member bit moves the animation up by one:
// 0x2000 plays 6819 and 0x3000 with 0x8000 plays 6820. Having both 0x80 and 0x8000 set still adds
// one, not two, as 6920 for action 163 shows.
TEST_F(Trio, TheActionByBits12And13) {
    const struct {
        u32 bits;
        u32 action, animation;
    } cases[] = {{0x1000, 163, 6919}, {0x3000 | 0x8000, 164, 6820}, {0x2000, 164, 6819}, {0x1000 | 0x8080, 163, 6920}};
    for (const auto& c : cases) {
        neighbours().calls.clear();
        w.put_state(0, 120);
        w.put_u16(a() + actor::animation_id, 0);
        w.put_u32(a() + actor::status_bits_b, c.bits);
        w.frame(0);
        EXPECT_EQ(w.u16_at(a() + actor::action_slot), c.action) << std::hex << c.bits;
        EXPECT_EQ(calls_of("func_8013B744").at(0).args[1], c.animation) << std::hex << c.bits;
    }
}

// 0x8080 holds member bits but none of bits 12 to 14. The slot keeps its 77, no action or
// animation is started, and the handler still reaches its release in the same frame, so such a
// word does not leave the actor stuck.
TEST_F(Trio, AFlagsWordNamingNoActionStartsNoneAndReleases) {
    for (const u16 state : {u16{120}, u16{121}}) {
        neighbours().calls.clear();
        w.put_state(0, state);
        w.put_u16(a() + actor::action_slot, 77);
        w.put_u32(a() + actor::status_bits_b, 0x8080);
        w.frame(0);
        EXPECT_EQ(w.u16_at(a() + actor::action_slot), 77u);
        EXPECT_TRUE(calls_of("func_8013867C").empty());
        EXPECT_TRUE(calls_of("func_8013B744").empty());
        EXPECT_EQ(calls_of("func_8013B5B0").at(0).args[1], 0u);
    }
}

TEST_F(Trio, TheSecondActorPlaysTheThirdActorsAnimationAndHandsOnItsValue) {
    const u32 third = OverlayBWorld::actor(2);
    w.put_u16(third + actor::action_kind, 2);
    w.put_u32(third + actor::action_record, record(2, 9));
    // The byte is read as signed: 0xF9 is -7 and arrives as 0xFFFFFFF9 in the call checked below.
    w.put_u8(record(2, 9) + 0x07, 0xF9);
    w.put_state(0, 121);
    w.put_u32(a() + actor::status_bits_b, 0x2000);
    w.frame(0);
    EXPECT_EQ(calls_of("func_8013B744").at(0).args[1], 6819u);
    // One frame has run already, so at most twelve are run in all: eleven calls for the placement
    // and one more for the release. The loop stops at the first call recorded.
    for (int f = 0; f < 11 && calls_of("func_8012A9F4").empty(); f++) {
        w.frame(0);
    }
    ASSERT_EQ(calls_of("func_8012A9F4").size(), 1u) << "after the placement, on the release";
    EXPECT_EQ(first_args(calls_of("func_8012A9F4")[0], 2), (std::vector<u32>{a(), 0xFFFFFFF9u}));
}

// State 122 takes its animation from the leader, actor 3 of kind 1: 6619 + 100 + 2 = 6721. Its own
// placement goes into pair_offset and pair_facing.
TEST_F(Trio, TheHeldActorKeepsItsPlacement) {
    w.put_u8(a() + actor::leader_index, 3);
    w.put_u16(OverlayBWorld::actor(3) + actor::action_kind, 1);
    w.put_state(0, 122);
    w.put_point(a() + actor::position, 10.0f, 90.0f, 20.0f);
    w.put_point(a() + actor::base_position, 14.0f, 0.0f, 23.0f);
    w.put_u32(a() + actor::facing, 321);
    w.frame(0);
    EXPECT_EQ(calls_of("func_8013B744").at(0).args[1], 6721u) << "the leader's animation 2";
    // Compared with the position as it stands after the step, not with the 10 and 20 written
    // above: the stored offset has to agree with where the actor then is.
    EXPECT_EQ(w.f32_at(a() + actor::pair_offset), w.f32_at(a() + actor::position_x));
    EXPECT_EQ(w.f32_at(a() + actor::pair_offset + 8), w.f32_at(a() + actor::position_z));
    EXPECT_EQ(w.u32_at(a() + actor::pair_facing), 321u);
    EXPECT_EQ(calls_of("func_8013D9B0").size(), 1u);
    w.frame(0);
    EXPECT_EQ(first_args(calls_of("func_80139390").at(0), 3),
              (std::vector<u32>{a(), OverlayBWorld::actor(3), OverlayBWorld::actor(2)}));
    EXPECT_EQ(calls_of("func_8013B5B0").at(0).args[1], 0x7A00u);
}

} // namespace
} // namespace paired_states_cases
