// The replay's playback over the game's figure display, animation streams,
// posing, rope and instance routines: the view hand-over, each actor posed
// from its ring entry, the objects placed from their packed block, the
// positions' timing and the repeats of the window.
#include "../overlay_b_animations.hpp"
#include "../overlay_b_objects.hpp"

#include "game/figures/figure_slots.hpp"
#include "game/functions.hpp"
#include "game/kernel/animation/anim_stream_slot.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/joint_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/replay_control.hpp"
#include "game/overlay_b/objects/world_objects.hpp"
#include "game/scene/scene.hpp"

#include <gtest/gtest.h>

namespace replay_playback_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace objects = game::world_objects;
namespace rc = game::replay_control;
namespace slots = game::anim_stream_slot;
namespace joint = game::joint_record;
namespace fs = game::figure_slots;
namespace so = game::scene_object;
namespace ps = game::prop_state;

// The three scales are powers of two, so the scaled values are exact in floating point and can be
// compared for equality.
constexpr double play_scale = 0.25;
constexpr double object_scale = 0.5;
constexpr double byte_scale = 16.0;
// One bit per actor, together 0x0F000000. A set bit means that the actor is drawn in this frame,
// and playback clears it once it has used it.
constexpr u32 draw_masks[4] = {0x01000000, 0x02000000, 0x04000000, 0x08000000};
constexpr AnimationSpec walk{.id = 5801, .frames = 12};
constexpr AnimationSpec turn{.id = 5802, .frames = 12};

// Builds a replay that plays endlessly, one frame per position, in which the four actors are
// recorded out of play at position 0 and no object exists. Each test then writes just the entries
// it needs, and anything left over stays hidden or unposed.
class Playback : public AnimatedMatch {
protected:
    Playback() {
        animations.add(walk);
        animations.add(turn);
        // The scales, masks and object constants belong to the data segment and must be written
        // before load_data_and_animations loads it.
        data().put_f64(rc::play_scale, play_scale);
        data().put_f64(rc::object_scale, object_scale);
        data().put_f64(rc::object_byte_scale, byte_scale);
        for (u32 i = 0; i < 4; i++) {
            data().put_u32(rc::replay_draw_masks + 4 * i, draw_masks[i]);
        }
        place_object_doubles(data());
        load_data_and_animations();
        prepare_instances(w);
        for (u32 i = 0; i < actor::count; i++) {
            put_actor(i);
            w.put_u8(fs::slot_rebuild_steps + i, 0xFF);
            put_entry(i, 0, rc::no_animation, 0);
        }
        // Every recorded object block holds four free records.
        for (u32 p = 0; p < rc::ring_length; p++) {
            for (u32 k = 0; k < objects::count; k++) {
                // 0xFFFF in the first halfword of a packed object marks it as free.
                w.put_halves(rc::object_frame(p) + objects::packed_size * k, {0xFFFF});
            }
        }
        set_field(rc::frames_per_position, 1);
        set_field(rc::repeat_count, rc::endless_repeats);
        set_field(rc::end_mark, 300);
    }

    s16 field(u32 offset) const { return static_cast<s16>(w.u16_at(rc::control + offset)); }
    void set_field(u32 offset, s32 v) { w.put_u16(rc::control + offset, static_cast<u16>(v)); }
    u32 flags() const { return w.u32_at(game::match_state::match_flags); }
    void set_flags(u32 f) { w.put_u32(game::match_state::match_flags, f); }
    void play() { w.call(func_8013D35C); }
    // The arguments come in the order x, y, z, but the ring entry stores x, z, y, followed by the
    // facing, the animation and the frame word.
    void put_entry(u32 i, u32 p, s16 id, u16 word, s16 x = 0, s16 y = 0, s16 z = 0, s16 facing = 0) {
        w.put_halves(rc::actor_frame(i, p), {static_cast<u16>(x), static_cast<u16>(z), static_cast<u16>(y),
                                             static_cast<u16>(facing), static_cast<u16>(id), word});
    }
    s16 slot_half(u32 i, u32 field) const { return static_cast<s16>(w.u16_at(slots::address(i) + field)); }
    bool hidden(u32 i) const {
        // The figure's nodes are scene objects laid out one after another, so adding one object
        // size selects the second. Bit 0x80 of its draw class hides the figure.
        const u32 node = fs::figure_nodes + fs::figure_nodes_stride * i + so::size;
        return (w.u8_at(node + so::draw_class) & 0x80) != 0;
    }
    // The axis is a byte offset such as joint::z, not an index from 0 to 2.
    float joint0(u32 i, u32 axis) const { return w.f32_at(joint::address(i, 0) + joint::position + axis); }
};

