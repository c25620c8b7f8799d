// The side-plane states, a sub-step per call: for each body what a sub-step
// and its inputs lead to (the animations it plays and their modes, the next
// sub-step, the state it enters or the code it releases with), as the
// stand-ins of the animation and release calls see them.
#include "overlay_b_neighbours.hpp"
#include "side_plane_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <vector>

namespace side_plane_states_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;

constexpr u16 no_state = 170;  // the body's own state, before it enters another
// Distinct from 0, which is a real release code in many of the rows.
constexpr s32 no_release = -1;

// Arguments 1 and 2 of a call to func_8013B744, the animation id and its mode.
struct Played {
    u32 id, mode;
    bool operator==(const Played&) const = default;
};

// Compared as a whole, so a row also fails on an animation it did not expect, on a wrong order of
// plays, or on a state entered by mistake.
struct Outcome {
    std::vector<Played> plays;
    s16 sub_step;
    u16 state;
    s32 release;
    bool operator==(const Outcome&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Outcome. Without it a failed row would print as raw bytes.
void PrintTo(const Outcome& o, std::ostream* out) {
    *out << "plays {";
    for (const Played& p : o.plays) {
        *out << " " << p.id << "/" << p.mode;
    }
    *out << " } sub-step " << o.sub_step << " state " << o.state << " release " << o.release;
}

// given changes the inputs just before the body runs and may be empty. then makes further checks
// on the same world after the outcome has been compared.
struct Row {
    const char* name;
    s16 sub_step;
    std::function<void(SidePlaneWorld&)> given;
    Outcome outcome;
    std::function<void(SidePlaneWorld&)> then = nullptr;
};

// Runs each row on a fresh world: actor 0 in its state at the row's sub-step.
void run(zarn::GuestFunction* body, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SidePlaneWorld w;
        const u32 a = w.a();
        w.put_u16(a + actor::state_id, no_state);
        w.put_u16(a + actor::sub_step, static_cast<u16>(row.sub_step));
        // Five frames left means that the animation is not out. Rows that need its end set the
        // countdown to 1 or 0 themselves, and the rows named "not yet" rely on this default.
        w.put_u16(a + actor::anim_countdown, 5);
        // Cleared before given runs, because given may set the answers of neighbours and a later
        // reset would wipe them.
        neighbours() = Neighbours{};
        if (row.given) {
            row.given(w);
        }
        w.call(body, {frame_context});
        Outcome seen{{}, static_cast<s16>(w.u16_at(a + actor::sub_step)), w.u16_at(a + actor::state_id), no_release};
        for (const Call& c : calls_of("func_8013B744")) {
            seen.plays.push_back({c.args[1], c.args[2]});
        }
        const std::vector<Call> releases = calls_of("func_8013B5B0");
        // A body may release at most once in a call; a second release would otherwise be hidden,
        // since only the first is read below.
        EXPECT_LE(releases.size(), 1u) << row.name;
        if (!releases.empty()) {
            EXPECT_EQ(releases[0].args[0], frame_context) << row.name;
            seen.release = static_cast<s32>(releases[0].args[1]);
        }
        EXPECT_EQ(seen, row.outcome) << row.name;
        if (row.then) {
            // Runs after the plays and releases have been collected, as it may call game routines
            // itself. The stack check below then covers those calls too.
            row.then(w);
        }
        // The stack pointer must be back at the top, which shows that the body gave up all the
        // stack it took.
        EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top) << row.name;
    }
}

// Returns an empty list when the routine was never called, so the comparison fails cleanly instead
// of reading past the end.
std::vector<u32> first_three(const char* name) {
    const std::vector<Call> calls = calls_of(name);
    return calls.empty() ? std::vector<u32>{} : std::vector<u32>(calls[0].args.begin(), calls[0].args.begin() + 3);
}
u32 count(const char* name) {
    return static_cast<u32>(calls_of(name).size());
}
void frames_left(SidePlaneWorld& w, s16 n) {
    w.put_u16(w.a() + actor::anim_countdown, static_cast<u16>(n));
}
void frame(SidePlaneWorld& w, s16 n) {
    w.put_u16(w.a() + actor::anim_frame, static_cast<u16>(n));
}
// Read as signed, so that a stored 0xFFFF compares as -1.
s16 half(SidePlaneWorld& w, u32 field) {
    return static_cast<s16>(w.u16_at(w.a() + field));
}

