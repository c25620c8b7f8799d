// The carry pair: the carry step's D-pad move, the step the held actor takes
// (the one the holder really made), the turn and the distance kept; and
// both bodies frame by frame through the state step: the held actor moved
// into place under the one-axis variant, its countdown, the stick push that
// keeps it from breaking free, the ends, and a partner that has left.
#include "../cue_pair_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/pairs/cue_pairs.hpp"

#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace carry_pair_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace cp = game::cue_pairs;
namespace st = cue_states;

// Both numbers, and their product 2.25, are exact in binary, so the positions below can be
// compared for equality without a tolerance.
constexpr float speed = 3.0f;
constexpr double diagonal = 0.75;
constexpr u32 work = scratch_at + 0x400;

// A holds (138), B is held (139).
class Carry : public CuePairs {
protected:
    Carry() {
        for (s16 id = 6352; id <= 6365; id++) {
            w.animations.add(id, 10);
        }
        // Each axis has one mask in either table: 0x0100 and 0x0200 move along +x and -x, and the
        // entries four bytes on, 0x0800 and 0x0400, along +z and -z.
        w.put_u16(cp::carry_axis_masks + 0, 0x0100);
        w.put_u16(cp::carry_axis_masks_b + 0, 0x0200);
        w.put_u16(cp::carry_axis_masks + 4, 0x0800);
        w.put_u16(cp::carry_axis_masks_b + 4, 0x0400);
        w.put_f64(cp::carry_diagonal_factor, diagonal);
        // The routine returns its speed in floating-point register 0, so the effect sets that
        // register. Each step is then a fixed 3, whatever the animation.
        neighbours().effects["func_8013DB00"] = [](u8*, guest_context* ctx) { guest::set_f32(ctx, 0, speed); };
        answer("func_8013EE44", {0});
        // The range test of the carry step moves nothing unless a test says so.
        neighbours().effects["func_801389E8"] = [](u8*, guest_context*) {};
        // The actors stand 100 apart along z, so a step on either axis can be read straight from
        // the coordinates.
        w.put_point(a() + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_point(b() + actor::position, 0.0f, 0.0f, 100.0f);
    }
    void carry_step(u16 buttons, float distance) {
        // The carry step is reached through its guest address, and the distance travels as the
        // bits of a float in an integer register.
        w.call(zarn::get_function(0x80127A28), {a(), b(), buttons, guest::bit_cast<u32>(distance)});
    }
    std::vector<float> where(u32 who) const {
        return {w.f32_at(who + actor::position_x), w.f32_at(who + actor::position_z)};
    }
    std::vector<float> behind_b(float distance, s32 angle) {
        // A point straight ahead at the given distance is turned by the angle around B. With B's
        // facing plus half a turn, it is the place behind B where the holder belongs.
        w.put_point(work, 0.0f, 0.0f, distance);
        w.call(func_8013A758, {b() + actor::position, work, static_cast<u32>(angle), work + 16});
        return {w.f32_at(work + 16), w.f32_at(work + 24)};
    }
};

TEST_F(Carry, TheDpadStepsTheLaterBitOfAnAxisWinsAndOnlyTheEightDirectionsAreNotScaled) {
    // The product is formed in double and then narrowed, giving 2.25. A single button moves the
    // full 3; the other masks that give a direction move 2.25 on each axis that moves, even
    // 0x0C00, which ends up on one axis alone.
    const auto f = static_cast<float>(static_cast<double>(speed) * diagonal);
    const struct {
        u16 buttons;
        float dx, dz;
    } cases[] = {
        {0x0800, 0.0f, speed},
        {0x0400, 0.0f, -speed},
        {0x0100, speed, 0.0f},
        {0x0200, -speed, 0.0f},
        {0x0900, f, f},
        {0x0500, f, -f},
        {0x0600, -f, -f},
        {0x0A00, -f, f},
        // Both bits of an axis: the later one (down, left) wins; no direction, so scaled.
        {0x0C00, 0.0f, -f},
        {0x0300, -f, 0.0f},
        {0x0D00, f, -f},
        {0x0000, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // The positions are reset for every mask, because each step moves the actors on from where
        // they stand.
        w.put_point(a() + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_point(b() + actor::position, 0.0f, 0.0f, 100.0f);
        w.put_u32(a() + actor::status_bits_b, 0);
        fresh();
        carry_step(c.buttons, 100.0f);
        // Only B is checked, since after the step A is placed anew relative to B. For 0x0D00 down
        // beats up and right is added, so B ends at (2.25, 97.75).
        EXPECT_EQ(where(b()), (std::vector<float>{c.dx, 100.0f + c.dz})) << std::hex << c.buttons;
        // With no button down the speed is not even asked for, yet the range test checked below
        // still runs.
        EXPECT_EQ(calls_of("func_8013DB00").size(), c.buttons == 0 ? 0u : 1u) << std::hex << c.buttons;
        if (c.buttons != 0) {
            EXPECT_EQ(first_args(first_call("func_8013DB00"), 3), (std::vector<u32>{a(), 0, 4}));
        }
        EXPECT_EQ(first_args(first_call("func_801389E8"), 3), (std::vector<u32>{a(), 1, guest::bit_cast<u32>(4.0f)}));
    }
}

TEST_F(Carry, TheHeldActorTakesTheStepTheHolderReallyMadeAfterTheRangeTest) {
    // The range test pushes the holder 1.5 further along x.
    neighbours().effects["func_801389E8"] = [](u8* rdram, guest_context* ctx) {
        const u32 x = guest::reg_u32(ctx, guest::a0) + actor::position_x;
        guest::write_f32(rdram, x, guest::read_f32(rdram, x) + 1.5f);
    };
    w.put_u32(a() + actor::status_bits_b, 0x20); // no turn and no placing after it
    // Quarter 0 selects the x axis under the one-axis bit, so the right button is allowed to move
    // the pair.
    w.put_u16(a() + actor::direction_quarter, 0);
    carry_step(0x0100, 100.0f);
    EXPECT_EQ(where(a()), (std::vector<float>{speed + 1.5f, 0.0f}));
    EXPECT_EQ(where(b()), (std::vector<float>{speed + 1.5f, 100.0f}));
}

TEST_F(Carry, TheOneAxisVariantMovesAlongTheAxisOfItsQuarterOnlyAndDoesNotTurn) {
    const struct {
        u16 quarter, buttons;
        float dx, dz;
    } cases[] = {{1, 0x0800, 0.0f, speed}, {1, 0x0400, 0.0f, -speed}, {3, 0x0C00, 0.0f, speed},
                 {1, 0x0100, 0.0f, 0.0f},  {0, 0x0100, speed, 0.0f},  {0, 0x0200, -speed, 0.0f},
                 {2, 0x0900, speed, 0.0f}, {0, 0x0800, 0.0f, 0.0f}};
    // Quarters 0 and 2 listen to the x buttons, 1 and 3 to the z buttons, and a button of the
    // other axis is dropped without scaling the step. With both bits of the axis down, as in
    // 0x0C00 for quarter 3, the first one wins here, the opposite of the free carry.
    for (const auto& c : cases) {
        w.put_point(a() + actor::position, 0.0f, 0.0f, 0.0f);
        w.put_point(b() + actor::position, 0.0f, 0.0f, 100.0f);
        w.put_u32(a() + actor::status_bits_b, 0x20);
        w.put_u16(a() + actor::direction_quarter, c.quarter);
        w.put_u32(a() + actor::facing, 300);
        // The added 0x8000 turns the pair by 34 in the free carry. Here the facing must stay at
        // 300.
        carry_step(static_cast<u16>(c.buttons | 0x8000), 100.0f);
        EXPECT_EQ(where(a()), (std::vector<float>{c.dx, c.dz})) << std::hex << c.buttons << " " << c.quarter;
        EXPECT_EQ(where(b()), (std::vector<float>{c.dx, 100.0f + c.dz})) << std::hex << c.buttons;
        EXPECT_EQ(word(a(), actor::facing), 300) << "no turn";
    }
}

TEST_F(Carry, BothTurnTogetherBFirstWinsOverAAndTheHolderIsKeptBehindAtItsDistance) {
    const struct {
        u16 buttons;
        s32 turn;
    } cases[] = {{0x8000, 34}, {0x4000, -34}, {0xC000, -34}, {0x0000, 0}};
    for (const auto& c : cases) {
        // Facings close to half a turn make the sum cross 2048 either way: 2040 + 34 is 2074,
        // which has to come out wrapped.
        for (const s32 facing : {100, 2040, -2040}) {
            w.put_u32(a() + actor::status_bits_b, 0);
            w.put_u32(a() + actor::facing, static_cast<u32>(facing));
            // B starts from a facing of its own, so the check shows that it takes over A's new
            // facing and does not add the turn to its old one.
            w.put_u32(b() + actor::facing, 5);
            // No direction button is down, so B stays put, and A moves from wherever it was to 42
            // behind it. That is why the positions need no reset in this loop.
            carry_step(c.buttons, 42.0f);
            const s32 t = wrapped(facing + c.turn);
            EXPECT_EQ(word(a(), actor::facing), t) << std::hex << c.buttons << " " << facing;
            EXPECT_EQ(word(b(), actor::facing), t) << std::hex << c.buttons << " " << facing;
            EXPECT_EQ(where(a()), behind_b(42.0f, wrapped(t + 2048))) << std::hex << c.buttons;
        }
    }
}

TEST_F(Carry, UnderTheOneAxisBitTheHeldActorIsMovedIntoPlaceBeforeItsCountdown) {
    for (const bool one_axis : {true, false}) {
        states(st::holding, st::held, 1, 0);
        w.put_u32(a() + actor::status_bits_b, one_axis ? 0x20 : 0);
        w.start_animation(a(), 6352);
        // The move reports its end on the third call, so B waits in sub-step 1 for two frames and
        // goes on in the third.
        answer("func_8014156C", {0, 0, 1});
        fresh();
        frame();
        if (one_axis) {
            EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{6353, 2}}));
            EXPECT_EQ(first_args(first_call("func_80140570"), 3), (std::vector<u32>{b(), a(), 0}));
            EXPECT_EQ(step(b()), 1);
            frame();
            EXPECT_EQ(step(b()), 1);
            frame();
            EXPECT_EQ(step(b()), 2) << "its move has played its last frame";
            EXPECT_EQ(calls_of("func_8014156C").size(), 3u);
        } else {
            // Without the bit B skips the move altogether: it plays 6359 and reaches sub-step 2 in
            // its first frame.
            EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{6359, 0}}));
            EXPECT_EQ(step(b()), 2);
            EXPECT_TRUE(calls_of("func_80140570").empty());
            EXPECT_TRUE(calls_of("func_8014156C").empty());
        }
        neighbours().answers.erase("func_8014156C");
    }
}

