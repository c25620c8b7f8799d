// The pairing checks of the standing handlers, one frame at a time: each
// button's gate, the pair gates on the two actors' layers, the partner's
// marks against the distance limits, and the distance test (answered at the
// link with its direction) before a pair.
#include "../standing_check_scene.hpp"

#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <bit>

namespace pairing_checks_cases {
namespace {

using namespace overlay_b_test;
using namespace overlay_b_test::standing_scene;
namespace setup = game::overlay_b_setup_words;
namespace profile = game::profile_record;

// A pair generally needs this bit in both actors' flags. The tables also use 0x0010 for layer b,
// 0x0020 for layer c and 0x0080 for the side plane.
constexpr u16 shared = 0x0008;
// Marks a partner that can be taken standing. With 0x0001 added the partner is held down, and the
// standing pairs are refused.
constexpr u16 standing = 0x0200;

// Replaces the distance test by a chosen answer and direction, and reads back what the handlers
// asked of it. The limits and angles of each button can so be tested without placing the actors
// for the real test.
class Pairing : public StandingCheckScene {
protected:
    // The distance test's answer, with the direction it gives through its a3.
    void distance(u32 within, s32 direction = 0) {
        answer("func_800F54F0", within);
        // The effect is kept and run later, so the direction is captured by value. Callers that
        // want no direction pass 0 in a3; without the check below, the word would be written to
        // guest address 0.
        neighbours().effects["func_800F54F0"] = [direction](u8* rdram, guest_context* ctx) {
            const u32 out = guest::reg_u32(ctx, guest::a3);
            if (out != 0) {
                guest::write_u32(rdram, out, static_cast<u32>(direction));
            }
        };
    }
    // The range (f32 bits), direction word and fifth argument of each distance test.
    std::vector<std::vector<u32>> distance_tests() const {
        std::vector<std::vector<u32>> out;
        for (const Call& k : calls_of("func_800F54F0")) {
            // Of the direction pointer only its presence is kept, as 1 or 0, since the address
            // itself is of no concern to the tests.
            out.push_back({k.args[0], k.args[1], k.args[2], k.args[3] != 0 ? 1u : 0u, k.args[4]});
        }
        return out;
    }
    // Pairing changes the partner's state as well as the own one, so all four actors go back to 1.
    // In the tables a state of 1 therefore means that the actor was left alone.
    void reset_states() {
        for (u32 i = 0; i < 4; i++) {
            w.put_u16(OverlayBWorld::actor(i) + actor::state_id, 1);
        }
    }
};

constexpr u32 bits_of(float f) {
    return std::bit_cast<u32>(f);
}

// ---- Button 0x0010.

TEST_F(Pairing, TheStanceButtonNeverPassesOnceOpen) {
    // With button 0x0010 held the check answers 1 in every case, and state 79 is where it ends
    // when no pair fits. Mark 0x01 pairs below a gap of 50: 49 gives 61 and 62, while 50 falls
    // back to 79. Mark 0x03 has a second bit that refuses the pair even at 10, and mark 0x08 needs
    // the shared bit, so layer c alone is not enough.
    struct Case {
        const char* what;
        u16 own, partner;
        u8 marks;
        float gap;
        u32 within;
        s16 own_state, partner_state;
        bool drops;
    };
    const Case cases[] = {
        {"side plane", 0x0080, 0, 0, 500.0f, 0, 179, 1, false},
        {"layer b", 0x0010, 0, 0, 500.0f, 0, 9, 1, false},
        {"standing partner in range", shared, standing | shared, 0, 500.0f, 1, 59, 60, true},
        {"standing partner held down", shared, standing | shared | 0x0001, 0, 500.0f, 1, 79, 1, true},
        {"standing partner out of range", shared, standing | shared, 0, 500.0f, 0, 79, 1, true},
        {"marked 1, close", shared, shared, 0x01, 49.0f, 0, 61, 62, true},
        {"marked 1, at the limit", shared, shared, 0x01, 50.0f, 0, 79, 1, true},
        {"marked 3", shared, shared, 0x03, 10.0f, 0, 79, 1, true},
        {"marked 8, close", shared, shared, 0x08, 57.0f, 0, 67, 68, true},
        {"marked 8, layer c only", 0x0020, 0x0020, 0x08, 57.0f, 0, 79, 1, true},
        {"nothing", 0, 0, 0, 500.0f, 0, 79, 1, true},
    };
    for (const Case& k : cases) {
        // This throws away the distance answer along with the calls, so distance() has to come
        // after it in each pass.
        neighbours() = Neighbours{};
        reset_states();
        flags(c, k.own);
        flags(l, k.partner);
        w.put_u8(l + actor::frame_marks, k.marks);
        partner_at(k.gap, 0);
        distance(k.within);
        input(0x0010);
        EXPECT_EQ(check(func_8014A194), 1u) << k.what;
        EXPECT_EQ(state(c), k.own_state) << k.what;
        EXPECT_EQ(state(l), k.partner_state) << k.what;
        EXPECT_EQ(dropped(), k.drops) << k.what;
    }
    // With another button the check answers 0 before it calls any neighbour, which the empty call
    // list shows.
    neighbours() = Neighbours{};
    reset_states();
    input(0x0020);
    EXPECT_EQ(check(func_8014A194), 0u);
    EXPECT_EQ(state(c), 1);
    EXPECT_TRUE(neighbours().calls.empty());
}

// The whole list is compared, so exactly one test may be made: range 100, no direction pointer and
// 0 as the fifth argument. The strike button asks with other values.
TEST_F(Pairing, TheDistanceTestTakesRange100AndNoDirection) {
    flags(c, shared);
    flags(l, standing | shared);
    distance(1);
    input(0x0010);
    check(func_8014A194);
    EXPECT_EQ(distance_tests(), (std::vector<std::vector<u32>>{{c, l, bits_of(100.0f), 0, 0}}));
}

// ---- The hold pair.

TEST_F(Pairing, TheHoldPairsRepliesFollowTheBits) {
    // Bit 0x8000 alone pairs with reply 0x00. The grab bit 0x0002 needs a direction such as 0x0100
    // and gives 0x20. Adding 0x4000 to the hold gives 0x10, but only with meter bit 0x04. Actor
    // flag 0x01 takes the hold away: 0x8000 alone then fails, and 0xC002 gets the grab's reply
    // 0x20 in spite of the meter.
    struct Case {
        const char* what;
        u16 bits;
        u8 role, meter;
        u32 result;
        u8 reply;
    };
    const Case cases[] = {
        {"hold", 0x8000, 0, 0, 1, 0x00},
        {"grab toward a direction", 0x0102, 0, 0, 1, 0x20},
        {"grab without a direction", 0x0002, 0, 0, 0, 0xEE},
        {"direction alone", 0x0100, 0, 0, 0, 0xEE},
        {"strong hold with the meter", 0xC000, 0, 0x04, 1, 0x10},
        {"strong hold without the meter", 0xC000, 0, 0, 1, 0x00},
        {"flag 0x01: hold removed", 0xC002, 0x01, 0x04, 1, 0x20},
        {"flag 0x01: no grab", 0x8000, 0x01, 0, 0, 0xEE},
    };
    for (const Case& k : cases) {
        neighbours() = Neighbours{};
        reset_states();
        // A pair marks both actors' layers: set afresh.
        flags(c, shared);
        flags(l, standing | shared);
        distance(1);
        w.put_u8(c + actor::actor_flags, k.role);
        w.put_u8(c + actor::meter_flags, k.meter);
        // A value no case replies with. Where the pair is refused it must still be there, so the
        // reply is written only on success.
        w.put_u8(c + actor::hold_reply_bits, 0xEE);
        // The pair clears bit 0x0008, and a refusal must leave it as it was.
        w.put_u16(c + actor::motion_flags, 0x000C);
        // The answer is in the low byte of the result, hence the mask.
        EXPECT_EQ(w.call(func_8014A058, {c, l, k.bits}) & 0xFF, k.result) << k.what;
        EXPECT_EQ(w.u8_at(c + actor::hold_reply_bits), k.reply) << k.what;
        EXPECT_EQ(state(c), k.result != 0 ? 73 : 1) << k.what;
        EXPECT_EQ(state(l), k.result != 0 ? 74 : 1) << k.what;
        EXPECT_EQ(half(c, actor::motion_flags) & 0x0008u, k.result != 0 ? 0u : 0x0008u) << k.what;
    }
}

// Each row breaks one condition of a pair that would otherwise form: the partner is not standing,
// is held down, shares only layer b, is on layer c while the own actor is not, or is out of range.
TEST_F(Pairing, TheHoldPairNeedsAStandingPartnerInRange) {
    struct Case {
        u16 own, partner;
        u32 within;
    };
    const Case cases[] = {{shared, shared, 1},
                          {shared, standing | shared | 0x0001, 1},
                          {0x0010, standing | 0x0010, 1},
                          {shared, standing | 0x0020, 1},
                          {shared, standing | shared, 0}};
    for (const Case& k : cases) {
        neighbours() = Neighbours{};
        reset_states();
        flags(c, k.own);
        flags(l, k.partner);
        distance(k.within);
        EXPECT_EQ(w.call(func_8014A058, {c, l, 0x8000}) & 0xFF, 0u) << k.own << " " << k.partner;
        EXPECT_EQ(state(c), 1);
    }
}

// The hold pair is tried first, and state 83 is what remains. On layer b, profile bit 0x0004 leads
// to the approach side instead, state 31 with the partner's 0x0008. Input is dropped only when a
// pair forms.
TEST_F(Pairing, TheHoldButtonPairsOrWaits) {
    struct Case {
        const char* what;
        u16 own, partner, held;
        s16 own_state;
        u32 profile_bits;
        u32 result;
        s16 state;
        u16 turning;
        bool drops;
    };
    const Case cases[] = {
        {"side plane", 0x0080, 0, 0x8000, 1, 0, 1, 185, 0, false},
        {"hold pair", shared, standing | shared, 0x8000, 1, 0, 1, 73, 0, true},
        {"no hold button", shared, shared, 0x0001, 1, 0, 0, 1, 0, false},
        {"waiting: state 83, turning", shared, shared, 0x8000, 27, 0, 1, 83, 0x0080, false},
        {"layer b with the profile bit", 0x0010, 0x0008, 0x8000, 1, 0x0004, 1, 31, 0, false},
        {"layer b without it", 0x0010, 0x0008, 0x8000, 1, 0, 1, 83, 0, false},
    };
    for (const Case& k : cases) {
        neighbours() = Neighbours{};
        reset_states();
        // Has to follow reset_states(), which would put the own state back to 1 and lose the 27
        // that the waiting case depends on.
        w.put_u16(c + actor::state_id, static_cast<u16>(k.own_state));
        w.put_u16(c + actor::motion_flags, 0x0080);
        flags(c, k.own);
        flags(l, k.partner);
        profile_bits(c, profile::profile_bits, k.profile_bits);
        distance(1);
        input(k.held);
        EXPECT_EQ(check(func_80149F5C), k.result) << k.what;
        EXPECT_EQ(state(c), k.result != 0 ? k.state : k.own_state) << k.what;
        // The turning bit is set before every case and survives only from state 27. It is gone
        // even in the row without the hold button, so it is cleared before the button is looked
        // at.
        EXPECT_EQ(half(c, actor::motion_flags) & 0x0080u, k.turning) << k.what;
        EXPECT_EQ(dropped(), k.drops) << k.what;
    }
}

// ---- The partner's quarter: states 31 to 33.

TEST_F(Pairing, ThePartnersLayerPicksTheApproachSide) {
    // The held masks for the own quarter come first: direction_masks[2] gives state 31 and
    // input_masks[2] gives 32. Without them the partner's layer decides, with 0x0008 leading to
    // 31, 0x0020 to 32 and 0x0010 to 33. The mask of another quarter counts as no mask.
    w.put_u16(c + actor::direction_quarter, 2);
    struct Case {
        const char* what;
        u16 held, partner;
        s32 facing, toward;
        s16 state;
        u16 motion;
    };
    const Case cases[] = {
        {"toward the own wall", direction_masks[2], 0, 0, 0, 31, 0x0001},
        {"the quarter's input", input_masks[2], 0, 0, 0, 32, 0x0001},
        {"another quarter's input", input_masks[1], 0x0008, 0, 0, 31, 0x0001},
        {"partner on layer c", 0, 0x0020, 0, 0, 32, 0x0001},
        {"partner on layer b, ahead", 0, 0x0010, 100, 50, 33, 0x0001},
        {"partner on layer b, level", 0, 0x0010, 100, 100, 33, 0x0005},
        {"partner on layer b, behind", 0, 0x0010, 100, 300, 33, 0x0005},
        {"partner on layer b, across the wrap", 0, 0x0010, 2000, -2000, 33, 0x0005},
    };
    for (const Case& k : cases) {
        reset_states();
        // For state 33 bit 0x0004 is set beforehand, so the row with the partner ahead shows it
        // being cleared (100 against 50) and the others show it being kept.
        w.put_u16(c + actor::motion_flags, static_cast<u16>(0x0001 | (k.state == 33 ? 0x0004 : 0)));
        flags(l, k.partner);
        w.put_u32(c + actor::facing, static_cast<u32>(k.facing));
        partner_at(10.0f, k.toward);
        input(k.held);
        w.call(func_80149E84, {frame_context});
        EXPECT_EQ(state(c), k.state) << k.what;
        EXPECT_EQ(half(c, actor::motion_flags), k.motion) << k.what;
    }
}

TEST_F(Pairing, NoPartnerLayerAndNoMaskChangesNothing) {
    w.put_u16(c + actor::direction_quarter, 2);
    w.put_u16(c + actor::motion_flags, 0x0004);
    w.put_u16(c + actor::sub_step, 5);
    flags(l, 0x0200 | 0x0080);
    // Every input bit except those of the two masks for quarter 2, so no other button can bring
    // about an approach.
    input(static_cast<u16>(~(direction_masks[2] | input_masks[2])));
    neighbours().calls.clear();
    w.call(func_80149E84, {frame_context});
    EXPECT_EQ(state(c), 1);
    // Step 5 would go back to 0 if a state were entered, even the same one; together with the
    // state it shows that nothing was started.
    EXPECT_EQ(step(c), 5);
    EXPECT_EQ(half(c, actor::motion_flags), 0x0004u);
    EXPECT_TRUE(calls_of("func_800F4F50").empty());
}

// ---- Button 0x4000.

TEST_F(Pairing, TheStrikeButtonTurnsReachesOrStrikes) {
    struct Case {
        const char* what;
        u16 own, partner;
        u8 stance, block;
        s32 facing, direction;
        u32 within;
        s16 own_state;
        u32 result;
        s16 state;
    };
    const Case cases[] = {
        {"no shared layer, layer b: the approach side", 0x0010, 0x0008, 0, 0, 0, 0, 1, 1, 1, 31},
        {"no shared layer, side plane", 0x0080, 0, 0, 0, 0, 0, 1, 1, 1, 178},
        {"no layer at all", 0, 0, 0, 0, 0, 0, 1, 1, 0, 1},
        {"standing partner in front", shared, standing | shared, 0, 0, 100, 440, 1, 1, 1, 108},
        {"standing partner in front, stance", shared, standing | shared, 0x01, 0, 100, -240, 1, 1, 1, 40},
        {"standing partner too far aside", shared, standing | shared, 0, 0, 100, 441, 1, 1, 1, 34},
        {"blocking partner", shared, shared, 0, 0x01, 100, 611, 1, 1, 1, 41},
        {"blocking partner too far aside", shared, shared, 0, 0x01, 100, 612, 1, 1, 1, 34},
        {"block bit 0x10", shared, shared, 0, 0x11, 100, 100, 1, 1, 1, 34},
        {"out of reach", shared, standing | shared, 0, 0x01, 100, 100, 0, 1, 1, 34},
        {"waiting", shared, 0, 0, 0, 0, 0, 0, 27, 1, 34},
    };
    for (const Case& k : cases) {
        neighbours() = Neighbours{};
        reset_states();
        w.put_u16(c + actor::state_id, static_cast<u16>(k.own_state));
        w.put_u16(c + actor::motion_flags, 0x0080);
        flags(c, k.own);
        flags(l, k.partner);
        w.put_u8(c + actor::stance_flags, k.stance);
        w.put_u8(l + actor::contact_block_bits, k.block);
        w.put_u32(c + actor::facing, static_cast<u32>(k.facing));
        distance(k.within, k.direction);
        input(0x4000);
        EXPECT_EQ(check(func_80149CB0), k.result) << k.what;
        EXPECT_EQ(state(c), k.state) << k.what;
        // As with the hold button, the turning bit outlives the check only when the actor came
        // from state 27.
        EXPECT_EQ(half(c, actor::motion_flags) & 0x0080u, k.own_state == 27 ? 0x0080u : 0u) << k.what;
    }
}

// This test asks with range 120, a direction pointer and 1 as the fifth argument, where the stance
// button asks with 100, no pointer and 0.
TEST_F(Pairing, TheStrikeButtonsReachTestIsWider) {
    flags(c, shared);
    flags(l, shared);
    w.put_u8(l + actor::contact_block_bits, 0x01);
    distance(1, 0);
    input(0x4000);
    check(func_80149CB0);
    const auto tests = distance_tests();
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0], (std::vector<u32>{c, l, bits_of(120.0f), 1, 1}));
    EXPECT_EQ(state(c), 41);