// Sub-step 0 sets a limit in step_frames that falls as the meter rises: 5 at meter 100, 0 at 141
// and -1 at 150. Sub-step 3 counts presses in glide_frames against that limit.
TEST(SidePlaneStates, ShakingThePlane) {
    run(func_800F842C, {
        {"meter 150: the limit is -1", 0,
         [](SidePlaneWorld& w) {
             w.put_u16(w.a() + actor::meter, 150);
             // Sub-step 1 runs in the same call, and five frames keep its timed move from ending
             // there. With 1, as in the row "the timed move ends", the body would go on to
             // sub-step 2.
             w.put_u16(w.a() + actor::move_frames, 5);
         },
         {{{6534, 2}}, 1, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(half(w, actor::step_frames), -1);
             EXPECT_EQ(half(w, actor::glide_frames), 0);
             EXPECT_EQ(first_three("func_80140570"), (std::vector<u32>{w.a(), 0, 0}));
             EXPECT_EQ(count("func_8014156C"), 1u) << "sub-step 1 runs in the same call";
         }},
        {"meter 100", 0,
         [](SidePlaneWorld& w) {
             w.put_u16(w.a() + actor::meter, 100);
             w.put_u16(w.a() + actor::move_frames, 5);
         }, {{{6534, 2}}, 1, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::step_frames), 5); }},
        {"meter 141", 0,
         [](SidePlaneWorld& w) {
             w.put_u16(w.a() + actor::meter, 141);
             w.put_u16(w.a() + actor::move_frames, 5);
         }, {{{6534, 2}}, 1, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::step_frames), 0); }},
        {"the timed move ends", 1, [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::move_frames, 1); }, {{}, 2, no_state, no_release}},
        {"second animation", 2, [](SidePlaneWorld& w) { frames_left(w, 1); }, {{{6535, 1}}, 3, no_state, no_release}},
        {"second animation not yet", 2, nullptr, {{}, 2, no_state, no_release}},
        {"third animation", 3, [](SidePlaneWorld& w) { frames_left(w, 1); }, {{{6536, 3}}, 4, no_state, no_release},
         [](SidePlaneWorld&) {
             EXPECT_EQ(first_call("func_80139250").args[3], 2u);
             // A float argument is recorded as its bit pattern in a 32-bit word, so the expected
             // value is converted the same way.
             EXPECT_EQ(first_call("func_801389B8").args[1], std::bit_cast<u32>(4.0f));
         }},
        {"a counted press after the mark", 3,
         [](SidePlaneWorld& w) {
             frames_left(w, 1);
             // With the mark set, a countdown of 1 no longer leads to animation 6536 as in the row
             // above. The body stays in sub-step 3, and the mark still reads 1 after the press.
             w.put_u16(w.a() + actor::state_marks, 1);
             // 0x0001 is counted, as are 0x4000 and 0x8000 in the rows below. The last press row
             // sends 0x3FCE, which contains none of these three bits, and the count stays at zero.
             w.pressed(0x0001);
             w.put_u16(w.a() + actor::step_frames, 5);
         },
         {{}, 3, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(half(w, actor::glide_frames), 1);
             EXPECT_EQ(w.u16_at(w.a() + actor::state_marks), 1u);
         }},
        {"every second press moves meter to the actor", 3,
         [](SidePlaneWorld& w) {
             w.pressed(0x4000);
             // One press already counted, so this press is the second and moves one point of
             // meter: 51 for the actor and 49 for the partner.
             w.put_u16(w.a() + actor::glide_frames, 1);
             w.put_u16(w.a() + actor::step_frames, 5);
             w.put_u16(w.a() + actor::approach_side, 1);
             w.put_u16(w.l() + actor::state_flags, 0x0080);
             w.put_u16(w.l() + actor::direction_quarter, 1);
         },
         {{}, 3, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(half(w, actor::meter), 51);
             EXPECT_EQ(static_cast<s16>(w.u16_at(w.l() + actor::meter)), 49);
             EXPECT_EQ(w.u16_at(w.a() + actor::feedback_bits), 0u);
         }},
        {"past the limit: hit event 0", 3,
         [](SidePlaneWorld& w) {
             w.pressed(0x8000);
             // Reads as -1, so the limit is passed with no press counted yet. The press raises bit
             // 0 of feedback_bits and is not added to glide_frames.
             w.put_u16(w.a() + actor::step_frames, 0xFFFF);
         },
         {{}, 3, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(w.u16_at(w.a() + actor::feedback_bits), 1u);
             EXPECT_EQ(half(w, actor::glide_frames), 0);
         }},
        {"no counted press", 3, [](SidePlaneWorld& w) { w.pressed(0x3FCE); }, {{}, 3, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::glide_frames), 0); }},
        {"the end", 4, nullptr, {{}, 4, no_state, 0}},
    });
}

// Sub-step 0 waits for the running animation to finish and then loads recovery_count. Sub-step 1
// holds the actor until that count is used up, unless an empty meter or the match's event sends it
// to state 173 first.
TEST(SidePlaneStates, StunnedOnThePlane) {
    run(func_800F8674, {
        {"once the animation is out", 0,
         [](SidePlaneWorld& w) {
             frames_left(w, 0);
             neighbours().answers["func_8012062C"] = {33};
         },
         {{{6540, 9}}, 1, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(half(w, actor::recovery_count), 33);
             EXPECT_EQ(count("func_8013EE44"), 1u);
         }},
        {"not yet", 0, nullptr, {{}, 0, no_state, no_release}},
        {"freed by presses", 1,
         [](SidePlaneWorld& w) {
             frames_left(w, 1);
             w.put_u16(w.a() + actor::recovery_count, 0);
         },
         {{{6541, 14}}, 2, no_state, no_release},
         [](SidePlaneWorld& w) {
             // The end of the animation costs two points, from 50 to 48. The row "meter empty"
             // starts with 2, which the same cost brings to zero, and the body enters state 173.
             EXPECT_EQ(half(w, actor::meter), 48);
             EXPECT_EQ(w.u16_at(w.a() + actor::feedback_bits), 0x0008u);
         }},
        {"freed with the stick pushed", 1,
         [](SidePlaneWorld& w) {
             w.put_u16(w.a() + actor::recovery_count, 0);
             w.put_u16(frame_context + 0x24, 1);
         },
         {{}, 1, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::recovery_count), 0); }},
        {"still held", 1, [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::recovery_count, 6); }, {{}, 1, no_state, no_release}},
        {"meter empty", 1,
         [](SidePlaneWorld& w) {
             frames_left(w, 1);
             w.put_u16(w.a() + actor::meter, 2);
         },
         {{}, 0, 173, no_release}},
        {"the match's event", 1,
         [](SidePlaneWorld& w) {
             // The count is still at 6, as in the row "still held", so this shows that the event
             // does not wait for the actor to be freed.
             w.put_u16(w.a() + actor::recovery_count, 6);
             w.put_u8(0x8016ED2A, 0x40);
         },
         {{}, 0, 173, no_release}},
        {"the end", 2, nullptr, {{}, 2, no_state, 0}},
    });
}