TEST_F(Carry, TheHeldCountdownIsTheTimersValueAndHalfAsMuchAgainUnderTheHoldersLongBit) {
    const struct {
        // The half is a division that rounds toward zero: 11 gives 11 + 5 = 16, 1 gives 1 + 0, and
        // -3 gives -3 - 1 = -4. A plain right shift would make the last one -5.
        u32 timer;
        bool longer;
        s16 countdown;
    } cases[] = {{10, false, 10}, {10, true, 15}, {11, true, 16}, {static_cast<u32>(-3), true, -4}, {1, true, 1}};
    for (const auto& c : cases) {
        states(st::holding, st::held, 1, 2);
        w.put_u32(a() + actor::status_bits_b, c.longer ? 0x4 : 0);
        w.start_animation(a(), 6358);
        // B's animation is over, so the frame leaves sub-step 2 and starts the countdown at once.
        w.put_u16(b() + actor::animation_frames_left, 0);
        answer("func_8012062C", {c.timer});
        fresh();
        // Only actor 1 is stepped. The holder does not run, so the count is read exactly as it was
        // started.
        w.frame(1);
        EXPECT_EQ(half(b(), actor::recovery_count), c.countdown) << c.timer << " " << c.longer;
        EXPECT_EQ(first_args(first_call("func_8012062C"), 3), (std::vector<u32>{b(), a(), 5}));
        EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{6361, 0}}));
        EXPECT_EQ(first_args(first_call("func_8013EE44"), 3), (std::vector<u32>{b(), 0, 0}));
        EXPECT_EQ(step(b()), 3);
    }
}

