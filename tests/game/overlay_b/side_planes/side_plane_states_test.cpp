// The side-plane states, a sub-step per call: for each body what a sub-step
// and its inputs lead to (the animation it starts and its mode, the next
// sub-step, the state it enters or the code it releases with), seen on the
// actor as the game's own animation, release and state routines leave it.
#include "../overlay_b_neighbours.hpp"
#include "../side_plane_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace side_plane_states_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace anim = game::actor_animation;

// The value differs from all the states the rows expect to be entered (1, 51, 54, 172, 173, 180,
// 181), so a change of state shows in the outcome.
constexpr u16 no_state = 170; // the body's own state, before it enters another
// Code 0 is a real release that many rows expect, so "nothing released" needs a value outside the
// codes.
constexpr s32 no_release = -1;
// The animation the actor plays when the call starts, and the mode word then.
constexpr s16 none = 6000;
// Mode 0 is a real mode that two push animations start with, so the starting word has to be a
// value no row expects from a started animation. The same holds for animation 6000.
constexpr u32 no_mode = 0xEE;
// A release that acted ends in the resting state, at sub-step 0.
constexpr u16 resting = 51;

// What is read back from the actor after one call. It is compared as a whole, so a row that names
// only an animation also checks that nothing was released and that the state is unchanged.
struct Outcome {
    s16 animation;
    u32 mode;
    s16 sub_step;
    u16 state;
    s32 release;
    bool operator==(const Outcome&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and uses it when a comparison fails. Without
// it the failure would show the raw bytes of the struct.
void PrintTo(const Outcome& o, std::ostream* out) {
    *out << "animation " << o.animation << "/" << o.mode << " sub-step " << o.sub_step << " state " << o.state
         << " release " << o.release;
}
// Nothing starts and nothing is released, but the sub-step given is the one after the call. It can
// differ from the row's own: the timed move that ends goes from 1 to stays(2).
constexpr Outcome stays(s16 sub_step) {
    return {none, no_mode, sub_step, no_state, no_release};
}
// The last parameter is for a body that enters another state in the same call as it starts an
// animation, as with plays(6540, 9, 1, 172). Left out, the state must still be no_state.
constexpr Outcome plays(s16 id, u32 mode, s16 sub_step, u16 state = no_state) {
    return {id, mode, sub_step, state, no_release};
}
// The release is expected to leave the animation and the mode word as they were set up. Any code
// counts as a release, 0 included; only no_release means none.
constexpr Outcome releases(s32 code) {
    return {none, no_mode, 0, resting, code};
}
// A state entered without a new animation, so the sub-step is back at 0 while animation and mode
// keep their starting values.
constexpr Outcome enters(u16 state) {
    return {none, no_mode, 0, state, no_release};
}

// One case for run(): the sub-step to start at, changes to the default world, the expected outcome
// and further checks. Both functions may be null.
struct Row {
    const char* name;
    s16 sub_step;
    // Runs after the defaults are written, so it can override each of them, and before the body is
    // called.
    std::function<void(SidePlaneWorld&)> given;
    Outcome outcome;
    // Runs after the outcome was read, so it may write to the world or call more guest routines
    // without changing what was compared.
    std::function<void(SidePlaneWorld&)> then = nullptr;
    // These go to the world's constructor, before given has a world to work on, which is why they
    // are a field of the row and not part of given.
    std::map<s16, s16> frames = {}; // animations of other lengths
};

// Makes the actor look as if it already plays this animation. The id is held both in the actor's
// record and in the animation code's entry for actor 0, and the two are kept equal here.
void start_as(SidePlaneWorld& w, s16 id) {
    w.put_u16(w.a() + actor::animation_id, static_cast<u16>(id));
    w.put_u16(anim::previous_id(0), static_cast<u16>(id));
}

// Runs each row on a fresh world: actor 0 in its state at the row's sub-step.
void run(zarn::GuestFunction* body, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SidePlaneWorld w(row.frames);
        const u32 a = w.a();
        w.put_u16(a + actor::state_id, no_state);
        w.put_u16(a + actor::sub_step, static_cast<u16>(row.sub_step));
        start_as(w, none);
        w.put_u32(anim::mode_word(0), no_mode);
        // Five frames left means the animation is still running. The "not yet" rows rest on this
        // default, and rows that need the end set 1 or 0 themselves.
        w.put_u16(a + actor::animation_frames_left, 5);
        w.arm_release();
        // The neighbours are not part of the world, so a new world does not clear them. Without
        // this an answer such as the 1 for func_8012D8E0 would carry over into the next row. It
        // has to come before given, which sets the answers.
        neighbours() = Neighbours{};
        if (row.given) {
            row.given(w);
        }
        // The frame context is the body's only argument. Rows that need inputs from it, such as
        // the words at 0x24 and 0x38, write them there in given.
        w.call(body, {frame_context});
        // Read at once after the call, before then runs, because some checks write to guest memory
        // or call other routines.
        const Outcome seen{w.animation(), w.mode(), static_cast<s16>(w.u16_at(a + actor::sub_step)),
                           w.u16_at(a + actor::state_id), w.released()};
        // An EXPECT and not an ASSERT, so one failing row does not hide the rows after it. The
        // name tells which row failed, as the line number is the same for all of them.
        EXPECT_EQ(seen, row.outcome) << row.name;
        if (row.then) {
            row.then(w);
        }
        // The body must give back the stack it took, on each path a row drives it through.
        // Standing after then, the check also covers guest calls made there.
        EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top) << row.name;
    }
}

void frames_left(SidePlaneWorld& w, s16 n) {
    w.put_u16(w.a() + actor::animation_frames_left, static_cast<u16>(n));
}
void frame(SidePlaneWorld& w, s16 n) {
    w.put_u16(w.a() + actor::animation_frame, static_cast<u16>(n));
}
// Reads a halfword of the actor as signed, so a stored 0xFFFF compares as -1. It reads actor 0
// only; a partner's field needs its own read and cast.
s16 half(SidePlaneWorld& w, u32 field) {
    return static_cast<s16>(w.u16_at(w.a() + field));
}
// One frame left is what most sub-steps take as the end of their animation. A few rows use 0
// instead, so the two are not interchangeable without looking at the body.
void last_frame(SidePlaneWorld& w) {
    frames_left(w, 1);
}