TEST(SidePlaneStates, DroppingFromThePlane) {
    run(func_800F87E0, {
        {"start", 0, nullptr, {{{6542, 9}}, 1, no_state, no_release}},
        {"the drop", 1,
         [](SidePlaneWorld& w) {
             frames_left(w, 1);
             // All bits are set beforehand so that the result shows which ones the body clears.
             // 0xFF4F has lost 0x00B0, that is bits 4, 5 and 7, and bit 3 remains.
             w.put_u16(w.a() + actor::state_flags, 0xFFFF);
         },
         {{{6543, 9}}, 2, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(w.f32_at(w.a() + actor::velocity_y), -20.0f);
             EXPECT_EQ(w.u16_at(w.a() + actor::state_flags), 0xFF4Fu) << "place flag 3 alone";
             EXPECT_EQ(w.u16_at(w.a() + actor::frame_flags) & 1, 1u) << "runs again";
         }},
        {"falling", 2,
         [](SidePlaneWorld& w) {
             // At 10 the actor is still in the air. The row "landed" uses 5, which ends the fall
             // and sets position_y to 90 whatever the height was.
             w.put_f32(w.a() + actor::base_y, 10.0f);
             w.put_point(w.a() + actor::velocity, 0.0f, -20.0f, 0.0f);
             w.put_f32(w.a() + actor::position_y, 100.0f);
         },
         {{}, 2, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(w.f32_at(w.a() + actor::position_y), 80.0f);
             // The position moves by the old velocity first, 100 - 20 = 80, and the velocity then
             // gains -1.5. With the order reversed the height would be 78.5.
             EXPECT_EQ(w.f32_at(w.a() + actor::velocity_y), -21.5f);
             EXPECT_EQ(first_call("func_80139250").args[3], 0xFFFFEu);
         }},
        {"landed", 2, [](SidePlaneWorld& w) { w.put_f32(w.a() + actor::base_y, 5.0f); }, {{{6544, 1}}, 3, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(w.f32_at(w.a() + actor::position_y), 90.0f); }},
        {"the end", 3, nullptr, {{}, 3, no_state, 598}},
    });
}

// Two bodies are tested here. The jump is timed by move_frames and passes from sub-step 0 to 2 in
// one call when a single frame is left. The rise uses up step_frames, loaded with 12, while its
// animation frame has not passed anim_frame_mark_d.
TEST(SidePlaneStates, JumpingAndRising) {
    run(func_800F896C, {
        {"toward the partner", 0, [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::move_frames, 1); }, {{{6528, 2}}, 2, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(first_call("func_80140570").args[1], w.l()); }},
        {"the end", 2, nullptr, {{}, 2, no_state, 0},
         [](SidePlaneWorld& w) {
             const Call kept = first_call("func_801392D0");
             EXPECT_EQ(kept.args, (std::vector<u32>{w.a(), w.l(), 0, std::bit_cast<u32>(4.0f), 0, 0xFFFFE}));
         }},
    });
    run(func_800F8A4C, {
        {"start", 0, nullptr, {{{6529, 14}}, 1, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::step_frames), 12); }},
        {"a twelfth of the way", 1,
         [](SidePlaneWorld& w) {
             // With twelve steps left the actor covers a twelfth of the remaining height: from 0
             // to 10, which is 120 / 12, leaving eleven steps.
             w.put_u16(w.a() + actor::step_frames, 12);
             w.put_f32(w.a() + actor::position_y, 0.0f);
             // A frame equal to the mark still belongs to the rise. Frame 5 in the next row is the
             // first one past it, and only there is func_80139250 called and state flag 0x0008
             // set.
             frame(w, 4);
             w.put_u8(w.a() + actor::anim_frame_mark_d, 4);
         },
         {{}, 1, no_state, 599},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(w.f32_at(w.a() + actor::position_y), 10.0f);
             EXPECT_EQ(half(w, actor::step_frames), 11);
             EXPECT_EQ(count("func_80139250"), 0u);
         }},
        {"past the frame: on the floor's place", 1,
         [](SidePlaneWorld& w) {
             // step_frames is not set in this row, so no steps are left and the height must stay
             // at 30.
             w.put_f32(w.a() + actor::position_y, 30.0f);
             frame(w, 5);
             w.put_u8(w.a() + actor::anim_frame_mark_d, 4);
         },
         {{}, 1, no_state, 599},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(w.f32_at(w.a() + actor::position_y), 30.0f) << "no steps left";
             EXPECT_EQ(w.u16_at(w.a() + actor::state_flags), 0x0008u);
             EXPECT_EQ(count("func_80139250"), 1u);
         }},
    });
}

