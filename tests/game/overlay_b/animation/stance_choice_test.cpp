// The stance ids: priorities from the profile, the fixed ids of each code,
// the distance limits of codes 0 and 1, the turn steps of code 0, and the
// ids of an action kind.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/profile_record.hpp"

#include <gtest/gtest.h>

namespace stance_choice_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace ani = game::actor_animation;
namespace profile = game::profile_record;

constexpr u32 frame_context = game::actor_frame_context::address;
// The four limits, each its own value; the partner stands 50.0 away.
constexpr double code0_near = 44.0;
// At 50.0 the partner is neither near nor far for code 0, and the same holds for code 1 between
// 46.0 and 73.0. Tests move a limit across 50.0 to change the case.
constexpr double code0_far = 61.0;
constexpr double code1_near = 46.0;
constexpr double code1_far = 73.0;
// The hundreds tell the table and the last digit the priority, so 4103 can only be table 5 at
// priority 3.
constexpr s16 table_5[7] = {4100, 4101, 4102, 4103, 4104, 4105, 4106};
constexpr s16 table_2[7] = {4200, 4201, 4202, 4203, 4204, 4205, 4206};
constexpr s16 table_3[7] = {4300, 4301, 4302, 4303, 4304, 4305, 4306};

// Sets up two linked actors and the frame context that names them. Each test changes flags, limits
// or profile bits and asks choose() for the id.
class Stances : public ::testing::Test {
protected:
    Stances() {
        auto data = w.rom().overlay();
        data.put_f64(ani::code0_near, code0_near);
        data.put_f64(ani::code0_far, code0_far);
        data.put_f64(ani::code1_near, code1_near);
        data.put_f64(ani::code1_far, code1_far);
        for (u32 p = 0; p < 7; p++) {
            data.put_u16(ani::stance_table_5 + 2 * p, static_cast<u16>(table_5[p]));
            data.put_u16(ani::stance_table_2 + 2 * p, static_cast<u16>(table_2[p]));
            data.put_u16(ani::stance_table_3 + 2 * p, static_cast<u16>(table_3[p]));
        }
        // The limits and tables go into the overlay image before it is loaded. After this, tests
        // write limits straight into the loaded world.
        w.load_overlay();
        a = w.actor(0);
        l = w.actor(1);
        w.put_u8(a + actor::index, 0);
        w.put_u8(l + actor::index, 1);
        w.put_u32(a + actor::profile_record, profile::at(0));
        // The offset to the partner is (30, 0, 40), which makes the distance exactly 50.0 and lets
        // the limit tests hit equality.
        w.put_point(a + actor::base_position, 10.0f, 0.0f, -20.0f);
        w.put_point(l + actor::base_position, 40.0f, 0.0f, 20.0f);
        w.put_u8(a + actor::attribute_slot, 2);
        // Slot 2 holds 25, the lowest value that is not weak; weak() lowers it by one to 24.
        w.put_u8(a + actor::attributes + 2, 25);
        w.put_u32(frame_context + game::actor_frame_context::current_actor, a);
        w.put_u32(frame_context + game::actor_frame_context::linked_actor, l);
    }

    void bits(u32 b) { w.put_u32(profile::at(0) + profile::profile_bits, b); }
    // The result is read as signed. A negative angle is passed as its 32-bit pattern.
    s32 choose(u32 code, s32 angle = 0) {
        return static_cast<s32>(w.call(func_8013C3C0, {frame_context, code, static_cast<u32>(angle)}));
    }
    void weak() { w.put_u8(a + actor::attributes + 2, 24); }

    OverlayBWorld w;
    u32 a = 0;
    u32 l = 0;
};

// Bits 0x010 to 0x200 stand for priorities 1 to 6, and the highest one set wins: 0x0C0 gives 4.
// 0x008, the lower bits and those above 0x200 count for nothing, so 0x408 gives 0.
TEST_F(Stances, ThePriorityIsTheHighestStanceBitOfTheProfile) {
    const struct {
        u32 bits;
        u32 priority;
    } cases[] = {{0, 0},     {0x008, 0}, {0x007, 0}, {0x018, 1}, {0x010, 1}, {0x020, 2},      {0x040, 3},
                 {0x080, 4}, {0x100, 5}, {0x200, 6}, {0x3F8, 6}, {0x0C0, 4}, {0xFFFFFC00, 0}, {0x408, 0}};
    for (const auto& c : cases) {
        bits(c.bits);
        EXPECT_EQ(w.call(func_8013C694, {a}), c.priority) << std::hex << c.bits;
        // Code 5 reads its table by the same priority, so 0x0C0 must also give 4104.
        EXPECT_EQ(choose(5), table_5[c.priority]) << std::hex << c.bits << " picks its row";
    }
}