TEST(SidePlaneStates, ShakingThePlane) {
    run(func_800F842C,
        {
            {"meter 150: the limit is -1; the move of one frame ends at once", 0,
             [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::meter, 150); }, plays(6534, 2, 2),
             [](SidePlaneWorld& w) {
                 // The meter sets the limit: 150 gives -1, while the two rows below give 5 for a
                 // meter of 100 and 0 for 141. Only the -1 lets the very first press go past it.
                 EXPECT_EQ(half(w, actor::step_frames), -1);
                 EXPECT_EQ(half(w, actor::glide_frames), 0);
             }},
            {"meter 100", 0, [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::meter, 100); }, plays(6534, 2, 2),
             [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::step_frames), 5); }},
            {"meter 141", 0, [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::meter, 141); }, plays(6534, 2, 2),
             [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::step_frames), 0); }},
            {"the timed move ends", 1, [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::move_frames, 1); }, stays(2)},
            {"the timed move goes on", 1, [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::move_frames, 3); },
             stays(1)},
            {"second animation", 2, last_frame, plays(6535, 1, 3)},
            {"second animation not yet", 2, nullptr, stays(2)},
            {"third animation", 3, last_frame, plays(6536, 3, 4)},
            {"a counted press after the mark", 3,
             [](SidePlaneWorld& w) {
                 // With one frame left the row above goes on to sub-step 4. Here the mark and a
                 // press are added, and the sub-step stays at 3.
                 frames_left(w, 1);
                 w.put_u16(w.a() + actor::state_marks, 1);
                 // The bits 0x0001, 0x4000 and 0x8000 pressed in these rows are counted. The
                 // 0x3FCE of the "no counted press" row holds none of them and leaves the count at
                 // 0.
                 w.pressed(0x0001);
                 w.put_u16(w.a() + actor::step_frames, 5);
             },
             stays(3),
             [](SidePlaneWorld& w) {
                 // glide_frames serves as the press counter in this state: it goes from 0 to 1,
                 // still within the limit of 5 in step_frames.
                 EXPECT_EQ(half(w, actor::glide_frames), 1);
                 EXPECT_EQ(w.u16_at(w.a() + actor::state_marks), 1u);
             }},
            {"every second press moves meter to the actor", 3,
             [](SidePlaneWorld& w) {
                 w.pressed(0x4000);
                 // One press is already counted, so this one is the second and the meter moves.
                 w.put_u16(w.a() + actor::glide_frames, 1);
                 w.put_u16(w.a() + actor::step_frames, 5);
                 w.put_u16(w.a() + actor::target_quarter, 1);
                 // The partner must have flag 0x0080 set and its direction_quarter must equal the
                 // actor's target_quarter, here both 1. The next row changes only the quarter and
                 // the meter stays put.
                 w.put_u16(w.l() + actor::state_flags, 0x0080);
                 w.put_u16(w.l() + actor::direction_quarter, 1);
             },
             stays(3),
             [](SidePlaneWorld& w) {
                 // Both meters start at 50 and one point changes hands: 50 + 1 = 51 here and 50 -
                 // 1 = 49 for the partner.
                 EXPECT_EQ(half(w, actor::meter), 51);
                 EXPECT_EQ(static_cast<s16>(w.u16_at(w.l() + actor::meter)), 49);
                 EXPECT_EQ(w.u16_at(w.a() + actor::feedback_bits), 0u);
             }},
            {"a press with the partner on another plane", 3,
             [](SidePlaneWorld& w) {
                 w.pressed(0x4000);
                 w.put_u16(w.a() + actor::glide_frames, 1);
                 w.put_u16(w.a() + actor::step_frames, 5);
                 w.put_u16(w.a() + actor::target_quarter, 1);
                 w.put_u16(w.l() + actor::state_flags, 0x0080);
                 // The partner's quarter is 2 against the actor's 1. All else is as in the row
                 // before, so this alone keeps the meter at 50.
                 w.put_u16(w.l() + actor::direction_quarter, 2);
             },
             stays(3), [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::meter), 50); }},
            {"past the limit: hit event 0", 3,
             [](SidePlaneWorld& w) {
                 w.pressed(0x8000);
                 // 0xFFFF is -1, the limit that sub-step 0 stores for a meter of 150. No earlier
                 // press is counted here, yet this one raises the event, and the count reads 0
                 // afterwards.
                 w.put_u16(w.a() + actor::step_frames, 0xFFFF);
             },
             stays(3),
             [](SidePlaneWorld& w) {
                 EXPECT_EQ(w.u16_at(w.a() + actor::feedback_bits), 1u);
                 EXPECT_EQ(half(w, actor::glide_frames), 0);
             }},
            {"no counted press", 3, [](SidePlaneWorld& w) { w.pressed(0x3FCE); }, stays(3),
             [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::glide_frames), 0); }},
            {"the end, still playing", 4, nullptr, stays(4)},
            {"the end", 4, last_frame, releases(0)},
        });
}