TEST(SidePlaneStates, TwoPartFallAndTurning) {
    // Sub-steps 0 and 1 form one part and 2 and 3 the other: sub-step 1 releases with code 0 and
    // does not go on to 2. The end of the second part enters state 172 at sub-step 1, with 6540
    // already playing.
    run(func_800F8B58, {
        {"start", 0, nullptr, {{{6537, 14}}, 1, no_state, no_release}},
        {"released", 1, nullptr, {{}, 1, no_state, 0}},
        {"second part", 2, nullptr, {{{6538, 9}}, 3, no_state, no_release}},
        {"to the fall", 3, [](SidePlaneWorld& w) { frames_left(w, 0); }, {{{6540, 9}}, 1, 172, no_release}},
    });
    // The sign of the angle at frame_context + 0x38 chooses the turning animation, 6525 for 500
    // and 6524 for -500. When the turn is out the actor goes to state 1 with animation 6482.
    run(func_800F8C58, {
        {"the partner to the right", 0, [](SidePlaneWorld& w) { w.put_u32(frame_context + 0x38, 500); },
         {{{6525, 14}}, 1, no_state, no_release}},
        {"the partner to the left", 0, [](SidePlaneWorld& w) { w.put_u32(frame_context + 0x38, static_cast<u32>(-500)); },
         {{{6524, 14}}, 1, no_state, no_release}},
        {"hanging again", 1, [](SidePlaneWorld& w) { frames_left(w, 1); }, {{{6482, 14}}, 0, 1, no_release}},
        {"not yet", 1, nullptr, {{}, 1, no_state, no_release}},
    });
}

TEST(SidePlaneStates, ClimbingDownOutside) {
    run(func_800F8D00, {
        {"start", 0, nullptr, {{{6489, 9}}, 1, no_state, no_release}},
        {"over the top", 1,
         [](SidePlaneWorld& w) {
             frames_left(w, 1);
             // Byte 0 of the frame context is the actor's index. A value of 3 is used because it
             // can be told apart from a zero left in the partner's leader_index.
             w.put_u8(frame_context, 3);
         },
         {{{6493, 9}}, 2, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(w.u16_at(w.l() + actor::event_bits), 0x0100u);
             EXPECT_EQ(w.u8_at(w.l() + actor::leader_index), 3u);
             EXPECT_EQ(static_cast<s32>(w.u32_at(w.a() + actor::facing)), plane_facing[0]);
             EXPECT_EQ(w.f32_at(w.a() + actor::velocity_y), -2.61f);
         }},
        {"loops its animation", 2, [](SidePlaneWorld& w) { frames_left(w, 1); }, {{{6493, 8}}, 2, no_state, no_release},
         [](SidePlaneWorld&) { EXPECT_EQ(count("func_8013B87C"), 1u); }},
        {"down the outside", 2,
         [](SidePlaneWorld& w) {
             w.put_point(w.a() + actor::velocity, 0.0f, -2.61f, 0.0f);
             // One step of -2.61 takes 13.0 to 10.39 and the climb goes on. From 12.5 the same
             // step gives 9.89 and the actor is at the floor, so the two rows sit on either side
             // of a height of 10.
             w.put_f32(w.a() + actor::position_y, 13.0f);
         },
         {{}, 2, no_state, no_release}},
        {"at the floor", 2,
         [](SidePlaneWorld& w) {
             w.put_point(w.a() + actor::velocity, 0.0f, -2.61f, 0.0f);
             w.put_f32(w.a() + actor::position_y, 12.5f);
         },
         {{{6484, 14}}, 3, no_state, no_release}},
        {"down", 3,
         [](SidePlaneWorld& w) {
             frames_left(w, 0);
             // Set in full to show what is cleared: 0x00FF becomes 0x0067, losing bits 3, 4 and 7
             // while bit 5 stays. The drop from the plane keeps bit 3 of the same group instead.
             w.put_u16(w.a() + actor::state_flags, 0x00FF);
         },
         {{}, 0, 51, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(w.u16_at(w.a() + actor::state_flags), 0x0067u) << "place flag 5, entered";
             EXPECT_EQ(w.f32_at(w.a() + actor::position_y), 0.0f);
             EXPECT_EQ(count("func_8013BF8C"), 1u);
         }},
    });
}

