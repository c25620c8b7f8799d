// What an ending animation hands over: posture and facing, posture flags,
// level heights and bits, the hold list, the follow-on animation through
// the game's record refill, and the frame marks of two id ranges.
#include "../overlay_b_animations.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

namespace animation_handover_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace ani = game::actor_animation;

// The follow-on test reads the turn and the level back from this one: 100 + 0x40 gives a facing of
// 164, and level 2 gives bit 0x20.
constexpr AnimationSpec rest{
    .id = 5760, .frames = 9, .facing_turn = 0x40, .end_posture = 2, .level = 2, .mark_a = 4, .mark_b = 6};
// Its turn and level differ from those of rest, so a hand-over that used the follow-on's record by
// mistake would show: level 1 would set bit 0x08 and lift the actor to 90.
constexpr AnimationSpec lying{.id = 5761, .frames = 5, .facing_turn = 0x800, .end_posture = 0, .level = 1};
// Lies inside the posture range 18 to 47 and is even, so it clears both posture flags and still
// has a follow-on animation.
constexpr u8 lying_posture = 30;
constexpr u32 marks_low = data_at;          // s16 marks of the lower range
constexpr u32 marks_high = data_at + 0x100; // of the higher one

// Holds one actor facing 100, the two animations and a follow-on table with an entry for posture
// 30. The tests write the actor's fields directly and call the guest routines one at a time, so
// each routine is seen apart from the frame loop.
class HandOver : public AnimatedMatch {
protected:
    HandOver() {
        animations.add(rest);
        animations.add(lying);
        // The table holds one halfword per posture, so posture 30 is found 60 bytes in.
        data().put_u16(ani::follow_on_animations + 2 * lying_posture, static_cast<u16>(lying.id));
        load_data_and_animations();
        a = put_actor(1);
        w.put_u32(a + actor::facing, 100);
    }

    u16 motion() const { return w.u16_at(a + actor::motion_flags); }
    u16 state() const { return w.u16_at(a + actor::state_flags); }
    s32 facing() const { return static_cast<s32>(w.u32_at(a + actor::facing)); }
    // Writes the ids as halfwords and ends them with 0, so 0 cannot itself be a listed id. An
    // empty list still writes the 0 at the start. Entries beyond it keep their old contents.
    void hold_list(std::initializer_list<s16> ids) {
        u32 at = ani::animation_hold_list;
        for (const s16 id : ids) {
            w.put_u16(at, static_cast<u16>(id));
            at += 2;
        }
        w.put_u16(at, 0);
    }

    u32 a = 0;
};