TEST(SidePlaneStates, StunnedOnThePlane) {
    run(func_800F8674, {
                           {"once the animation is out", 0,
                            [](SidePlaneWorld& w) {
                                frames_left(w, 0);
                                // The neighbour's answer becomes the count the actor has to work
                                // off: 33 here is read back from recovery_count.
                                neighbours().answers["func_8012062C"] = {33};
                                // Any value other than 2 would do; it only makes the reset
                                // visible.
                                w.put_u16(0x80166CF0, 7);
                            },
                            plays(6540, 9, 1),
                            [](SidePlaneWorld& w) {
                                EXPECT_EQ(half(w, actor::recovery_count), 33);
                                EXPECT_EQ(w.u16_at(0x80166CF0), 2u) << "the press counters start over";
                            }},
                           {"not yet", 0, nullptr, stays(0)},
                           {"freed by presses", 1,
                            [](SidePlaneWorld& w) {
                                frames_left(w, 1);
                                w.put_u16(w.a() + actor::recovery_count, 0);
                            },
                            plays(6541, 14, 2),
                            [](SidePlaneWorld& w) {
                                // The sub-step costs 2 points of meter: 50 - 2 = 48. The "meter
                                // empty" row starts with 2, so the same cost brings it to 0 and
                                // state 173 is entered.
                                EXPECT_EQ(half(w, actor::meter), 48);
                                EXPECT_EQ(w.u16_at(w.a() + actor::feedback_bits), 0x0008u);
                            }},
                           {"freed with the stick pushed", 1,
                            [](SidePlaneWorld& w) {
                                // The count is already 0, as in the row that gets free, but the
                                // halfword at 0x24 of the frame context keeps the actor in the
                                // sub-step. The count stays at 0 and does not go below it.
                                w.put_u16(w.a() + actor::recovery_count, 0);
                                w.put_u16(frame_context + 0x24, 1);
                            },
                            stays(1), [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::recovery_count), 0); }},
                           {"still held", 1, [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::recovery_count, 6); },
                            stays(1), [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::recovery_count), 5); }},
                           {"meter empty", 1,
                            [](SidePlaneWorld& w) {
                                frames_left(w, 1);
                                w.put_u16(w.a() + actor::meter, 2);
                            },
                            enters(173)},
                           {"the match's event", 1,
                            [](SidePlaneWorld& w) {
                                w.put_u16(w.a() + actor::recovery_count, 6);
                                // This bit leads to state 173 even though the count is at 6 and
                                // the meter has its default, so neither of the other ways out can
                                // explain the result.
                                w.put_u8(0x8016ED2A, 0x40);
                            },
                            enters(173)},
                           {"the end", 2, last_frame, releases(0)},
                       });
}

TEST(SidePlaneStates, DroppingFromThePlane) {
    run(func_800F87E0,
        {
            {"start", 0, nullptr, plays(6542, 9, 1)},
            {"the drop", 1,
             [](SidePlaneWorld& w) {
                 frames_left(w, 1);
                 // All bits are set to show which ones the drop clears. 0xFFFF becomes 0xFF4F:
                 // 0x80, 0x20 and 0x10 go, while 0x08 and the bits that are no place flags stay.
                 w.put_u16(w.a() + actor::state_flags, 0xFFFF);
             },
             plays(6543, 9, 2),
             [](SidePlaneWorld& w) {
                 EXPECT_EQ(w.f32_at(w.a() + actor::velocity_y), -20.0f);
                 EXPECT_EQ(w.u16_at(w.a() + actor::state_flags), 0xFF4Fu) << "place flag 3 alone";
                 // Bit 0 of frame_flags asks for another run in the same frame. The countdown's
                 // end in state 181 checks the opposite, that the bit is clear.
                 EXPECT_EQ(w.u16_at(w.a() + actor::frame_flags) & 1, 1u) << "runs again";
             }},
            {"falling", 2,
             [](SidePlaneWorld& w) {
                 w.put_f32(w.a() + actor::base_y, 30.0f);
                 // The actor moves with the velocity it had before the call, and only then does
                 // the velocity change: 100 - 20 = 80, then -20 - 1.5 = -21.5. The other order
                 // would give 78.5.
                 w.put_point(w.a() + actor::velocity, 0.0f, -20.0f, 0.0f);
                 w.put_f32(w.a() + actor::position_y, 100.0f);
             },
             stays(2),
             [](SidePlaneWorld& w) {
                 EXPECT_EQ(w.f32_at(w.a() + actor::position_y), 80.0f);
                 // A base_y of 10 still counts as falling, while the 5 of the next row counts as
                 // landed.
                 EXPECT_EQ(w.f32_at(w.a() + actor::base_y), 10.0f) << "the body falls with it";
                 EXPECT_EQ(w.f32_at(w.a() + actor::velocity_y), -21.5f);
             }},
            {"landed", 2, [](SidePlaneWorld& w) { w.put_f32(w.a() + actor::base_y, 5.0f); }, plays(6544, 1, 3),
             [](SidePlaneWorld& w) { EXPECT_EQ(w.f32_at(w.a() + actor::position_y), 90.0f); }},
            {"the end", 3, last_frame, releases(598)},
        });
}

TEST(SidePlaneStates, JumpingAndRising) {
    // The first row goes from sub-step 0 straight to 2, because a move of one frame is over in the
    // call that starts it. Sub-step 1 is seen only with a longer move, as in the row after it.
    run(func_800F896C,
        {
            {"toward the partner: a move of one frame", 0, nullptr, plays(6528, 2, 2)},
            {"the move goes on", 1, [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::move_frames, 2); }, stays(1)},
            {"the end", 2, last_frame, releases(0)},
        });
    run(func_800F8A4C, {
                           {"start", 0, nullptr, plays(6529, 14, 1),
                            [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::step_frames), 12); }},
                           {"a twelfth of the way", 1,
                            [](SidePlaneWorld& w) {
                                // The step is the rest of the way divided by the steps left. From
                                // 0 with 12 steps left the actor rises by 10, so the goal is at
                                // 120, and 11 steps remain.
                                w.put_u16(w.a() + actor::step_frames, 12);
                                w.put_f32(w.a() + actor::position_y, 0.0f);
                                frame(w, 4);
                                // Frame and mark are equal here and the flags stay as they were.
                                // The next row has frame 5 against mark 4 and changes them, so the
                                // frame must be past the mark and not merely reach it.
                                w.put_u8(w.a() + actor::anim_frame_mark_d, 4);
                            },
                            stays(1),
                            [](SidePlaneWorld& w) {
                                EXPECT_EQ(w.f32_at(w.a() + actor::position_y), 10.0f);
                                EXPECT_EQ(half(w, actor::step_frames), 11);
                                EXPECT_EQ(w.u16_at(w.a() + actor::state_flags), 0x0080u) << "still on the plane";
                            }},
                           {"past the frame: on the floor's place", 1,
                            [](SidePlaneWorld& w) {
                                w.put_f32(w.a() + actor::position_y, 30.0f);
                                frame(w, 5);
                                w.put_u8(w.a() + actor::anim_frame_mark_d, 4);
                            },
                            stays(1),
                            [](SidePlaneWorld& w) {
                                EXPECT_EQ(w.f32_at(w.a() + actor::position_y), 30.0f) << "no steps left";
                                // The flag for the plane, 0x0080, is replaced by 0x0008 and not
                                // added to it.
                                EXPECT_EQ(w.u16_at(w.a() + actor::state_flags), 0x0008u);
                            }},
                           {"the end of the rise", 1, last_frame, releases(599)},
                       });
}