// Sub-step 2 can end in several ways: the countdown runs out, down is held long enough or pressed
// together with C-up, or the meter empties. The rows take these one at a time, with step_frames
// set high enough where the countdown is not the subject.
TEST(SidePlaneStates, HoldingOnUnderACountdown) {
    // Builds a row for one random draw. The draw, 0 to 999, is scaled to 0 to 9 and added to 25,
    // or to 15 in the second form: 999 gives 25 + 9 = 34, or 15 + 9 = 24. The two ends of the
    // range are tested for both forms.
    const auto countdown = [](bool second_form, s16 draw, s16 expected) {
        return Row{"the countdown", 1,
                   [=](SidePlaneWorld& w) {
                       frames_left(w, 1);
                       w.put_u8(w.a() + actor::condition_flags, second_form ? 0x04 : 0);
                       // A leftover count, so that the zero expected below proves a reset.
                       w.put_u16(w.a() + actor::press_count, 7);
                       // The script belongs inside given, since each row has its own world and the
                       // pool and the generator's state live in that world.
                       w.pool().script({draw});
                   },
                   {{{6548, 9}}, 2, no_state, no_release},
                   [=](SidePlaneWorld& w) {
                       EXPECT_EQ(half(w, actor::step_frames), expected);
                       EXPECT_EQ(half(w, actor::press_count), 0);
                       EXPECT_EQ(w.pool().draws(), 1u);
                   }};
    };
    run(func_800F8E94, {
        {"start", 0, nullptr, {{{6547, 14}}, 1, no_state, no_release}},
        {"start after a hold", 0, [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::state_marks, 1); },
         {{{6551, 14}}, 1, no_state, no_release}},
        countdown(false, 0, 25),
        countdown(false, 999, 34),
        countdown(true, 0, 15),
        countdown(true, 999, 24),
        {"run out: the first hold", 2, [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::step_frames, 0xFFFF); },
         {{}, 0, 181, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(w.u16_at(w.a() + actor::state_marks), 1u) << "cleared by the entry, then set";
             EXPECT_EQ(w.u16_at(w.a() + actor::frame_flags) & 1, 0u) << "runs next frame";
         }},
        {"run out again", 2,
         [](SidePlaneWorld& w) {
             // The countdown has run out when it reads below zero, here -1. state_marks then
             // chooses the next state: 181 when it is clear and 180 when the mark from an earlier
             // hold is set.
             w.put_u16(w.a() + actor::step_frames, 0xFFFF);
             w.put_u16(w.a() + actor::state_marks, 1);
         },
         {{}, 0, 180, no_release}},
        {"run out, partner already there", 2,
         [](SidePlaneWorld& w) {
             w.put_u16(w.a() + actor::step_frames, 0xFFFF);
             // With the partner already in state 180 the actor does not enter another state and
             // stays in sub-step 2, although its countdown is out.
             w.put_u16(w.l() + actor::state_id, 180);
         },
         {{}, 2, no_state, no_release}},
        {"a press shortens it", 2,
         [](SidePlaneWorld& w) {
             w.put_u16(w.a() + actor::step_frames, 5);
             w.pressed(0x0010);
         },
         {{}, 2, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(half(w, actor::step_frames), 4);
             EXPECT_EQ(w.u16_at(w.a() + actor::feedback_bits), 0x0010u);
         }},
        {"down and C-up", 2,
         [](SidePlaneWorld& w) {
             w.put_u16(w.a() + actor::step_frames, 5);
             w.held(0x0400);
             // C-up with down held starts the climb at once, without waiting for the count of held
             // calls.
             w.pressed(0x0008);
         },
         {{{6549, 14}}, 3, no_state, no_release}},
        {"down for the 21st call", 2,
         [](SidePlaneWorld& w) {
             w.put_u16(w.a() + actor::step_frames, 5);
             w.held(0x0400);
             // press_count here counts the calls for which down is held. The body adds this call
             // first, so 20 becomes 21 and the climb starts, while 19 in the next row becomes 20
             // and is one short.
             w.put_u16(w.a() + actor::press_count, 20);
         },
         {{{6549, 14}}, 3, no_state, no_release}},
        {"down for the 20th call", 2,
         [](SidePlaneWorld& w) {
             w.put_u16(w.a() + actor::step_frames, 5);
             w.held(0x0400);
             w.put_u16(w.a() + actor::press_count, 19);
         },
         {{}, 2, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::press_count), 20); }},
        {"meter empty: the fall", 2,
         [](SidePlaneWorld& w) {
             frames_left(w, 1);
             w.put_u16(w.a() + actor::step_frames, 5);
             // Five points do not outlast the cost at the animation's end, so the actor falls into
             // state 172. The count of held calls is cleared on the way so that it cannot reach a
             // later hold.
             w.put_u16(w.a() + actor::meter, 5);
             w.put_u16(w.a() + actor::press_count, 9);
         },
         {{{6550, 14}}, 0, 172, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(half(w, actor::press_count), 0); }},
        {"the end", 3, nullptr, {{}, 3, no_state, 0}},
    });
}

// Repeats the limit of 21 calls with the count kept by the body itself instead of planted by the
// test.
TEST(SidePlaneStates, HoldingDownTwentyOneCallsClimbsDown) {
    SidePlaneWorld w;
    const u32 a = w.a();
    w.put_u16(a + actor::state_id, no_state);
    w.put_u16(a + actor::sub_step, 2);
    // High enough that the countdown cannot run out within the 21 calls and end the hold first.
    w.put_u16(a + actor::step_frames, 50);
    w.put_u16(a + actor::anim_countdown, 5);
    w.put_u16(a + actor::state_marks, 1);  // o = 4
    w.held(0x0400);
    for (u32 n = 1; n <= 20; n++) {
        // Reset on each pass so that the check sees this call's record alone. The last call needs
        // no reset, since the twentieth has just been shown to play nothing.
        neighbours() = Neighbours{};
        w.call(func_800F8E94, {frame_context});
        ASSERT_TRUE(calls_of("func_8013B744").empty()) << n;
    }
    w.call(func_800F8E94, {frame_context});
    ASSERT_EQ(calls_of("func_8013B744").size(), 1u);
    // With the mark set, the animations are four ids further on: 6549 + 4 here, as 6547 becomes
    // 6551 at the start.
    EXPECT_EQ(first_call("func_8013B744").args[1], 6553u);
    EXPECT_EQ(w.u16_at(a + actor::sub_step), 3u);
}

