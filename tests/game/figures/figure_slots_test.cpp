/*
 * Exercises the life of a figure slot: set-up, release, rebuild, a change of character spread over
 * several calls, and the per-frame work. The tests fill simulated guest memory, call the guest
 * functions and compare memory, the recorded builder calls and the recorded allocations and frees.
 * A change is requested with func_80015904 and advanced by func_800159EC, one step a call, with
 * the slot's step byte carrying the progress in between. The frame tests build on the same fixture
 * and add blob tables and a small node chain.
 */
#include "character_world.hpp"
#include "slot_spies.hpp"

#include "game/figures/figure_slots.hpp"
#include "game/figures/figures.hpp"
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/overlay_b/joint_record.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

// The rebuild tests pass this address as the record. Apart from a body code in its first byte they
// leave its contents unwritten.
constexpr u32 record_at = 0x80430000;
// Bits of a description's flag word at +0x244. In the cases below alternate changes the result
// only together with blended.
constexpr u32 blended = 0x02;
constexpr u32 alternate = 0x20;

u32 node(u32 slot, u32 i) {
    return fs::figure_nodes + 5500 * slot + 220 * i;
}

class FigureSlots : public ::testing::Test {
protected:
    // The recorder and the description flags live outside the fixture, so both are reset here.
    // Step bytes start at 0xFF, which means idle; 0 would mean a change waiting for its first
    // step.
    FigureSlots() {
        calls().clear();
        slot_test::description_flags() = 0;
        for (u32 s = 0; s < 4; s++) {
            w.put_u8(fs::slot_rebuild_steps + s, 0xFF);
        }
    }
    // 0x30300 bytes compared as one block, so a stray write to a neighbouring table shows up as
    // well.
    std::vector<u8> slot_memory() const {
        std::vector<u8> all = w.bytes_at(0x8006E000, 0x8009E300 - 0x8006E000);
        return all;
    }
    CharacterWorld w;
};

TEST_F(FigureSlots, RebuildWithoutARecordChangesNothing) {
    const std::vector<u8> before = slot_memory();
    // Record address 0 means there is nothing to build from, and no builder may be called.
    w.call(func_80014AD4, {1, 0, 64});
    EXPECT_EQ(slot_memory(), before);
    EXPECT_TRUE(calls().empty());
}

TEST_F(FigureSlots, SizeValuesWithHighBitsAreStoredAs128) {
    struct Case {
        u32 given;
        u16 stored;
    };
    // A bit above the low byte gives 128 instead of a truncated value: 0x1040 would otherwise end
    // up as 0x40. 0xFF is the largest value kept as it is.
    for (const Case& c : {Case{0x100, 128}, Case{0xFF, 0xFF}, Case{0x7F, 0x7F}, Case{0xFFFF, 128}, Case{0x1040, 128}}) {
        w.call(func_80014AD4, {2, record_at, c.given});
        // One halfword a slot, so slot 2's setting is at +4.
        EXPECT_EQ(w.u16_at(game::animation::scale_settings + 4), c.stored) << c.given;
    }
}