    neighbours() = Neighbours{};
    reset_states();
    w.put_u8(l + actor::contact_block_bits, 0);
    w.put_u16(c + actor::motion_flags, 0x0080);
    input(0x0001);
    EXPECT_EQ(check(func_80149CB0), 0u);
    EXPECT_EQ(half(c, actor::motion_flags) & 0x0080u, 0u) << "cleared before the gate";
}

// ---- Button 0x0020.

TEST_F(Pairing, TheTurnAwayNeedsThePartnerFacingAway) {
    profile_bits(c, profile::profile_bits, 0x080000);
    flags(c, shared);
    flags(l, shared | 0x0800);
    const struct {
        s32 apart;
        s16 state;
    } cases[] = {{0, 29},     {112, 29},  {113, 118},  {-112, 29}, {-113, 118},
                 {1935, 118}, {1936, 29}, {-1936, 29}, {2047, 29}};
    for (const auto& k : cases) {
        reset_states();
        partner_at(500.0f, 300);
        // The sum can be negative, as 300 - 1936 = -1636 is; the cast stores it in two's
        // complement, which is how the game holds its angles.
        w.put_u32(l + actor::facing, static_cast<u32>(300 + k.apart));
        input(0x0020);
        EXPECT_EQ(check(func_8014A364), 1u) << k.apart;
        EXPECT_EQ(state(c), k.state) << k.apart;
    }
}