// Sub-step 0 works out the turn, 1 turns both actors, 2 pushes to the side, and 3 or 4 is the
// ending. The cue bits raised on reaching the side are what the partner's body, tested next, waits
// for. The first ending calls func_801392D0 at frame 14 but not at 13.
TEST(SidePlaneStates, TheLeaderDrivesItsPartnerTowardASide) {
    run(func_800F9138, {
        {"turn step over the frames", 0,
         [](SidePlaneWorld& w) {
             // The turn is divided by the frame count less one: five frames give four steps.
             w.put_u8(w.a() + actor::base_frames, 5);
             w.put_u16(w.a() + actor::approach_side, 1);
             w.put_u32(w.a() + actor::facing, 0);
         },
         {{{6505, 2}}, 1, no_state, no_release},
         [](SidePlaneWorld& w) {
             // Side 1's angle turned half round is -1024: four frames of -256.
             EXPECT_EQ(static_cast<s32>(w.u32_at(w.a() + actor::turn_step)), -256);
             EXPECT_EQ(count("func_80139298"), 0u);
         }},
        {"two frames: the whole turn", 0,
         [](SidePlaneWorld& w) {
             // Two frames leave one step, which carries the whole turn: -1024 - 100 = -1124.
             w.put_u8(w.a() + actor::base_frames, 2);
             w.put_u16(w.a() + actor::approach_side, 1);
             w.put_u32(w.a() + actor::facing, 100);
         },
         {{{6505, 2}}, 1, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(static_cast<s32>(w.u32_at(w.a() + actor::turn_step)), -1124); }},
        {"one frame: the whole turn, no trap", 0,
         [](SidePlaneWorld& w) {
             // One frame would make the divisor zero, so the body must take the whole turn without
             // dividing: 2048 - 48 = 2000.
             w.put_u8(w.a() + actor::base_frames, 1);
             w.put_u16(w.a() + actor::approach_side, 0);
             w.put_u32(w.a() + actor::facing, 48);
         },
         {{{6505, 2}}, 1, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(static_cast<s32>(w.u32_at(w.a() + actor::turn_step)), 2000); }},
        {"turning, the partner ahead", 1,
         [](SidePlaneWorld& w) {
             w.put_u32(w.a() + actor::turn_step, static_cast<u32>(-256));
             w.put_u32(w.a() + actor::facing, 10);
             // Near the end of the positive range, and both actors turn by the leader's step: 2040
             // - 256 = 1784 for the partner and 10 - 256 = -246 for the leader.
             w.put_u32(w.l() + actor::facing, 2040);
             w.put_point(w.l() + actor::position, 40.0f, 7.0f, -30.0f);
         },
         {{}, 1, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(static_cast<s32>(w.u32_at(w.a() + actor::facing)), -246);
             EXPECT_EQ(static_cast<s32>(w.u32_at(w.l() + actor::facing)), 1784);
             // 73.5 ahead of the partner along its new facing.
             w.put_point(scratch_at, 0.0f, 0.0f, 73.5f);
             w.call(func_8013A758, {w.l() + actor::position, scratch_at, 1784, scratch_at + 0x20});
             // Exact equality is fair here because the expected point comes from the game's own
             // routine with the same inputs. It also fixes the order: the partner turns first, and
             // the leader is then placed by the new facing.
             EXPECT_EQ(w.f32_at(w.a() + actor::position_x), w.f32_at(scratch_at + 0x20));
             EXPECT_EQ(w.f32_at(w.a() + actor::position_z), w.f32_at(scratch_at + 0x28));
             EXPECT_EQ(count("func_80139298"), 1u);
         }},
        {"the push begins", 1,
         [](SidePlaneWorld& w) {
             frames_left(w, 1);
             w.put_u16(w.a() + actor::approach_side, 3);
             // Three different values show what the push replaces: x becomes -9 and z becomes 0,
             // while y keeps its 6.
             w.put_point(w.a() + actor::velocity, 5.0f, 6.0f, 7.0f);
         },
         {{{6507, 0}}, 2, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(w.f32_at(w.a() + actor::velocity_x), -9.0f);
             EXPECT_EQ(w.f32_at(w.a() + actor::velocity_y), 6.0f);
             EXPECT_EQ(w.f32_at(w.a() + actor::velocity_z), 0.0f);
         }},
        {"short of the side", 2,
         [](SidePlaneWorld& w) {
             w.put_u16(w.a() + actor::approach_side, 1);
             // Exactly -200 still counts as short for side 1, and -200.5 in the next row is
             // enough.
             w.put_f32(w.a() + actor::base_x, -200.0f);
         },
         {{}, 2, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(w.u16_at(w.a() + actor::cue_flags), 0u);
             EXPECT_EQ(count("func_80139298"), 1u);
         }},
        {"at the side", 2,
         [](SidePlaneWorld& w) {
             w.put_u16(w.a() + actor::approach_side, 1);
             w.put_f32(w.a() + actor::base_x, -200.5f);
         },
         {{{6509, 6}}, 3, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(w.u16_at(w.a() + actor::cue_flags), 1u); }},
        {"at the side, the partner turned", 2,
         [](SidePlaneWorld& w) {
             w.put_u16(w.a() + actor::approach_side, 2);
             w.put_f32(w.a() + actor::base_z, 201.0f);
             // This bit on the partner selects the other ending: animation 6511, sub-step 4 and
             // both cue bits instead of the first alone.
             w.put_u8(w.l() + actor::response_bits, 0x04);
         },
         {{{6511, 6}}, 4, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(w.u16_at(w.a() + actor::cue_flags), 3u); }},
        {"first ending, early", 3, [](SidePlaneWorld& w) { frame(w, 13); }, {{}, 3, no_state, 0},
         [](SidePlaneWorld&) { EXPECT_EQ(count("func_801392D0"), 0u); }},
        {"first ending", 3, [](SidePlaneWorld& w) { frame(w, 14); }, {{}, 3, no_state, 0},
         [](SidePlaneWorld&) { EXPECT_EQ(count("func_801392D0"), 1u); }},
        {"second ending", 4, [](SidePlaneWorld& w) { frame(w, 45); }, {{}, 4, no_state, 603},
         [](SidePlaneWorld&) { EXPECT_EQ(count("func_801392D0"), 1u); }},
    });
}

