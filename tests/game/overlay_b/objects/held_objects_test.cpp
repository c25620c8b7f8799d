// World objects in the actors' hands: taking one by kind table and chance,
// handing it over, dropping it through the game's instance routine,
// launching it at another actor and binding it to that actor's model, and
// the pick-up state body over the game's animations and timed move.
#include "../overlay_b_animations.hpp"
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_objects.hpp"

#include "game/functions.hpp"
#include "game/kernel/images/images.hpp"
#include "game/kernel/images/mesh_record.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/helpers/random_pool.hpp"
#include "game/overlay_b/objects/world_objects.hpp"
#include "game/scene/scene.hpp"
#include "game/sdk/math.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <optional>

namespace held_objects_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace objects = game::world_objects;
namespace profile = game::profile_record;
namespace pool = game::random_pool;
namespace ps = game::prop_state;
namespace palettes = game::character_palettes;
namespace mesh = game::mesh_record;

// Kind tables: entry n's low byte; the high bytes are never read.
constexpr u8 own_kinds[] = {0, 12, 17, 16};
// Eight entries, because the kind choice takes a draw modulo 8. Kinds below 17 and kinds from 17
// up are mixed, so a draw can end in either size: 0 gives kind 3 (small), 13 gives entry 5, kind
// 20 (large).
constexpr u8 random_kinds[] = {3, 18, 5, 19, 7, 20, 9, 2};
// Entry 2 is 25, a kind found in neither of the other two tables, so a record of kind 25 can have
// come from this table alone.
constexpr u8 preferred_kinds[] = {0, 14, 25};

// Each entry is stored as a halfword with a high byte that is not zero and differs per table, so a
// routine that took the whole halfword would store a kind no test expects. Entry 1 of the own
// table, 12, becomes 0xEE0C at offset 2.
void place_kind_tables(RomSegment data) {
    for (u32 n = 0; n < std::size(own_kinds); n++) {
        data.put_u16(objects::own_kinds + 2 * n, static_cast<u16>(0xEE00 | own_kinds[n]));
    }
    for (u32 n = 0; n < std::size(random_kinds); n++) {
        data.put_u16(objects::random_kinds + 2 * n, static_cast<u16>(0xDD00 | random_kinds[n]));
    }
    for (u32 n = 0; n < std::size(preferred_kinds); n++) {
        data.put_u16(objects::preferred_kinds + 2 * n, static_cast<u16>(0xCC00 | preferred_kinds[n]));
    }
}

u32 rec(u32 i) {
    return objects::record_at(i);
}

// Actor 1 (a) takes, drops and launches; actor 2 (b) receives or is the target. Two things tell
// what an actor holds: the low stance bits (0x01 held, 0x02 small) and the slot byte that names
// the record. The slot starts at 0, also a valid record, and keeps its old value after a drop or a
// hand-over, so the stance bits have to be checked before the slot means anything.
class HeldObjects : public ::testing::Test {
protected:
    HeldObjects() {
        // The constants and kind tables have to be in the cartridge's overlay before load_overlay
        // brings it in. The reset routine func_8014B678 runs after that, and leaves the records
        // free with model kind 0xFF.
        place_object_doubles(w.rom().overlay());
        place_kind_tables(w.rom().overlay());
        w.load_overlay();
        prepare_instances(w);
        w.call(func_8014B678);
        for (u32 i = 0; i < actor::count; i++) {
            w.put_actor(i, 10.0f * static_cast<float>(i), -5.0f, 300 * static_cast<s32>(i));
            w.put_u32(OverlayBWorld::actor(i) + actor::profile_record, profile::at(i));
        }
        a = OverlayBWorld::actor(1);
        b = OverlayBWorld::actor(2);
    }