TEST(SidePlaneStates, TwoPartFallAndTurning) {
    // Sub-step 1 ends in a release, so sub-step 2 does not follow from it; the rows reach the
    // second part by starting there. Its end enters state 172 with animation 6540 in mode 9 at
    // sub-step 1, the same result as the first row of StunnedOnThePlane.
    run(func_800F8B58, {
                           {"start", 0, nullptr, plays(6537, 14, 1)},
                           {"released", 1, last_frame, releases(0)},
                           {"second part", 2, nullptr, plays(6538, 9, 3)},
                           {"to the fall", 3, [](SidePlaneWorld& w) { frames_left(w, 0); }, plays(6540, 9, 1, 172)},
                       });
    // The word at 0x38 of the frame context is read as signed: 500 picks animation 6525 and -500
    // picks 6524. The end both enters state 1 and starts an animation, leaving sub-step 0.
    run(func_800F8C58,
        {
            {"the partner to the right", 0, [](SidePlaneWorld& w) { w.put_u32(frame_context + 0x38, 500); },
             plays(6525, 14, 1)},
            {"the partner to the left", 0,
             [](SidePlaneWorld& w) { w.put_u32(frame_context + 0x38, static_cast<u32>(-500)); }, plays(6524, 14, 1)},
            {"hanging again", 1, last_frame, plays(6482, 14, 0, 1)},
            {"not yet", 1, nullptr, stays(1)},
        });
}

TEST(SidePlaneStates, ClimbingDownOutside) {
    run(func_800F8D00, {
                           {"start", 0, nullptr, plays(6489, 9, 1)},
                           {"over the top", 1,
                            [](SidePlaneWorld& w) {
                                frames_left(w, 1);
                                // The first byte of the frame context turns up in the partner's
                                // leader_index, so 3 is used as a value that can be told from a
                                // default of 0.
                                w.put_u8(frame_context, 3);
                            },
                            plays(6493, 9, 2),
                            [](SidePlaneWorld& w) {
                                EXPECT_EQ(w.u16_at(w.l() + actor::extra_flags), 0x0100u);
                                EXPECT_EQ(w.u8_at(w.l() + actor::leader_index), 3u);
                                EXPECT_EQ(static_cast<s32>(w.u32_at(w.a() + actor::facing)), plane_facing[0]);
                                EXPECT_EQ(w.f32_at(w.a() + actor::velocity_y), -2.61f);
                            }},
                           {"loops its animation", 2,
                            [](SidePlaneWorld& w) {
                                // The animation to be started is the one already playing. Frame 11
                                // and the single frame left let the checks tell a true restart
                                // from one that was skipped because the id did not change.
                                start_as(w, 6493);
                                frames_left(w, 1);
                                frame(w, 11);
                            },
                            plays(6493, 8, 2),
                            [](SidePlaneWorld& w) {
                                EXPECT_EQ(w.u16_at(w.a() + actor::animation_frame), 0u) << "started afresh";
                                EXPECT_EQ(w.u16_at(w.a() + actor::animation_frames_left),
                                          static_cast<u16>(plane_animation_frames));
                            }},
                           {"down the outside", 2,
                            [](SidePlaneWorld& w) {
                                w.put_point(w.a() + actor::velocity, 0.0f, -2.61f, 0.0f);
                                // One step takes the actor to 13 - 2.61 = 10.39 and it goes on
                                // climbing. The next row ends at 12.5 - 2.61 = 9.89 and is down,
                                // so the two bracket the height of the floor test.
                                w.put_f32(w.a() + actor::position_y, 13.0f);
                            },
                            stays(2)},
                           {"at the floor", 2,
                            [](SidePlaneWorld& w) {
                                w.put_point(w.a() + actor::velocity, 0.0f, -2.61f, 0.0f);
                                w.put_f32(w.a() + actor::position_y, 12.5f);
                            },
                            plays(6484, 14, 3)},
                           {"down", 3,
                            [](SidePlaneWorld& w) {
                                frames_left(w, 0);
                                w.put_u16(w.a() + actor::state_flags, 0x00FF);
                                w.put_u8(w.a() + actor::anim_end_posture, 9);
                            },
                            enters(51),
                            [](SidePlaneWorld& w) {
                                // From 0x00FF the bits 0x80, 0x10 and 0x08 are cleared, while
                                // 0x20, the place flag, stays together with 0x47: 0x20 + 0x47 =
                                // 0x67.
                                EXPECT_EQ(w.u16_at(w.a() + actor::state_flags), 0x0067u) << "place flag 5, entered";
                                EXPECT_EQ(w.f32_at(w.a() + actor::position_y), 0.0f);
                                EXPECT_EQ(w.u8_at(w.a() + actor::posture), 9u) << "the posture handed over";
                            }},
                       });
}

