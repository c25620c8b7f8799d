#include "character_world.hpp"
#include "slot_spies.hpp"

#include "game/figures/figure_slots.hpp"
#include "game/figures/figures.hpp"
#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using character_test::CharacterWorld;
using slot_test::calls;
using slot_test::names;
using u32 = std::uint32_t;
using u16 = std::uint16_t;
using u8 = std::uint8_t;
namespace fs = game::figure_slots;
namespace figures = game::figures;

constexpr u32 record_at = 0x80430000;
constexpr u32 blended = 0x02;
constexpr u32 alternate = 0x20;

u32 node(u32 slot, u32 i) { return fs::figure_nodes + 5500 * slot + 220 * i; }

class FigureSlots : public ::testing::Test {
protected:
    FigureSlots() {
        calls().clear();
        slot_test::description_flags() = 0;
        for (u32 s = 0; s < 4; s++) {
            w.put_u8(fs::slot_rebuild_steps + s, 0xFF);
        }
    }
    std::vector<u8> slot_memory() const {
        std::vector<u8> all = w.bytes_at(0x8006E000, 0x8009E300 - 0x8006E000);
        return all;
    }
    CharacterWorld w;
};

TEST_F(FigureSlots, RebuildWithoutARecordChangesNothing) {
    const std::vector<u8> before = slot_memory();
    w.call(func_80014AD4, {1, 0, 64});
    EXPECT_EQ(slot_memory(), before);
    EXPECT_TRUE(calls().empty());
}

TEST_F(FigureSlots, SizeValuesWithHighBitsAreStoredAs128) {
    struct Case {
        u32 given;
        u16 stored;
    };
    for (const Case& c : {Case{0x100, 128}, Case{0xFF, 0xFF}, Case{0x7F, 0x7F}, Case{0xFFFF, 128}, Case{0x1040, 128}}) {
        w.call(func_80014AD4, {2, record_at, c.given});
        EXPECT_EQ(w.u16_at(fs::slot_size_values + 4), c.stored) << c.given;
    }
}

TEST_F(FigureSlots, RebuildRunsTheBuildersInOrderAndKeepsTheBodyCode) {
    w.put_u8(record_at, 0xFD); // body code -3
    w.call(func_80014AD4, {1, record_at, 40});
    EXPECT_EQ(names(), (std::vector<std::string>{"describe", "skeleton", "pose"}));
    EXPECT_EQ(calls()[0].args[0], record_at);
    EXPECT_EQ(calls()[0].args[1], figures::figure_descriptions + 600);
    EXPECT_EQ(calls()[1].args[1], 1u);
    EXPECT_EQ(w.u16_at(figures::slot_body_codes + 2), 0xFFFD);
    EXPECT_EQ(w.u8_at(figures::slot_blend_swaps + 1), 0);
}

// Node 20's local matrix is a uniform scale: 0.00625 for a blended part, else 1.0.
TEST_F(FigureSlots, BlendedPartScalesNode20AndLoadsItsVertexSets) {
    struct Case {
        u32 flags;
        u32 scale;
        std::vector<u32> blend; // a2..stack of the blend load, empty = none
        u8 swap;
    };
    const Case cases[] = {
        {0, 0x3F800000, {}, 0},
        {alternate, 0x3F800000, {}, 0},
        {blended, 0x3BCCCCCD, {4729, 4730, 4731}, 0},
        {blended | alternate, 0x3BCCCCCD, {4732, 4733, 0}, 1},
    };
    for (const Case& c : cases) {
        calls().clear();
        slot_test::description_flags() = c.flags;
        w.call(func_80014AD4, {3, record_at, 64});
        const u32 m = node(3, 20) + 0x1C;
        for (u32 i = 0; i < 16; i++) {
            EXPECT_EQ(w.u32_at(m + 4 * i), (i == 0 || i == 5 || i == 10) ? c.scale : (i == 15 ? 0x3F800000u : 0u)) << c.flags << " " << i;
        }
        std::vector<u32> blend;
        for (const auto& call : calls()) {
            if (call.name == "blend") {
                EXPECT_EQ(call.args[0], 3u);
                EXPECT_EQ(call.args[1], figures::model_slot_sets + 1300 * 3 + 52 * 20);
                blend.assign(call.args.begin() + 2, call.args.end());
            }
        }
        EXPECT_EQ(blend, c.blend) << c.flags;
        EXPECT_EQ(w.u8_at(figures::slot_blend_swaps + 3), c.swap);
    }
}

