// The axis push handlers run by the real control step frame by frame: the
// band keep of the target's axis, the random push, the C-up push with its
// repeat chance and the two pushes that wait for the wall test.
#include "game/overlay_b/profile_record.hpp"
#include "../../push_sequence_scene.hpp"

namespace axis_push_handlers_cases {
namespace {

using namespace overlay_b_test;
using namespace overlay_b_test::push_scene;
namespace profile = game::profile_record;

// The control step keeps an actor at the wall (state 84) only on handlers 18,
// 96, 97, 106 and 107: the wall pushes run there.
constexpr u16 band_index = 70, random_index = 71, up_index = 72, masked_index = 96, origin_index = 97;
constexpr s16 repeat_chance = 300;

class AxisPush : public PushScene {
protected:
    AxisPush() {
        install(band_index, func_8011AF0C);
        install(random_index, func_80119330);
        install(up_index, func_801189FC);
        install(masked_index, func_80118CB4);
        install(origin_index, func_80118F4C);
        bounds(push::target_band, 50.0, -50.0, 40.0, -40.0);
        bounds(push::origin_band, 60.0, -60.0, 30.0, -30.0);
        w.put_f64(push::up_push_near, 80.0);
        w.put_f64(push::up_push_far_z, 50.0);
        w.put_u16(push::repeat_chances + 4, static_cast<u16>(repeat_chance));
        w.put_u8(profile_at(0) + profile::object_pickup, 2);
    }
    void masks(u32 own, u32 target) {
        w.put_u32(a + actor::quarter_test_bits, own);
        w.put_u32(t + actor::quarter_test_bits, target);
    }
};

// ---- The band keep.

TEST_F(AxisPush, TheBandKeepHoldsTowardTheBandAndCountsItsBoundsInside) {
    struct Case {
        s16 selector;
        float x, z;
        HandlerFrame next;
    };
    const Case cases[] = {
        {1, 0.0f, 40.0f, frame(band_index, 1)},         {1, 0.0f, 40.5f, frame(band_index, 0, 0x0400)},
        {3, 0.0f, -40.0f, frame(band_index, 1)},        {3, 0.0f, -40.25f, frame(band_index, 0, 0x0800)},
        {1, 70.0f, 0.0f, frame(band_index, 1)},         {0, 50.0f, 0.0f, frame(band_index, 1)},
        {0, 50.5f, 0.0f, frame(band_index, 0, 0x0200)}, {2, -50.5f, 0.0f, frame(band_index, 0, 0x0100)},
        {2, 0.0f, 45.0f, frame(band_index, 1)},         {-1, 90.0f, 90.0f, frame(band_index, 0)},
        {4, 90.0f, 90.0f, frame(band_index, 0)},
    };
    for (const Case& k : cases) {
        enter(band_index);
        place_actor(k.x, k.z);
        w.put_u16(t + actor::direction_quarter, static_cast<u16>(k.selector));
        EXPECT_EQ(step(), k.next) << k.selector << " " << k.x << " " << k.z;
    }
}

TEST_F(AxisPush, TheBandKeepOfTheTargetsAxisEndsInCRight) {
    w.put_u16(t + actor::direction_quarter, 1);
    enter(band_index);
    own_state(3);
    EXPECT_EQ(step(), frame(0, 0)) << "not standing";
    own_state(1);
    enter(band_index, 1);
    EXPECT_EQ(step(), frame(band_index, 1, quarter_pad[1] | 0x0001, 0x0001));
    // State 171 waits (the control step itself hands that state elsewhere:
    // the handler is called again in the context it left).
    own_state(171);
    call_again(func_8011AF0C);
    EXPECT_EQ(record_half(rec::handler), band_index);
    EXPECT_EQ(record_half(rec::handler_step), 1);
    EXPECT_EQ(w.u16_at(c + rec::buttons_held), 0u);
    own_state(3);
    EXPECT_EQ(step(), frame(0, 0));
}

// ---- The random push.

TEST_F(AxisPush, ACountdownOf12HoldsOnTheFirstFrameAnd11More) {
    enter(random_index);
    const HandlerFrame first = step({500, 12});
    const s16 q = record_half(rec::own_side);
    ASSERT_TRUE(q >= 0 && q < 4);
    const u16 toward = (q & 1) != 0 ? 0x0800 : 0x0100;
    EXPECT_EQ(first, frame(random_index, 1, toward, 0, 2));
    for (int n = 1; n <= 11; n++) {
        EXPECT_EQ(step(), frame(random_index, 1, toward)) << n;
    }
    EXPECT_EQ(step(), frame(0, 0)) << "the 12th call";
}

TEST_F(AxisPush, ACountdownOf0HoldsOnlyOnTheFirstFrame) {
    for (const s16 r : {3, 16 + 3, 512 + 1}) {
        enter(random_index);
        const HandlerFrame first = step({501, r});
        const s16 q = record_half(rec::own_side);
        const u16 away = (q & 1) != 0 ? 0x0400 : 0x0200;
        EXPECT_EQ(first, frame(random_index, 1, away, 0, 2)) << r;
        EXPECT_EQ(record_half(rec::countdown), 0) << r;
        EXPECT_EQ(step(), frame(0, 0)) << r;
    }
    // Out of the standing state the push ends at once.
    enter(random_index);
    step({0, 12});
    own_state(3);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(AxisPush, NoOwnQuarterDrawsOnlyTheCountdown) {
    enter(random_index, 7);
    step();
    put_record_half(rec::own_side, -1);
    put_record_half(rec::handler_step, 0);
    keep(0x1234);
    EXPECT_EQ(call_again(func_80119330, {8}), 1u);
    EXPECT_EQ(kept(), 0x1234u);
    EXPECT_EQ(w.u16_at(c + rec::buttons_held), 0x1234u);
    EXPECT_EQ(record_half(rec::countdown), 8);
    EXPECT_EQ(record_half(rec::handler_step), 1);
}

// ---- The C-up push.

TEST_F(AxisPush, TheCUpPushHoldsTheQuarterMaskWithCUp) {
    enter(up_index);
    EXPECT_EQ(step(), frame(up_index, 1)) << "step 0 keeps the mask only";
    const s16 q = record_half(rec::own_side);
    EXPECT_EQ(kept(), quarter_pad[q]);
    EXPECT_EQ(step(), frame(up_index, 1, quarter_pad[q], 0x0008));
    // Beyond the z bound the side bit of the own quadrant replaces the mask.
    place_actor(10.0f, 60.0f);
    EXPECT_EQ(step(), frame(up_index, 1, 0x0100, 0x0008));
    place_actor(-10.0f, 60.0f);
    EXPECT_EQ(step(), frame(up_index, 1, 0x0200, 0x0008));
    place_actor(-10.0f, 50.0f);
    EXPECT_EQ(step(), frame(up_index, 1, 0x0200, 0x0008)) << "at the bound: the kept mask";
}

TEST_F(AxisPush, TheCUpPushGivesWayToTheTarget) {
    enter(up_index, 1);
    w.put_u16(t + actor::state_flags, 0x0008);
    target_situation(17);
    w.put_u16(t + actor::state_flags, 0x0008);
    EXPECT_EQ(step(), frame(0, 0));
    enter(up_index, 1);
    target_situation(22);
    EXPECT_EQ(step(), frame(0, 0));
    enter(up_index, 1);
    target_state(1);
    w.put_u16(t + actor::state_flags, 0x0020);
    place_target(0.0f, 79.0f);
    EXPECT_EQ(step(), frame(0, 0)) << "a layer-c target within the bound";
    enter(up_index, 1);
    place_target(0.0f, 80.0f);
    keep(0x0040);
    EXPECT_EQ(step(), frame(up_index, 1, 0x0040, 0x0008));
}

TEST_F(AxisPush, TheCUpPushRepeatsByTheProfilesChance) {
    enter(up_index, 1);
    own_state(149);
    EXPECT_EQ(step(), frame(up_index, 2));
    EXPECT_EQ(step(), frame(up_index, 3));
    EXPECT_EQ(step(), frame(up_index, 3)) << "still stepping";
    own_state(1);
    EXPECT_EQ(step({repeat_chance}), frame(up_index, 1, 0, 0, 1));
    enter(up_index, 3);
    EXPECT_EQ(step({repeat_chance + 1}), frame(0, 0, 0, 0, 1));
    // The stance bit ends the repeat without a draw.
    enter(up_index, 3);
    w.put_u8(a + actor::stance_flags, 0x01);
    EXPECT_EQ(step({0}), frame(0, 0, 0, 0, 0));
    // Another state after the step: handler 0.
    w.put_u8(a + actor::stance_flags, 0);
    enter(up_index, 2);
    EXPECT_EQ(step(), frame(0, 0));
}

// ---- The pushes that wait for the wall test.

TEST_F(AxisPush, TheMaskedPushSpendsItsSideChoiceFrameWithoutButtons) {
    place_target(-30.0f, 100.0f);
    enter(masked_index);
    own_state(84);
    EXPECT_EQ(step(), frame(masked_index, 1));
    const s16 q = record_half(rec::own_side);
    ASSERT_EQ(kept(), quarter_pad[q]);
    masks(0, 0);
    EXPECT_EQ(step(), frame(masked_index, 1, quarter_pad[q]));
    // The target's mask shares the push: the side bit chosen, nothing held.
    masks(0, quarter_pad[q]);
    EXPECT_EQ(step(), frame(masked_index, 1));
    const u16 side = (q & 1) != 0 ? 0x0400 : 0x0100; // the actor is beside the target: +x, or z below
    EXPECT_EQ(kept(), quarter_pad[q] | side);
    masks(0, 0);
    EXPECT_EQ(step(), frame(masked_index, 1, quarter_pad[q] | side)) << "held from the next frame";
    // A wall bit that is not the push does not answer; one of it does.
    masks(0x0001, 0);
    EXPECT_EQ(step(), frame(masked_index, 1, quarter_pad[q] | side));
    masks(quarter_pad[q], 0);
    EXPECT_EQ(step(), frame(masked_index, 2));
    EXPECT_EQ(step(), frame(masked_index, 2, quarter_pad[q], 0x0004));
    own_state(51);
    EXPECT_EQ(step(), frame(masked_index, 2));
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(AxisPush, TheOriginPushHoldsTheNewMaskAtOnceAndAnswersToAnyBit) {
    place_actor(20.0f, -90.0f);
    place_target(-30.0f, -40.0f);
    enter(origin_index);
    own_state(84);
    EXPECT_EQ(step(), frame(origin_index, 1));
    EXPECT_EQ(kept(), eighth_pad[0]) << "toward the origin, a little left of +z";
    const s16 q = record_half(rec::own_side);
    ASSERT_TRUE(q >= 0 && q < 4);
    masks(0, 0);
    EXPECT_EQ(step(), frame(origin_index, 1, eighth_pad[0]));
    // The target's mask answers: the side choice of the C table, held at once.
    masks(0, 0x0001);
    const u16 side = (q & 1) != 0 ? 0x0400 : 0x0100; // z below the target's, x above it
    EXPECT_EQ(step(), frame(origin_index, 1, quarter_pad_c[q] | side));
    EXPECT_EQ(kept(), quarter_pad_c[q] | side);
    // Any bit of the own mask answers.
    masks(0x0001, 0);
    EXPECT_EQ(step(), frame(origin_index, 2));
    // The band keep of the own axis: z -90 is below the z band, x 20 inside the x band.
    const HandlerFrame band = (q & 1) != 0 ? frame(origin_index, 2, 0x0800) : frame(origin_index, 3);
    EXPECT_EQ(step(), band);
    enter(origin_index, 3);
    EXPECT_EQ(step(), frame(origin_index, 3, quarter_pad_c[q], 0x0004));
    own_state(51);
    EXPECT_EQ(step(), frame(origin_index, 3));
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
}

} // namespace
} // namespace axis_push_handlers_cases