// The partner's body takes its timing from the leader. In sub-step 2 it moves with the leader's
// vector until a cue appears: cue 1 leads to sub-step 3 and cue 3 to sub-step 4. In both rows the
// animation it plays has the id after the leader's, 6510 for 6509 and 6512 for 6511.
TEST(SidePlaneStates, ThePartnerFollowsTheLeader) {
    run(func_800F94DC, {
        {"start", 0, nullptr, {{{6506, 2}}, 1, no_state, no_release}},
        {"driven", 1, [](SidePlaneWorld& w) { frames_left(w, 1); }, {{{6508, 0}}, 2, no_state, no_release},
         [](SidePlaneWorld&) { EXPECT_EQ(count("func_80139298"), 1u); }},
        {"with the leader's vector", 2,
         [](SidePlaneWorld& w) {
             w.put_point(w.l() + actor::velocity, 2.0f, 0.0f, -1.0f);
         },
         {{}, 2, no_state, no_release},
         [](SidePlaneWorld& w) {
             // The address passed is that of the leader's own velocity, so the two move by the
             // same amount and stay together.
             EXPECT_EQ(first_call("func_8013D9B0").args[1], w.l() + actor::velocity);
         }},
        {"the leader's cue", 2,
         [](SidePlaneWorld& w) {
             w.put_u16(w.l() + actor::cue_flags, 1);
             w.put_u16(w.l() + actor::animation_id, 6509);
         },
         {{{6510, 2}}, 3, no_state, no_release}},
        {"both cues", 2,
         [](SidePlaneWorld& w) {
             w.put_u16(w.l() + actor::cue_flags, 3);
             w.put_u16(w.l() + actor::animation_id, 6511);
         },
         {{{6512, 2}}, 4, no_state, no_release}},
        {"first ending", 3, [](SidePlaneWorld& w) { frame(w, 14); }, {{}, 3, no_state, 602}},
        {"second ending", 4, [](SidePlaneWorld& w) { frame(w, 44); }, {{}, 4, no_state, 0},
         [](SidePlaneWorld&) { EXPECT_EQ(count("func_801392D0"), 0u); }},
    });
}

// A single world is kept for all the frames, because state_marks has to carry over: the hit at
// frame 3 sets it, and that is what stops a second hit at frame 4.
TEST(SidePlaneStates, StrikingAtThePlaneHitsOncePerState) {
    SidePlaneWorld w;
    const u32 a = w.a();
    w.put_u16(a + actor::state_id, no_state);
    // Side 2 is stored as approach_side, and its limit bit is then 0x0100 shifted by the side,
    // 0x0400. The frame with 0x0100 reports another side and must not count.
    neighbours().answers["func_8013E898"] = {2};
    w.call(func_800F9690, {frame_context});
    EXPECT_EQ(w.u16_at(a + actor::approach_side), 2u);
    EXPECT_EQ(w.u16_at(a + actor::sub_step), 1u);
    EXPECT_EQ(first_call("func_8013B744").args[1], 6533u);
    EXPECT_EQ(first_call("func_8013B744").args[2], 3u);
    w.put_u8(a + actor::anim_frame_mark_a, 2);
    w.put_u8(a + actor::anim_frame_mark_b, 6);
    const struct {
        s16 frame;
        u32 limits;
        // feedback_bits is planted before each frame, so the last row starts with the event set
        // and proves that it is taken back once the window has passed.
        u16 events_before, events_after, marks_after;
        u32 keeper_mask;
    } frames[] = {
        {1, 0x0400, 0, 0, 0, 2},          // before the window
        {2, 0x0100, 0, 0, 0, 2},          // another side's limit
        {3, 0x0400, 0, 1, 1, 2},          // the hit
        {4, 0x0400, 0, 0, 1, 2},          // no second hit in the state
        {7, 0x0000, 1, 0, 1, 0xFFFFE},    // past the window: the event is withdrawn
    };
    for (const auto& f : frames) {
        // This also drops the previous frame's answer, so the new one has to be set after it.
        neighbours() = Neighbours{};
        w.put_u16(a + actor::anim_frame, static_cast<u16>(f.frame));
        w.put_u16(a + actor::feedback_bits, f.events_before);
        neighbours().answers["func_80139250"] = {f.limits};
        w.call(func_800F9690, {frame_context});
        EXPECT_EQ(w.u16_at(a + actor::feedback_bits), f.events_after) << f.frame;
        EXPECT_EQ(w.u16_at(a + actor::state_marks), f.marks_after) << f.frame;
        EXPECT_EQ(first_call("func_80139250").args[3], f.keeper_mask) << f.frame;
        EXPECT_EQ(first_call("func_801389B8").args[1], std::bit_cast<u32>(2.0f)) << f.frame;
        EXPECT_EQ(first_call("func_8013B5B0").args[1], 0u) << f.frame;
    }
}