    u8 stance(u32 x) const { return w.u8_at(x + actor::stance_flags); }
    s8 slot(u32 i) const { return static_cast<s8>(w.u8_at(objects::slot_of(i))); }
    // The number is an index into the kind table, not a kind: own(1) leads to kind 12. Zero means
    // the profile has none. This writes actor 1's profile, so it affects a but not b.
    void own(s8 n) { w.put_u8(profile::at(1) + profile::object_kind_own, static_cast<u8>(n)); }
    void preferred(s8 n) { w.put_u8(profile::at(1) + profile::object_kind_preferred, static_cast<u8>(n)); }
    // Option 0x04 asks for the profile's own kind; without it the choice runs over the preferred
    // and random tables. Option 0x02 also shows the object at once by filling in its model kind.
    // The result is 1 when a record was taken and 0 when not.
    u32 give(u32 options) { return w.call(func_8014B4D0, {a, options}); }
    // A record counts as free by its kind byte alone, so writing some other kind, here 1, is
    // enough to use up the whole table.
    void take_all_records() {
        for (u32 i = 0; i < objects::count; i++) {
            w.put_u8(rec(i) + objects::kind, 1);
        }
    }

    // The random pool and the console generator under it.
    struct PoolState {
        // Both generators are kept, since a draw may change the console's seed as well as the
        // pool. Saving, drawing for reference, and restoring lets the routine under test meet
        // exactly the same numbers.
        std::vector<u8> pool;
        u32 console;
    };
    PoolState save_pool() const {
        return {w.bytes_at(pool::random_seed, 8 + 2 * pool::slot_count), w.u32_at(game::sdk::random_seed)};
    }
    void restore_pool(const PoolState& s) {
        w.put_bytes(pool::random_seed, s.pool);
        w.put_u32(game::sdk::random_seed, s.console);
    }
    // With the same value in every slot, the outcome does not hang on which slot a draw lands on.
    // The seeds are fixed too, so each refill starts from an identical state.
    void fill_pool(s16 value) {
        for (u32 i = 0; i < pool::slot_count; i++) {
            w.put_u16(pool::slot(i), static_cast<u16>(value));
        }
        w.put_u32(pool::random_seed, 0x1234567);
        w.put_u32(pool::random_increment, 0x2468ACF);
        w.put_u32(game::sdk::random_seed, 0x3579);
    }

    OverlayBWorld w;
    u32 a = 0;
    u32 b = 0;
};

TEST_F(HeldObjects, TheOwnKindIsTakenWithoutADraw) {
    // Index 1 gives kind 12 in the own table but 14 in the preferred one, so the 12 expected below
    // proves which table option 0x04 reads.
    own(1);
    preferred(1);
    // A bit outside the hold bits is set beforehand to show that taking adds to the flags and does
    // not overwrite them: 0x40 with 0x03 gives 0x43.
    w.put_u8(a + actor::stance_flags, 0x40);
    fill_pool(10);
    const PoolState before = save_pool();
    EXPECT_EQ(give(0x04 | 0x02), 1u);
    EXPECT_EQ(slot(1), 0);
    EXPECT_EQ(w.bytes_at(rec(0), 4), (std::vector<u8>{12, 12, 1, 0})) << "kind, shown, held by actor 1";
    EXPECT_EQ(stance(a), 0x43) << "a kind below 17 is small";
    EXPECT_EQ(save_pool().pool, before.pool);
}

TEST_F(HeldObjects, TheOwnKindRefusesWhenTheProfileHasNone) {
    own(0);
    // The slot starts at 0, which is also the record that would be taken, so it is set to 3 to
    // make a stray write visible. A refusal under option 0x04 does not fall back on the random
    // table.
    w.put_u8(objects::slot_of(1), 3);
    EXPECT_EQ(give(0x04), 0u);
    EXPECT_EQ(stance(a), 0);
    EXPECT_EQ(slot(1), 3);
    EXPECT_EQ(w.u8_at(rec(0) + objects::kind), objects::free_kind) << "no record was taken";
}

TEST_F(HeldObjects, NoFreeRecordRefusesAndLeavesTheActor) {
    own(1);
    take_all_records();
    w.put_u8(objects::slot_of(1), 3);
    EXPECT_EQ(give(0x04 | 0x02), 0u);
    EXPECT_EQ(stance(a), 0);
    EXPECT_EQ(slot(1), 3);
}