// Each way of pairing has its own limit, and the gap must be below it: 60 for a lifted partner
// (state 53) and 70 for mark 0x08. The standing pair goes by the distance test instead, and on
// layer c it also needs play option 0x100. Failing these, the button ends in state 118, unless
// there is no shared layer or actor flag 0x01 is set: then the check answers 0.
TEST_F(Pairing, TheThrowButtonPairsByThePartner) {
    struct Case {
        const char* what;
        u16 own, partner;
        s16 partner_state;
        u8 marks, role;
        u32 profile_bits, play;
        float gap;
        u32 within;
        s16 own_after, partner_after;
    };
    const Case cases[] = {
        {"lifted partner", shared, shared, 53, 0, 0, 0, 0, 59.0f, 0, 155, 156},
        {"lifted partner at the limit", shared, shared, 53, 0, 0, 0, 0, 60.0f, 0, 118, 53},
        {"standing partner", shared, standing | shared, 1, 0, 0, 0, 0, 500.0f, 1, 69, 70},
        {"standing partner, profile 0x2000", shared, standing | shared, 1, 0, 0, 0x2000, 0, 500.0f, 1, 96, 97},
        {"standing partner, role 0x02", shared, standing | shared, 1, 0, 0x02, 0, 0, 500.0f, 1, 118, 1},
        {"layer c, play option", 0x0020, standing | 0x0020, 1, 0, 0, 0, 0x100, 500.0f, 1, 69, 70},
        {"layer c, no play option", 0x0020, standing | 0x0020, 1, 0, 0, 0, 0, 500.0f, 1, 118, 1},
        {"marked 1", shared, shared, 1, 0x01, 0, 0, 0, 67.0f, 0, 63, 64},
        {"marked 8", shared, shared, 1, 0x08, 0, 0, 0, 69.0f, 0, 67, 68},
        {"marked 8 at the limit", shared, shared, 1, 0x08, 0, 0, 0, 70.0f, 0, 118, 1},
        {"no layer", 0, 0, 1, 0, 0, 0, 0, 500.0f, 0, 1, 1},
        {"role 0x01", shared, shared, 1, 0, 0x01, 0, 0, 500.0f, 0, 1, 1},
    };
    for (const Case& k : cases) {
        neighbours() = Neighbours{};
        reset_states();
        flags(c, k.own);
        flags(l, k.partner);
        // Written after reset_states(), because the lifted partner is recognised by its state 53.
        w.put_u16(l + actor::state_id, static_cast<u16>(k.partner_state));
        w.put_u8(l + actor::frame_marks, k.marks);
        w.put_u8(c + actor::actor_flags, k.role);
        w.put_u16(c + actor::motion_flags, 0x0008);
        profile_bits(c, profile::profile_bits, k.profile_bits);
        w.put_u32(setup::rule_flags, k.play);
        partner_at(k.gap, 0);
        // Facing 1000 is more than 112 away from both 0 and 2048, so the turn away of the test
        // above cannot be taken in place of a pair.
        w.put_u32(l + actor::facing, 1000);
        distance(k.within);
        input(0x0020);
        EXPECT_EQ(check(func_8014A364), k.own_after != 1 ? 1u : 0u) << k.what;
        EXPECT_EQ(state(c), k.own_after) << k.what;
        EXPECT_EQ(state(l), k.partner_after) << k.what;
        // Only the two standing pairs, 69 and its 0x2000 profile variant 96, clear motion bit
        // 0x0008; the lifted and marked pairs leave it set.
        const bool standing_pair = k.own_after == 69 || k.own_after == 96;
        EXPECT_EQ(half(c, actor::motion_flags), standing_pair ? 0u : 0x0008u) << k.what;
    }
    w.put_u32(setup::rule_flags, 0);
}