TEST_F(Playback, TheViewBitsReachTheCameraAndTheHandOverStillsTheRope) {
    const u32 strands = game::ropes::rope_strands; // rope 0: side 0's in this cartridge
    for (const bool hand_over : {false, true}) {
        w.fill(strands, 0x5A, 120);
        // Without a hand-over, bits 0xC0 are held back from the display mode: 0x12FF arrives as
        // 0x123F. With one, the whole value goes through, the rope's 120 bytes are cleared and the
        // pending flag is taken.
        w.put_u16(rc::control + rc::view_bits, 0x12FF);
        set_flags(rc::playing | (hand_over ? rc::view_pending : 0));
        play();
        EXPECT_EQ(w.u16_at(rc::display_mode_bits), hand_over ? 0x12FF : 0x123F) << hand_over;
        EXPECT_EQ(w.bytes_at(strands, 120), std::vector<u8>(120, hand_over ? 0 : 0x5A)) << hand_over;
        EXPECT_EQ(flags() & rc::view_pending, 0u) << hand_over;
    }
}

TEST_F(Playback, EachActorInPlayIsPosedFromItsEntry) {
    set_field(rc::play_position, 37);
    // Actor 0 drawn (its mask is in the flags) on an odd recorded frame;
    // actor 1 not drawn, already showing the animation; actor 2 out of play;
    // actor 3 recorded out of play.
    put_entry(0, 37, walk.id, 0x0007, 48, 8, -20, 300);
    // Starts the stream on the same animation that the entry names, so actor 1 counts as already
    // showing it and takes the recorded frame 5 and not frame 0.
    w.call(func_80011E20, {1, static_cast<u32>(turn.id)});
    // The top bit of the word is not part of the frame number: 0x8005 shows frame 5.
    put_entry(1, 37, turn.id, 0x8005, -40, 0, 12, -700);
    w.leave_out(2);
    put_entry(2, 37, walk.id, 0x0003);
    put_entry(3, 37, rc::no_animation, 0x0003);
    // Actors 2 and 3 get their masks although neither will be posed, to show that playback clears
    // the mask of an actor it draws and leaves the others set.
    set_flags(rc::playing | draw_masks[0] | draw_masks[2] | draw_masks[3]);
    play();

    EXPECT_FALSE(hidden(0));
    EXPECT_EQ(slot_half(0, slots::animation), walk.id);
    EXPECT_EQ(slot_half(0, slots::last_frame), 6) << "an odd frame shows the even one before";
    EXPECT_EQ(joint0(0, joint::x), -12.0f) << "48 at the play scale";
    EXPECT_EQ(joint0(0, joint::z), -5.0f);

    EXPECT_EQ(slot_half(1, slots::animation), turn.id);
    EXPECT_EQ(slot_half(1, slots::last_frame), 5) << "not drawn: the frame as recorded";
    // The recorded x is scaled and negated, -40 to 10, while z is scaled alone, 12 to 3.
    EXPECT_EQ(joint0(1, joint::x), 10.0f);
    EXPECT_EQ(joint0(1, joint::z), 3.0f);

    EXPECT_EQ(slot_half(2, slots::animation), -1) << "out of play: skipped";
    EXPECT_FALSE(hidden(2));
    EXPECT_TRUE(hidden(3)) << "recorded out of play: hidden";
    EXPECT_EQ(slot_half(3, slots::animation), -1) << "and not posed";

    EXPECT_EQ(flags() & 0x0F000000u, draw_masks[2] | draw_masks[3]) << "drawn actors' masks are taken";
}

TEST_F(Playback, ANewAnimationNotDrawnStartsAtItsFirstFrame) {
    // Frame 9 is recorded, but the stream has not been showing this animation, so an actor that is
    // not drawn starts it at frame 0.
    put_entry(1, 0, walk.id, 0x0009);
    set_flags(rc::playing);
    play();
    EXPECT_EQ(slot_half(1, slots::animation), walk.id);
    EXPECT_EQ(slot_half(1, slots::last_frame), 0);
    EXPECT_FALSE(hidden(1));
}