TEST_F(HeldObjects, ThePreferredKindIsTakenByAChanceOf800) {
    preferred(2);
    // 800 and 801 lie on the two sides of the chance's limit, and 100 and 999 far from it. Which
    // of them succeed is not written down here; the game's own chance routine decides it below.
    for (const s16 drawn : {s16{800}, s16{801}, s16{100}, s16{999}}) {
        w.call(func_8014B678);
        w.put_u8(a + actor::stance_flags, 0);
        fill_pool(drawn);
        // The draws the pool gives in the order the kind choice makes them.
        const PoolState before = save_pool();
        u8 expected = preferred_kinds[2];
        // The reference run makes the chance draw first, and the kind draw only when the chance
        // fails. The pool afterwards therefore differs between the two outcomes, and comparing it
        // catches a draw too many, too few or out of order.
        if (w.call(func_8013B4D4, {800}) == 0) {
            const auto r = static_cast<s32>(w.call(func_8013B484));
            expected = random_kinds[r % 8];
        }
        const PoolState after = save_pool();
        restore_pool(before);
        EXPECT_EQ(give(0), 1u) << drawn;
        EXPECT_EQ(w.u8_at(rec(0) + objects::kind), expected) << drawn;
        EXPECT_EQ(save_pool().pool, after.pool) << drawn;
        EXPECT_EQ(save_pool().console, after.console) << drawn;
        // The preferred kind 25 is large and gives 0x01, while a random kind may be either: 18
        // gives 0x01, 9 gives 0x03.
        EXPECT_EQ(stance(a), expected < 17 ? 0x03 : 0x01) << drawn;
        EXPECT_EQ(w.u8_at(rec(0) + objects::model_kind), 0xFF) << drawn << ": not shown yet";
    }
}

TEST_F(HeldObjects, WithoutAPreferredKindOnlyTheRandomKindIsDrawn) {
    preferred(0);
    // When the draw itself returns these values they pick different entries: 0 gives entry 0 (kind
    // 3), 13 gives entry 5 (kind 20) and 998 gives entry 6 (kind 9).
    for (const s16 drawn : {s16{0}, s16{13}, s16{998}}) {
        w.call(func_8014B678);
        // This has to follow the reset, which puts 0xFF here. A 7 that survives shows that taking
        // without option 0x02 does not write the model byte at all.
        w.put_u8(rec(0) + objects::model_kind, 7);
        fill_pool(drawn);
        const PoolState before = save_pool();
        const auto r = static_cast<s32>(w.call(func_8013B484));
        const PoolState after = save_pool();
        restore_pool(before);
        EXPECT_EQ(give(0), 1u);
        EXPECT_EQ(w.u8_at(rec(0) + objects::kind), random_kinds[r % 8]) << drawn;
        EXPECT_EQ(save_pool().pool, after.pool) << drawn << ": one draw only";
        EXPECT_EQ(w.u8_at(rec(0) + objects::model_kind), 7) << "the model is left as it was";
    }
}

TEST_F(HeldObjects, AKindOf17OrMoreIsHeldButNotSmall) {
    // Own entries 2 and 3 are kinds 17 and 16, the two neighbours of the size limit: 17 sets the
    // held bit alone, 16 the small bit as well.
    for (const auto& [n, expected] : {std::pair<s8, u8>{2, 0x01}, {3, 0x03}}) {
        w.call(func_8014B678);
        w.put_u8(a + actor::stance_flags, 0);
        own(n);
        give(0x04);
        EXPECT_EQ(stance(a), expected) << int{n};
    }
}

TEST_F(HeldObjects, AHandOverMovesTheSlotAndTheHoldBits) {
    w.put_u8(objects::slot_of(1), 2);
    w.put_u8(rec(2) + objects::owner_index, 1);
    w.put_u8(a + actor::stance_flags, 0x83);
    w.put_u8(b + actor::stance_flags, 0x40);
    // The receiver comes first and the giver second. Bits outside the hold bits stay with their
    // actor: b goes from 0x40 to 0x43, a from 0x83 to 0x80.
    w.call(func_8014BC30, {b, a});
    EXPECT_EQ(slot(2), 2);
    EXPECT_EQ(w.u8_at(rec(2) + objects::owner_index), 2);
    EXPECT_EQ(stance(b), 0x43);
    EXPECT_EQ(stance(a), 0x80);
    EXPECT_EQ(slot(1), 2) << "the giver's slot stays";
}

