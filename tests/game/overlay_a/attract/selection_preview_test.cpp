/*
 * Calls the selection preview, func_800FB97C, for one character id at a time and checks the
 * animations, camera point and model placements it leaves in guest memory. A case first fills the
 * answer tables, above all the class flags of the id, then runs preview() and compares both the
 * recorded lookups and the stored words. Ids without a table entry get a default answer, such as
 * the id plus 1000 for an animation, which makes the source of each stored word readable.
 */
#include "../attract_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/attract/preview_placement_record.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace attract_test;
namespace as = game::attract_screens;
namespace place = game::preview_placement_record;

using Group = std::array<s16, 4>;

class SelectionPreview : public ::testing::Test {
protected:
    void preview(s32 id) {
        // The record is emptied first, so the lookups a case reads belong to this one preview.
        calls().clear();
        w.call(func_800FB97C, {static_cast<u32>(id)});
    }
    // The func_800F781C lookups with a0 = -1, in order.
    std::vector<s32> animation_lookups() const {
        std::vector<s32> out;
        for (const Call& c : calls_of("func_800F781C")) {
            if (c.args[0] == -1) {
                out.push_back(c.args[1]);
            }
        }
        return out;
    }
    Group group(u32 n, u32 offset) const {
        Group g{};
        for (u32 i = 0; i < 4; i++) {
            g[i] = w.s16_at(place::at(n) + offset + 2 * i);
        }
        return g;
    }

    AttractWorld w;
};

TEST_F(SelectionPreview, PairOfAnimations) {
    struct Case {
        s32 id;
        u32 flags;
        std::vector<s32> pair;
    };
    // The two ids are consecutive. Flag 0x400 moves the first on by two for ids 20 and 0, but 21
    // keeps its own number. What is stored is the answer, not the id: 22 becomes 1022.
    const Case cases[] = {{20, 0x400, {22, 23}}, {21, 0x400, {21, 22}}, {0, 0x400, {2, 3}}, {20, 0, {20, 21}}};
    for (const Case& c : cases) {
        answers().class_value[c.id] = c.flags;
        preview(c.id);
        EXPECT_EQ(animation_lookups(), c.pair) << c.id;
        EXPECT_EQ(w.s32_at(as::word_at(as::animation_ids, 0)), c.pair[0] + 1000) << c.id;
        EXPECT_EQ(w.s32_at(as::word_at(as::animation_ids, 1)), c.pair[1] + 1000) << c.id;
        EXPECT_EQ(w.s32_at(as::variant_word), c.id + 500) << c.id;
    }
}

TEST_F(SelectionPreview, PairedChoiceIsReplacedOnce) {
    answers().class_value[5] = 0x1100;
    answers().class_value[40] = 0x1400 | 0x0200;
    answers().paired_item[1005] = 7;
    // The chain runs 5, answer 1005, pair 7, replacement 40. Since 40 carries 0x400, its
    // animations are 42 and 43. The lookup with 7 as first argument is missing from
    // animation_lookups(), which keeps those with -1.
    answers().choice[{7, -1}] = 40;
    answers().paired_item[1042] = 9; // the replacement's own pair is not followed
    preview(5);
    EXPECT_EQ(animation_lookups(), (std::vector<s32>{5, 6, 42, 43}));
    EXPECT_EQ(calls_of("func_800F7A4C"), (std::vector<Call>{{"func_800F7A4C", {1005}}}));
    EXPECT_EQ(w.s32_at(as::word_at(as::animation_ids, 0)), 1042);
    EXPECT_EQ(w.u32_at(as::phase_word), 0x1600u & 0xFF00u);
    EXPECT_EQ(w.u32_at(as::variant_word), 540u | 0x1000000u);
}

TEST_F(SelectionPreview, CameraPointByFlags) {
    struct Case {
        u32 flags;
        std::array<s16, 3> point;
    };
    // The flags act independently: 0x4000 changes x and z, 0x2000 brings y down to 0, and 0x6000
    // does both.
    const Case cases[] = {
        {0, {40, 48, -640}}, {0x4000, {200, 48, -512}}, {0x2000, {40, 0, -640}}, {0x6000, {200, 0, -512}}};
    for (const Case& c : cases) {
        answers().class_value[3] = c.flags;
        preview(3);
        const std::array<s16, 3> got = {w.s16_at(as::camera_point), w.s16_at(as::camera_point + 2),
                                        w.s16_at(as::camera_point + 4)};
        EXPECT_EQ(got, c.point) << std::hex << c.flags;
    }
}

TEST_F(SelectionPreview, PlacementsByModelCountAndPhase) {
    struct Case {
        u32 flags;
        std::array<Group, 3> targets;
    };
    constexpr s16 b = 5;
    constexpr s16 kept = 0x1234; // record 2's last half, which one model leaves alone
    // The low byte of the flags returns as b. Rows with 0x0800 write record 2's last half; the
    // first two leave it alone.
    const Case cases[] = {
        {0x0005, {{{0, 0, b, -0x400}, {0, 0, -b, 0x400}, {0, 0, -b, kept}}}},
        {0x0305, {{{0, 0, 0x400, -0x400}, {0, 0, -b, -0x400}, {0, 0, -b, kept}}}},
        {0x0805, {{{50, 0, b, -683}, {-50, 0, b, -1365}, {0, 0, -b, 0x400}}}},
        {0x0905, {{{50, 0, b, -683}, {-50, 0, b, -1365}, {0, 0, -b, -0x400}}}},
        {0x0A05, {{{0, 0, b, -0x400}, {0, 0, -b, 0x400}, {0, 0, 0, 0x400}}}},
    };
    for (const Case& c : cases) {
        for (u32 n = 0; n < 3; n++) {
            // Values that no row expects, so a half or phase left unwritten shows up.
            w.put_halves(place::at(n), {9, 9, 9, 9, 9, 9, 9, 9});
            w.put_u32(as::word_at(as::model_phases, n), 3);
        }
        // Must follow the fill, which would otherwise overwrite the marker.
        w.put_u16(place::at(2) + place::target + 6, static_cast<u16>(kept));
        answers().class_value[11] = c.flags;
        preview(11);
        for (u32 n = 0; n < 3; n++) {
            EXPECT_EQ(group(n, place::target), c.targets[n]) << std::hex << c.flags << " " << n;
            // This covers the kept half too: 0x1234 has to be found in both groups.
            EXPECT_EQ(group(n, place::start), group(n, place::target)) << std::hex << c.flags << " " << n;
            EXPECT_EQ(w.s32_at(as::word_at(as::model_phases, n)), -2);
        }
        EXPECT_EQ(w.s32_at(as::word_at(as::screen_words, 0)), b);
        EXPECT_EQ(w.s32_at(as::slot2_position), 0x400);
    }
}

} // namespace