// ---- Button 0x0002.

TEST_F(Pairing, TheGrabButtonNeedsASharedLayer) {
    struct Case {
        const char* what;
        u16 own, partner, held;
        s16 partner_state;
        u8 marks;
        float gap;
        u32 within;
        s16 own_after;
    };
    const Case cases[] = {
        {"standing partner", shared, standing | shared, 0x0002, 1, 0, 500.0f, 1, 57},
        {"lifted partner", shared, shared, 0x0002, 53, 0, 77.0f, 0, 155},
        {"lifted partner at the limit", shared, shared, 0x0002, 53, 0, 78.0f, 0, 1},
        {"marked 1", shared, shared, 0x0002, 1, 0x01, 79.0f, 0, 63},
        {"marked 3", shared, shared, 0x0002, 1, 0x03, 10.0f, 0, 1},
        {"no shared layer", 0x0010, 0x0008, 0x0002, 53, 0, 10.0f, 1, 1},
        {"no grab button", shared, standing | shared, 0x0001, 1, 0, 10.0f, 1, 1},
    };
    for (const Case& k : cases) {
        neighbours() = Neighbours{};
        reset_states();
        flags(c, k.own);
        flags(l, k.partner);
        w.put_u16(l + actor::state_id, static_cast<u16>(k.partner_state));
        w.put_u8(l + actor::frame_marks, k.marks);
        partner_at(k.gap, 0);
        distance(k.within);
        input(k.held);
        EXPECT_EQ(check(func_8014A65C), k.own_after != 1 ? 1u : 0u) << k.what;
        EXPECT_EQ(state(c), k.own_after) << k.what;
        EXPECT_EQ(dropped(), k.own_after != 1) << k.what;
    }
}