TEST(SidePlaneStates, HoldingOnUnderACountdown) {
    // Builds a row for one random draw. The functions inside must capture by value, because they
    // run long after this call has returned and its parameters are gone.
    const auto countdown = [](bool second_form, s16 draw, s16 expected) {
        return Row{"the countdown", 1,
                   [=](SidePlaneWorld& w) {
                       frames_left(w, 1);
                       // Bit 0x04 selects the second form, whose countdown is ten shorter: 15 to
                       // 24 instead of 25 to 34.
                       w.put_u8(w.a() + actor::meter_flags, second_form ? 0x04 : 0);
                       w.put_u16(w.a() + actor::press_count, 7);
                       // One scripted draw. The draws 0 and 999 give the two ends of the range, 25
                       // and 34, which are ten values in all.
                       w.pool().script({draw});
                   },
                   plays(6548, 9, 2),
                   [=](SidePlaneWorld& w) {
                       EXPECT_EQ(half(w, actor::step_frames), expected);
                       EXPECT_EQ(half(w, actor::press_count), 0);
                       // Exactly one draw may be taken. A second one would shift each random
                       // number that the game draws afterwards.
                       EXPECT_EQ(w.pool().draws(), 1u);
                   }};
    };
    run(func_800F8E94,
        {
            {"start", 0, nullptr, plays(6547, 14, 1)},
            {"start after a hold", 0, [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::state_marks, 1); },
             plays(6551, 14, 1)},
            countdown(false, 0, 25),
            countdown(false, 999, 34),
            countdown(true, 0, 15),
            countdown(true, 999, 24),
            {"run out: the first hold", 2, [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::step_frames, 0xFFFF); },
             enters(181),
             [](SidePlaneWorld& w) {
                 // The mark records that one hold has run out. With it set, the next run-out
                 // enters 180 instead of 181, and sub-step 0 starts 6551 instead of 6547.
                 EXPECT_EQ(w.u16_at(w.a() + actor::state_marks), 1u) << "cleared by the entry, then set";
                 EXPECT_EQ(w.u16_at(w.a() + actor::frame_flags) & 1, 0u) << "runs next frame";
             }},
            {"run out again", 2,
             [](SidePlaneWorld& w) {
                 // 0xFFFF is -1: the countdown counts as run out once it is below zero.
                 w.put_u16(w.a() + actor::step_frames, 0xFFFF);
                 w.put_u16(w.a() + actor::state_marks, 1);
             },
             enters(180)},
            {"run out, partner already there", 2,
             [](SidePlaneWorld& w) {
                 w.put_u16(w.a() + actor::step_frames, 0xFFFF);
                 // The partner is already in 180, so the actor neither enters 181 nor leaves its
                 // sub-step, although its countdown has run out.
                 w.put_u16(w.l() + actor::state_id, 180);
             },
             stays(2)},
            {"a press shortens it", 2,
             [](SidePlaneWorld& w) {
                 w.put_u16(w.a() + actor::step_frames, 5);
                 w.pressed(0x0010);
             },
             stays(2),
             [](SidePlaneWorld& w) {
                 // One point in the whole call: 5 - 1 = 4.
                 EXPECT_EQ(half(w, actor::step_frames), 4);
                 EXPECT_EQ(w.u16_at(w.a() + actor::feedback_bits), 0x0010u);
             }},
            {"down and C-up", 2,
             [](SidePlaneWorld& w) {
                 w.put_u16(w.a() + actor::step_frames, 5);
                 w.held(0x0400);
                 // The press acts at once, with no need to hold down for 21 calls first.
                 w.pressed(0x0008);
             },
             plays(6549, 14, 3)},
            {"down for the 21st call", 2,
             [](SidePlaneWorld& w) {
                 w.put_u16(w.a() + actor::step_frames, 5);
                 w.held(0x0400);
                 // press_count counts the calls with down held in this sub-step. This call makes
                 // it 20 + 1 = 21 and the climb down starts; in the next row 19 + 1 = 20 is not
                 // enough.
                 w.put_u16(w.a() + actor::press_count, 20);
             },
             plays(6549, 14, 3)},
            {"down for the 20th call", 2,
             [](SidePlaneWorld& w) {
                 w.put_u16(w.a() + actor::step_frames, 5);
                 w.held(0x0400);
                 w.put_u16(w.a() + actor::press_count, 19);
             },
             stays(2), [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::press_count), 20); }},
            {"meter empty: the fall", 2,
             [](SidePlaneWorld& w) {
                 frames_left(w, 1);
                 w.put_u16(w.a() + actor::step_frames, 5);
                 // A meter of 5 is used up by this call, and the actor falls into state 172 at
                 // sub-step 0. The press count is seeded with 9 to show that it is cleared on the
                 // way out.
                 w.put_u16(w.a() + actor::meter, 5);
                 w.put_u16(w.a() + actor::press_count, 9);
             },
             plays(6550, 14, 0, 172), [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::press_count), 0); }},
            {"the end", 3, last_frame, releases(0)},
        });
}

// The rows above seed press_count just below the limit. This test gets there by real calls on one
// world, so it also shows that the count is kept from call to call.
TEST(SidePlaneStates, HoldingDownTwentyOneCallsClimbsDown) {
    SidePlaneWorld w;
    const u32 a = w.a();
    w.put_u16(a + actor::state_id, no_state);
    w.put_u16(a + actor::sub_step, 2);
    // More than the 21 calls made below, so the countdown cannot run out first, even at one point
    // per call.
    w.put_u16(a + actor::step_frames, 50);
    start_as(w, none);
    w.put_u16(a + actor::animation_frames_left, 5);
    // The mark shifts the animations of this state by 4: the climb down is 6549 + 4 = 6553, just
    // as the start is 6547 + 4 = 6551.
    w.put_u16(a + actor::state_marks, 1); // o = 4
    w.held(0x0400);
    for (u32 n = 1; n <= 20; n++) {
        w.call(func_800F8E94, {frame_context});
        // An ASSERT, because once the animation has started too early the later calls would say
        // nothing more. The call's number is printed.
        ASSERT_EQ(w.animation(), none) << n;
    }
    w.call(func_800F8E94, {frame_context});
    EXPECT_EQ(w.animation(), 6553);
    EXPECT_EQ(w.u16_at(a + actor::sub_step), 3u);
}