// Record 3 is set up as if actor 1 already held it and it were on screen: kind and model kind
// agree, the owner is 1, and an instance is bound to that actor. Flag 0x20 is there to show that a
// drop keeps flags it does not own.
class Drop : public HeldObjects {
protected:
    Drop() {
        w.put_u8(objects::slot_of(1), 3);
        w.put_u8(rec(3) + objects::kind, 6);
        w.put_u8(rec(3) + objects::model_kind, 6);
        w.put_u8(rec(3) + objects::owner_index, 1);
        w.put_u8(rec(3) + objects::object_flags, 0x20);
        put_instance(w, 3, 6, 1);
        // Three different coordinates let the drop test tell the axes apart, and a nonzero x makes
        // its change of sign visible.
        w.put_point(objects::instance(3) + ps::origin, 7.0f, 8.0f, 9.0f);
    }
};

TEST_F(Drop, WithoutAHeldObjectNothingHappens) {
    // 0x82 has the small bit without the held bit. The drop must go by bit 0x01, even though the
    // slot still points to a fully set up record.
    w.put_u8(a + actor::stance_flags, 0x82);
    const std::vector<u8> record = w.bytes_at(rec(3), objects::record_size);
    const std::vector<u8> instance = w.bytes_at(objects::instance(3), objects::instance_size);
    w.call(func_8014BC98, {a});
    EXPECT_EQ(stance(a), 0x82);
    EXPECT_EQ(w.bytes_at(rec(3), objects::record_size), record);
    EXPECT_EQ(w.bytes_at(objects::instance(3), objects::instance_size), instance) << "the instance is not told";
}

TEST_F(Drop, TheObjectFallsFromWhereTheInstanceLeftIt) {
    // The drop adds 0x01 to the record's flags, and 0x08 as well when the actor's state flags hold
    // 0x0008: 0x20 becomes 0x21 or 0x29.
    for (const auto& [state, fall] : {std::pair<u16, u8>{0x0000, 0x21}, {0x0008, 0x29}}) {
        // The flags, the instance and the stance are put back for each pass, as the drop changes
        // them. The owner is not, so the second pass starts with 0xFF there and the drop still
        // finds the object through the actor's slot.
        w.put_u8(rec(3) + objects::object_flags, 0x20);
        put_instance(w, 3, 6, 1);
        w.put_u16(a + actor::state_flags, state);
        w.put_u8(a + actor::stance_flags, 0x83);
        w.call(func_8014BC98, {a});
        EXPECT_EQ(stance(a), 0x80) << state;
        EXPECT_EQ(w.u8_at(rec(3) + objects::owner_index), 0xFF) << state;
        EXPECT_EQ(w.u8_at(rec(3) + objects::object_flags), fall) << state;
        EXPECT_EQ(static_cast<s8>(w.u8_at(objects::instance(3) + ps::figure)), -1) << "the instance let go";
        // The instance's origin is taken over with x negated, 7 to -7, while y and z are copied
        // unchanged.
        EXPECT_EQ(w.f32_at(rec(3) + objects::position_x), -7.0f) << state;
        EXPECT_EQ(w.f32_at(rec(3) + objects::position_y), 8.0f) << state;
        EXPECT_EQ(w.f32_at(rec(3) + objects::position_z), 9.0f) << state;
        EXPECT_EQ(slot(1), 3) << "the slot stays after a drop";
    }
}

class Launch : public HeldObjects {
protected:
    // Joint point 4 of the thrower gives the start position. Joint point 5 of both actors gives
    // the height, heading and speeds. All coordinates differ, so a swapped joint or actor would
    // alter the results.
    Launch() {
        w.put_point(a + actor::joint_point(4), 15.0f, 60.0f, -4.0f);
        w.put_point(a + actor::joint_point(5), 12.0f, 70.0f, -2.0f);
        w.put_point(b + actor::joint_point(5), 80.0f, 40.0f, 35.0f);
        w.put_u32(a + actor::facing, 900);
        w.put_u8(a + actor::object_launch_frame, 12);
    }
    // Puts the animation at a given frame with a given launch kind and asks for the launch. The
    // fixture's launch frame is 12, so launch(12, 1) fires and returns 1.
    u32 launch(s16 frame, u8 kind, u32 a2 = 0) {
        w.put_u16(a + actor::animation_frame, static_cast<u16>(frame));
        w.put_u8(a + actor::object_launch_kind, kind);
        return w.call(func_8014C0B8, {a, b, a2});
    }
};

