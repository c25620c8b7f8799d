// The model-slot characters: the slot words overlay A reads, the portrait
// request, the variant path through the section 5 and section 3 blocks
// (stand-ins that check the registers and continue as the blocks do) and the
// frame that path keeps, and the two wrappers.
#include "selection_world.hpp"

#include "game/functions.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_b_setup_words.hpp"
#include "game/selection_entry.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace menu_test {
namespace {

namespace sel = game::menu_selection;
namespace words = game::overlay_b_setup_words;

// Preset into both sets of slot words, so a test can tell a word that was left alone from one that
// was written with 0.
constexpr u32 unwritten = 0xA5A5A5A5u;
constexpr u32 record_k = 3;
constexpr u32 record_at = sel::character_records + sel::character_record_size * record_k;
// The latest of the record's two history entries: its second slot.
constexpr u32 history_entry_at = record_at + 18;

// One record per block entered. The section 5 function stores 0 for s7, so only a section 3 record
// carries a register value there.
struct Seen {
    std::vector<u32> regs; // v0, v1, s1, s2, s3, s4, s5, s6, a3, sp
    u32 s7 = 0;
};
// The block functions have no access to the fixture, so they report through this shared list. The
// fixture's constructor clears it, or records of an earlier test would be counted.
std::vector<Seen>& seen() {
    static std::vector<Seen> s;
    return s;
}
// Where the section 3 stand-in continues, and the v0 it leaves.
u32 shape_exit = 0x80120CD8u;
u32 shape_v0 = 0;

// The order matters: the record-path test compares the whole list position by position, and the
// shape test reads entry 0 as v0.
std::vector<u32> registers(const guest_context* ctx) {
    using namespace guest;
    return {reg_u32(ctx, v0), reg_u32(ctx, v1), reg_u32(ctx, s1), reg_u32(ctx, s2), reg_u32(ctx, s3),
            reg_u32(ctx, s4), reg_u32(ctx, s5), reg_u32(ctx, s6), reg_u32(ctx, a3), reg_u32(ctx, sp)};
}

// Section 5: s0 := the character record, then on to func_80120C68_s7.
void record_block(u8* rdram, guest_context* ctx) {
    seen().push_back({registers(ctx), 0});
    // v0 holds the table's base and v1 the byte offset 128 * k, so their sum is the address of
    // record k; for k = 3 that is the base + 384.
    guest::set_reg(ctx, guest::s0, guest::reg_u32(ctx, guest::v0) + guest::reg_u32(ctx, guest::v1));
    guest::call_address(rdram, ctx, 0x80120C68u);
}

// Section 3: on to the chosen entry with its v0.
void shape_block(u8* rdram, guest_context* ctx) {
    // Taken before v0 is replaced on the next line, so regs[0] is what the block was handed, not
    // what it answers.
    seen().push_back({registers(ctx), guest::reg_u32(ctx, guest::s7)});
    guest::set_reg(ctx, guest::v0, shape_v0);
    guest::call_address(rdram, ctx, shape_exit);
}

class ModelCharacters : public ::testing::Test {
protected:
    SelectionWorld w;
    std::array<u32, 8> before{};
    // Listed in the order in which the frame saves them: the record-path test expects kept[i] at
    // word i of the saved area.
    static constexpr std::array<unsigned, 8> kept = {guest::s0, guest::s1, guest::s2, guest::s3,
                                                     guest::s4, guest::s5, guest::s6, guest::ra};