TEST(SidePlaneStates, TheLeaderDrivesItsPartnerTowardASide) {
    run(func_800F9138,
        {
            {"turn step over the frames",
             0,
             [](SidePlaneWorld& w) {
                 w.put_u16(w.a() + actor::target_quarter, 1);
                 w.put_u32(w.a() + actor::facing, 0);
             },
             plays(6505, 2, 1),
             // Side 1's angle turned half round is -1024: four frames of -256.
             [](SidePlaneWorld& w) { EXPECT_EQ(static_cast<s32>(w.u32_at(w.a() + actor::turn_step)), -256); },
             {{6505, 5}}},
            {"two frames: the whole turn",
             0,
             [](SidePlaneWorld& w) {
                 w.put_u16(w.a() + actor::target_quarter, 1);
                 // The turn is spread over one frame less than the animation has. With two frames
                 // that is a single step: -1024 - 100 = -1124.
                 w.put_u32(w.a() + actor::facing, 100);
             },
             plays(6505, 2, 1),
             [](SidePlaneWorld& w) { EXPECT_EQ(static_cast<s32>(w.u32_at(w.a() + actor::turn_step)), -1124); },
             {{6505, 2}}},
            {"one frame: the whole turn, no trap",
             0,
             [](SidePlaneWorld& w) {
                 w.put_u16(w.a() + actor::target_quarter, 0);
                 // Side 0's angle turned half round is 2048, and 2048 - 48 = 2000. One frame less
                 // than one would be a division by zero, so the body has to take the whole turn
                 // here.
                 w.put_u32(w.a() + actor::facing, 48);
             },
             plays(6505, 2, 1),
             [](SidePlaneWorld& w) { EXPECT_EQ(static_cast<s32>(w.u32_at(w.a() + actor::turn_step)), 2000); },
             {{6505, 1}}},
            {"turning, the partner ahead", 1,
             [](SidePlaneWorld& w) {
                 // The leader's step turns both actors: 10 - 256 = -246 for the leader and 2040 -
                 // 256 = 1784 for the partner.
                 w.put_u32(w.a() + actor::turn_step, static_cast<u32>(-256));
                 w.put_u32(w.a() + actor::facing, 10);
                 w.put_u32(w.l() + actor::facing, 2040);
                 w.put_point(w.l() + actor::position, 40.0f, 7.0f, -30.0f);
             },
             stays(1),
             [](SidePlaneWorld& w) {
                 EXPECT_EQ(static_cast<s32>(w.u32_at(w.a() + actor::facing)), -246);
                 EXPECT_EQ(static_cast<s32>(w.u32_at(w.l() + actor::facing)), 1784);
                 // 73.5 ahead of the partner along its new facing.
                 w.put_point(scratch_at, 0.0f, 0.0f, 73.5f);
                 // The expected place comes from the game's own rotation routine, called with the
                 // partner's new facing. That gives the same rounding as the body, so the floats
                 // can be compared for equality.
                 w.call(func_8013A758, {w.l() + actor::position, scratch_at, 1784, scratch_at + 0x20});
                 EXPECT_EQ(w.f32_at(w.a() + actor::position_x), w.f32_at(scratch_at + 0x20));
                 EXPECT_EQ(w.f32_at(w.a() + actor::position_z), w.f32_at(scratch_at + 0x28));
             }},
            {"the push begins", 1,
             [](SidePlaneWorld& w) {
                 frames_left(w, 1);
                 w.put_u16(w.a() + actor::target_quarter, 3);
                 // Three distinct values show which parts the push sets: x and z are replaced, y
                 // keeps its 6.
                 w.put_point(w.a() + actor::velocity, 5.0f, 6.0f, 7.0f);
             },
             plays(6507, 0, 2),
             [](SidePlaneWorld& w) {
                 EXPECT_EQ(w.f32_at(w.a() + actor::velocity_x), -9.0f);
                 EXPECT_EQ(w.f32_at(w.a() + actor::velocity_y), 6.0f);
                 EXPECT_EQ(w.f32_at(w.a() + actor::velocity_z), 0.0f);
             }},
            {"short of the side", 2,
             [](SidePlaneWorld& w) {
                 w.put_u16(w.a() + actor::target_quarter, 1);
                 // Exactly 200 out is still short; the next row is half a unit farther and
                 // arrives. The test is therefore strict.
                 w.put_f32(w.a() + actor::base_x, -200.0f);
             },
             stays(2), [](SidePlaneWorld& w) { EXPECT_EQ(w.u16_at(w.a() + actor::pair_step_bits), 0u); }},
            {"at the side", 2,
             [](SidePlaneWorld& w) {
                 w.put_u16(w.a() + actor::target_quarter, 1);
                 w.put_f32(w.a() + actor::base_x, -200.5f);
             },
             plays(6509, 6, 3), [](SidePlaneWorld& w) { EXPECT_EQ(w.u16_at(w.a() + actor::pair_step_bits), 1u); }},
            {"at the side, the partner turned", 2,
             [](SidePlaneWorld& w) {
                 w.put_u16(w.a() + actor::target_quarter, 2);
                 w.put_f32(w.a() + actor::base_z, 201.0f);
                 // This bit of the partner's response selects the second ending: both cue bits are
                 // set and the sub-step goes to 4 instead of 3.
                 w.put_u8(w.l() + actor::response_bits, 0x04);
             },
             plays(6511, 6, 4), [](SidePlaneWorld& w) { EXPECT_EQ(w.u16_at(w.a() + actor::pair_step_bits), 3u); }},
            {"first ending", 3,
             [](SidePlaneWorld& w) {
                 frame(w, 14);
                 last_frame(w);
             },
             releases(0)},
            {"second ending", 4,
             [](SidePlaneWorld& w) {
                 // The endings pair up with those of the partner's body. In the first the leader
                 // releases with 0 and the partner with 602, in the second the leader with 603 and
                 // the partner with 0.
                 frame(w, 45);
                 last_frame(w);
             },
             releases(603)},
        });
}

