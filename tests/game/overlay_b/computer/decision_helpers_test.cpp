// The helpers the control decisions run first: the confirm press, the
// partner gate and response, the linked actor's busy test, the third-actor
// and timed gates and the two confirm checks; each case asserts the
// handler, the input halves and the number of draws.
#include "../control_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace decision_helpers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;

constexpr u32 mode_word = 0x8008DC00;
constexpr u32 play_word = 0x8009EE18;
// Differs from the handlers the cases expect (3, 8, 25, 26, 27, 60 and 124), so an untouched
// record cannot pass for a decision.
constexpr u16 unchanged = 77; // the handler before each case

// The doubles of the helpers, in this world's cartridge.
constexpr double joint_far = 90.0, joint_near = 40.0, joint_partner_near = 70.0, third_near = 55.0, z_kind_1 = 10.0,
                 z_kind_2 = -10.0, alone_near = 45.0, scan_near = 120.0, scan_close = 60.0, scan_far = 30.0,
                 rear_partner_near = 80.0, rear_target_near = 35.0, chance_partner_near = 130.0, chance_far = 25.0;

// Bundles everything a helper can show, so one comparison also catches side effects such as a
// press that comes together with a handler switch, or a draw too many.
struct Outcome {
    u32 result;
    u16 handler, held, pressed;
    u32 draws;
    bool operator==(const Outcome&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and prints the fields on a failure instead of
// raw bytes.
void PrintTo(const Outcome& o, std::ostream* out) {
    *out << "result " << o.result << " handler " << o.handler << " held " << o.held << " pressed " << o.pressed
         << " draws " << o.draws;
}
// No decision; a press (the current actor in state 1 takes the confirm input).
constexpr Outcome nothing(u32 draws = 0) {
    return {0, unchanged, 0, 0, draws};
}
// A press answers 1 like a handler switch does, so the result alone cannot tell them apart; the
// pressed half and the unchanged handler do.
constexpr Outcome pressing(u32 draws = 0) {
    return {1, unchanged, 0, 1, draws};
}
constexpr Outcome handler(u16 h, u32 draws = 0) {
    return {1, h, 0, 0, draws};
}

// The control context of actor 0 (target 1, linked actor 2 with its target 3)
// with the helpers' doubles; the actor stands in state 1.
class HelperScene {
public:
    HelperScene() {
        // The helpers read their limits from these guest addresses, and the cases are chosen
        // around the values: with joint_far at 90, a distance of 90.0 gives handler 3 and 90.5
        // gives handler 8.
        const std::pair<u32, double> doubles[] = {
            {0x80150048, joint_far},
            {0x80150050, joint_near},
            {0x80150058, joint_partner_near},
            {0x801500F8, third_near},
            {0x80150100, z_kind_1},
            {0x80150108, z_kind_2},
            {0x80150110, alone_near},
            {0x80150118, scan_near},
            {0x80150120, scan_close},
            {0x80150128, scan_far},
            {0x80150130, rear_partner_near},
            {0x80150138, rear_target_near},
            {0x80150140, chance_partner_near},
            {0x80150148, chance_far},
        };
        for (const auto& [address, value] : doubles) {
            w.put_f64(address, value);
        }
        w.publish(0);
        w.put_u16(a + actor::state_id, 1);
        // A skill test passes when the draw is not above the skill. 999 lets draws from 0 to 999
        // pass, and a test that needs a failure scripts 1000 or lowers the skill.
        w.put_u16(c + rec::skill, 999);
    }
    // Resets just the handler and the two input halves. Everything else a test has set stays in
    // force for its later runs, so the order of steps inside a test matters. The result is cut to
    // its low byte before it is compared.
    Outcome run(zarn::GuestFunction* f, const std::vector<s16>& draws = {}) {
        w.put_u16(c + rec::handler, unchanged);
        w.put_u16(c + rec::buttons_held, 0);
        w.put_u16(c + rec::buttons_pressed, 0);
        w.pool().script(draws);
        const u32 result = w.call(f) & 0xFF;
        return {result, w.u16_at(c + rec::handler), w.u16_at(c + rec::buttons_held), w.u16_at(c + rec::buttons_pressed),
                w.pool().draws()};
    }
    // Writes x and z and leaves the height alone. It does not touch the context's copy of the
    // actor's place, which tests set separately where they need it.
    void put_at(u32 x, float px, float pz) {
        w.put_f32(x + actor::base_x, px);
        w.put_f32(x + actor::base_z, pz);
    }

    ControlWorld w;
    const u32 a = OverlayBWorld::actor(0);
    const u32 t = OverlayBWorld::actor(1);
    const u32 u = OverlayBWorld::actor(2);
    const u32 v = OverlayBWorld::actor(3);
    const u32 c = ControlWorld::record(0);
};

class Helpers : public ::testing::Test, public HelperScene {};

TEST_F(Helpers, TheConfirmPress) {
    // Result 1 does not imply a press: states 5, 9 and -1 answer 1 with nothing pressed. Result 2
    // comes without a press. State 10 presses with block bits 2 but is refused with 1, and state
    // 82 presses at sub-step 2 but not at 1.
    const struct {
        s16 state, sub_step;
        u8 block;
        u32 result;
        u16 pressed;
    } cases[] = {
        {1, 0, 0, 1, 1}, {10, 0, 2, 1, 1}, {82, 2, 0, 1, 1}, {10, 0, 1, 2, 0}, {82, 1, 0, 2, 0},
        {5, 0, 2, 1, 0}, {9, 2, 2, 1, 0},  {11, 0, 0, 2, 0}, {-1, 0, 0, 1, 0}, {200, 2, 2, 2, 0},
    };
    for (const auto& k : cases) {
        w.put_u16(a + actor::state_id, static_cast<u16>(k.state));
        w.put_u16(a + actor::sub_step, static_cast<u16>(k.sub_step));
        w.put_u8(a + actor::mark_block_bits, k.block);
        w.put_u16(c + rec::buttons_pressed, 0);
        // Held input is planted to show that the press goes into the pressed half and leaves the
        // held half as it was.
        w.put_u16(c + rec::buttons_held, 0x4000);
        EXPECT_EQ(w.call(func_80102148), k.result) << k.state;
        EXPECT_EQ(w.u16_at(c + rec::buttons_pressed), k.pressed) << k.state;
        EXPECT_EQ(w.u16_at(c + rec::buttons_held), 0x4000u) << k.state;
    }
}

TEST(DecisionHelpers, ThePartnerGate) {
    struct Case {
        const char* name;
        u32 mode, play;
        u8 own_role, own_aux;
        std::function<void(ControlWorld&)> others;
        u32 result;
    };
    // An actor qualifies when bit 0x02 is set in both its actor flags and its aux flags; one of
    // the two is not enough, as the half qualifying case shows.
    const auto qualifying = [](u32 i) {
        return [i](ControlWorld& world) {
            world.put_u8(OverlayBWorld::actor(i) + actor::actor_flags, 0x02);
            world.put_u8(OverlayBWorld::actor(i) + actor::aux_flags, 0x02);
        };
    };
    // Mode 0x0200 stands for pairs and 0x0100 for teams, and play 0x0040 holds the pairs back.
    // With pairs, an actor without 0x08 gets 1 at once, while one with 0x08 falls to the team
    // rules and gets 0 if there are no teams, even though actor 2 qualifies.
    const Case cases[] = {
        {"pairs held back: no look at others", 0x0200, 0x0040, 0x08, 0, nullptr, 1},
        {"pairs, not an option actor", 0x0200, 0, 0x00, 0, nullptr, 1},
        {"pairs, an option actor, no teams", 0x0200, 0, 0x08, 0, qualifying(2), 0},
        {"no teams", 0, 0, 0x03, 0x02, qualifying(2), 0},
        {"a lead with a qualifying actor", 0x0100, 0, 0x01, 0, qualifying(3), 1},
        {"a lead, the qualifying actor left out", 0x0100, 0, 0x01, 0,
         [](ControlWorld& world) {
             world.put_u8(OverlayBWorld::actor(3) + actor::actor_flags, 0x02);
             world.put_u8(OverlayBWorld::actor(3) + actor::aux_flags, 0x02);
             // The qualifying bits stay in memory; leaving the actor out must be enough to make
             // the search pass over it.
             world.leave_out(3);
         },
         0},
        {"no team bit", 0x0100, 0, 0x01, 0x02, nullptr, 0},
        {"team with its own aux bit", 0x0100, 0, 0x02, 0x02, nullptr, 1},
        {"team with a qualifying actor", 0x0100, 0, 0x02, 0, qualifying(1), 1},
        {"team, only half qualifying", 0x0100, 0, 0x02, 0,
         [](ControlWorld& world) { world.put_u8(OverlayBWorld::actor(1) + actor::actor_flags, 0x02); }, 0},
        {"the actor itself does not qualify", 0x0100, 0, 0x02, 0,
         [](ControlWorld& world) { world.put_u8(OverlayBWorld::actor(0) + actor::aux_flags, 0x00); }, 0},
    };
    for (const Case& k : cases) {
        // A new world for each case, because the cases set bits on different actors and would
        // otherwise see those of earlier ones.
        ControlWorld fresh;
        fresh.publish(0);
        fresh.put_u32(mode_word, k.mode);
        fresh.put_u32(play_word, k.play);
        const u32 x = OverlayBWorld::actor(0);
        fresh.put_u8(x + actor::actor_flags, k.own_role);
        fresh.put_u8(x + actor::aux_flags, k.own_aux);
        // Cases without other actors hold an empty function, which must not be called. This step
        // comes after the actor's own bytes are written, since the last case overwrites actor 0's
        // aux flags.
        if (k.others) {
            k.others(fresh);
        }
        EXPECT_EQ(fresh.call(func_80100848), k.result) << k.name;
    }
}

TEST_F(Helpers, ThePartnerResponse) {
    struct Case {
        const char* name;
        std::function<void(HelperScene&)> given;
        Outcome outcome;
    };
    // The joint branch: both actors low.
    const auto joint = [](u8 engaged, u8 target_bits, float distance) {
        // Captures by value, because the returned function is called long after the parameters of
        // the outer one are gone.
        return [=](HelperScene& h) {
            h.w.put_u16(h.a + actor::state_flags, 0x0008);
            h.w.put_u16(h.u + actor::state_flags, 0x0008);
            h.w.put_u8(h.a + actor::hold_flags, engaged);
            h.w.put_u8(h.t + actor::contact_block_bits, target_bits);
            h.w.put_f32(h.c + rec::target_floor_distance, distance);
            h.w.put_u16(h.c + rec::control_flags, 0x0010);
        };
    };
    const Case cases[] = {
        {"joint, not engaged", joint(0x00, 0x02, 50.0f), nothing()},
        {"joint 0x01: the target's bit 2 presses", joint(0x01, 0x02, 50.0f), pressing()},
        {"joint both bits: the 0x01 branch", joint(0x03, 0x02, 50.0f), pressing()},
        {"joint 0x01, near: handler 3", joint(0x01, 0x01, 90.0f), handler(3)},
        {"joint 0x01, far: handler 8", joint(0x01, 0x01, 90.5f), handler(8)},
        {"joint 0x01 without the flags",
         [&](HelperScene& h) {
             // The base setting goes in first and the line after it replaces one field, so the
             // case differs from a plain joint one in just that field.
             joint(0x01, 0x01, 95.0f)(h);
             h.w.put_u16(h.c + rec::control_flags, 0x2000);
         },
         nothing()},
        {"joint 0x01, partner in state 140",
         [&](HelperScene& h) {
             joint(0x01, 0x02, 50.0f)(h);
             // Without this state the same setting presses, as the second case shows; state 140 of
             // the linked actor is what stops it.
             h.w.put_u16(h.u + actor::state_id, 140);
         },
         nothing()},
        {"joint 0x02: the target's bit 1 clear presses", joint(0x02, 0x02, 50.0f), pressing()},
        {"joint 0x02, near: handler 3", joint(0x02, 0x01, 40.0f), handler(3)},
        {"joint 0x02, far, the target's partner far: handler 60",
         [&](HelperScene& h) {
             joint(0x02, 0x01, 40.5f)(h);
             // Moves the point far past the limit of 70, so the partner test fails and the
             // distance of 40.5, just over 40, leads to handler 60. The two cases after this one
             // put the point 50 away, within the limit, and differ in direction alone.
             h.w.put_point(0x80166FD8, 500.0f, 0.0f, 500.0f);
         },
         handler(60)},
        {"joint 0x02, far, the target's partner near and ahead: handler 3",
         [&](HelperScene& h) {
             joint(0x02, 0x01, 40.5f)(h);
             h.w.put_point(0x80166FD8, -60.0f, 0.0f, -30.0f); // actor 0, the partner, 50 ahead along +z
         },
         handler(3)},
        {"joint 0x02, far, the target's partner near but aside: handler 60",
         [&](HelperScene& h) {
             joint(0x02, 0x01, 40.5f)(h);
             h.w.put_point(0x80166FD8, -110.0f, 0.0f, 20.0f); // 50 away along +x
         },
         handler(60)},
        {"the other branch: both linked values high",
         [](HelperScene& h) {
             // 64 is the first value that counts as high, and both linked actors have it here. The
             // cases below use 63 for one of them, which is enough to reach a handler.
             h.w.put_u16(h.u + actor::gauge, 64);
             h.w.put_u16(h.v + actor::gauge, 64);
             h.w.put_u8(h.a + actor::hold_flags, 0x01);
         },
         nothing()},
        {"engaged, the rules let it act: handler 25",
         [](HelperScene& h) {
             h.w.put_u16(h.u + actor::gauge, 63);
             h.w.put_u8(h.a + actor::hold_flags, 0x01);
             h.w.put_u32(mode_word, 0x0200); // the rules let the engaged actor act
             h.w.put_u16(h.u + actor::state_flags, 0x0008);
         },
         handler(25)},
        {"engaged, own bit 0x20: handler 26",
         [](HelperScene& h) {
             h.w.put_u16(h.u + actor::gauge, 63);
             h.w.put_u8(h.a + actor::hold_flags, 0x01);
             h.w.put_u32(mode_word, 0x0200);
             // The actor's own bit 0x0020 turns handler 25 of the previous case into 26; the rest
             // of the setting is the same.
             h.w.put_u16(h.a + actor::state_flags, 0x0020);
             h.w.put_u16(h.u + actor::state_flags, 0x0008);
         },
         handler(26)},
        {"engaged, partner raised under team play: handler 27",
         [](HelperScene& h) {
             h.w.put_u16(h.u + actor::gauge, 63);
             h.w.put_u8(h.a + actor::hold_flags, 0x01);
             h.w.put_u32(mode_word, 0x0200);
             h.w.put_u32(play_word, 0x0100);
             h.w.put_u16(h.u + actor::state_flags, 0x0020);
         },
         handler(27)},
        {"engaged but the rules hold it: nothing",
         [](HelperScene& h) {
             h.w.put_u16(h.u + actor::gauge, 63);
             // 0x21 is the engaged bit 0x01 with 0x20 added. That extra bit is the whole
             // difference from the case that gives handler 25.
             h.w.put_u8(h.a + actor::hold_flags, 0x21);
             h.w.put_u32(mode_word, 0x0200);
             h.w.put_u16(h.u + actor::state_flags, 0x0008);
         },
         nothing()},
        {"a failed crossing falls through to the hand-over",
         [](HelperScene& h) {
             h.w.put_u16(h.v + actor::gauge, 10);
             h.w.put_u8(h.a + actor::hold_flags, 0x01);
             h.w.put_u32(mode_word, 0x0200);
             // State 70 fails the busy test where 69 passes. The helper does not stop there but
             // goes on to the later branch, so the answer is handler 25 and not nothing.
             h.w.put_u16(h.u + actor::state_id, 70); // the linked actor not busy
             h.w.put_u16(h.u + actor::state_flags, 0x0008);
         },
         handler(25)},
        {"the crossing: handler 124",
         [](HelperScene& h) {
             h.w.put_u16(h.v + actor::gauge, 10);
             h.w.put_u32(mode_word, 0x0200);
             h.w.put_u16(h.u + actor::state_id, 69); // busy
             h.w.put_u16(h.a + actor::state_flags, 0x0010);
             h.w.put_u16(h.a + actor::direction_quarter, 2); // index 0 on side 2
             h.w.put_u16(h.t + actor::state_flags, 0x0010);
             h.w.put_u16(h.t + actor::direction_quarter, 3); // index 1 on side 3
         },
         handler(124)},
        {"the crossing, the target's partner under the option",
         [](HelperScene& h) {
             h.w.put_u16(h.v + actor::gauge, 10);
             h.w.put_u32(mode_word, 0x0200);
             h.w.put_u16(h.u + actor::state_id, 69);
             h.w.put_u16(h.a + actor::state_flags, 0x0010);
             h.w.put_u16(h.a + actor::direction_quarter, 2);
             h.w.put_u8(h.t + actor::actor_flags, 0x08);
             h.w.put_u16(h.t + actor::state_flags, 0x0010);
             h.w.put_u16(h.t + actor::direction_quarter, 3); // not looked at: actor 0 is m
         },
         handler(124)},
    };
    for (const Case& k : cases) {
        // The given functions add to a blank scene and undo nothing, so each case needs its own.
        // The world of the fixture is not used in this test.
        HelperScene h;
        k.given(h);
        EXPECT_EQ(h.run(func_80100A14), k.outcome) << k.name;
    }
}

TEST_F(Helpers, TheLinkedActorsBusyTest) {
    // Actor 2's block is the third of size 0x4480, and action slot 11 is a 32-byte record inside
    // it. That gives 0x800A8820, and the word tested is at 0x800A883C, the last one of the record.
    const u32 record = 0x8009FDC0 + 0x4480 * 2 + 32 * 11;
    w.put_u16(u + actor::action_slot, 11);
    // State 69 is busy whatever the word holds. State 73 needs sub-step 5 and one of the bits
    // 0x0600; 0xF9FF has the other low bits set and still gives 0. States 105 and 1 are not busy
    // even with the bits present.
    const struct {
        s16 state, sub_step;
        u32 word;
        u32 busy;
    } cases[] = {
        {69, 0, 0, 1},       {73, 5, 0x0200, 1}, {73, 5, 0x0400, 1},  {73, 5, 0xF9FF, 0},
        {73, 4, 0x0600, 0},  {73, 6, 0x0600, 0}, {88, 0, 0x0200, 1},  {104, 1, 0x0400, 1},
        {106, 2, 0x0600, 1}, {106, 2, 0, 0},     {105, 0, 0x0600, 0}, {1, 0, 0xFFFF, 0},
    };
    for (const auto& k : cases) {
        w.put_u16(u + actor::state_id, static_cast<u16>(k.state));
        w.put_u16(u + actor::sub_step, static_cast<u16>(k.sub_step));
        w.put_u32(record + 0x1C, k.word);
        EXPECT_EQ(w.call(func_80100E54), k.busy) << k.state << " " << k.sub_step;
    }
}

TEST_F(Helpers, TheThirdActorGate) {
    // Start of a chain: the gauges, the actors left out and the flags set below carry over from
    // step to step, so moving one check changes what the later ones see.
    w.put_u8(t + actor::contact_block_bits, 0x02);
    w.put_u16(c + rec::control_flags, 0x0010);
    w.put_u16(u + actor::gauge, 64);
    // The target at 63 or less never stops it at step 2.
    for (const s16 value : {s16{63}, s16{0}, s16{-5}}) {
        w.put_u16(t + actor::gauge, static_cast<u16>(value));
        EXPECT_EQ(run(func_80100EFC), pressing()) << value;
    }
    // Both above 63: nothing; the third actor low is enough.
    w.put_u16(t + actor::gauge, 64);
    EXPECT_EQ(run(func_80100EFC), nothing());
    w.put_u16(u + actor::gauge, 63);
    EXPECT_EQ(run(func_80100EFC), pressing());
    // The third actor is the first present one after the two.
    w.leave_out(2);
    w.put_u16(v + actor::gauge, 70);
    EXPECT_EQ(run(func_80100EFC), nothing());
    w.put_u16(v + actor::gauge, 20);
    EXPECT_EQ(run(func_80100EFC), pressing());
    // With only the two actors the missing one counts as above 63.
    w.leave_out(3);
    EXPECT_EQ(run(func_80100EFC), nothing());
    w.put_u16(t + actor::gauge, 63);
    EXPECT_EQ(run(func_80100EFC), pressing());
    // A target in state 139 or 141 on the flag path: nothing.
    for (const u16 state : {u16{139}, u16{141}}) {
        // The target's gauge is at 63 by now, so the gauges no longer stop anything and the state
        // is the sole reason for the refusal.
        w.put_u16(t + actor::state_id, state);
        EXPECT_EQ(run(func_80100EFC), nothing()) << state;
    }
    w.put_u16(t + actor::state_id, 1);
    // The near handler by the distance.
    w.put_u8(t + actor::contact_block_bits, 0x01);
    w.put_f32(c + rec::target_floor_distance, 54.5f);
    EXPECT_EQ(run(func_80100EFC), handler(3));
    // The limit itself is already far: 54.5 gives handler 3 and exactly 55.0 gives 60. The joint
    // branch treats its limits the other way, where 90.0 and 40.0 still count as near.
    w.put_f32(c + rec::target_floor_distance, 55.0f);
    EXPECT_EQ(run(func_80100EFC), handler(60));
    // Flag 0x1000 counts only under team play; otherwise the target's posture.
    w.put_u16(c + rec::control_flags, 0x1000);
    w.put_u16(t + actor::state_flags, 0x0008);
    EXPECT_EQ(run(func_80100EFC), handler(25));
    w.put_u16(a + actor::state_flags, 0x0020);
    EXPECT_EQ(run(func_80100EFC), handler(26));
    w.put_u16(t + actor::state_flags, 0x0020);
    EXPECT_EQ(run(func_80100EFC), nothing());
    // The same flags and postures gave nothing one line earlier. Team play makes flag 0x1000
    // count, and with the distance still at 55.0 the flag path ends in handler 60.
    w.put_u32(play_word, 0x0100);
    EXPECT_EQ(run(func_80100EFC), handler(60)) << "the flag path under team play";
    // Without flags the choice goes back to the target's posture, which under team play gives
    // handler 27 for 0x0020.
    w.put_u16(c + rec::control_flags, 0);
    EXPECT_EQ(run(func_80100EFC), handler(27));
    w.put_u8(t + actor::contact_block_bits, 0x00);
    EXPECT_EQ(run(func_80100EFC), nothing());
}

// Sets up a situation in which the gate can act, with small time and countdown tables of its own,
// so the cases can be worked out by hand from the values in the constructor.
class TimedGate : public Helpers {
protected:
    TimedGate() {
        w.put_u8(a + actor::actor_flags, 0x08);
        w.put_u16(a + actor::state_flags, 0x0020);
        w.put_u8(0x8016F168, 2); // the trait
        // One table holds 1 minute 30 and the other 2 minutes 0; team play switches from the first
        // to the second.
        w.put_bytes(0x8014D5D8 + 3 * 2, {1, 30});
        w.put_bytes(0x8014D5E8 + 3 * 2, {2, 0});
        // Trait 2 picks the third half of each table. Kind 1 uses the 6 and kind 2 uses the 3.
        w.put_u16(0x8014D270 + 2 * 2, 6);
        w.put_u16(0x8014D27C + 2 * 2, 3);
    }
    void time(s8 minutes, s8 seconds) {
        w.put_u8(0x8016EA80, static_cast<u8>(minutes));
        w.put_u8(0x8016EA81, static_cast<u8>(seconds));
    }
};

TEST_F(TimedGate, KindZeroByTheRunningTime) {
    w.put_u8(0x8009E98C, 0);
    // C is the running time minus the table time in seconds, and the chance is 500 + 50 * C. At
    // 1:21 against 1:30, C is -9 and the chance is 50, so a draw of 50 passes and 51 fails. From
    // -10 downwards the chance is 0 and no draw is spent; at 10 it reaches 1000.
    const struct {
        s8 minutes, seconds;
        bool team_play;
        std::vector<s16> draws;
        Outcome outcome;
    } cases[] = {
        {1, 19, false, {0}, nothing()},                                              // C = -11: no draw
        {1, 20, false, {0}, nothing()},                                              // C = -10: no draw
        {1, 21, false, {50}, handler(25, 1)},                                        // C = -9: chance 50
        {1, 21, false, {51}, nothing(1)},     {1, 30, false, {500}, handler(25, 1)}, // C = 0: chance 500
        {1, 30, false, {501}, nothing(1)},    {1, 40, false, {999}, handler(25, 1)}, // C = 10: certain
        {2, 0, true, {500}, handler(25, 1)},                                         // the second table: C = 0
        {1, 59, true, {451}, nothing(1)},                                            // C = -1: chance 450
    };
    for (const auto& k : cases) {
        time(k.minutes, k.seconds);
        w.put_u32(play_word, k.team_play ? 0x0100 : 0);
        EXPECT_EQ(run(func_80101118, k.draws), k.outcome) << int{k.minutes} << ":" << int{k.seconds};
    }
    // Not in the situation, or flagged and weakened: nothing.
    time(5, 0);
    w.put_u32(play_word, 0);
    w.put_u16(c + rec::control_flags, 0x1000);
    w.put_u8(a + actor::meter_flags, 0x04);
    EXPECT_EQ(run(func_80101118, {0}), nothing());
    w.put_u16(c + rec::control_flags, 0);
    w.put_u16(a + actor::extra_flags, 0x0001);
    EXPECT_EQ(run(func_80101118, {0}), nothing());
}

TEST_F(TimedGate, KindsOneAndTwoByTheCountdown) {
    // This is the third float of the point at 0x80166FD8, its z. At 0 it lies between the limits
    // 10 and -10, so kinds 1 and 2 judge the same place differently.
    w.put_f32(0x80166FE0, 0.0f);
    // Here u is the countdown minus the trait's half plus 1, raised to at least 1, and the chance
    // is 1000 / u. For kind 1 a countdown of 9 gives 9 - 6 + 1 = 4 and 250; for kind 2 a countdown
    // of 5 gives 3 and 333. At 5 nothing is tried, and a countdown below 3 needs no chance.
    const struct {
        s8 kind, countdown;
        std::vector<s16> draws;
        Outcome outcome;
    } cases[] = {
        {1, 2, {}, handler(26)},                                      // u = -3 -> 1, below 3: no chance
        {1, 10, {}, nothing()},                                       // u = 5
        {1, 9, {250}, handler(25, 1)},                                // u = 4: chance 250, z 0 not past 10
        {1, 9, {251}, nothing(1)},     {1, 6, {999}, handler(25, 1)}, // u = 1: chance 1000
        {2, 4, {333}, handler(26, 1)},                                // u = 2: chance 500, z 0 past -10
        {2, 5, {334}, nothing(1)},                                    // u = 3: chance 333
        {2, 7, {}, nothing()},                                        // u = 5
        {2, 0, {}, handler(26)},       {3, 0, {0}, nothing()},        {-1, 0, {0}, nothing()},
    };
    for (const auto& k : cases) {
        w.put_u8(0x8009E98C, static_cast<u8>(k.kind));
        w.put_u8(0x8016ECC0, static_cast<u8>(k.countdown));
        EXPECT_EQ(run(func_80101118, k.draws), k.outcome) << int{k.kind} << " " << int{k.countdown};
    }
}

TEST_F(Helpers, TheConfirmCheckSpendsASkillTestFirst) {
    w.put_u16(c + rec::skill, 0);
    w.put_u32(mode_word, 0x0100);
    w.put_u8(a + actor::actor_flags, 0x08);
    // A skill of 0 fails without spending a draw, unlike the failed test below, which costs one.
    EXPECT_EQ(run(func_801014C0, {0}), nothing());
    w.put_u16(c + rec::skill, 500);
    EXPECT_EQ(run(func_801014C0, {501}), nothing(1));
    EXPECT_EQ(run(func_801014C0, {500}), pressing(1)) << "an option actor against an ordinary target";
}

TEST_F(Helpers, TheConfirmCheckByTeams) {
    w.put_u32(mode_word, 0x0100);
    w.put_u8(a + actor::actor_flags, 0x01);
    // The partner (actor 1, also the target) qualifies but is the target.
    w.put_u8(t + actor::actor_flags, 0x02);
    w.put_u8(t + actor::aux_flags, 0x02);
    // The skill test has passed and its draw is spent, yet nothing is pressed, because a partner
    // who is also the target does not count.
    EXPECT_EQ(run(func_801014C0, {0}), nothing(1));
    w.put_u8(a + actor::linked_index, 3);
    // Changing the linked index is not enough; publishing again brings the control context in line
    // with the new target.
    w.publish(0);
    EXPECT_EQ(run(func_801014C0, {0}), pressing(1)) << "a partner that is not the target";
    w.put_u8(a + actor::hold_flags, 0x02);
    EXPECT_EQ(run(func_801014C0, {0}), nothing(1));
    // Team actors press against close classes.
    w.put_u8(a + actor::actor_flags, 0x02);
    for (const s16 seen : {s16{8}, s16{9}, s16{13}, s16{10}}) {
        w.put_u16(c + rec::target_class, static_cast<u16>(seen));
        EXPECT_EQ(run(func_801014C0, {0}), seen == 10 ? nothing(1) : pressing(1)) << seen;
    }
}

TEST_F(Helpers, TheConfirmCheckAroundTheActor) {
    w.put_f32(c + rec::target_distance, 100.0f);
    // Only the first present actor in state 139 or 141 counts.
    w.put_u16(u + actor::state_id, 139); // the linked actor
    w.put_u16(v + actor::state_id, 141);
    // Actor 2 comes first and its state settles the search, so actor 3 in state 141 is not
    // considered until actor 2 is left out.
    EXPECT_EQ(run(func_801014C0, {0}), nothing(1));
    w.leave_out(2);
    EXPECT_EQ(run(func_801014C0, {0}), pressing(1));
    w.put_u16(v + actor::state_id, 1);
    // An event bit of the target beyond 180 (150 with the flag) presses.
    w.put_u16(t + actor::extra_flags, 0x0001);
    // The limit has to be exceeded: exactly 180 gives nothing. The same distance passes once flag
    // 0x1000 lowers the limit to 150.
    w.put_f32(c + rec::target_distance, 180.0f);
    EXPECT_EQ(run(func_801014C0, {0}), nothing(1));
    w.put_u16(c + rec::control_flags, 0x1000);
    EXPECT_EQ(run(func_801014C0, {0}), pressing(1));
    w.put_u16(t + actor::extra_flags, 0);
    w.put_u16(c + rec::control_flags, 0);
    // The actor's own event bit: another actor near or marked presses.
    w.put_u16(a + actor::extra_flags, 0x0001);
    w.put_point(0x80166FD8, 0.0f, 0.0f, 0.0f);
    // 44 is inside the limit of 45 and 46 outside it. The last check keeps actor 3 at 46, so there
    // the event bit alone causes the press.
    put_at(v, 44.0f, 0.0f);
    EXPECT_EQ(run(func_801014C0, {0}), pressing(1));
    put_at(v, 46.0f, 0.0f);
    EXPECT_EQ(run(func_801014C0, {0}), nothing(1));
    w.put_u16(v + actor::extra_flags, 0x0001);
    EXPECT_EQ(run(func_801014C0, {0}), pressing(1));
}

// The scan takes the weight of the first fitting actor in index order, not of the nearest or the
// heaviest. The first draw in each script feeds the skill test and the second is compared with the
// weight.
TEST_F(Helpers, TheWeightedScanStopsAtItsFirstWeight) {
    w.put_u32(mode_word, 0x10000);
    w.put_f32(c + rec::target_distance, 100.0f);
    put_at(a, 0.0f, 0.0f);
    // Actor 2 faces the actor and targets it, actor 3 is nearer and turned away.
    put_at(u, 0.0f, 100.0f);
    // Facing 0 looks along +z and 2048 is the opposite direction, so an actor at positive z with
    // 2048 looks back at the origin, where actor 0 stands.
    w.put_u32(u + actor::facing, 2048);
    w.put_u8(u + actor::linked_index, 0);
    put_at(v, 0.0f, 50.0f);
    w.put_u32(v + actor::facing, 0);
    // Actor 3 would weigh 1000, so the change between 800 and 801 proves that actor 2 was used.
    // For class 8 the same weight is halved to 400.
    const struct {
        s16 seen;
        s16 draw;
        Outcome outcome;
    } cases[] = {
        {0, 800, pressing(2)},
        {0, 801, nothing(2)}, // 800: actor 2 first
        {8, 400, pressing(2)},
        {8, 401, nothing(2)}, // halved for a close class
    };
    for (const auto& k : cases) {
        w.put_u16(c + rec::target_class, static_cast<u16>(k.seen));
        EXPECT_EQ(run(func_801014C0, {0, k.draw}), k.outcome) << k.seen << " " << k.draw;
    }
    // Actor 2 out of reach: actor 3, turned away, gives 1000 (500 when close).
    put_at(u, 0.0f, 121.0f);
    w.put_u16(c + rec::target_class, 13);
    EXPECT_EQ(run(func_801014C0, {0, 500}), pressing(2));
    EXPECT_EQ(run(func_801014C0, {0, 501}), nothing(2));
    // Not targeting the actor: 400, 200 when close.
    w.put_u32(v + actor::facing, 2048);
    w.put_u8(v + actor::linked_index, 2);
    EXPECT_EQ(run(func_801014C0, {0, 200}), pressing(2));
    EXPECT_EQ(run(func_801014C0, {0, 201}), nothing(2));
    // Near under both many-actor bits: 1000 whole, even for a close class.
    w.put_u32(mode_word, 0x0400);
    w.put_u32(play_word, 0x0400);
    w.put_u16(a + actor::state_flags, 0x0008);
    w.put_u16(v + actor::state_flags, 0x0010);
    EXPECT_EQ(run(func_801014C0, {0, 999}), pressing(2));
    // No candidate at all: a chance of 0, no draw for it.
    put_at(v, 0.0f, 121.0f);
    w.put_u32(mode_word, 0x10000);
    EXPECT_EQ(run(func_801014C0, {0}), nothing(1));
    // Too near the target: no chance step.
    put_at(v, 0.0f, 50.0f);
    // Actor 3 is back in reach, so the distance to the target is what ends the check. 30.0 equals
    // the limit and does not count as beyond it.
    w.put_f32(c + rec::target_distance, 30.0f);
    EXPECT_EQ(run(func_801014C0, {0}), nothing(1));
}

TEST_F(Helpers, ThePairConfirmCheck) {
    w.put_u32(mode_word, 0x0200);
    w.put_u8(a + actor::actor_flags, 0x08);
    w.put_u16(a + actor::state_flags, 0x0008);
    w.put_f32(c + rec::target_distance, 100.0f);
    put_at(a, 0.0f, 0.0f);
    // The target's partner is actor 0 itself here: make actor 3 the target.
    w.put_u8(a + actor::linked_index, 3);
    // The target is now actor 3 and its partner actor 2. Without publishing again the context
    // would still name actor 1 as the target.
    w.publish(0);
    const u32 p = OverlayBWorld::actor(2);
    put_at(p, 0.0f, 100.0f);
    // With pairs held back only the chance step: P near and facing the actor, targeting it: 500.
    w.put_u32(play_word, 0x0040);
    w.put_u32(p + actor::facing, 2048);
    w.put_u8(p + actor::linked_index, 0);
    // Planted on purpose while the pairs are held back: the chance of 500 and the two draws show
    // that the flag path is not taken despite this posture.
    w.put_u16(v + actor::state_flags, 0x0020); // would press on the flag path
    EXPECT_EQ(run(func_80101BEC, {0, 500}), pressing(2));
    EXPECT_EQ(run(func_80101BEC, {0, 501}), nothing(2));
    EXPECT_EQ(run(func_80101BEC, {1000}), nothing(1)) << "the skill test fails";
    // Turned away: 700; not targeting: 250.
    w.put_u32(p + actor::facing, 0);
    EXPECT_EQ(run(func_80101BEC, {0, 700}), pressing(2));
    w.put_u32(p + actor::facing, 2048);
    w.put_u8(p + actor::linked_index, 1);
    EXPECT_EQ(run(func_80101BEC, {0, 250}), pressing(2));
    EXPECT_EQ(run(func_80101BEC, {0, 251}), nothing(2));
    // The flag path: the target raised, its partner not: press without a draw.
    w.put_u32(play_word, 0);
    EXPECT_EQ(run(func_80101BEC, {}), pressing(0));
    w.put_u16(p + actor::state_flags, 0x0020);
    EXPECT_EQ(run(func_80101BEC, {}), nothing(0));
    // No pair rules, or the target in its plane states: nothing at once.
    w.put_u16(p + actor::state_flags, 0);
    w.put_u16(v + actor::state_id, 141);
    EXPECT_EQ(run(func_80101BEC, {}), nothing(0));
    // The target's state is restored for the same reason: only the missing pair rule is left to
    // explain the last refusal.
    w.put_u16(v + actor::state_id, 1);
    w.put_u32(mode_word, 0);
    EXPECT_EQ(run(func_80101BEC, {}), nothing(0));
}

} // namespace
} // namespace decision_helpers_cases