// ---- The stick.

TEST_F(Pairing, TheStickWaitsOrCarries) {
    struct Case {
        const char* what;
        u16 own;
        s16 stick;
        u32 may;
        u32 result;
        s16 state, step;
        u32 status;
    };
    const Case cases[] = {
        {"no stick", 0, 0, 1, 0, 1, 9, 0xFFFFFFFF},
        {"side plane", 0x0080, 1, 1, 1, 187, 0, 0xFFFFFFFF},
        {"wait", 0, 1, 0, 1, 27, 0, 0xFFFFFFFF},
        {"carry", 0, 1, 0x101, 1, 83, 3, 0x00400000},
        {"carry refused in the low byte", 0, 1, 0x100, 1, 27, 0, 0xFFFFFFFF},
    };
    for (const Case& k : cases) {
        neighbours() = Neighbours{};
        reset_states();
        w.put_u16(c + actor::sub_step, 9);
        // All bits are set so that the carry case shows the whole word being replaced by
        // 0x00400000, not just that bit being added.
        w.put_u32(c + actor::status_bits_b, 0xFFFFFFFF);
        flags(c, k.own);
        answer("func_800F7C9C", k.may);
        input(0, 0, k.stick);
        EXPECT_EQ(check(func_8014A7B8), k.result) << k.what;
        EXPECT_EQ(state(c), k.state) << k.what;
        EXPECT_EQ(step(c), k.step) << k.what;
        EXPECT_EQ(w.u32_at(c + actor::status_bits_b), k.status) << k.what;
        EXPECT_EQ(dropped(), k.result != 0) << k.what;
    }
    // The neighbours are made afresh in each pass, so the first call here is that of the last
    // case.
    EXPECT_EQ(first_args(calls_of("func_800F7C9C")[0], 3), (std::vector<u32>{c, l, 102}));
}