TEST(SidePlaneStates, ThePartnerFollowsTheLeader) {
    run(func_800F94DC,
        {
            {"start", 0, nullptr, plays(6506, 2, 1)},
            {"driven", 1, last_frame, plays(6508, 0, 2)},
            {"with the leader's vector", 2,
             [](SidePlaneWorld& w) { w.put_point(w.l() + actor::velocity, 2.0f, 0.0f, -1.0f); }, stays(2),
             [](SidePlaneWorld& w) {
                 // The partner moves by the leader's velocity and not its own: -150 + 2 = -148 in
                 // x and 30 - 1 = 29 in z.
                 EXPECT_EQ(w.f32_at(w.a() + actor::position_x), -148.0f);
                 EXPECT_EQ(w.f32_at(w.a() + actor::position_z), 29.0f);
             }},
            {"the leader's cue", 2,
             [](SidePlaneWorld& w) {
                 // The cue bit and the leader's animation are set together, with the values that
                 // the leader's own body leaves on arriving at the side.
                 w.put_u16(w.l() + actor::pair_step_bits, 1);
                 w.put_u16(w.l() + actor::animation_id, 6509);
             },
             plays(6510, 2, 3)},
            {"both cues", 2,
             [](SidePlaneWorld& w) {
                 w.put_u16(w.l() + actor::pair_step_bits, 3);
                 w.put_u16(w.l() + actor::animation_id, 6511);
             },
             plays(6512, 2, 4)},
            {"first ending", 3,
             [](SidePlaneWorld& w) {
                 frame(w, 14);
                 last_frame(w);
             },
             releases(602)},
            {"second ending", 4,
             [](SidePlaneWorld& w) {
                 frame(w, 44);
                 last_frame(w);
             },
             releases(0)},
        });
}

// This does not use run(), because the mark that limits the state to one hit must last over
// several calls on the same world.
TEST(SidePlaneStates, StrikingAtThePlaneHitsOncePerState) {
    // The plane region of side 0 (kind 11) ends at z = 100 and x = 100.
    SidePlaneWorld w({}, {{11, {100.0f, 100.0f, -1000.0f, -1000.0f}}});
    const u32 a = w.a();
    w.put_u16(a + actor::state_id, no_state);
    w.call(func_800F9690, {frame_context});
    // The side the actor faces, as the floor boundary routine finds it.
    const u32 side = w.call(func_8013E898, {a + actor::base_position, w.u32_at(a + actor::facing), 0});
    // The expected side comes from the game's own boundary routine, so the test does not depend on
    // a fixed side number.
    EXPECT_EQ(w.u16_at(a + actor::target_quarter), side);
    EXPECT_EQ(w.u16_at(a + actor::sub_step), 1u);
    EXPECT_EQ(w.animation(), 6533);
    EXPECT_EQ(w.mode(), 3u);
    // The z wall is that side's.
    w.put_u16(0x8014E630 + 2 * side, 0x0800);
    // The hit window: frames 3 and 4 below lie inside marks 2 to 6, and frames 1 and 7 lie
    // outside.
    w.put_u8(a + actor::anim_frame_mark_a, 2);
    w.put_u8(a + actor::anim_frame_mark_b, 6);
    // The order matters. The misses come first while the mark is still clear, then the hit sets
    // it, and the last two entries rely on it being set.
    const struct {
        s16 frame;
        float x, z;
        u16 events_before, events_after, marks_after;
    } frames[] = {
        {1, -150.0f, 120.0f, 0, 0, 0}, // before the window
        {2, 120.0f, 30.0f, 0, 0, 0},   // another wall
        {3, -150.0f, 30.0f, 0, 0, 0},  // no wall
        {3, -150.0f, 120.0f, 0, 1, 1}, // the hit
        {4, -150.0f, 120.0f, 0, 0, 1}, // no second hit in the state
        {7, -150.0f, 120.0f, 1, 0, 1}, // past the window: the event is withdrawn
    };
    for (const auto& f : frames) {
        w.put_u16(a + actor::animation_frame, static_cast<u16>(f.frame));
        // The event bits are written anew for each entry, so each result belongs to its own call.
        // state_marks is left alone on purpose, since it carries the hit forward.
        w.put_u16(a + actor::feedback_bits, f.events_before);
        w.put_f32(a + actor::position_x, f.x);
        w.put_f32(a + actor::position_z, f.z);
        // The base position is moved along with the position, so both describe the same place
        // whichever of them a routine reads.
        w.put_f32(a + actor::base_x, f.x);
        w.put_f32(a + actor::base_z, f.z);
        w.call(func_800F9690, {frame_context});
        EXPECT_EQ(w.u16_at(a + actor::feedback_bits), f.events_after) << f.frame << " " << f.x << " " << f.z;
        EXPECT_EQ(w.u16_at(a + actor::state_marks), f.marks_after) << f.frame << " " << f.x << " " << f.z;
    }
    EXPECT_EQ(w.u16_at(a + actor::sub_step), 1u);
    // Armed only now, so the code read below belongs to the call that ends the animation.
    w.arm_release();
    w.put_u16(a + actor::animation_frames_left, 1);
    w.call(func_800F9690, {frame_context});
    EXPECT_EQ(w.released(), 0);
}