TEST_F(FigureSlots, RebuildRunsTheBuildersInOrderAndKeepsTheBodyCode) {
    w.put_u8(record_at, 0xFD); // body code -3
    w.call(func_80014AD4, {1, record_at, 40});
    EXPECT_EQ(names(), (std::vector<std::string>{"describe", "skeleton", "pose"}));
    EXPECT_EQ(calls()[0].args[0], record_at);
    EXPECT_EQ(calls()[0].args[1], figures::figure_descriptions + 600);
    EXPECT_EQ(calls()[1].args[1], 1u);
    // The body code is a signed byte widened to a halfword: 0xFD is -3, stored as 0xFFFD.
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
    // By itself alternate gives the same result as no flag. Together with blended it picks other
    // vertex sets, passes 0 as the last one and sets the slot's swap byte.
    const Case cases[] = {
        {0, 0x3F800000, {}, 0},
        {alternate, 0x3F800000, {}, 0},
        {blended, 0x3BCCCCCD, {4729, 4730, 4731}, 0},
        {blended | alternate, 0x3BCCCCCD, {4732, 4733, 0}, 1},
    };
    for (const Case& c : cases) {
        calls().clear();
        // Set before the call, since the rebuild chooses the scale and the vertex sets by these
        // flags.
        slot_test::description_flags() = c.flags;
        w.call(func_80014AD4, {3, record_at, 64});
        const u32 m = node(3, 20) + 0x1C;
        for (u32 i = 0; i < 16; i++) {
            // Entries 0, 5 and 10 are the diagonal that scales x, y and z. Entry 15, the
            // homogeneous term, stays 1.0 in each case.
            EXPECT_EQ(w.u32_at(m + 4 * i), (i == 0 || i == 5 || i == 10) ? c.scale : (i == 15 ? 0x3F800000u : 0u))
                << c.flags << " " << i;
        }
        // Stays empty when no blend call was recorded, which is what the unblended cases expect.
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
    // Display byte 4 has bit 0x80 clear; an accepted request would turn it into 0x84.
    w.put_u8(node(1, 1) + 0x18, 4);
    // Variant 6 masks to 2: the same request as the last one.
    EXPECT_EQ(w.call(func_80015904, {1, 0x403, 6}), 0u);
    EXPECT_EQ(w.u8_at(fs::slot_rebuild_steps + 1), 0xFF);
    EXPECT_EQ(w.u8_at(node(1, 1) + 0x18), 4);
    w.call(func_800159EC);
    EXPECT_TRUE(calls().empty()); // all idle: no wait for the graphics thread
}

TEST_F(FigureSlots, ChangeRunsFourStepsAndAFinishingCallEachAfterTheSync) {
    // The slot holds 0x401 and last asked for it as well, so the request for 0x402 below is a real
    // change.
    w.put_u16(figures::slot_character_ids + 4, 0x401);
    w.put_u16(fs::slot_requested_ids + 4, 0x401);
    for (u32 i = 1; i < 25; i++) {
        w.put_u8(node(2, i) + 0x18, 4);
    }
    EXPECT_EQ(w.call(func_80015904, {2, 0x402, 1}), 1u);
    EXPECT_EQ(w.u8_at(fs::slot_rebuild_steps + 2), 0);
    EXPECT_EQ(w.u16_at(fs::slot_variants + 4), 1);
    EXPECT_EQ(w.u8_at(node(2, 1) + 0x18), 0x84);         // hidden while it changes
    EXPECT_EQ(w.call(func_80015904, {2, 0x405, 3}), 1u); // ignored while running
    // The ignored request also returned 1, so it is the stored id that shows 0x405 was dropped.
    EXPECT_EQ(w.u16_at(fs::slot_requested_ids + 4), 0x402);

    // The first step puts the requested id in place without running a builder.
    w.call(func_800159EC);
    EXPECT_EQ(names(), (std::vector<std::string>{"sync"}));
    EXPECT_EQ(w.u16_at(figures::slot_character_ids + 4), 0x402);
    calls().clear();
    // The second step runs three builders within one call, in the same order as a full set-up.
    w.call(func_800159EC);
    EXPECT_EQ(names(), (std::vector<std::string>{"sync", "describe", "skeleton", "pose"}));
    calls().clear();
    // Textures take two steps, told apart by the third argument, 0 and then 1. The checks compare
    // three arguments and leave the rest open.
    w.call(func_800159EC);
    w.call(func_800159EC);
    ASSERT_EQ(names(), (std::vector<std::string>{"sync", "textures", "sync", "textures"}));
    EXPECT_EQ(std::vector<u32>(calls()[1].args.begin(), calls()[1].args.begin() + 3),
              (std::vector<u32>{figures::figure_descriptions + 1200, 2, 0}));
    EXPECT_EQ(std::vector<u32>(calls()[3].args.begin(), calls()[3].args.begin() + 3),
              (std::vector<u32>{figures::figure_descriptions + 1200, 2, 1}));
    // Four steps have run, so the byte is 4. One more call turns it into 0xFF, and after that the
    // stepper does not even sync.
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

// One call advances one slot. Slot 1 goes from 3 to 4 while slot 3 stays at 2, although slot 3 has
// fewer steps behind it.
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

// An image is two block addresses, 8 bytes a slot. With the flag at 0 the pointers stay and
// neither block is freed, but the slot's character ids still become 0xFFFF.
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
    // The same slot again, now with the flag set. The first release added no non-zero address, so
    // the list below holds the frees of this call.
    w.put_u8(figures::slot_image_loaded + 1, 1);
    w.call(func_800148A0, {1});
    EXPECT_EQ(image_frees(), (std::vector<u32>{0x80440000, 0x80441000}));
    EXPECT_EQ(w.u8_at(figures::slot_image_loaded + 1), 1); // the flag itself stays
}

// First set-up after the game data asked for it: all four slots' tables are
// initialised once, then the slot is built from its character's packed code.
TEST_F(FigureSlots, SetUpInitialisesTheTablesOnceAndBuildsTheFigure) {
    // The 264 bytes of a character are four times the 66 of a variant. Character 2, variant 1
    // gives 528 + 66 + 45 = 639 bytes past 0x80090320, that is 0x8009059F.
    const u32 code = 0x80090320u + 264 * 2 + 66 * 1 + 45; // packed code of 0x402, variant 1
    w.define(2, 0x402);
    // A varied pattern, so that a field unpacked from the wrong byte is likely to differ: byte 0
    // is 0xA5 and byte 1 is 0x80.
    for (u32 k = 0; k < 21; k++) {
        w.put_u8(code + k, static_cast<u8>(0xA5 ^ (k * 37)));
    }
    // The height is found by the character's place in the match list, 3, and not by its slot, 1.
    // The 0x77 checked later shows this.
    w.put_u16(game::match_character_list::ids + 2 * 3, 0x402);
    w.put_u8(game::characters::match_height + 244 * 3, 0x77);
    // The expected record: the same code unpacked, byte 0x33 cleared.
    w.call(func_8001AC78, {code, 0x80438000});
    // The unpacker itself supplies the expected 54 bytes, so this test checks which code is
    // unpacked and handed on, not the unpacking.
    std::vector<u8> expected_record = w.bytes_at(0x80438000, 54);
    ASSERT_NE(expected_record[0x33], 0); // the clearing must show
    expected_record[0x33] = 0;

    // With this flag at 1 the next set-up resets the tables of all four slots before it builds. It
    // is cleared on the way, so the reset happens once per request.
    w.put_u16(fs::slot_tables_pending, 1);
    // Values the reset has to replace. They differ from what it writes, so a field it misses is
    // noticed.
    for (u32 s = 0; s < 4; s++) {
        w.put_u16(figures::slot_character_ids + 2 * s, 0x1111);
        w.put_u16(fs::slot_requested_ids + 2 * s, 0x2222);
        w.put_u8(fs::slot_rebuild_steps + s, 3);
        w.put_u8(figures::slot_image_loaded + s, 1);
        w.put_u8(fs::slot_levels + s, 9);
        for (u32 i = 0; i < 25; i++) {
            w.put_u32(fs::part_buffers + 100 * s + 4 * i, 0x80500000 + 0x100 * i);
            w.put_u16(fs::part_buffer_halves + 50 * s + 2 * i, 0x33);
        }
        w.put_u16(fs::slot_variants + 2 * s, 2);
        w.put_u16(figures::slot_blend_modes + 2 * s, 33);
        w.put_f32(figures::slot_blend_weights + 4 * s, 0.5f);
        w.put_u32(fs::slot_geometry_pools + 16 * s, 0x80510000);
        w.put_u32(fs::slot_geometry_pools + 16 * s + 8, 0x80520000);
    }
    for (u32 i = 0; i < 25; i++) {
        w.put_u8(node(1, i) + 0x18, 0x55);
        // Entries 12 to 14 of a local matrix are its translation; the set-up must bring them from
        // 10.0 to 0.
        for (u32 k = 12; k < 15; k++) {
            w.put_u32(node(1, i) + 0x1C + 4 * k, 0x41200000); // 10.0
        }
    }
    // Memory calls recorded up to this point must not count in the checks below.
    character_test::neighbours().allocations.clear();
    character_test::neighbours().frees.clear();

    w.call(func_800144C0, {1, 0x402, 1});

    EXPECT_EQ(w.u16_at(fs::slot_tables_pending), 0);
    for (u32 s = 0; s < 4; s++) {
        EXPECT_EQ(w.u8_at(fs::slot_rebuild_steps + s), 0xFF) << s;
        EXPECT_EQ(w.u8_at(figures::slot_image_loaded + s), 0) << s;
        EXPECT_EQ(w.u8_at(fs::slot_levels + s), 50) << s;
        EXPECT_EQ(w.u16_at(figures::slot_blend_modes + 2 * s), 0) << s;
        EXPECT_EQ(w.u32_at(figures::slot_blend_weights + 4 * s), 0u) << s;
        for (u32 i = 0; i < 25; i++) {
            EXPECT_EQ(w.u32_at(fs::part_buffers + 100 * s + 4 * i), 0u) << s << " " << i;
            EXPECT_EQ(w.u16_at(fs::part_buffer_halves + 50 * s + 2 * i), 0) << s << " " << i;
        }
        // Slot 1 is left out because the set-up goes on to fill it with its own ids, variant and
        // pools.
        if (s != 1) {
            EXPECT_EQ(w.u16_at(figures::slot_character_ids + 2 * s), 0xFFFF) << s;
            EXPECT_EQ(w.u16_at(fs::slot_requested_ids + 2 * s), 0xFFFF) << s;
            EXPECT_EQ(w.u16_at(fs::slot_variants + 2 * s), 0) << s;
            EXPECT_EQ(w.u32_at(fs::slot_geometry_pools + 16 * s), 0u) << s;
            EXPECT_EQ(w.u32_at(fs::slot_geometry_pools + 16 * s + 8), 0u) << s;
        }
    }
    // The old blocks were forgotten, not freed.
    EXPECT_EQ(character_test::neighbours().frees, std::vector<u32>{});
    EXPECT_EQ(w.u16_at(figures::slot_character_ids + 2), 0x402);
    EXPECT_EQ(w.u16_at(fs::slot_requested_ids + 2), 0x402);
    EXPECT_EQ(w.u16_at(fs::slot_variants + 2), 1);
    EXPECT_EQ(w.u16_at(game::animation::scale_settings + 2), 0x77);
    // 800 vertex entries of 16 bytes and 1192 command entries of 8.
    std::vector<u32> sizes;
    for (const auto& a : character_test::neighbours().allocations) {
        sizes.push_back(a.size);
    }
    // That is 12800 and 9536 bytes. Each of the two sizes has to occur exactly once; allocations
    // of other sizes are allowed.
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 800u * 16), 1);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 1192u * 8), 1);
    for (u32 i = 0; i < 25; i++) {
        EXPECT_EQ(w.u8_at(node(1, i) + 0x18), 4) << i;
        for (u32 k = 12; k < 15; k++) {
            EXPECT_EQ(w.u32_at(node(1, i) + 0x1C + 4 * k), 0u) << i << " " << k;
        }
    }

    // Builders in order, then the 19 blobs of slot 1.
    std::vector<slot_test::Call> seen;
    // Bind calls are filtered out, which leaves the builder calls at 0 to 4 and the blob loads
    // from 5 on.
    for (const auto& c : calls()) {
        if (c.name != "bind") {
            seen.push_back(c);
        }
    }
    ASSERT_EQ(seen.size(), 5u + 19u);
    const u32 d = figures::figure_descriptions + 600;
    const std::vector<std::string> order{"describe", "skeleton", "pose", "textures", "textures"};
    for (u32 k = 0; k < 5; k++) {
        EXPECT_EQ(seen[k].name, order[k]) << k;
    }
    EXPECT_EQ(seen[0].args[1], d);
    EXPECT_EQ(slot_test::described_record(), expected_record);
    EXPECT_EQ(std::vector<u32>(seen[1].args.begin(), seen[1].args.begin() + 2), (std::vector<u32>{d, 1}));
    EXPECT_EQ(seen[2].args[0], 1u);
    EXPECT_EQ(std::vector<u32>(seen[3].args.begin(), seen[3].args.begin() + 3), (std::vector<u32>{d, 1, 0}));
    EXPECT_EQ(std::vector<u32>(seen[4].args.begin(), seen[4].args.begin() + 3), (std::vector<u32>{d, 1, 1}));
    for (u32 i = 1; i < 20; i++) {
        // Blob i sits at 4 + i because i starts at 1. There are 20 blobs to a slot: 4400 is 20 *
        // 220 and 1040 is 20 * 52.
        const slot_test::Call& c = seen[4 + i];
        EXPECT_EQ(c.name, "load") << i;
        EXPECT_EQ(c.args[0], fs::blob_nodes + 4400 * 1 + 220 * i) << i;
        EXPECT_EQ(c.args[1], fs::blob_entries + 1040 * 1 + 52 * i) << i;
        EXPECT_EQ(c.args[3], 1999u) << i;
        EXPECT_EQ(w.u8_at(fs::blob_nodes + 4400 + 220 * i + 0x18), 0x80) << i; // blob kind 0: hidden
    }

    // A later set-up leaves the other slots alone.
    w.put_u8(fs::slot_levels + 0, 7);
    w.put_u16(fs::slot_requested_ids + 0, 0x0404);
    // The pending flag is 0 by now. Another reset would turn slot 0's level into 50 and its
    // requested id into 0xFFFF.
    w.call(func_800144C0, {3, 0x402, 1});
    EXPECT_EQ(w.u8_at(fs::slot_levels + 0), 7);
    EXPECT_EQ(w.u16_at(fs::slot_requested_ids + 0), 0x0404);
    EXPECT_EQ(w.u16_at(figures::slot_character_ids + 2), 0x402);
    EXPECT_EQ(w.u16_at(figures::slot_character_ids + 6), 0x402);
}