TEST_F(Launch, ItFiresOnlyOnTheLaunchFrame) {
    w.put_u8(rec(0) + objects::kind, 1); // record 1 is the first free one
    // Marked as done beforehand, so that the 0 expected after the launch shows that the routine
    // restarts the instance.
    w.put_u8(objects::instance(1) + objects::instance_done, 1);
    // Each refused call differs from the one that fires, frame 12 with kind 1 and a2 of 0, in a
    // single condition, so each condition is tested on its own.
    EXPECT_EQ(launch(11, 1), 0u);
    EXPECT_EQ(launch(13, 1), 0u);
    EXPECT_EQ(launch(12, 0), 0u) << "no launch in this animation";
    EXPECT_EQ(launch(12, 1, 1), 0u) << "a2 must be 0";
    EXPECT_EQ(w.u8_at(rec(1) + objects::kind), objects::free_kind);
    EXPECT_EQ(slot(1), 0) << "untouched";

    w.put_u8(a + actor::stance_flags, 0x40);
    EXPECT_EQ(launch(12, 1), 1u);
    EXPECT_EQ(slot(1), 1);
    // The bytes are kind, model kind, owner and flags. Launch kind 1 makes an object of kind 22
    // with flag 0x02, shown at once and owned by nobody. The slot names it, yet the thrower's hold
    // bits stay clear.
    EXPECT_EQ(w.bytes_at(rec(1), 4), (std::vector<u8>{22, 22, 0xFF, 0x02}));
    EXPECT_EQ(w.u8_at(objects::instance(1) + objects::instance_done), 0);
    EXPECT_EQ(stance(a), 0x40);

    // The start ahead of the hand, through the helper library's turn.
    w.put_point(scratch_at, 0.0f, 0.0f, 20.0f);
    // The offset of 20 along z is turned by the facing, 900, and added to joint point 4. The
    // result at scratch_at + 0x10 supplies x and z; the height is worked out separately.
    w.call(func_8013A758, {a + actor::joint_point(4), scratch_at, 900, scratch_at + 0x10});
    EXPECT_EQ(w.f32_at(rec(1) + objects::position_x), w.f32_at(scratch_at + 0x10));
    EXPECT_EQ(w.f32_at(rec(1) + objects::position_z), w.f32_at(scratch_at + 0x18));
    // 110 is the sum of the two joint 5 heights, 70 for the thrower and 40 for the target. The
    // height of joint point 4, 60, plays no part.
    EXPECT_EQ(w.f32_at(rec(1) + objects::position_y), static_cast<float>(object_height_factor * 110.0));
    // Heading and speeds from the hands' floor distance and direction.
    const float d =
        w.call_f(func_8013A1A8, 0, 0, {a + actor::joint_point(5), b + actor::joint_point(5), scratch_at + 0x20});
    // The distance d is measured on the floor, from differences of 68 in x and 37 in z, and the
    // same call leaves the direction in the scratch record. Speed and slowing are both multiples
    // of d, so a farther target gets a faster object.
    EXPECT_EQ(w.u32_at(rec(1) + objects::heading), w.u32_at(scratch_at + 0x20 + game::plane_geometry::offset_angle));
    EXPECT_EQ(w.f32_at(rec(1) + objects::speed), static_cast<float>(object_speed_factor * d));
    EXPECT_EQ(w.f32_at(rec(1) + objects::speed_step), static_cast<float>(-(object_slowing_factor * d)));
    // The rise depends on the height difference from thrower to target, 40 - 70 = -30, and not on
    // the distance.
    EXPECT_EQ(w.f32_at(rec(1) + objects::rise), static_cast<float>(object_rise_factor * -30.0));
    EXPECT_EQ(w.f32_at(rec(1) + objects::rise_step), 0.0f);
}

