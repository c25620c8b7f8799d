// The press-and-wait handlers run by the real control step frame by frame:
// L and the wait in state 63 or, after steering close, in state 155 with the
// return to the handler that started them; L or C up at the wall; C up with
// D-pad down; R below a height gap; B.
#include "../../push_sequence_scene.hpp"

#include "game/sdk/pad_buttons.hpp"

namespace press_wait_handlers_cases {
namespace {

using namespace overlay_b_test;
using namespace overlay_b_test::push_scene;

constexpr u16 wait_63 = 75, steer_155 = 76, up_down = 77, r_gap = 78, b_wait = 79;
// At the wall (state 84) the control step keeps only handlers 18, 96, 97, 106 and 107.
constexpr u16 wall_l = 106, wall_c_up = 107;

// Installs the seven handlers and the two bounds they read: steering counts as close below 60, and
// the R press wants a height gap below 20.
class PressWait : public PushScene {
protected:
    PressWait() {
        install(wait_63, func_80118020);
        install(steer_155, func_8011884C);
        install(up_down, func_8011B6B8);
        install(r_gap, func_8011B72C);
        install(b_wait, func_8011B7D0);
        install(wall_l, func_8011A6C8);
        install(wall_c_up, func_8011A73C);
        w.put_f64(push::steer_near, 60.0);
        w.put_f64(push::r_press_gap, 20.0);
    }
    void parameter(s16 p) { put_record_half(rec::handler_parameter, p); }
    s16 parameter() const { return record_half(rec::handler_parameter); }
    // Makes the target's present state the noted one, so the steer sees no change. Call it after
    // setting the state; a later target_state() then counts as a change.
    void note_target_state() { w.put_u16(c + rec::switch_target_state, w.u16_at(t + actor::state_id)); }
};

TEST_F(PressWait, TheLWaitReturnsToTheHandlerThatStartedIt) {
    // The parameter names the handler to go back to. Handler 2 is resumed at step 1, handler 5 at
    // step 0, and 0 just ends.
    struct Case {
        s16 parameter;
        HandlerFrame back;
    };
    const Case cases[] = {{2, frame(2, 1)}, {5, frame(5, 0)}, {0, frame(0, 0)}};
    for (const Case& k : cases) {
        // The state test comes after the press: L goes out in state 1, and 63 has to show by the
        // next frame.
        own_state(1);
        enter(wait_63);
        parameter(k.parameter);
        EXPECT_EQ(step(), frame(wait_63, 1, game::pad_l)) << k.parameter;
        own_state(63);
        EXPECT_EQ(step(), frame(wait_63, 2)) << k.parameter;
        EXPECT_EQ(step(), frame(wait_63, 2)) << k.parameter;
        own_state(1);
        EXPECT_EQ(step(), k.back) << k.parameter;
        EXPECT_EQ(parameter(), k.parameter) << "the parameter stays";
    }
}

TEST_F(PressWait, LeavingTheWaitEarlyClearsTheParameter) {
    // Step 1 without state 63 means the L press did not take. The return to handler 7 is dropped,
    // and its parameter with it.
    enter(wait_63, 1);
    parameter(7);
    EXPECT_EQ(step(), frame(0, 0));
    EXPECT_EQ(parameter(), 0);
}

TEST_F(PressWait, TheSteerGoesOnUntilCloseThenPressesL) {
    // Far with the target's state unchanged: steering, step 0.
    place_target(40.0f, 50.0f);
    enter(steer_155);
    note_target_state();
    parameter(2);
    const u16 toward = eighth_pad[eighth_to_target()];
    EXPECT_EQ(step(), frame(steer_155, 0, toward));
    EXPECT_EQ(step(), frame(steer_155, 0, toward));
    // Close: the next step.
    place_target(30.0f, 40.0f);
    const u16 close = eighth_pad[eighth_to_target()];
    // The frame that finds the target close still steers; L follows one frame later, without a
    // direction.
    EXPECT_EQ(step(), frame(steer_155, 1, close));
    EXPECT_EQ(step(), frame(steer_155, 2, game::pad_l));
    own_state(155);
    EXPECT_EQ(step(), frame(steer_155, 3));
    EXPECT_EQ(step(), frame(steer_155, 3));
    own_state(1);
    EXPECT_EQ(step(), frame(2, 1));
    EXPECT_EQ(parameter(), 2);
}

TEST_F(PressWait, AChangedTargetStateEndsTheSteerButItsButtonsStay) {
    // Both distances are within 60, so the changed state wins over being close: handler 0 instead
    // of step 1.
    for (const float d : {50.0f, 59.0f}) {
        place_target(0.0f, d);
        enter(steer_155);
        target_state(1);
        note_target_state();
        target_state(3);
        const u16 toward = eighth_pad[eighth_to_target()];
        EXPECT_EQ(step(), frame(0, 0, toward)) << d;
    }
    // At the bound: not close.
    place_target(0.0f, 60.0f);
    target_state(1);
    enter(steer_155);
    note_target_state();
    EXPECT_EQ(step(), frame(steer_155, 0, eighth_pad[eighth_to_target()]));
}

TEST_F(PressWait, TheSteersLPressWantsState155) {
    // After L the steer waits for state 155, not 63. Any other start here ends it and clears the
    // parameter.
    enter(steer_155, 2);
    parameter(4);
    EXPECT_EQ(step(), frame(0, 0));
    EXPECT_EQ(parameter(), 0);
}

TEST_F(PressWait, AtTheWallLOrCUpEveryFrameWhileReady) {
    struct Case {
        u16 index, button;
    };
    for (const Case k : {Case{wall_l, game::pad_l}, Case{wall_c_up, 0x0008}}) {
        own_state(84);
        w.put_u8(a + actor::status_bits_b_low, 0x80);
        // The handlers never look at their step, so even -1 is left as it is and the button comes
        // on every frame.
        for (const s16 s : {0, 3, -1}) {
            enter(k.index, s);
            EXPECT_EQ(step(), frame(k.index, s, k.button, k.button)) << k.index << " step " << s;
        }
        // All bits but bit 7 are set, so a test of any other bit would wrongly pass.
        w.put_u8(a + actor::status_bits_b_low, 0x7F);
        enter(k.index);
        EXPECT_EQ(step(), frame(0, 0)) << k.index << ": bit 7 clear";
        w.put_u8(a + actor::status_bits_b_low, 0x80);
        own_state(1);
        enter(k.index);
        EXPECT_EQ(step(), frame(0, 0)) << k.index << ": away from the wall";
    }
}

TEST_F(PressWait, CUpWithDownWhileStanding) {
    // The step is not used here either: 0 and 5 give the same frame.
    for (const s16 s : {0, 5}) {
        own_state(1);
        enter(up_down, s);
        EXPECT_EQ(step(), frame(up_down, s, 0x0400, 0x0008));
    }
    own_state(122);
    enter(up_down);
    // Called directly, to see only what the handler itself does in state 122: it keeps its place
    // and holds nothing.
    call_again(func_8011B6B8);
    EXPECT_EQ(record_half(rec::handler), up_down) << "state 122 waits";
    EXPECT_EQ(w.u16_at(c + rec::buttons_held), 0u);
    own_state(3);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(PressWait, RWaitsForASmallHeightGap) {
    enter(r_gap);
    // The gap must be smaller than 20. At exactly 20 the handler stays in step 0 for as long as it
    // takes; 19.5 lets R through.
    w.put_point(t + actor::base_position, 0.0f, 20.0f, 100.0f);
    EXPECT_EQ(step(), frame(r_gap, 0)) << "a gap equal to the bound";
    EXPECT_EQ(step(), frame(r_gap, 0));
    w.put_point(t + actor::base_position, 0.0f, 19.5f, 100.0f);
    EXPECT_EQ(step(), frame(r_gap, 1, 0x0010));
    // State 79 keeps step 1 waiting without pressing R again, and state 1 ends it.
    own_state(79);
    EXPECT_EQ(step(), frame(r_gap, 1));
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(PressWait, BThenTheWaitInState178) {
    enter(b_wait);
    // B is pressed once, in step 0; step 1 only waits while state 178 lasts.
    EXPECT_EQ(step(), frame(b_wait, 1, 0x4000));
    own_state(178);
    call_again(func_8011B7D0);
    EXPECT_EQ(record_half(rec::handler), b_wait);
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
}

} // namespace
} // namespace press_wait_handlers_cases