// Inside 18 to 47 an odd posture sets motion bit 0x0001, and 44 and 45 set state bit 0x0400. The
// second routine answers 1 only from 20 up, so 18 and 19 tell the two results apart.
TEST_F(HandOver, PostureCodesWriteTheirTwoFlagsOnlyWithinTheRange) {
    const struct {
        u8 posture;
        u32 flags_result; // func_8013C0E8
        u32 lying_result; // func_8013C0D8
        bool motion_bit;
        bool state_bit;
    } cases[] = {
        {17, 0, 0, false, false}, {18, 1, 0, false, false}, {19, 1, 0, true, false}, {20, 1, 1, false, false},
        {43, 1, 1, true, false},  {44, 1, 1, false, true},  {45, 1, 1, true, true},  {46, 1, 1, false, false},
        {47, 1, 1, true, false},  {48, 0, 0, false, false}, {0, 0, 0, false, false}, {255, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        // Starting from all clear and all set shows both that a bit is set or cleared as needed
        // and that its neighbours survive.
        for (const u16 before : {u16{0x0000}, u16{0xFFFF}}) {
            w.put_u8(a + actor::anim_end_posture, c.posture);
            w.put_u16(a + actor::motion_flags, before);
            w.put_u16(a + actor::state_flags, before);
            EXPECT_EQ(w.call(func_8013C0E8, {a}), c.flags_result) << int(c.posture);
            EXPECT_EQ(w.call(func_8013C0D8, {a}), c.lying_result) << int(c.posture);
            if (c.flags_result == 0) {
                EXPECT_EQ(motion(), before) << int(c.posture);
                EXPECT_EQ(state(), before) << int(c.posture);
                // Outside the range the flags are not even cleared: posture 48 leaves 0xFFFF as it
                // was.
                continue;
            }
            // Posture 44 on 0xFFFF gives 0xFFFE here, while the state flags below keep 0xFFFF;
            // posture 19 gives 0xFFFF here and 0xFBFF there.
            EXPECT_EQ(motion(), static_cast<u16>((before & ~0x0001) | (c.motion_bit ? 0x0001 : 0))) << int(c.posture);
            EXPECT_EQ(state(), static_cast<u16>((before & ~0x0400) | (c.state_bit ? 0x0400 : 0))) << int(c.posture);
        }
    }
}

// Levels 1 and 3 share the height 90 and differ only in their bit. Level 6 sets a bit but keeps
// the height, and the other codes tried change nothing.
TEST_F(HandOver, LevelCodesSetTheHeightAndOneLevelBit) {
    const struct {
        u8 level;
        float height; // from 12.5
        bool flags_written;
        u16 bit;
    } cases[] = {
        {1, 90.0f, true, 0x08}, {2, 0.0f, true, 0x20}, {3, 90.0f, true, 0x10},
        {6, 12.5f, true, 0x80}, {0, 12.5f, false, 0},  {4, 12.5f, false, 0},
        {5, 12.5f, false, 0},   {7, 12.5f, false, 0},  {15, 12.5f, false, 0},
    };
    for (const auto& c : cases) {
        for (const u16 before : {u16{0x0000}, u16{0xFFFF}, u16{0x1234}}) {
            w.put_u8(a + actor::anim_level, c.level);
            w.put_f32(a + actor::position_y, 12.5f);
            w.put_u16(a + actor::state_flags, before);
            w.call(func_8013BFD4, {a});
            EXPECT_EQ(w.f32_at(a + actor::position_y), c.height) << int(c.level);
            // 0xFF47 clears the four level bits 0x08, 0x10, 0x20 and 0x80 together, so an old
            // level never stays beside the new one. For level 1, 0x1234 becomes 0x1204 and then
            // 0x120C.
            const u16 expected = c.flags_written ? static_cast<u16>((before & 0xFF47) | c.bit) : before;
            EXPECT_EQ(state(), expected) << int(c.level) << " from " << before;
        }
    }
}

TEST_F(HandOver, TheHandOverCopiesThePostureAndTurnsTheFacingWithWrap) {
    const struct {
        s32 facing;
        u32 offset;
        s32 expected;
    } cases[] = {{100, 0x40, 164}, {2000, 100, -1996}, {2047, 0, 2047}, {-2048, 4092, 2044}, {-5, 0xFFC, -9}};
    // Offsets work modulo 4096, so 0xFFC acts as a turn of -4: -5 + 4092 = 4087, which wraps to
    // -9.
    for (const auto& c : cases) {
        w.put_u32(a + actor::facing, static_cast<u32>(c.facing));
        w.put_u32(a + actor::anim_facing_offset, c.offset);
        // Posture 45 sets both posture flags and level 2 adds 0x20 with height 0, so this one call
        // shows every part of the hand-over.
        w.put_u8(a + actor::anim_end_posture, 45);
        w.put_u8(a + actor::anim_level, 2);
        w.put_u8(a + actor::posture, 0);
        w.put_f32(a + actor::position_y, 50.0f);
        w.put_u16(a + actor::state_flags, 0);
        w.put_u16(a + actor::motion_flags, 0);
        w.call(func_8013BF8C, {a});
        EXPECT_EQ(facing(), c.expected) << c.facing << " + " << c.offset;
        EXPECT_EQ(w.u8_at(a + actor::posture), 45);
        EXPECT_EQ(motion(), 0x0001) << "posture flags";
        EXPECT_EQ(state(), 0x0420) << "posture and level bits";
        EXPECT_EQ(w.f32_at(a + actor::position_y), 0.0f) << "level height";
    }
}

TEST_F(HandOver, TheHoldListDecidesTheEndingFacingAndTheFollowOnStep) {
    w.put_u32(a + actor::anim_facing_offset, 2000);
    w.put_u32(a + actor::facing, 300);
    w.put_u16(a + actor::animation_id, 5800);
    const u32 out = scratch_at;

    hold_list({});
    // A marker value proves that the word is written even when nothing is held; it then receives
    // the facing without the turn.
    w.put_u32(out, 0xDEAD);
    EXPECT_EQ(w.call(func_8013C15C, {a, out}), 0u) << "an empty list holds nothing";
    EXPECT_EQ(static_cast<s32>(w.u32_at(out)), 300);

    hold_list({5700, 5800, 5900});
    EXPECT_EQ(w.call(func_8013C15C, {a, out}), 1u);
    // 300 + 2000 = 2300, and 2300 - 4096 = -1796. Only this word gets the turned angle; the
    // actor's own facing is still 300 below.
    EXPECT_EQ(static_cast<s32>(w.u32_at(out)), -1796) << "the turn, wrapped";
    EXPECT_EQ(w.call(func_8013C15C, {a, 0}), 1u) << "no word to write";
    EXPECT_EQ(facing(), 300);

    // Past the ending 0 nothing is held.
    hold_list({5700});
    // The list is now 5700, 0, 5800: the current id is present in memory but lies behind the
    // terminator.
    w.put_u16(ani::animation_hold_list + 4, 5800);
    EXPECT_EQ(w.call(func_8013C15C, {a, out}), 0u);

    hold_list({5800});
    // A bit that is already set shows that 0x0001 is added to the flags rather than replacing
    // them, and that the returned value is the whole new word.
    w.put_u16(a + actor::frame_flags, 0x0040);
    w.put_u8(a + actor::anim_end_posture, lying_posture);
    EXPECT_EQ(w.call(func_8013C1E4, {a}), 0x0041u) << "a held animation only runs the state again";
    EXPECT_EQ(w.u16_at(a + actor::frame_flags), 0x0041);
    EXPECT_EQ(w.u8_at(a + actor::posture), 0) << "no hand-over";
    EXPECT_EQ(facing(), 300);
    EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::animation_id)), 5800);
}