TEST_F(Launch, OtherKindsFlyHighAndNoFreeRecordLaunchesNothing) {
    // Launch kind 2 makes kind 21 with flag 0x04 in place of 0x02. The table is then filled to
    // show that a launch on the right frame still returns 0, and leaves the slot, when no record
    // is free.
    EXPECT_EQ(launch(12, 2), 1u);
    EXPECT_EQ(w.bytes_at(rec(0), 4), (std::vector<u8>{21, 21, 0xFF, 0x04}));
    take_all_records();
    w.put_u8(objects::slot_of(1), 3);
    EXPECT_EQ(launch(12, 2), 0u);
    EXPECT_EQ(slot(1), 3);
}

TEST_F(Launch, TheObjectIsBoundToTheTargetSevenFramesLater) {
    // Actor 2's first texture: a 256-colour one whose last palette entry the
    // binding paints in the colour of the object's slot.
    const u32 texture = scratch_at + 0x1000;
    const u32 palette = scratch_at + 0x2000;
    const u32 record = palettes::first_texture_record + palettes::appearance_size * 2;
    w.put_u32(record + mesh::texture, texture);
    w.put_u32(record + mesh::palette, palette);
    // 0x100 is the colour count of 256, which makes 255 the last palette entry, at byte offset
    // 510.
    w.put_u16(texture + 2, 0x100);
    w.put_u8(objects::slot_of(1), 3);
    // The colour is looked up by the slot of the thrower, not by the target's number: slot 3 reads
    // the halfword at offset 6.
    w.put_u16(palettes::paint_colours + 2 * 3, 0x1357);
    const struct {
        u8 kind;
        s16 frame;
        // The launch frame is 12, so the binding falls on frame 19. Frames 18 and 20 miss it on
        // either side, kind 0 means that nothing was launched, and both launch kinds bind.
        bool bound;
    } cases[] = {{1, 18, false}, {1, 20, false}, {0, 19, false}, {1, 19, true}, {2, 19, true}};
    for (const auto& c : cases) {
        // Cleared before every case, so that a colour painted by an earlier one cannot pass for a
        // new binding.
        w.put_u16(palette + 2 * 255, 0);
        w.put_u16(a + actor::animation_frame, static_cast<u16>(c.frame));
        w.put_u8(a + actor::object_launch_kind, c.kind);
        w.call(func_8014C320, {a, b});
        EXPECT_EQ(w.u16_at(palette + 2 * 255), c.bound ? 0x1357 : 0) << int{c.kind} << " at " << c.frame;
    }
}

// The pick-up over the game's animations and timed move. State 17's move
// takes as many frames as the animation just set.
constexpr AnimationSpec reach{.id = 6205, .frames = 4};
constexpr AnimationSpec nothing{.id = 6206, .frames = 3};
constexpr AnimationSpec large{.id = 6207, .frames = 5};
constexpr AnimationSpec small{.id = 6208, .frames = 6};
// No other animation here has 7 frames, so a move that starts from 7 must have taken its length
// from the stance.
constexpr s16 stance_frames = 7;
constexpr s16 moving_state = 17;

// Runs the state body one call at a time for actor 0, with actor 1 as the other actor of the frame
// context. The sub-steps are: 0 drops and sets up the move, 1 waits for the move and asks for an
// object, 2 waits for the reach and shows the object, 3 waits for the last animation and leaves
// the state.
class PickUp : public AnimatedMatch {
protected:
    PickUp() {
        for (const AnimationSpec* s : {&reach, &nothing, &large, &small}) {
            animations.add(*s);
        }
        // Every stance the choice of code 1 can give.
        for (s16 id = 5641; id <= 5660; id++) {
            animations.add({.id = id, .frames = stance_frames});
        }
        place_object_doubles(data());
        place_kind_tables(data());
        load_data_and_animations();
        prepare_instances(w);
        w.call(func_8014B678);
        a = put_actor(0);
        b = put_actor(1);
        w.put_u32(a + actor::profile_record, profile::at(0));
        w.put_u32(b + actor::profile_record, profile::at(1));
        w.put_point(b + actor::base_position, 100.0f, 0.0f, 0.0f);
        w.put_u16(a + actor::state_id, static_cast<u16>(moving_state));
        set_context(a, b);
        // Every draw of the pool gives 13: the random kind is entry 5.
        for (u32 i = 0; i < pool::slot_count; i++) {
            w.put_u16(pool::slot(i), 13);
        }
    }
    void body() { w.call(func_8014C36C, {frame_context}); }
    s16 half(u32 field) const { return static_cast<s16>(w.u16_at(a + field)); }
    u32 mode() const { return w.u32_at(game::actor_animation::mode_word(0)); }
    void pickup_allowed(bool allowed) { w.put_u8(profile::at(0) + profile::object_pickup, allowed ? 1 : 0); }
    // Enters the body at any sub-step without playing the earlier ones. Zero frames left means the
    // current animation has played out, and 1 means the body still has to wait.
    void at_step(s16 step, s16 frames_left) {
        w.put_u16(a + actor::sub_step, static_cast<u16>(step));
        w.put_u16(a + actor::animation_frames_left, static_cast<u16>(frames_left));
    }