// ---- The option mode's pair entry.

TEST_F(Pairing, TheNewPressAsksTheOptionPairEntry) {
    // The second argument holds the newly pressed buttons, and 0x0008 among them opens the check.
    // The option entry itself is handed the held word, 0x0123, and its answer becomes the result
    // of the check.
    input(0x0123, 0x0004);
    answer("func_80143778", 1);
    EXPECT_EQ(check(func_8014A858), 0u);
    EXPECT_TRUE(calls_of("func_80143778").empty());
    input(0x0123, 0x0008);
    EXPECT_EQ(check(func_8014A858), 1u);
    EXPECT_EQ(first_args(calls_of("func_80143778")[0], 2), (std::vector<u32>{c, 0x0123}));
    answer("func_80143778", 0);
    EXPECT_EQ(check(func_8014A858), 0u);
}

// ---- Button 0x0004: the target ahead.

class Targets : public Pairing {
protected:
    // All three others are made valid targets first, so each test has only to spoil those it wants
    // skipped. Actor 1 stays where the scene placed it.
    Targets() {
        flags(c, shared);
        for (u32 i = 1; i < 4; i++) {
            flags(OverlayBWorld::actor(i), standing | shared);
        }
        // C at the origin; actor 2 ahead along +x, actor 3 along -z.
        w.put_point(c + actor::base_position, 0.0f, 0.0f, 0.0f);
        w.put_point(OverlayBWorld::actor(2) + actor::base_position, 120.0f, 0.0f, 0.0f);
        w.put_point(OverlayBWorld::actor(3) + actor::base_position, 0.0f, 0.0f, -120.0f);
    }
};