    // Leaves a plain setting: mode 0, player 0 and a zeroed record 3, hence no history and no
    // shape byte. The exit and answer of the section 3 block go back to their defaults because
    // both are globals that a previous test may have changed.
    ModelCharacters() {
        seen().clear();
        shape_exit = 0x80120CD8u;
        shape_v0 = 0;
        w.stand_in(sel::record_block, record_block);
        w.stand_in(sel::shape_block, shape_block);
        for (u32 n = 0; n < 4; n++) {
            w.put_u32(sel::model_word(sel::model_characters, n), unwritten);
            w.put_u32(sel::model_word(sel::model_variants, n), unwritten);
        }
        w.put_u32(sel::model_mode, 0);
        w.put_u32(sel::model_player, 0);
        w.put_u32(sel::record_index, record_k);
        w.fill_bytes(record_at, 0, sel::character_record_size);
        for (u32 i = 0; i < kept.size(); i++) {
            // Gives each register its own value, 0x80E01000 for s0 up to 0x80E08000 for ra, so a
            // swapped or missed restore shows up as a mismatch.
            before[i] = 0x1000 * (i + 1) + 0x80E00000u;
            w.set_reg(kept[i], before[i]);
        }
    }
    u32 character(u32 n) const { return w.u32_at(sel::model_word(sel::model_characters, n)); }
    u32 variant(u32 n) const { return w.u32_at(sel::model_word(sel::model_variants, n)); }
    // Needs the stack pointer read before the call; it and the eight kept registers must all have
    // come back.
    void expect_frame_restored(u32 sp) {
        EXPECT_EQ(w.reg(guest::sp), sp);
        for (u32 i = 0; i < kept.size(); i++) {
            EXPECT_EQ(w.reg(kept[i]), before[i]) << "register " << kept[i];
        }
    }
};

// Steps below 6 return at once, and -3 shows that the comparison is signed: as an unsigned number
// it would pass for a late step. With mode -1 the late steps 6, 7 and 40 leave the words alone
// too. Each call returns the step it was given.
TEST_F(ModelCharacters, EarlyStepsAndTheFixedModeWriteNothing) {
    const u32 sp = w.reg(guest::sp);
    EXPECT_EQ(w.call(func_80120B84_s7, {1, id_of(4), 0x0F02, 5}), 5u);
    w.put_u32(sel::model_mode, static_cast<u32>(-1));
    for (u32 t : {6u, 7u, 40u}) {
        EXPECT_EQ(w.call(func_80120B84_s7, {1, id_of(4), 0x0F02, t}), t);
    }
    w.put_u32(sel::model_mode, 0);
    EXPECT_EQ(static_cast<s32>(w.call(func_80120B84_s7, {1, id_of(4), 0, static_cast<u32>(-3)})), -3);
    for (u32 n = 0; n < 4; n++) {
        EXPECT_EQ(character(n), unwritten);
        EXPECT_EQ(variant(n), unwritten);
    }
    EXPECT_TRUE(seen().empty());
    EXPECT_TRUE(calls_of("func_800E4E68").empty());
    expect_frame_restored(sp);
}

// Bits 8-11 of 0x0502 are 5, not the F that sends other tests' variants through the record, so the
// word is stored unchanged and no block is entered.
TEST_F(ModelCharacters, PlainVariantGoesStraightToTheSlotWords) {
    const u32 sp = w.reg(guest::sp);
    EXPECT_EQ(w.call(func_80120B84_s7, {2, id_of(7), 0x0502, 6}), 6u);
    EXPECT_EQ(character(2), id_of(7));
    EXPECT_EQ(variant(2), 0x0502u);
    EXPECT_EQ(character(1), unwritten);
    EXPECT_TRUE(seen().empty());
    expect_frame_restored(sp);
}

// The first call is for slot 1 while the player word is 2, so no request is made; the second is
// for slot 2. Its key combines the variant's low 3, shifted up by 16, with index 7: 0x30000 |
// 0x3100 | 7 = 0x33107.
TEST_F(ModelCharacters, PortraitForTheCurrentPlayerOnly) {
    w.call(func_800E4A28); // overlay A's request lists
    w.put_u32(sel::model_mode, static_cast<u32>(-2));
    w.put_u32(sel::model_player, 2);
    w.call(func_80120B84_s7, {1, id_of(7), 0x0103, 6});
    EXPECT_TRUE(calls_of("func_800E4E68").empty());
    w.call(func_80120B84_s7, {2, id_of(7), 0x0103, 6});
    const auto requests = calls_of("func_800E4E68");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].args[0], (3u << 16) | 7u | 0x3100u);
    EXPECT_EQ(requests[0].args[1], 0u);
    EXPECT_EQ(requests[0].args[4], 0u);
    EXPECT_EQ(variant(2), 0x0103u);
}

TEST_F(ModelCharacters, RecordPathRunsThroughSectionFiveInTheFrame) {
    const u32 sp = w.reg(guest::sp);
    // Step 8 comes back as 6, the same 6 the block sees in a3. The variant 0x1F01 loses bits 8-11
    // and becomes 0x1001; with the plain code 0x2000 it ends as 0x3001.
    EXPECT_EQ(w.call(func_80120B84_s7, {1, id_of(9), 0x1F01, 8}), 6u);
    ASSERT_EQ(seen().size(), 1u);
    const std::vector<u32> expected = {sel::character_records, 128 * record_k, 0x1001, record_k, 9, id_of(9), 1, 1, 6,
                                       sp - 56};
    EXPECT_EQ(seen()[0].regs, expected) << "v0, v1, s1 (bits 8-11 cleared), s2 = k, s3 = index, s4, s5, s6, a3, sp";
    EXPECT_EQ(character(1), id_of(9));
    EXPECT_EQ(variant(1), 0x1001u | 0x2000u) << "no history, no shape: the plain code";
    expect_frame_restored(sp);
    // The frame holds the caller's registers while the blocks run.
    for (u32 i = 0; i < 8; i++) {
        // The frame lies below the restored stack pointer, so its words can be relied on only
        // until another guest call reuses that memory.
        EXPECT_EQ(w.u32_at(sp - 56 + sel::model_frame_saved + 4 * i), before[i]);
    }
}