    u32 a = 0;
    u32 b = 0;
};

TEST_F(PickUp, TheActorDropsWhatItHoldsTakesItsStanceAndStartsTheMove) {
    // Asked before the body runs, so the expected stance comes from the same actor state. The
    // assertion makes sure that the choice gave one of the registered stance animations and not a
    // failure value.
    const auto stance_id = static_cast<s16>(w.call(func_8013C3C0, {frame_context, 1, 0}));
    ASSERT_GE(stance_id, 5641);
    w.put_u8(objects::slot_of(0), 2);
    w.put_u8(rec(2) + objects::kind, 5);
    w.put_u8(rec(2) + objects::model_kind, 5);
    w.put_u8(rec(2) + objects::owner_index, 0);
    put_instance(w, 2, 5, 0);
    w.put_u8(a + actor::stance_flags, 0x03);

    body();
    EXPECT_EQ(w.u8_at(rec(2) + objects::owner_index), 0xFF) << "dropped";
    EXPECT_EQ(w.u8_at(rec(2) + objects::object_flags), objects::falls);
    EXPECT_EQ(w.u8_at(a + actor::stance_flags), 0);
    EXPECT_EQ(half(actor::animation_id), stance_id) << "the stance of code 1";
    EXPECT_EQ(mode(), 2u);
    EXPECT_EQ(half(actor::move_frames), stance_frames - 1) << "set up, then stepped in the same call";
    EXPECT_EQ(half(actor::sub_step), 1);
    EXPECT_EQ(w.u16_at(a + actor::state_flags) & 0x0001, 0x0001);
    EXPECT_TRUE(calls_of("func_80120BA0").empty());

    // Cleared so that the second call has to set bit 0x0001 again by itself: the body raises it on
    // each frame of the move.
    w.put_u16(a + actor::state_flags, 0);
    body();
    EXPECT_EQ(half(actor::move_frames), stance_frames - 2);
    EXPECT_EQ(half(actor::sub_step), 1) << "waits for the move";
    EXPECT_EQ(w.u16_at(a + actor::state_flags) & 0x0001, 0x0001);
}