TEST_F(Playback, TheObjectsArePlacedFromThePackedBlock) {
    set_field(rc::play_position, 5);
    const u32 block = rc::object_frame(5);
    for (u32 k = 0; k < 4; k++) {
        // Twelve bytes per object: two lead bytes, three signed halfwords for the position and
        // four signed bytes for the angles and the turn. Position 0x0050 is 80, halved and negated
        // to -40; 0xFFEC is -20, giving -10. Angle 0xFE is -2, times 16 gives -32, and turn 0x80
        // is -128, giving -2048.
        w.put_bytes(block + 12 * k, {0xFF, static_cast<u8>(k + 1), 0x00, 0x50, 0xFF, 0xEC, 0x00, 0x0A, 0x01, 0xFE, 0x03,
                                     static_cast<u8>(0x80 + k)});
        put_instance(w, k, static_cast<s8>(k + 1), -1);
    }
    set_flags(rc::playing);
    play();
    for (u32 k = 0; k < 4; k++) {
        const u32 inst = objects::instance(k);
        EXPECT_EQ(w.f32_at(inst + ps::position), -40.0f) << k;
        EXPECT_EQ(w.f32_at(inst + ps::position + 4), -10.0f) << k;
        EXPECT_EQ(w.f32_at(inst + ps::position + 8), 5.0f) << k;
        EXPECT_EQ(static_cast<s32>(w.u32_at(inst + ps::angles)), 16) << k;
        EXPECT_EQ(static_cast<s32>(w.u32_at(inst + ps::angles + 4)), -32) << k;
        EXPECT_EQ(static_cast<s32>(w.u32_at(inst + ps::angles + 8)), 48) << k;
        EXPECT_EQ(static_cast<s32>(w.u32_at(inst + ps::turn)), 16 * (static_cast<s32>(k) - 128)) << k;
    }
}

TEST_F(Playback, EachPositionStaysForItsFramesAndTheNewOneIsMarked) {
    // Three calls per position, with the mark on the first of them. The sequence runs over the end
    // of the ring, where 599 is followed by 0.
    set_field(rc::frames_per_position, 3);
    set_field(rc::play_position, 598);
    set_flags(rc::playing);
    const struct {
        s16 position;
        bool marked;
    } shown[] = {{598, true}, {598, false}, {598, false}, {599, true}, {599, false}, {599, false}, {0, true}};
    for (const auto& s : shown) {
        // Read before the call, since playback shows the current position first and may move on at
        // the end of the same call.
        EXPECT_EQ(field(rc::play_position), s.position);
        play();
        EXPECT_EQ(w.call(func_8013D994), s.marked ? 1u : 0u) << s.position;
    }
    EXPECT_EQ(field(rc::play_position), 0);
    EXPECT_EQ(field(rc::sub_frame), 1);
}

TEST_F(Playback, AnEndlessReplayNeverCountsDown) {
    set_field(rc::start_position, 10);
    set_field(rc::play_position, 10);
    // Positions 10 and 11 are shown, and reaching 12 goes straight back to 10, so a pass takes two
    // calls. After seven calls the fourth pass has shown its first position and stands at 11.
    set_field(rc::end_mark, 12);
    set_flags(rc::playing);
    for (int n = 0; n < 7; n++) {
        play();
    }
    EXPECT_EQ(field(rc::repeat_count), rc::endless_repeats);
    EXPECT_EQ(field(rc::play_position), 11);
    EXPECT_EQ(flags() & rc::pass_bits, rc::pass_bits & ~rc::view_pending) << "the last pass's hand-over was taken";
    EXPECT_NE(flags() & rc::playing, 0u);
}

TEST_F(Playback, TwoRepeatsEndOnTheSecondArrival) {
    set_field(rc::repeat_count, 2);
    set_field(rc::start_position, 598);
    set_field(rc::play_position, 598);
    // The pass shows 598, 599 and 0, three calls; arriving at 1 ends it.
    set_field(rc::end_mark, 1); // the window crosses the end of the ring
    w.put_u16(rc::control + rc::view_bits, 0x00DE);
    set_flags(rc::playing);
    for (int n = 0; n < 2; n++) {
        play();
    }
    EXPECT_EQ(field(rc::play_position), 0);
    play();
    EXPECT_EQ(field(rc::play_position), 598) << "back to the start";
    EXPECT_EQ(field(rc::repeat_count), 1);
    // The pass bits include the pending hand-over. They are raised at the end of this call, after
    // the display mode was written, so the view still lacks bits 0xC0: 0x00DE gives 0x001E. The
    // next call would take the hand-over.
    EXPECT_EQ(flags(), rc::playing | rc::pass_bits | rc::new_position);
    EXPECT_EQ(w.u16_at(rc::display_mode_bits), 0x001E);
    for (int n = 0; n < 2; n++) {
        play();
    }
    EXPECT_EQ(field(rc::play_position), 0);
    play();
    // The second arrival at the end mark brings the count to 0. That clears the playing flag along
    // with the rest, and the display mode too, instead of returning to the start.
    EXPECT_EQ(field(rc::repeat_count), 0);
    EXPECT_EQ(flags(), 0u) << "the replay is over";
    EXPECT_EQ(w.u16_at(rc::display_mode_bits), 0);
}

} // namespace
} // namespace replay_playback_cases