// The probe answers 0xFF, which names no actor, so each case ends in state 3 and just the chosen
// direction differs. Without a direction button it is the facing, 777. The angles are indexed from
// 1 and the masks from 0, so m = 1 pairs eighth_masks[0] with eighth_angles[1].
TEST_F(Targets, TheChosenDirectionIsTheEighthOrTheFacing) {
    w.put_u32(c + actor::facing, 777);
    answer("func_80138900", 0xFF);
    for (u32 m = 0; m <= 8; m++) {
        const u16 held = static_cast<u16>(0x0004 | (m == 0 ? 0 : eighth_masks[m - 1]));
        reset_states();
        input(held);
        EXPECT_EQ(check(func_80149844), 1u) << m;
        EXPECT_EQ(static_cast<s32>(w.u32_at(c + actor::turn_step)), m == 0 ? 777 : eighth_angles[m]) << m;
        EXPECT_EQ(state(c), 3) << m;
    }
    input(0x0100);
    EXPECT_EQ(check(func_80149844), 0u);
}

// Only the low byte of the probe's answer names the actor reached, so 0x102 picks actor 2 just as
// 2 does. An answer of 3 picks nobody, and state 3 follows with the target index and the input
// untouched.
TEST_F(Targets, TheFirstReachedActorAheadIsTheTarget) {
    // Right (1024): actor 2 is ahead, actor 3 a quarter turn aside.
    for (const u32 reached : {2u, 3u, 0x102u}) {
        neighbours() = Neighbours{};
        reset_states();
        w.put_u8(c + actor::target_index, 0xFF);
        answer("func_80138900", reached);
        input(0x0104);
        EXPECT_EQ(check(func_80149844), 1u);
        const bool picked = (reached & 0xFF) == 2;
        EXPECT_EQ(state(c), picked ? 162 : 3) << reached;
        EXPECT_EQ(w.u8_at(c + actor::target_index), picked ? 2u : 0xFFu) << reached;
        EXPECT_EQ(dropped(), picked) << reached;
        const std::vector<Call> probes = calls_of("func_80138900");
        ASSERT_FALSE(probes.empty());
        EXPECT_EQ(first_args(probes[0], 3), (std::vector<u32>{c, c + actor::velocity, 0xFFFFFFFF}));
    }
}