// Sub-step 2 falls until the height drops to the landing level, and state_marks remembers whether
// a hit was made on the way. Sub-step 3 uses that mark: with it the actor is released with code 0,
// and without it the actor pays from its own meter and goes to state 54.
TEST(SidePlaneStates, LeapingDownOntoThePartner) {
    run(func_800F9808, {
        {"start", 0, nullptr, {{{6521, 14}}, 1, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(first_call("func_800F6744").args[1], 73u);
             EXPECT_EQ(w.u16_at(w.a() + actor::motion_flags), 0x0040u);
         }},
        {"the leap", 1, [](SidePlaneWorld& w) { frames_left(w, 1); }, {{{6522, 9}}, 2, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(w.f32_at(w.a() + actor::velocity_y), -8.0f);
             EXPECT_EQ(w.u8_at(w.a() + actor::anim_frame_mark_a), 0u);
             // 0 and 0xFF are the widest pair of marks a byte can hold, and landing narrows them
             // to 1 and 2.
             EXPECT_EQ(w.u8_at(w.a() + actor::anim_frame_mark_b), 0xFFu);
             EXPECT_EQ(w.u16_at(w.a() + actor::state_flags), 0x0008u);
         }},
        {"in the air, a hit", 2,
         [](SidePlaneWorld& w) {
             w.put_point(w.a() + actor::velocity, 0.0f, -8.0f, 0.0f);
             w.put_f32(w.a() + actor::position_y, 200.0f);
             // The low byte alone tells of a hit. 0x101 sets the mark, and 0x100 in the next row
             // does not.
             neighbours().answers["func_80144FA8"] = {0x101};
         },
         {{}, 2, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(w.u16_at(w.a() + actor::state_marks), 1u);
             EXPECT_EQ(w.f32_at(w.a() + actor::position_y), 192.0f);
             // The move uses the old velocity, 200 - 8 = 192, and -0.75 is added to the velocity
             // afterwards.
             EXPECT_EQ(w.f32_at(w.a() + actor::velocity_y), -8.75f);
         }},
        {"in the air, the high byte alone is no hit", 2,
         [](SidePlaneWorld& w) {
             w.put_f32(w.a() + actor::position_y, 200.0f);
             neighbours().answers["func_80144FA8"] = {0x100};
         },
         {{}, 2, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(w.u16_at(w.a() + actor::state_marks), 0u); }},
        {"landing", 2,
         [](SidePlaneWorld& w) {
             w.put_point(w.a() + actor::velocity, 0.0f, -8.0f, 0.0f);
             // A step of -8 would give 150, below the landing level, so the actor is set to 161.5
             // instead of keeping the height it fell to.
             w.put_f32(w.a() + actor::position_y, 158.0f);
         },
         {{{6523, 9}}, 3, no_state, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(w.f32_at(w.a() + actor::position_y), 161.5f);
             EXPECT_EQ(w.u8_at(w.a() + actor::anim_frame_mark_a), 1u);
             EXPECT_EQ(w.u8_at(w.a() + actor::anim_frame_mark_b), 2u);
         }},
        {"down with a hit", 3, [](SidePlaneWorld& w) { w.put_u16(w.a() + actor::state_marks, 1); }, {{}, 3, no_state, 0},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(w.u16_at(w.a() + actor::motion_flags), 0x2000u) << "no bit 0x40 in sub-step 3";
             EXPECT_EQ(count("func_80144FA8"), 0u);
         }},
        {"down without a hit", 3,
         [](SidePlaneWorld& w) {
             frames_left(w, 0);
             w.put_u32(w.a() + actor::action_record, data_at);
             // A signed byte in the action record, read as -7 and added to the meter: 50 - 7 = 43.
             w.put_u8(data_at + 0x18, static_cast<u8>(-7));
             w.put_u8(w.a() + actor::anim_end_posture, 3);
         },
         {{}, 0, 54, no_release},
         [](SidePlaneWorld& w) {
             EXPECT_EQ(half(w, actor::meter), 43);
             EXPECT_EQ(first_call("func_800F6744").args[1], 35u);
             // All three arguments are the actor itself, so a missed leap is charged to the one
             // who leapt and not to the partner.
             EXPECT_EQ(first_three("func_8012018C"), (std::vector<u32>{w.a(), w.a(), w.a()}));
         }},
    });
}

// On entry condition bit 0x02 is exchanged for 0x04, so 0x0A becomes 0x0C with 0x08 kept. 0x09
// lacks the bit and stays as it is. 0x04 is also the bit that gives the shorter countdown when
// holding on.
TEST(SidePlaneStates, TheHoldingPose) {
    run(func_800F9B0C, {
        {"full meter: the second form", 0, [](SidePlaneWorld& w) { w.put_u8(w.a() + actor::condition_flags, 0x0A); },
         {{{6526, 14}}, 1, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(w.u8_at(w.a() + actor::condition_flags), 0x0Cu); }},
        {"not full", 0, [](SidePlaneWorld& w) { w.put_u8(w.a() + actor::condition_flags, 0x09); },
         {{{6526, 14}}, 1, no_state, no_release},
         [](SidePlaneWorld& w) { EXPECT_EQ(w.u8_at(w.a() + actor::condition_flags), 0x09u); }},
        {"released", 1, nullptr, {{}, 1, no_state, 92}},
    });
}

} // namespace
} // namespace side_plane_states_cases