TEST_F(Stances, CodesOutsideTheRangeGiveZeroAndTheCodeIsTheLowHalf) {
    bits(0x040);
    for (const u32 code : {8u, 9u, 0xFFFFu, 0xFFFFFFFFu, 0x8000u}) {
        EXPECT_EQ(choose(code), 0) << std::hex << code;
    }
    // Has to come before the valid codes below, whose calls would be recorded too.
    EXPECT_TRUE(neighbours().calls.empty()) << "nothing read for them";
    EXPECT_EQ(choose(0x10000), choose(0)) << "0x10000 is code 0";
    EXPECT_EQ(choose(0x10005), table_5[3]);
}

TEST_F(Stances, CodeZeroStepsByTheTurnTowardTheAngle) {
    bits(0x080); // priority 4: base 5672 while the partner is near
    // Raised above the distance of 50.0, so the near base applies whatever animation is playing: 4
    // * 4 + 5656 = 5672.
    w.put_f64(ani::code0_near, 60.0);
    const s32 facing = 1000;
    w.put_u32(a + actor::facing, static_cast<u32>(facing));
    // Up to 340 units either way the step is 0. From 341 to 1706 it is 3 for a positive difference
    // and 1 for a negative one, and beyond that 2. A difference of 341 therefore gives 5675.
    const struct {
        s32 difference; // facing minus the angle
        s32 step;
    } cases[] = {{0, 0},     {340, 0},  {-340, 0},  {341, 3},  {-341, 1},  {1706, 3},
                 {-1706, 1}, {1707, 2}, {-1707, 2}, {2048, 2}, {-2048, 2}, {1000, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(choose(0, facing - c.difference), 5672 + c.step) << c.difference;
    }
    // The difference wraps: an angle a turn away is the same angle.
    EXPECT_EQ(choose(0, facing + 4096 - 341), 5672 + 3);
}

TEST_F(Stances, CodeZeroBasesByHoldingWeaknessAndDistance) {
    bits(0x020); // priority 2: the near base 5664
    // With the facing and the angle both 0 the turn step is 0, so the ids below are the bare
    // bases.
    w.put_u32(a + actor::facing, 0);
    // Holding is decided before weakness, and weakness before distance. Between the limits the
    // playing animation decides: 5679 keeps the far base 5676, while 5675 and 5680 fall back to
    // the near 5664. A distance equal to a limit counts as neither near nor far.
    const struct {
        const char* what;
        u8 stance_flags;
        bool weak;
        double near, far;
        s16 playing;
        s32 expected;
    } cases[] = {
        {"holding", 0x01, true, code0_near, code0_far, 0, 6213},
        {"holding small", 0x03, false, code0_near, code0_far, 0, 6218},
        {"weak", 0x00, true, 60.0, code0_far, 0, 4 * 2 + 5687},
        {"near", 0x00, false, 50.5, code0_far, 5677, 4 * 2 + 5656},
        {"between", 0x00, false, code0_near, code0_far, 5000, 4 * 2 + 5656},
        {"between while turned round", 0x00, false, code0_near, code0_far, 5679, 5676},
        {"between just before", 0x00, false, code0_near, code0_far, 5675, 4 * 2 + 5656},
        {"between just after", 0x00, false, code0_near, code0_far, 5680, 4 * 2 + 5656},
        {"at the near limit", 0x00, false, 50.0, code0_far, 5677, 5676},
        {"far", 0x00, false, code0_near, 49.5, 5000, 5676},
        {"at the far limit", 0x00, false, code0_near, 50.0, 5000, 4 * 2 + 5656},
    };
    for (const auto& c : cases) {
        w.put_u8(a + actor::stance_flags, c.stance_flags);
        w.put_u8(a + actor::attributes + 2, c.weak ? 24 : 25);
        w.put_f64(ani::code0_near, c.near);
        w.put_f64(ani::code0_far, c.far);
        w.put_u16(a + actor::animation_id, static_cast<u16>(c.playing));
        EXPECT_EQ(choose(0, 0), c.expected) << c.what;
    }
    // The weak test reads the attribute through its routine: the meter's
    // condition bits make every attribute 50.
    weak();
    // The stored 24 taken directly would give the weak id 5695; read as 50 it gives the near base
    // 5664.
    w.put_u8(a + actor::meter_flags, 0x04);
    w.put_f64(ani::code0_near, 60.0);
    EXPECT_EQ(choose(0, 0), 4 * 2 + 5656);
    // Stops the test if no call was recorded, since back() on an empty list is undefined.
    ASSERT_FALSE(calls_of("func_8012A650").empty());
    EXPECT_EQ(calls_of("func_8012A650").back().args[1], 2u) << "the actor's own slot";
}

TEST_F(Stances, CodesOneAndSevenByHoldingWeaknessAndDistance) {
    bits(0x040); // priority 3
    // Code 7 gives 5644 whatever the holding, weakness or distance. For code 1 the flag 0x01 means
    // holding and 0x02 alone does not. The weak id adds 2 although the priority is 3. Between the
    // limits 5648 stays only if it is already playing.
    const struct {
        const char* what;
        u32 code;
        u8 stance_flags;
        bool weak;
        double near, far;
        s16 playing;
        s32 expected;
    } cases[] = {
        {"seven", 7, 0x03, true, code1_near, code1_far, 5648, 3 + 5641},
        {"holding", 1, 0x01, false, code1_near, code1_far, 0, 6212},
        {"holding small", 1, 0x02 | 0x01, false, code1_near, code1_far, 0, 6217},
        {"weak", 1, 0x02, true, code1_near, code1_far, 0, 2 + 5650},
        {"near", 1, 0x00, false, 50.25, code1_far, 5648, 3 + 5641},
        {"at the near limit", 1, 0x00, false, 50.0, code1_far, 5648, 5648},
        {"between", 1, 0x00, false, code1_near, code1_far, 5649, 3 + 5641},
        {"between, still", 1, 0x00, false, code1_near, code1_far, 5648, 5648},
        {"far", 1, 0x00, false, code1_near, 49.0, 0, 5648},
    };
    for (const auto& c : cases) {
        w.put_u8(a + actor::stance_flags, c.stance_flags);
        w.put_u8(a + actor::attributes + 2, c.weak ? 24 : 25);
        w.put_f64(ani::code1_near, c.near);
        w.put_f64(ani::code1_far, c.far);
        w.put_u16(a + actor::animation_id, static_cast<u16>(c.playing));
        EXPECT_EQ(choose(c.code), c.expected) << c.what;
    }
    // Code 0's limits are not code 1's.
    w.put_u8(a + actor::stance_flags, 0);
    w.put_u8(a + actor::attributes + 2, 25);
    w.put_f64(ani::code1_near, code1_near);
    w.put_f64(ani::code1_far, code1_far);
    // Code 0's limits are set so that code 1 would go wrong by using them: 70.0 would make the
    // partner near and 10.0 would make it far.
    w.put_f64(ani::code0_near, 70.0);
    w.put_f64(ani::code0_far, 10.0);
    w.put_u16(a + actor::animation_id, 5648);
    EXPECT_EQ(choose(1), 5648) << "between code 1's limits";
    // With 5648 no longer playing, the same distance gives the near id 5644, so code 0's far limit
    // of 10.0 has no effect.
    w.put_u16(a + actor::animation_id, 0);
    EXPECT_EQ(choose(1), 3 + 5641);
    // Now code 1's own far limit lies below 50.0, and the far id comes back although 5648 is not
    // playing.
    w.put_f64(ani::code1_far, 10.0);
    EXPECT_EQ(choose(1), 5648);
}

TEST_F(Stances, TheFixedIdsOfCodesTwoToSix) {
    // 0x200 is also the bit of priority 6, while 0x400 lies outside the priority bits. Code 6
    // tells them apart: both give 5718, 0x400 alone 5716 and neither 5717.
    const u32 heavy = 0x200;
    const u32 light = 0x400;
    // For codes 4 to 6 state bit 0x0010 comes first, and motion bit 0x0004 then picks between two
    // ids. Code 5 needs both style bit 0x0020 and the heavy bit to leave its table, so rows with
    // just one of them expect a table entry.
    const struct {
        u32 code;
        u16 state_flags, motion_flags, style;
        u8 stance_flags;
        u32 bits;
        bool weak;
        s32 expected;
    } cases[] = {
        {2, 0, 0, 0, 0, 0x020, true, 5732 + 2},
        {2, 0, 0, 0, 0, 0x020, false, table_2[2]},
        {3, 0, 0, 0, 0x01, 0x100, true, 5738 + 2},
        {3, 0, 0, 0, 0, 0x100, false, table_3[5]},
        {4, 0x0010, 0x0004, 0, 0x01, heavy, false, 5708},
        {4, 0x0010, 0, 0, 0x01, heavy, false, 5709},
        {4, 0, 0x0004, 0, 0x03, heavy, false, 6246},
        {4, 0, 0, 0, 0x01, heavy, false, 6243},
        {4, 0, 0, 0, 0x02, heavy, false, 5707},
        {4, 0x00EF, 0xFFFF, 0, 0, 0x1FF, true, 5706},
        {5, 0x0010, 0x0004, 0, 0, 0, false, 5714},
        {5, 0x0010, 0, 0, 0x03, 0, false, 5715},
        {5, 0, 0, 0x0020, 0x03, heavy, false, 6247},
        {5, 0, 0, 0x0020, 0x01, heavy, false, 6244},
        {5, 0, 0, 0x0020, 0, heavy, false, 5710},
        {5, 0, 0, 0xFFDF, 0, heavy, false, table_5[6]},
        {5, 0, 0, 0x0020, 0, 0x020, false, table_5[2]},
        {6, 0x0010, 0x0004, 0, 0, 0, false, 5719},
        {6, 0x0010, 0, 0, 0, 0, false, 5720},
        {6, 0, 0, 0, 0x03, 0, false, 6248},
        {6, 0, 0, 0, 0x01, 0, false, 6245},
        {6, 0, 0, 0, 0, heavy | light, false, 5718},
        {6, 0, 0, 0, 0, light, false, 5716},
        {6, 0, 0, 0, 0, 0x1FF, false, 5717},
    };
    for (const auto& c : cases) {
        // Each field the cases vary is written again, so no flag carries over from the row before.
        w.put_u16(a + actor::state_flags, c.state_flags);
        w.put_u16(a + actor::motion_flags, c.motion_flags);
        w.put_u16(a + actor::move_style_bits, c.style);
        w.put_u8(a + actor::stance_flags, c.stance_flags);
        w.put_u8(a + actor::attributes + 2, c.weak ? 24 : 25);
        bits(c.bits);
        EXPECT_EQ(choose(c.code), c.expected) << "code " << c.code << " -> " << c.expected;
    }
}

TEST_F(Stances, AKindsIdsCountFromItsBaseInSixteenBits) {
    const u32 bases = game::control_context::animation_bases;
    // The bases are 16-bit entries indexed by the action kind. Kind 3 with offset 1 gives 6619 +
    // 40 + 1 = 6660.
    w.put_u16(bases + 2 * 3, 40);
    w.put_u16(bases + 2 * 4, 0x7000);
    // A negative base is read with its sign: 6619 - 7000 = -381, returned as 0xFFFFFE83.
    w.put_u16(bases + 2 * 5, static_cast<u16>(-7000));
    const struct {
        s16 kind;
        u32 offset;
        u32 expected;
    } cases[] = {
        {3, 1, 6619 + 40 + 1},
        {3, 0xFFFFFFFF, 6619 + 40 - 1},
        {4, 0x9000, 6619},                 // 0x10000 + 6619 wraps to 6619
        {4, 0x1000u - 6619u, 0xFFFF8000u}, // 0x8000 reads back negative
        {5, 0, static_cast<u32>(6619 - 7000)},
    };
    for (const auto& c : cases) {
        w.put_u16(a + actor::action_kind, static_cast<u16>(c.kind));
        EXPECT_EQ(w.call(func_8013CA68, {a, c.offset}), c.expected) << c.kind << " + " << c.offset;
    }
}

} // namespace
} // namespace stance_choice_cases