// The answer of 2 never matches an actor that is probed here, since actor 2 is passed over before
// the probe.
TEST_F(Targets, TheTargetAlreadyNamedIsNeverPicked) {
    w.put_u8(c + actor::target_index, 2);
    answer("func_80138900", 2);
    input(0x0104);
    EXPECT_EQ(check(func_80149844), 1u);
    EXPECT_EQ(state(c), 3);
    EXPECT_EQ(w.u8_at(c + actor::target_index), 2u);
    EXPECT_EQ(count("func_80138900"), 2u) << "actors 1 and 3 probed";
}

TEST_F(Targets, AllOthersFailingEntersState3) {
    // Actor 1 is named, actor 3 does not stand, actor 2 is far away: the
    // zone probe (the real one) reaches nobody.
    w.put_u8(c + actor::target_index, 1);
    flags(OverlayBWorld::actor(3), shared);
    // Both points are moved together so that they agree, whichever of them the real probe reads.
    w.put_point(OverlayBWorld::actor(2) + actor::base_position, 600.0f, 0.0f, 0.0f);
    w.put_point(OverlayBWorld::actor(2) + actor::position, 600.0f, 0.0f, 0.0f);
    input(0x0104);
    EXPECT_EQ(check(func_80149844), 1u);
    EXPECT_EQ(state(c), 3);
    // One probe, for actor 2: the named actor and the one not standing are sorted out beforehand.
    EXPECT_EQ(count("func_80138900"), 1u);
    EXPECT_FALSE(dropped());
}

} // namespace
} // namespace pairing_checks_cases