TEST_F(PickUp, AtTheMovesEndTheTestMayGiveAnObject) {
    const struct {
        const char* what;
        bool allowed;
        std::optional<u32> test;
        u8 stance;
    } cases[] = {
        {"not allowed", false, std::nullopt, 0x00},
        {"refused", true, 0x100, 0x00}, // only the low byte counts
        {"given", true, 1, 0x01},       // kind 20: large
    };
    for (const auto& c : cases) {
        // Replacing the neighbours drops the answers and recorded calls of the previous case;
        // otherwise the call count below would add up over the cases.
        neighbours() = Neighbours{};
        w.call(func_8014B678);
        w.put_u8(a + actor::stance_flags, 0);
        pickup_allowed(c.allowed);
        if (c.test) {
            neighbours().answers["func_80120BA0"] = {*c.test};
        }
        at_step(1, 0);
        // One move frame is left, so this call finishes the move and goes on to the object test at
        // once. The reach animation starts whether or not an object was given.
        w.put_u16(a + actor::move_frames, 1);
        body();
        EXPECT_EQ(half(actor::animation_id), reach.id) << c.what;
        EXPECT_EQ(mode(), 2u) << c.what;
        EXPECT_EQ(half(actor::sub_step), 2) << c.what;
        EXPECT_EQ(calls_of("func_80120BA0").size(), c.allowed ? 1u : 0u) << c.what;
        if (c.allowed) {
            EXPECT_EQ(calls_of("func_80120BA0")[0].args[0], a);
            EXPECT_EQ(calls_of("func_80120BA0")[0].args[1], 0u);
            EXPECT_EQ(calls_of("func_80120BA0")[0].args[2], 10u);
        }
        EXPECT_EQ(w.u8_at(a + actor::stance_flags), c.stance) << c.what;
        // The pool gives 13, so a granted object is entry 5, kind 20, which is large and sets 0x01
        // alone. It stays without a model until the reach has played out.
        EXPECT_EQ(w.u8_at(rec(0) + objects::kind), c.stance != 0 ? random_kinds[13 % 8] : objects::free_kind) << c.what;
        EXPECT_EQ(w.u8_at(rec(0) + objects::model_kind), 0xFF) << c.what << ": not shown yet";
    }
}

TEST_F(PickUp, TheHeldObjectIsShownWithTheAnimationOfItsSize) {
    const struct {
        const char* what;
        u8 stance;
        s16 shown;
    } cases[] = {{"nothing", 0x00, nothing.id}, {"large", 0x01, large.id}, {"small", 0x03, small.id}};
    for (const auto& c : cases) {
        w.put_u8(a + actor::stance_flags, c.stance);
        w.put_u8(objects::slot_of(0), 1);
        // Kind 9 would count as small when taken, yet the case "large" expects the large
        // animation: the body goes by the stance bits and not by the record's kind.
        w.put_u8(rec(1) + objects::kind, 9);
        w.put_u8(rec(1) + objects::model_kind, 0xFF);
        // The previous case ended in another animation, so the reach is started again before the
        // wait is tested.
        w.call(func_8013B744, {a, static_cast<u32>(reach.id), 2});
        at_step(2, 1);
        body();
        EXPECT_EQ(half(actor::sub_step), 2) << c.what << ": the reach plays out first";
        EXPECT_EQ(half(actor::animation_id), reach.id) << c.what;
        at_step(2, 0);
        body();
        EXPECT_EQ(half(actor::animation_id), c.shown) << c.what;
        EXPECT_EQ(mode(), 1u) << c.what;
        EXPECT_EQ(half(actor::sub_step), 3) << c.what;
        EXPECT_EQ(w.u8_at(rec(1) + objects::model_kind), c.stance != 0 ? 9 : 0xFF) << c.what;
    }
}

TEST_F(PickUp, TheActorStandsAgainOnceTheAnimationIsOut) {
    // A nonzero end posture, so that its copy into the actor's posture on leaving the state can be
    // seen.
    w.put_u8(a + actor::anim_end_posture, 4);
    at_step(3, 1);
    body();
    EXPECT_EQ(half(actor::state_id), moving_state);
    EXPECT_EQ(half(actor::sub_step), 3);
    at_step(3, 0);
    body();
    EXPECT_EQ(half(actor::state_id), 1);
    EXPECT_EQ(half(actor::sub_step), 0);
    EXPECT_EQ(w.u8_at(a + actor::posture), 4) << "the ending animation handed over";
    EXPECT_EQ(w.u16_at(a + actor::frame_flags) & 0x0001, 0x0001) << "the new state runs in this frame";

    at_step(4, 0);
    // The whole actor record is compared, since a sub-step past 3 must leave every field alone.
    const std::vector<u8> before = w.bytes_at(a, actor::size);
    body();
    EXPECT_EQ(w.bytes_at(a, actor::size), before) << "no sub-step 4";
}

TEST_F(PickUp, ItsStateHandlerRunsTheBody) {
    // Sub-step 3 with no frames left changes the state within one call, which makes it the
    // shortest proof that the handler reaches the body.
    at_step(3, 0);
    w.call(func_800F42B0, {frame_context, 0});
    EXPECT_EQ(half(actor::state_id), 1);
}

} // namespace
} // namespace held_objects_cases