// Adds what the per-frame call func_800147C4 reads: blob constants, blob tables and a chain of
// blob nodes. Pose records are 124 bytes, 20 to a slot. Parts start with blob kind 0, which places
// no blob, so a test turns on just the parts it needs through part().
class FigureFrame : public FigureSlots {
protected:
    static constexpr u32 slot = 2;
    static u32 pose(u32 i) { return game::joint_record::first + 2480 * slot + 124 * i; }
    static u32 blob(u32 i) { return fs::blob_nodes + 4400 * slot + 220 * i; }
    FigureFrame() {
        // The three constants are doubles, written as their 64-bit patterns.
        w.put_u64(fs::blob_size_unit, 0x3FE0000000000000ull);        // 0.5
        w.put_u64(fs::blob_angle_factor, 0x3FF0000000000000ull);     // 1.0
        w.put_u64(fs::blob_floor_half_width, 0x4072C00000000000ull); // 300.0
        for (u32 i = 0; i < 20; i++) {
            w.put_u8(fs::blob_kinds + i, 0);
            w.put_u8(fs::blob_min_sizes + i, 2);
            w.put_f32(fs::blob_length_factors + 4 * i, 1.0f);
        }
        // The blob chain: node 0, then 1, 2, 3 as siblings; node 4 is outside it.
        w.put_u32(blob(0) + 0x04, blob(1));
        w.put_u32(blob(1) + 0x08, blob(2));
        w.put_u32(blob(2) + 0x08, blob(3));
        // Local matrices start as identity, since k % 5 == 0 picks entries 0, 5, 10 and 15. World
        // matrices start as junk, so one that is not recomputed stands out.
        for (u32 i = 0; i <= 4; i++) {
            for (u32 k = 0; k < 16; k++) {
                w.put_f32(blob(i) + 0x1C + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
                w.put_u32(blob(i) + 0x5C + 4 * k, 0xDEADBEEF);
            }
        }
    }
    // A part of blob kind 2 at (x, y, z), aiming 3 units further along x.
    void part(u32 i, float x, float y, float z, u8 display) {
        w.put_u8(fs::blob_kinds + i, 2);
        w.put_f32(pose(i) + 0x54, x);
        w.put_f32(pose(i) + 0x58, y);
        w.put_f32(pose(i) + 0x5C, z);
        // The aim point's x and z go to +0x6C and +0x74; the word at +0x70 between them is not
        // written.
        w.put_f32(pose(i) + 0x6C, x + 3.0f);
        w.put_f32(pose(i) + 0x74, z);
        w.put_u8(node(slot, i) + 0x18, display);
    }
    // Pass 0x1C for the local and 0x5C for the world matrix of node n. Bytes 48 to 59 hold entries
    // 12 to 14 of 16 floats.
    std::vector<float> translation(u32 n, u32 matrix) const {
        return {w.f32_at(n + matrix + 48), w.f32_at(n + matrix + 52), w.f32_at(n + matrix + 56)};
    }
};

// Blobs are placed first, then the chain's world matrices follow them.
TEST_F(FigureFrame, PlacesTheBlobsThenUpdatesTheChain) {
    // The same numbers go into the call as raw float bits: 0x40A00000 is 5.0 and 0xC2C80000 is
    // -100.0.
    const float floor = 5.0f;
    const float fallback = -100.0f;
    // Two limits are tested right on the edge: y -15 is exactly floor - 20 and still lands on the
    // floor, while x 300 equals the half width and already counts as outside.
    part(1, 10.0f, -15.0f, 20.0f, 0x81);  // at floor - 20: on the floor
    part(2, 30.0f, -15.5f, -40.0f, 0x82); // lower than that: fallback
    part(3, 300.0f, 0.0f, 0.0f, 0x83);    // outside the square: fallback
    w.put_u8(node(slot, 4) + 0x18, 0x84); // blob kind 0
    w.put_u8(blob(4) + 0x18, 0x44);
    const std::vector<u8> blob4 = w.bytes_at(blob(4), 220);
    w.call(func_800147C4, {slot, 0x40A00000, 0xC2C80000});
    // x changes sign on the way from the pose to the blob and z does not: 10 becomes -10, 20 stays
    // 20.
    EXPECT_EQ(translation(blob(1), 0x1C), (std::vector<float>{-10.0f, floor, 20.0f}));
    EXPECT_EQ(translation(blob(2), 0x1C), (std::vector<float>{-30.0f, fallback, -40.0f}));
    EXPECT_EQ(translation(blob(3), 0x1C), (std::vector<float>{-300.0f, fallback, 0.0f}));
    const u8 display[] = {0, 0x81, 0x82, 0x83};
    for (u32 i = 1; i <= 3; i++) {
        // A blob takes its display byte from the figure node of the same index.
        EXPECT_EQ(w.u8_at(blob(i) + 0x18), display[i]) << i;
        // Roots of the chain: the world matrix is the new local one.
        EXPECT_EQ(w.bytes_at(blob(i) + 0x5C, 64), w.bytes_at(blob(i) + 0x1C, 64)) << i;
    }
    // Part 4's 0x84 is not copied over the blob's 0x44, and the junk world matrix survives because
    // the chain does not reach this node.
    EXPECT_EQ(w.bytes_at(blob(4), 220), blob4);
    EXPECT_EQ(names(), std::vector<std::string>{}); // no blended part: no vertex mix
}

// Only a figure whose description marks part 20 blended mixes its vertices, by
// the slot's weight and mode (the mode as an unsigned halfword).
TEST_F(FigureFrame, BlendsPart20OnlyForABlendedFigure) {
    w.put_u32(figures::slot_blend_weights + 4 * slot, 0x3E800000); // 0.25
    // Sign extension would turn this mode into 0xFFFF8021; the recorded argument has to be 0x8021.
    w.put_u16(figures::slot_blend_modes + 2 * slot, 0x8021);
    // Slot 1 is marked blended while slot 2 is not, so reading the wrong slot's flags would record
    // a mix.
    w.put_u32(figures::figure_descriptions + 600 * 1 + 0x244, blended); // another slot's
    w.put_u32(figures::figure_descriptions + 600 * slot + 0x244, alternate | 0x1);
    w.call(func_800147C4, {slot, 0, 0});
    EXPECT_EQ(names(), std::vector<std::string>{});
    w.put_u32(figures::figure_descriptions + 600 * slot + 0x244, blended);
    w.call(func_800147C4, {slot, 0, 0});
    ASSERT_EQ(names(), std::vector<std::string>{"mix"});
    // The weight travels as its float bits: 0x3E800000 is passed on unchanged.
    EXPECT_EQ(calls()[0].args,
              (std::vector<u32>{slot, figures::model_slot_sets + 1300 * slot + 52 * 20, 0x3E800000, 0x8021}));
}

} // namespace