TEST(SidePlaneStates, LeapingDownOntoThePartner) {
    run(func_800F9808, {
                           {"start", 0, nullptr, plays(6521, 14, 1),
                            [](SidePlaneWorld& w) {
                                EXPECT_EQ(w.u16_at(w.a() + actor::action_slot), 73u);
                                EXPECT_EQ(w.u16_at(w.a() + actor::motion_flags), 0x0040u);
                            }},
                           {"the leap", 1, last_frame, plays(6522, 9, 2),
                            [](SidePlaneWorld& w) {
                                EXPECT_EQ(w.f32_at(w.a() + actor::velocity_y), -8.0f);
                                EXPECT_EQ(w.u8_at(w.a() + actor::anim_frame_mark_a), 0u);
                                // Marks 0 and 0xFF cover the whole range of a byte, so the hit
                                // window has no closed frames during the leap. The landing narrows
                                // it to 1 and 2.
                                EXPECT_EQ(w.u8_at(w.a() + actor::anim_frame_mark_b), 0xFFu);
                                EXPECT_EQ(w.u16_at(w.a() + actor::state_flags), 0x0008u);
                            }},
                           {"in the air, a hit", 2,
                            [](SidePlaneWorld& w) {
                                w.put_point(w.a() + actor::velocity, 0.0f, -8.0f, 0.0f);
                                w.put_f32(w.a() + actor::position_y, 200.0f);
                                // The game's slot dispatch: its contact test reaches the partner.
                                neighbours().answers["func_8012D8E0"] = {1};
                            },
                            stays(2),
                            [](SidePlaneWorld& w) {
                                // The mark keeps the hit until the end of the state, where it
                                // decides between a plain release and the miss's landing.
                                EXPECT_EQ(w.u16_at(w.a() + actor::state_marks), 1u);
                                EXPECT_EQ(w.f32_at(w.a() + actor::position_y), 192.0f);
                                // Here too the move comes before the change of speed: 200 - 8 =
                                // 192, then -8 - 0.75 = -8.75.
                                EXPECT_EQ(w.f32_at(w.a() + actor::velocity_y), -8.75f);
                            }},
                           {"in the air, nobody reached is no hit", 2,
                            [](SidePlaneWorld& w) {
                                w.put_f32(w.a() + actor::position_y, 200.0f);
                                // Only the contact test's low byte counts: 0xFF, nobody reached.
                                neighbours().answers["func_8012D8E0"] = {0x1FF};
                            },
                            stays(2), [](SidePlaneWorld& w) { EXPECT_EQ(w.u16_at(w.a() + actor::state_marks), 0u); }},
                           {"landing", 2,
                            [](SidePlaneWorld& w) {
                                w.put_point(w.a() + actor::velocity, 0.0f, -8.0f, 0.0f);
                                // The step would take the actor to 158 - 8 = 150. Landing puts it
                                // at 161.5 instead, so the height is set and not left where the
                                // fall ended.
                                w.put_f32(w.a() + actor::position_y, 158.0f);
                            },
                            plays(6523, 9, 3),
                            [](SidePlaneWorld& w) {
                                EXPECT_EQ(w.f32_at(w.a() + actor::position_y), 161.5f);
                                EXPECT_EQ(w.u8_at(w.a() + actor::anim_frame_mark_a), 1u);
                                EXPECT_EQ(w.u8_at(w.a() + actor::anim_frame_mark_b), 2u);
                            }},
                           {"down with a hit", 3,
                            [](SidePlaneWorld& w) {
                                w.put_u16(w.a() + actor::state_marks, 1);
                                last_frame(w);
                            },
                            releases(0), [](SidePlaneWorld&) { EXPECT_TRUE(calls_of("func_80144FA8").empty()); }},
                           {"down without a hit", 3,
                            [](SidePlaneWorld& w) {
                                frames_left(w, 0);
                                w.put_u32(w.a() + actor::action_record, data_at);
                                // The signed byte at 0x18 of the action record is the meter change
                                // for a miss: 50 - 7 = 43.
                                w.put_u8(data_at + 0x18, static_cast<u8>(-7));
                                w.put_u8(w.a() + actor::anim_end_posture, 3);
                                // A gauge of 49 or more (within its maximum): the landing of this
                                // record moves no meter.
                                w.put_u16(w.a() + actor::gauge, 100);
                                // Gauge and maximum are equal, so the gauge is within its limit
                                // and the record's -7 is the only change the meter sees.
                                w.put_u16(w.a() + actor::gauge_max, 100);
                            },
                            enters(54),
                            [](SidePlaneWorld& w) {
                                EXPECT_EQ(half(w, actor::meter), 43);
                                EXPECT_EQ(w.u16_at(w.a() + actor::action_slot), 35u);
                                const Call effects = first_call("func_8012018C");
                                // Only the first three arguments are compared, and all three are
                                // the actor itself.
                                EXPECT_EQ((std::vector<u32>(effects.args.begin(), effects.args.begin() + 3)),
                                          (std::vector<u32>{w.a(), w.a(), w.a()}));
                                EXPECT_EQ(w.u16_at(w.a() + actor::motion_flags) & 0x2000, 0x2000u);
                            }},
                       });
}

TEST(SidePlaneStates, TheHoldingPose) {
    // In meter_flags, 0x0A becomes 0x0C: bit 0x02 is exchanged for 0x04, the bit that also selects
    // the second form of the countdown. 0x09 lacks bit 0x02 and stays as it is. Both cases start
    // the same animation.
    run(func_800F9B0C,
        {
            {"full meter: the second form", 0, [](SidePlaneWorld& w) { w.put_u8(w.a() + actor::meter_flags, 0x0A); },
             plays(6526, 14, 1), [](SidePlaneWorld& w) { EXPECT_EQ(w.u8_at(w.a() + actor::meter_flags), 0x0Cu); }},
            {"not full", 0, [](SidePlaneWorld& w) { w.put_u8(w.a() + actor::meter_flags, 0x09); }, plays(6526, 14, 1),
             [](SidePlaneWorld& w) { EXPECT_EQ(w.u8_at(w.a() + actor::meter_flags), 0x09u); }},
            {"released", 1, last_frame, releases(92)},
        });
}

} // namespace
} // namespace side_plane_states_cases