// A count of 2 makes the second entry the latest. It matches with index 9 and slot byte 2, and
// then the variant byte gives the code (7 + 33) << 8 = 0x2800. If either differs, the plain 0x2000
// is used.
TEST_F(ModelCharacters, RecordPathTakesTheLatestHistoryEntryWhenItMatches) {
    w.put_u16(record_at + sel::character_history, 2);
    w.put_u8(record_at + sel::character_variant, 0x07);
    struct Case {
        u8 index;
        u8 slot;
        u32 variant;
    };
    for (const Case c : {Case{9, 2, 0x0002 | 0x2800}, Case{8, 2, 0x0002 | 0x2000}, Case{9, 1, 0x0002 | 0x2000}}) {
        // Drops the calls of the case before, so that exactly one lookup can be expected per case.
        neighbours().calls.clear();
        w.put_u8(history_entry_at + 2, c.index);
        w.put_u8(history_entry_at + 4, c.slot);
        const u32 sp = w.reg(guest::sp);
        w.call(func_80120B84_s7, {3, id_of(9), 0x0F02, 6});
        EXPECT_EQ(variant(3), c.variant) << int(c.index) << " " << int(c.slot);
        const auto lookups = calls_of("func_8015394C");
        ASSERT_EQ(lookups.size(), 1u);
        EXPECT_EQ(lookups[0].args[0], record_at);
        EXPECT_EQ(lookups[0].args[1], 0xFFFFFFFFu);
        expect_frame_restored(sp);
    }
}

TEST_F(ModelCharacters, ShapeByteContinuesThroughSectionThree) {
    w.put_u8(record_at + sel::character_shape, 0x44);
    w.put_u8(record_at + sel::character_variant, 0xF0);
    struct Case {
        u32 exit;
        u32 v0;
        u32 variant;
    };
    // The exit decides how much is still done. The first reads the variant byte at offset 384:
    // (0xF0 + 33) & 0xFF = 0x11, giving 0x1101. The second uses v0 in its place: 5 gives 0x2601,
    // and 0x1F0 overflows 16 bits and gives 0x1101. The last adds nothing.
    const std::vector<Case> cases = {{0x80120CB8u, 128 * record_k, 0x0001 | (((0xF0 + 33) & 0xFF) << 8)},
                                     {0x80120CC4u, 5, 0x0001 | 0x2600},
                                     {0x80120CC4u, 0x1F0, 0x0001 | ((0x1F0 * 256 + 0x2100) & 0xFFFF)},
                                     {0x80120CD8u, 5, 0x0001}};
    for (const Case& c : cases) {
        seen().clear();
        shape_exit = c.exit;
        shape_v0 = c.v0;
        const u32 sp = w.reg(guest::sp);
        EXPECT_EQ(w.call(func_80120B84_s7, {0, id_of(9), 0x0F01, 6}), 6u);
        ASSERT_EQ(seen().size(), 2u);
        EXPECT_EQ(seen()[1].s7, 0x44u);
        EXPECT_EQ(seen()[1].regs[0], 0xFFFFFFFFu) << "v0 = -1 into the block";
        EXPECT_EQ(variant(0), c.variant) << std::hex << c.exit;
        EXPECT_EQ(character(0), id_of(9));
        expect_frame_restored(sp);
    }
}

// The entry's 2 is merged into the low bits of 0x0500, giving 0x0502, and an early step 4 still
// comes back unchanged. The second wrapper takes slot 2 of the hand-over words instead: id 13 and
// colour 1 make 0x0301.
TEST_F(ModelCharacters, WrappersTakeTheEntryOrTheHandOverSlot) {
    w.entry(12, static_cast<s16>(id_of(11)), 2, 0);
    EXPECT_EQ(w.call(func_80120D20_s7, {3, 12, 0x0500, 6}), 6u);
    EXPECT_EQ(character(3), id_of(11));
    EXPECT_EQ(variant(3), 0x0502u);
    EXPECT_EQ(w.call(func_80120D20_s7, {3, 12, 0x0500, 4}), 4u);
    w.put_u32(words::slot(words::slot_ids, 2), id_of(13));
    w.put_u32(words::slot(words::slot_colours, 2), 1);
    EXPECT_EQ(w.call(func_80120D60_s7, {0, 2, 0x0300, 6}), 6u);
    EXPECT_EQ(character(0), id_of(13));
    EXPECT_EQ(variant(0), 0x0301u);
}

} // namespace
} // namespace menu_test
