// The animation head table, the descriptor table and the questions asked of them.
#include "animation_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/animation/anim_info.hpp"
#include "game/kernel/animation/anim_stream_slot.hpp"
#include "game/kernel/animation/animation.hpp"

#include <gtest/gtest.h>

namespace animation_test {
namespace {

namespace anim = game::animation;
namespace slots = game::anim_stream_slot;

// An entry sits at 4 * (id - first), so these ids test the table's start, its inside and its far
// end, where last lands at byte 4 * 4670 = 18680.
constexpr s32 first = 5641;
constexpr s32 last = 10311;
constexpr s32 middle = 7000;

class Tables : public ::testing::Test {
protected:
    void SetUp() override {
        // timing: duration count in bits 0-9, class in bits 10-15.
        m.add_file(first, animation_file(0x0405, 12, {simple_key_frame(1)}));
        // The timing has every bit set and the frame count is negative, so a field that leaks into
        // its neighbour or loses its sign shows up.
        m.add_file(middle, animation_file(0xFFFF, -3, {simple_key_frame(1)}));
        m.add_file(last, animation_file(0x7C00, 300, {simple_key_frame(1)}));
        m.set_up();
    }
    AnimationWorld m;
};

TEST_F(Tables, HeadTableHoldsEveryFilesFirstWordAndIsBuiltOnce) {
    const u32 table = m.u32_at(anim::head_table);
    // One 4-byte read per animation file, then the descriptor file.
    const auto& copies = kernel_test::neighbours().rom_copies;
    // The count leaves no room for a second pass over the files, nor for a read split into several
    // copies.
    ASSERT_EQ(copies.size(), anim::animation_count + 1);
    EXPECT_EQ(copies[0].rom, m.rom_start(first));
    EXPECT_EQ(copies[anim::animation_count - 1].rom, m.rom_start(last));
    for (u32 k = 0; k < anim::animation_count; k++) {
        ASSERT_EQ(copies[k].size, 4u) << k;
    }
    EXPECT_EQ(m.u32_at(anim::head_table_pending), 0u);
    EXPECT_EQ(m.u16_at(table), 0x0405);
    EXPECT_EQ(m.u16_at(table + 4 * (last - first) + 2), 300);
    const struct {
        s32 id;
        u32 frames;
        float duration;
        u32 head_class;
    } cases[] = {
        {first, 12, 5 * 0.5f, 1},
        {middle, 0xFFFFFFFDu, 1023 * 0.5f, 63},
        {last, 300, 0.0f, 31},
    };
    // For timing 0x0405 the low ten bits give 5, hence 2.5, and the bits above give class 1. The
    // frame count is also checked as a 64-bit register: -3 must come back sign-extended, not as
    // 0x00000000FFFFFFFD.
    for (const auto& c : cases) {
        EXPECT_EQ(m.call(func_80010E8C, {static_cast<u32>(c.id)}), c.frames) << c.id;
        EXPECT_EQ(m.reg64(guest::v0),
                  static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<s32>(c.frames))));
        m.call(func_80010EA8, {static_cast<u32>(c.id)});
        // The duration comes back in floating-point register 0, so the integer result of the call
        // is not looked at.
        EXPECT_EQ(guest::reg_f32(m.ctx(), 0), c.duration) << c.id;
        EXPECT_EQ(m.call(func_80010EE8, {static_cast<u32>(c.id)}), c.head_class) << c.id;
    }

    // A repeated call must find the pending word at zero and leave both the allocation count and
    // the table pointer as they were.
    const std::size_t allocations = kernel_test::neighbours().allocations.size();
    m.call(func_80010DDC);
    EXPECT_EQ(kernel_test::neighbours().allocations.size(), allocations);
    EXPECT_EQ(m.u32_at(anim::head_table), table);
}

TEST_F(Tables, InfoRecordGathersHeadAndDescriptorFields) {
    const u32 d = m.descriptor(first);
    // Byte k holds 0x40 + k, so a copied value names its source: 0x52 in the record can only be
    // byte 18.
    for (u32 k = 0; k < 36; k++) {
        m.put_u8(d + k, static_cast<u8>(0x40 + k));
    }
    // 0xA7 splits into the low class 7 and the high class 0x0A, which end up in different places
    // of the record. The 0x80 after it sets the flag byte to 1.
    m.put_u8(d, 0xA7);
    m.put_u8(d + 1, 0x80);
    const u32 out = scratch_at;
    m.call(func_80010F58, {out, static_cast<u32>(first)});
    EXPECT_EQ(m.u32_at(out), 5u << 2);
    const std::vector<u8> expected = {
        12,   1,    0x07, 1,                            // frames, flag, low class, head class
        0x43, 0x44, 0x52, 0x53,                         // bytes 3, 4, 18, 19
        0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, // bytes 5 to 12
        0x51, 0x50, 0x42, 0x0A, 0x4D, 0x4E, 0x4F,       // bytes 17, 16, 2, high class, 13 to 15
    };
    EXPECT_EQ(m.bytes_at(out + 4, 23), expected);
}

TEST_F(Tables, InfoRecordIsLeftAloneBelowTheFirstAnimation) {
    const u32 out = scratch_at;
    // The record is one word and 23 bytes, 27 in all; the filler shows a write to any of them.
    for (u32 k = 0; k < 27; k++) {
        m.put_u8(out + k, 0xCC);
    }
    m.call(func_80010F58, {out, static_cast<u32>(first - 1)});
    EXPECT_EQ(m.bytes_at(out, 27), std::vector<u8>(27, 0xCC));
}

TEST_F(Tables, SlotQuestions) {
    // After set-up the slot has neither an animation nor a last frame, and both questions answer
    // -1 as a full word.
    EXPECT_EQ(m.call(func_80010D94, {2}), 0xFFFFFFFFu);
    EXPECT_EQ(m.call(func_80010DB8, {2}), 0xFFFFFFFFu);
    m.put_u16(AnimationWorld::slot(2) + slots::animation, static_cast<u16>(last));
    m.put_u16(AnimationWorld::slot(2) + slots::last_frame, 17);
    // Only the upper four bits of 0xB3 are the answer, reached through the animation the slot now
    // holds.
    m.put_u8(m.descriptor(last), 0xB3);
    EXPECT_EQ(m.call(func_80010D94, {2}), static_cast<u32>(last));
    EXPECT_EQ(m.call(func_80010DB8, {2}), 17u);
    EXPECT_EQ(m.call(func_80010F08, {2}), 0xBu);
    EXPECT_EQ(m.call(func_8001108C, {static_cast<u32>(last)}), m.descriptor(last) + 20);
}

} // namespace
} // namespace animation_test