TEST_F(FigureSlots, RepeatedChangeRequestStaysIdle) {
    w.put_u16(fs::slot_variants + 2, 2);
    w.put_u16(fs::slot_requested_ids + 2, 0x403);
    w.put_u8(node(1, 1) + 0x18, 4);
    // Variant 6 masks to 2: the same request as the last one.
    EXPECT_EQ(w.call(func_80015904, {1, 0x403, 6}), 0u);
    EXPECT_EQ(w.u8_at(fs::slot_rebuild_steps + 1), 0xFF);
    EXPECT_EQ(w.u8_at(node(1, 1) + 0x18), 4);
    w.call(func_800159EC);
    EXPECT_TRUE(calls().empty()); // all idle: no wait for the graphics thread
}

TEST_F(FigureSlots, ChangeRunsFourStepsAndAFinishingCallEachAfterTheSync) {
    w.put_u16(figures::slot_character_ids + 4, 0x401);
    w.put_u16(fs::slot_requested_ids + 4, 0x401);
    for (u32 i = 1; i < 25; i++) {
        w.put_u8(node(2, i) + 0x18, 4);
    }
    EXPECT_EQ(w.call(func_80015904, {2, 0x402, 1}), 1u);
    EXPECT_EQ(w.u8_at(fs::slot_rebuild_steps + 2), 0);
    EXPECT_EQ(w.u16_at(fs::slot_variants + 4), 1);
    EXPECT_EQ(w.u8_at(node(2, 1) + 0x18), 0x84); // hidden while it changes
    EXPECT_EQ(w.call(func_80015904, {2, 0x405, 3}), 1u); // ignored while running
    EXPECT_EQ(w.u16_at(fs::slot_requested_ids + 4), 0x402);

    w.call(func_800159EC);
    EXPECT_EQ(names(), (std::vector<std::string>{"sync"}));
    EXPECT_EQ(w.u16_at(figures::slot_character_ids + 4), 0x402);
    calls().clear();
    w.call(func_800159EC);
    EXPECT_EQ(names(), (std::vector<std::string>{"sync", "describe", "skeleton", "pose"}));
    calls().clear();
    w.call(func_800159EC);
    w.call(func_800159EC);
    ASSERT_EQ(names(), (std::vector<std::string>{"sync", "textures", "sync", "textures"}));
    EXPECT_EQ(std::vector<u32>(calls()[1].args.begin(), calls()[1].args.begin() + 3),
              (std::vector<u32>{figures::figure_descriptions + 1200, 2, 0}));
    EXPECT_EQ(std::vector<u32>(calls()[3].args.begin(), calls()[3].args.begin() + 3),
              (std::vector<u32>{figures::figure_descriptions + 1200, 2, 1}));
    EXPECT_EQ(w.u8_at(fs::slot_rebuild_steps + 2), 4);
    calls().clear();
    w.call(func_800159EC);
    EXPECT_EQ(names(), (std::vector<std::string>{"sync"}));
    EXPECT_EQ(w.u8_at(fs::slot_rebuild_steps + 2), 0xFF);
    EXPECT_EQ(w.u8_at(node(2, 1) + 0x18), 0x84); // stays hidden until the overlay shows it
    calls().clear();
    w.call(func_800159EC);
    EXPECT_TRUE(calls().empty());
}

TEST_F(FigureSlots, OnlyTheLowestPendingSlotSteps) {
    w.put_u8(fs::slot_rebuild_steps + 3, 2);
    w.put_u8(fs::slot_rebuild_steps + 1, 3);
    w.call(func_800159EC);
    EXPECT_EQ(w.u8_at(fs::slot_rebuild_steps + 1), 4);
    EXPECT_EQ(w.u8_at(fs::slot_rebuild_steps + 3), 2);
}

// The image's two blocks among what the release frees (its nodes and pool hold nothing here).
std::vector<u32> image_frees() {
    std::vector<u32> f;
    for (u32 block : character_test::neighbours().frees) {
        if (block != 0) {
            f.push_back(block);
        }
    }
    return f;
}

TEST_F(FigureSlots, ReleaseFreesTheImageOnlyWhenItsFlagIsSet) {
    const u32 image = figures::slot_images + 8 * 1;
    w.put_u32(image, 0x80440000);
    w.put_u32(image + 4, 0x80441000);
    w.put_u8(figures::slot_image_loaded + 1, 0);
    w.put_u16(figures::slot_character_ids + 2, 0x402);
    w.call(func_800148A0, {1});
    EXPECT_EQ(w.u32_at(image), 0x80440000u);
    EXPECT_EQ(image_frees(), std::vector<u32>{});
    EXPECT_EQ(w.u16_at(figures::slot_character_ids + 2), 0xFFFF);
    EXPECT_EQ(w.u16_at(fs::slot_requested_ids + 2), 0xFFFF);
    w.put_u8(figures::slot_image_loaded + 1, 1);
    w.call(func_800148A0, {1});
    EXPECT_EQ(image_frees(), (std::vector<u32>{0x80440000, 0x80441000}));
    EXPECT_EQ(w.u8_at(figures::slot_image_loaded + 1), 1); // the flag itself stays
}

} // namespace