TEST_F(HandOver, TheFollowOnStepStartsThePosturesAnimation) {
    hold_list({});
    w.call(func_8013B744, {a, static_cast<u32>(rest.id), 0});
    w.put_u8(a + actor::anim_end_posture, lying_posture);
    // Both posture flags start set, because posture 30 has to clear them and a clear from 0 would
    // prove nothing.
    w.put_u16(a + actor::motion_flags, 0x0001);
    w.put_u16(a + actor::state_flags, 0x0400);
    w.call(func_8013C1E4, {a});
    EXPECT_EQ(w.u8_at(a + actor::posture), lying_posture);
    // The hand-over must read the turn and level before the follow-on refills the record. Facing
    // gains 0x40 from rest, while lying's 0x800 is only stored in the record for its own ending.
    EXPECT_EQ(facing(), 100 + 0x40) << "the ending animation's turn";
    EXPECT_EQ(w.u16_at(a + actor::motion_flags) & 0x0001, 0) << "30 is even";
    EXPECT_EQ(w.u16_at(a + actor::state_flags), 0x0020) << "posture bit off, the ending level's bit";
    EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::animation_id)), lying.id);
    EXPECT_EQ(w.u8_at(a + actor::base_frames), lying.frames) << "the follow-on's record";
    EXPECT_EQ(w.u32_at(a + actor::anim_facing_offset), lying.facing_turn);
    EXPECT_EQ(w.u32_at(ani::mode_word(1)), 1u);
    EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::animation_frames_left)), lying.frames);

    // A posture outside the range hands over and stops.
    w.call(func_8013B744, {a, static_cast<u32>(rest.id), 0});
    w.put_u8(a + actor::anim_end_posture, 48);
    w.put_u16(a + actor::motion_flags, 0x0001);
    EXPECT_EQ(w.call(func_8013C1E4, {a}), 0u);
    EXPECT_EQ(w.u8_at(a + actor::posture), 48);
    EXPECT_EQ(static_cast<s16>(w.u16_at(a + actor::animation_id)), rest.id);
    // Posture 48 is odd-free territory beyond the range: the flag set beforehand stays set, though
    // an even posture inside the range would clear it.
    EXPECT_EQ(w.u16_at(a + actor::motion_flags), 0x0001);
}

TEST_F(HandOver, FrameMarksComeFromTheFirstRangeThatHoldsTheId) {
    // The higher range is entry 0, the lower entry 1; they share 5710..5715.
    w.put_halves(ani::frame_mark_ranges, {5710, 5720});
    // An entry takes 8 bytes: the first and last id as halfwords, both inclusive, then the address
    // of that range's marks.
    w.put_u32(ani::frame_mark_ranges + 4, marks_high);
    w.put_halves(ani::frame_mark_ranges + 8, {5700, 5715});
    w.put_u32(ani::frame_mark_ranges + 12, marks_low);
    for (s16 k = 0; k <= 20; k++) {
        // A mark is found by the id's distance from the start of its range. 5712 is 2 into the
        // higher range, so its mark is 42; 5705 is 5 into the lower one, so its mark is 15.
        w.put_u16(marks_high + 2 * static_cast<u32>(k), static_cast<u16>(40 + k));
        w.put_u16(marks_low + 2 * static_cast<u32>(k), static_cast<u16>(10 + k));
    }
    const struct {
        s16 id;
        s16 frame;
        u32 expected;
    } cases[] = {
        {5712, 42, 1}, {5712, 43, 0}, // both ranges: the first, mark 42
        {5705, 15, 1}, {5705, 16, 0}, // below the first range: the second, mark 15
        {5700, 10, 1}, {5715, 45, 1}, {5715, 46, 0}, {5720, 50, 1},
        {5720, -3, 1}, {5721, 0, 0},  {5699, 0, 0}, // in no range
    };
    // The answer is 1 up to and including the mark, and a negative frame counts as below it. 5715
    // at frame 45 proves the order of the ranges: the lower one would give mark 25 and answer 0.
    for (const auto& c : cases) {
        w.put_u16(a + actor::animation_id, static_cast<u16>(c.id));
        w.put_u16(a + actor::animation_frame, static_cast<u16>(c.frame));
        EXPECT_EQ(w.call(func_8013C308, {a}), c.expected) << c.id << " at " << c.frame;
    }
}

} // namespace
} // namespace animation_handover_cases