TEST_F(Carry, ARunOutCountdownFreesTheHeldActorUnlessTheStickIsPushedAndTheEndsNameWhoEndedIt) {
    struct Case {
        const char* name;
        bool stick;
        u16 holder_pressed;
        u32 holder_end, held_end;
    };
    const Case cases[] = {{"broken free", false, 0, 6364, 6365},
                          {"held on by the stick", true, 0, 0, 0},
                          {"ended by the holder", true, 0x0010, 6362, 6363}};
    for (const Case& c : cases) {
        states(st::holding, st::held, 2, 3);
        w.put_f32(cp::carry_distance_of(0), 60.0f);
        w.put_u32(a() + actor::status_bits_b, 0);
        w.put_u16(b() + actor::recovery_count, 2);
        input(1, 0, 0, 0, c.stick);
        answer("func_8013F06C", {0, 0, 1, 1, 1});
        fresh();
        frame();
        frame();
        EXPECT_EQ(step(a()), 2) << c.name;
        EXPECT_EQ(step(b()), 3) << c.name;
        frame();
        if (c.stick) {
            EXPECT_EQ(half(b(), actor::recovery_count), 0) << c.name;
        }
        // The cue is set on the holder, which already ran earlier in this frame, so it can act on
        // it only in the next one. A pushed stick keeps the cue from being set.
        EXPECT_EQ(cues(a()) & 0x02, c.stick ? 0 : 0x02) << c.name;
        // The holder's button arrives in the fourth frame. The ending therefore tells the causes
        // apart: 6364 and 6365 after a break-out, 6362 and 6363 when the holder lets go.
        input(0, 0, c.holder_pressed);
        frame();
        if (c.holder_end == 0) {
            EXPECT_EQ(step(a()), 2) << c.name;
            EXPECT_EQ(step(b()), 3) << c.name;
            EXPECT_TRUE(played(a()).empty()) << c.name;
            // With the stick pushed and no button pressed nothing ends, so the checks of the
            // ending do not apply.
            continue;
        }
        // The holder leaves the carry and the held actor follows in the same frame.
        EXPECT_EQ(cues(a()) & 0x04, 0x04) << c.name;
        EXPECT_EQ(played(a()), (std::vector<std::vector<u32>>{{c.holder_end, 0}})) << c.name;
        // The holder passes from sub-step 2 through 3 to 4 within one frame, and the held actor,
        // which runs after it, sees the cue 0x04 in time to follow.
        EXPECT_EQ(step(a()), 4) << c.name;
        EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{c.held_end, 0}})) << c.name;
        EXPECT_EQ(step(b()), 5) << c.name;
        EXPECT_EQ(codes(a()), std::vector<u32>{0}) << c.name;
        EXPECT_EQ(codes(b()), std::vector<u32>{0}) << c.name;
        input(0, 0, 0);
    }
}

TEST_F(Carry, ASideWhosePartnerHasLeftItsStateMovesOnInThatFrame) {
    // B is put in a state that does not belong to the pair. Only A is stepped, first leaving the
    // carry and then, one frame later, playing the same ending as after a break-out.
    states(st::holding, 3, 2, 0);
    w.put_f32(cp::carry_distance_of(0), 60.0f);
    fresh();
    w.frame(0);
    EXPECT_EQ(step(a()), 3);
    EXPECT_EQ(first_call("func_800F511C").args[0], a());
    w.frame(0);
    EXPECT_EQ(played(a()), (std::vector<std::vector<u32>>{{6364, 0}})) << "its partner not in 139";

    // Now the roles are swapped: the holder is gone and B is in the middle of its countdown. It
    // must move on without asking the countdown again, and play its break-out animation in the
    // next frame.
    states(3, st::held, 0, 3);
    fresh();
    w.frame(1);
    EXPECT_EQ(step(b()), 4);
    EXPECT_TRUE(calls_of("func_8013F06C").empty());
    w.frame(1);
    EXPECT_EQ(played(b()), (std::vector<std::vector<u32>>{{6365, 0}}));
}

} // namespace
} // namespace carry_pair_cases
