// Animation set-up and tear-down, body variants, scale and attachment entries.
#include "animation_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/animation/anim_stream_slot.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/kernel/images/images.hpp"
#include "vetrin/message_queue.hpp"

#include <gtest/gtest.h>

#include <set>

namespace animation_test {
namespace {

namespace anim = game::animation;
namespace slots = game::anim_stream_slot;
namespace mq = vetrin::guest_mesg_queue;

class Slots : public ::testing::Test {
protected:
    // gtest constructs a new fixture for every test, so each starts with a world of its own.
    AnimationWorld m;
};

TEST_F(Slots, SetUpLoadsTheDescriptorsAndReadiesEverySlot) {
    std::vector<u8> descriptors(descriptor_count * 36);
    for (std::size_t k = 0; k < descriptors.size(); k++) {
        // Since 7 is odd, the pattern repeats only every 256 bytes, so a copy shifted by less than
        // that would not match.
        descriptors[k] = static_cast<u8>(k * 7);
    }
    m.add_file(anim::descriptor_file, descriptors);
    // Fills all four slots' eight entries with a value the set-up doesn't write, which shows
    // afterwards which entries it touched.
    for (u32 k = 0; k < 32; k++) {
        m.put_u8(anim::attachment_columns + k, 0x55);
        m.put_u8(anim::attachment_rows + k, 0x55);
    }
    // These start out nonzero so that the zeros checked below must come from the set-up.
    m.put_u8(anim::setup_cleared, 7);
    m.put_u32(game::vertex_banks::banks_empty, 1);
    m.put_u32(game::vertex_banks::bank_word(0, 0), 0x12345678);
    m.set_up();

    EXPECT_EQ(m.bytes_at(m.u32_at(anim::descriptor_table), descriptors.size()), descriptors);
    EXPECT_EQ(m.u32_at(anim::pi_handle), 0x80800000u);
    EXPECT_EQ(m.u16_at(anim::sounds_enabled), 1);
    EXPECT_EQ(m.u8_at(anim::setup_cleared), 0);
    // The bank table is emptied without loading a bank.
    EXPECT_EQ(m.u32_at(game::vertex_banks::banks_empty), 0u);
    EXPECT_EQ(m.u32_at(game::vertex_banks::bank_word(0, 0)), 0u);

    // Collects the two stream buffers of each slot; eight distinct addresses at the end prove that
    // no two slots or halves share one.
    std::set<u32> buffers;
    for (u32 s = 0; s < 4; s++) {
        const u32 at = AnimationWorld::slot(static_cast<s32>(s));
        EXPECT_EQ(m.bytes_at(at, 8), (std::vector<u8>{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})) << s;
        for (u32 b = 0; b < 2; b++) {
            buffers.insert(m.u32_at(slots::buffer_word(s, b)));
            // Each buffer has its own queue, with room for one message, and the queue must start
            // empty.
            EXPECT_EQ(m.u32_at(slots::queue(s, b) + mq::message_count), 1u);
            EXPECT_EQ(m.u32_at(slots::queue(s, b) + mq::buffer), slots::message_slot(s, b));
            EXPECT_EQ(m.u32_at(slots::queue(s, b) + mq::valid_count), 0u);
        }
        // Entry 0 is not the set-up's to clear.
        EXPECT_EQ(m.u8_at(anim::attachment_columns + 8 * s), 0x55);
        EXPECT_EQ(m.u8_at(anim::attachment_rows + 8 * s), 0x55);
        for (u32 e = 1; e < 8; e++) {
            EXPECT_EQ(m.u8_at(anim::attachment_columns + 8 * s + e), 0xFF);
            EXPECT_EQ(m.u8_at(anim::attachment_rows + 8 * s + e), 0);
        }
        EXPECT_EQ(m.u8_at(anim::body_variants + s), 0);
    }
    EXPECT_EQ(buffers.size(), 8u);
    for (const auto& [size, address] : kernel_test::neighbours().allocations) {
        if (buffers.count(address) != 0) {
            EXPECT_EQ(size, slots::buffer_size);
        }
    }
}

TEST_F(Slots, TearDownFreesWhatSetUpTookButKeepsTheHeadTable) {
    m.set_up();
    // Noted before the tear-down, which zeroes these words: the descriptor table and eight
    // buffers, nine blocks in all.
    std::set<u32> taken = {m.u32_at(anim::descriptor_table)};
    for (u32 s = 0; s < 4; s++) {
        taken.insert(m.u32_at(slots::buffer_word(s, 0)));
        taken.insert(m.u32_at(slots::buffer_word(s, 1)));
    }
    const u32 head = m.u32_at(anim::head_table);
    // Drops frees logged during set-up, so the count below covers the tear-down alone.
    kernel_test::neighbours().frees.clear();
    m.call(func_8001128C);
    const auto& frees = kernel_test::neighbours().frees;
    EXPECT_EQ(std::set<u32>(frees.begin(), frees.end()), taken);
    // The set comparison hides repeats; the count of nine shows that no block is freed twice.
    EXPECT_EQ(frees.size(), 9u);
    EXPECT_EQ(m.u32_at(anim::descriptor_table), 0u);
    for (u32 s = 0; s < 4; s++) {
        EXPECT_EQ(m.u32_at(slots::buffer_word(s, 0)) | m.u32_at(slots::buffer_word(s, 1)), 0u);
    }
    EXPECT_EQ(m.u32_at(game::vertex_banks::banks_empty), 1u) << "the banks were released";
    EXPECT_EQ(m.u32_at(anim::head_table), head);
}

// Settings from 0 to 0xFF are stored as given, and anything else, negative values included, is
// stored as 0x80.
TEST_F(Slots, ScaleSettingsAboveEightBitsBecomeTheMiddleOne) {
    m.put_f64(anim::scale_step, 1.0 / 128.0);
    m.put_f64(anim::scale_base, 0.25);
    const struct {
        s16 setting;
        s16 stored;
    } cases[] = {{0x100, 0x80}, {0x7F, 0x7F}, {0xFF, 0xFF}, {0, 0}, {-1, 0x80}, {0x1234, 0x80}};
    for (const auto& c : cases) {
        // Sign-extends the setting to a full register, so -1 is passed as 0xFFFFFFFF.
        m.call(func_80013C48, {3, static_cast<u32>(static_cast<s32>(c.setting))});
        EXPECT_EQ(static_cast<s16>(m.u16_at(anim::scale_settings + 6)), c.stored) << c.setting;
        // Setting 0x7F gives 127 / 128 + 0.25 = 1.2421875. These sums are exact in a float, so the
        // checks can ask for equality.
        const float factor = static_cast<float>(c.stored) / 128.0f + 0.25f;
        m.call(func_80013C00, {3});
        // The scale comes back in f0, the register for float results.
        EXPECT_EQ(guest::reg_f32(m.ctx(), 0), factor) << c.setting;
        const u32 matrix = AnimationWorld::slot(3) + slots::scale_matrix;
        for (u32 k = 0; k < 16; k++) {
            // Elements 0, 5 and 10 of the 4x4 matrix carry the factor; element 15 stays 1, so the
            // matrix scales the three axes alone.
            const float expected = k == 15 ? 1.0f : (k % 5 == 0 ? factor : 0.0f);
            EXPECT_EQ(m.f32_at(matrix + 4 * k), expected) << c.setting << " element " << k;
        }
    }
    // The other slots keep theirs.
    EXPECT_EQ(m.u16_at(anim::scale_settings + 4), 0);
}

TEST_F(Slots, ReleasingAttachmentsFreesOnlyTheCellsTheSlotHolds) {
    m.set_up();
    // Fills one of slot 2's eight entries directly, without going through the game's attach code.
    const auto hold = [&](u32 entry, u8 column, u8 row) {
        m.put_u8(anim::attachment_columns + 8 * 2 + entry, column);
        m.put_u8(anim::attachment_rows + 8 * 2 + entry, row);
    };
    hold(0, 1, 3);
    hold(4, 0, 2);
    hold(6, 2, 0);
    m.call(func_80013AD4, {2, 4});
    // Entry 5 is still 0xFF from the set-up, so this must release nothing, and the last logged
    // call remains the one for entry 4.
    m.call(func_80013AD4, {2, 5});
    EXPECT_EQ(neighbours().calls.back(), (Call{"cell", {2, 0, 2, 0}}));
    EXPECT_EQ(m.u8_at(anim::attachment_columns + 8 * 2 + 4), 0xFF);

    neighbours().calls.clear();
    m.call(func_80013B44, {2});
    // Entry 4 is already gone, so only entries 0 and 6 are released, in that order. The logged
    // arguments end with row, then column: entry 0's column 1 and row 3 appear as 3, 1.
    EXPECT_EQ(neighbours().calls, (std::vector<Call>{{"cell", {2, 0, 3, 1}}, {"cell", {2, 0, 0, 2}}}));
    for (u32 e = 0; e < 8; e++) {
        EXPECT_EQ(m.u8_at(anim::attachment_columns + 8 * 2 + e), 0xFF) << e;
    }
}

TEST_F(Slots, BodyVariantComesFromTheVariantCodeTable) {
    for (u32 code = 0; code < 8; code++) {
        // The table reads 0, 1, 2, 0, 1, 2, 0, 1, so code 5 selects variant 2 and code 3 variant
        // 0.
        m.put_u8(anim::variant_codes + code, static_cast<u8>(code % 3));
    }
    m.call(func_80010960, {2, 5});
    EXPECT_EQ(m.u8_at(anim::body_variants + 2), 2);
    // A second call replaces the variant chosen before, here 2 with 0.
    m.call(func_80010960, {2, 3});
    EXPECT_EQ(m.u8_at(anim::body_variants + 2), 0);
    EXPECT_EQ(m.u8_at(anim::body_variants + 1), 0);
}

} // namespace
} // namespace animation_test
