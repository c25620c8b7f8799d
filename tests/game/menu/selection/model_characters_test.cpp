// The model-slot characters: the slot words overlay A reads, the portrait
// request, the variant path through the section 5 and section 3 blocks with
// the frame that path keeps (the entries they continue at are recorded at the
// link with the registers they get, then run), and the two wrappers.
#include "../selection_world.hpp"

#include "game/functions.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace menu_test {
namespace model_characters_cases {

struct Seen {
    std::string entry;
    std::vector<u32> regs; // v0, v1, s0, s1, s2, s3, s4, s5, s6, a3, sp
    u32 s7 = 0;
};
std::vector<Seen>& seen() {
    static std::vector<Seen> s;
    return s;
}

void record(const char* entry, const guest_context* ctx) {
    using namespace guest;
    seen().push_back(
        {entry,
         {reg_u32(ctx, v0), reg_u32(ctx, v1), reg_u32(ctx, s0), reg_u32(ctx, s1), reg_u32(ctx, s2), reg_u32(ctx, s3),
          reg_u32(ctx, s4), reg_u32(ctx, s5), reg_u32(ctx, s6), reg_u32(ctx, a3), reg_u32(ctx, sp)},
         reg_u32(ctx, s7)});
}

} // namespace model_characters_cases
} // namespace menu_test

// The entries the section 5 and 3 blocks continue at, through the lookup.
#define CONTINUATION_WRAP(fn)                                                                   \
    extern "C" void __real__Z16##fn##PhP13guest_context(guest::u8* rdram, guest_context* ctx);  \
    extern "C" void __wrap__Z16##fn##PhP13guest_context(guest::u8* rdram, guest_context* ctx) { \
        menu_test::model_characters_cases::record(#fn, ctx);                                    \
        __real__Z16##fn##PhP13guest_context(rdram, ctx);                                        \
    }
CONTINUATION_WRAP(func_80120C68_s7)
CONTINUATION_WRAP(func_80120CB8_s7)
CONTINUATION_WRAP(func_80120CC4_s7)
CONTINUATION_WRAP(func_80120CD8_s7)

namespace menu_test {
namespace model_characters_cases {
namespace {

namespace sel = game::menu_selection;
namespace words = game::overlay_b_setup_words;
namespace preset = game::preset_setup_record;

constexpr u32 unwritten = 0xA5A5A5A5u;
constexpr u32 record_k = 3;
constexpr u32 record_at = game::title_record::area + sel::character_record_size * record_k;
// The latest of the record's two history entries: its second slot.
constexpr u32 history_entry_at = record_at + 18;
// The record nine on, which section 5 gives the preset's holders.
constexpr u32 paired_at = record_at + 9 * sel::character_record_size;

class ModelCharacters : public ::testing::Test {
protected:
    SelectionWorld w;
    std::array<u32, 8> before{};
    static constexpr std::array<unsigned, 8> kept = {guest::s0, guest::s1, guest::s2, guest::s3,
                                                     guest::s4, guest::s5, guest::s6, guest::ra};

    ModelCharacters() {
        seen().clear();
        for (u32 n = 0; n < 4; n++) {
            w.put_u32(sel::model_word(game::model_slots::driver_ids, n), unwritten);
            w.put_u32(sel::model_word(game::model_slots::driver_variants, n), unwritten);
        }
        w.put_u32(game::model_slots::menu_mode, 0);
        w.put_u32(game::menu_commands::effect_flag, 0);
        w.put_u32(game::title_record::current, record_k);
        w.fill_bytes(record_at, 0, sel::character_record_size);
        w.fill_bytes(paired_at, 0, sel::character_record_size);
        w.put_u16(game::menu_selection_state::mode, 0);
        for (u32 i = 0; i < kept.size(); i++) {
            before[i] = 0x1000 * (i + 1) + 0x80E00000u;
            w.set_reg(kept[i], before[i]);
        }
    }
    u32 character(u32 n) const { return w.u32_at(sel::model_word(game::model_slots::driver_ids, n)); }
    u32 variant(u32 n) const { return w.u32_at(sel::model_word(game::model_slots::driver_variants, n)); }
    void expect_frame_restored(u32 sp) {
        EXPECT_EQ(w.reg(guest::sp), sp);
        for (u32 i = 0; i < kept.size(); i++) {
            EXPECT_EQ(w.reg(kept[i]), before[i]) << "register " << kept[i];
        }
    }
};

TEST_F(ModelCharacters, EarlyStepsAndTheFixedModeWriteNothing) {
    const u32 sp = w.reg(guest::sp);
    EXPECT_EQ(w.call(func_80120B84_s7, {1, id_of(4), 0x0F02, 5}), 5u);
    w.put_u32(game::model_slots::menu_mode, static_cast<u32>(-1));
    for (u32 t : {6u, 7u, 40u}) {
        EXPECT_EQ(w.call(func_80120B84_s7, {1, id_of(4), 0x0F02, t}), t);
    }
    w.put_u32(game::model_slots::menu_mode, 0);
    EXPECT_EQ(static_cast<s32>(w.call(func_80120B84_s7, {1, id_of(4), 0, static_cast<u32>(-3)})), -3);
    for (u32 n = 0; n < 4; n++) {
        EXPECT_EQ(character(n), unwritten);
        EXPECT_EQ(variant(n), unwritten);
    }
    EXPECT_TRUE(seen().empty());
    EXPECT_TRUE(calls_of("func_800E4E68").empty());
    expect_frame_restored(sp);
}

TEST_F(ModelCharacters, PlainVariantGoesStraightToTheSlotWords) {
    const u32 sp = w.reg(guest::sp);
    EXPECT_EQ(w.call(func_80120B84_s7, {2, id_of(7), 0x0502, 6}), 6u);
    EXPECT_EQ(character(2), id_of(7));
    EXPECT_EQ(variant(2), 0x0502u);
    EXPECT_EQ(character(1), unwritten);
    EXPECT_TRUE(seen().empty());
    expect_frame_restored(sp);
}

TEST_F(ModelCharacters, PortraitForTheCurrentPlayerOnly) {
    w.call(func_800E4A28); // overlay A's request lists
    w.put_u32(game::model_slots::menu_mode, static_cast<u32>(-2));
    w.put_u32(game::menu_commands::effect_flag, 2);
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
    EXPECT_EQ(w.call(func_80120B84_s7, {1, id_of(9), 0x1F01, 8}), 6u);
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].entry, "func_80120C68_s7");
    const std::vector<u32> expected = {
        game::title_record::area, 128 * record_k, record_at, 0x1001, record_k, 9, id_of(9), 1, 1, 6, sp - 56};
    EXPECT_EQ(seen()[0].regs, expected)
        << "v0, v1, s0 = the record, s1 (bits 8-11 cleared), s2 = k, s3 = index, s4, s5, s6, a3, sp";
    EXPECT_EQ(character(1), id_of(9));
    EXPECT_EQ(variant(1), 0x1001u | 0x2000u) << "no history, no shape: the plain code";
    expect_frame_restored(sp);
    // The frame holds the caller's registers while the blocks run.
    for (u32 i = 0; i < 8; i++) {
        EXPECT_EQ(w.u32_at(sp - 56 + sel::model_frame_saved + 4 * i), before[i]);
    }
    // Outside kind 1 section 5 writes no record byte.
    for (u32 b = 0; b < sel::character_record_size; b++) {
        ASSERT_EQ(w.u8_at(record_at + b), 0u) << b;
        ASSERT_EQ(w.u8_at(paired_at + b), 0u) << b;
    }
}

// Kind 1: the title of the current preset record (high nibble of its byte
// +0x1E) gives the record its colour set and the record nine on that title's
// holder, with the player's slot where the holder is this character.
struct PresetCase {
    const char* name;
    u16 mode;
    u8 holder;      // the title's holder, by title number
    u8 colours;     // the title's colour set
    u8 pair_second; // second member of the pair title
    // What the record (+0x7D) and the record nine on (+0x02..+0x05, +0x7A,
    // +0x7C, +0x7D) hold after it; 0 stays as the fixture left it.
    u8 choice;
    std::array<u8, 4> paired_holders;
    u16 paired_counter;
    u8 paired_flag;
};

TEST_F(ModelCharacters, PresetKindGivesTheRecordsTheTitlesHolders) {
    constexpr s8 row = 2;
    constexpr u32 title = 0xB;
    const PresetCase cases[] = {
        {"the holder is this character", 0x0001, 9, 3, 9, 3, {9, 0, 2, 0}, 1, 0},
        {"another holder", 0x0031, 12, 4, 9, 4, {12, 0, 0, 0}, 1, 0},
        {"a pair with this character second", 0x0101, 12, 5, 9, 5, {12, 9, 0, 2}, 1, 1},
        {"a pair held by this character alone", 0x0001, 9, 5, 7, 5, {9, 7, 2, 0}, 1, 1},
        {"kind 2 leaves the records alone", 0x0002, 9, 5, 9, 0, {0, 0, 0, 0}, 0, 0},
    };
    for (const PresetCase& c : cases) {
        seen().clear();
        w.fill_bytes(record_at, 0, sel::character_record_size);
        w.fill_bytes(paired_at, 0, sel::character_record_size);
        w.put_u16(game::menu_selection_state::mode, c.mode);
        w.put_u8(preset::current, static_cast<u8>(row));
        w.put_u8(preset::at(row) + sel::preset_title_byte, static_cast<u8>((title << 4) | 0x6));
        w.put_u8(preset::at(1) + sel::preset_title_byte, 0x10); // another record's title
        w.put_u8(sel::title_holders + title, c.holder);
        w.put_u8(sel::title_colour_sets + title, c.colours);
        w.put_u8(sel::title_holders + 1, 40);
        w.put_u8(sel::title_colour_sets + 1, 1);
        w.put_u8(game::season_work_area::pair_holder_second, c.pair_second);
        const u32 sp = w.reg(guest::sp);
        EXPECT_EQ(w.call(func_80120B84_s7, {2, id_of(9), 0x0F02, 6}), 6u) << c.name;
        EXPECT_EQ(w.u8_at(record_at + sel::character_variant), c.choice) << c.name;
        EXPECT_EQ(w.u8_at(paired_at + 2), c.paired_holders[0]) << c.name;
        EXPECT_EQ(w.u8_at(paired_at + 3), c.paired_holders[1]) << c.name;
        EXPECT_EQ(w.u8_at(paired_at + 4), c.paired_holders[2]) << c.name;
        EXPECT_EQ(w.u8_at(paired_at + 5), c.paired_holders[3]) << c.name;
        EXPECT_EQ(w.u16_at(paired_at + sel::character_history), c.paired_counter) << c.name;
        EXPECT_EQ(w.u8_at(paired_at + sel::character_shape), c.paired_flag) << c.name;
        EXPECT_EQ(w.u8_at(paired_at + sel::character_variant), c.choice) << c.name;
        EXPECT_EQ(w.u8_at(record_at + sel::character_shape), 0u) << c.name;
        ASSERT_EQ(seen().size(), 1u) << c.name;
        EXPECT_EQ(seen()[0].regs[2], record_at) << c.name;
        EXPECT_EQ(variant(2), 0x2002u) << c.name << ": the record itself has no history and no shape";
        expect_frame_restored(sp);
    }
}

TEST_F(ModelCharacters, ThePresetsColourSetReachesTheVariantThroughTheHistory) {
    // The record's latest history entry names this character and slot: the
    // variant takes the record's byte +0x7D, which section 5 has just set.
    w.put_u16(game::menu_selection_state::mode, 0x0001);
    w.put_u8(preset::current, 0);
    w.put_u8(preset::at(0) + sel::preset_title_byte, 0x20);
    w.put_u8(sel::title_holders + 2, 30);
    w.put_u8(sel::title_colour_sets + 2, 6);
    w.put_u8(record_at + sel::character_variant, 0x11);
    w.put_u16(record_at + sel::character_history, 2);
    w.put_u8(history_entry_at + 2, 9);
    w.put_u8(history_entry_at + 4, 3);
    w.call(func_80120B84_s7, {1, id_of(9), 0x0F03, 6});
    EXPECT_EQ(variant(1), 0x0003u | (6 * 256 + 0x2100));
}

TEST_F(ModelCharacters, RecordPathTakesTheLatestHistoryEntryWhenItMatches) {
    w.put_u16(record_at + sel::character_history, 2);
    w.put_u8(record_at + sel::character_variant, 0x07);
    struct Case {
        u8 index;
        u8 slot;
        u32 variant;
    };
    for (const Case c : {Case{9, 2, 0x0002 | 0x2800}, Case{8, 2, 0x0002 | 0x2000}, Case{9, 1, 0x0002 | 0x2000}}) {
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
    // The shape byte picks a holder entry of the record (slots 1..6, 7 and
    // above the sixth); its second holder (+3) and that holder's slot (+5)
    // against this character (index 9) and slot (1) choose the way back.
    w.put_u8(record_at + sel::character_variant, 0xF0);
    struct Case {
        u8 shape;
        u32 entry;
        u8 second;
        u8 second_slot;
        const char* exit;
        u32 v0;
        u32 variant;
    };
    const std::vector<Case> cases = {
        {3, record_at + 36, 9, 1, "func_80120CB8_s7", 128 * record_k, 0x0001 | (((0xF0 + 33) & 0xFF) << 8)},
        {3, record_at + 36, 9, 2, "func_80120CC4_s7", 0xFFFFFFFFu, 0x0001 | 0x2000},
        {3, record_at + 36, 8, 1, "func_80120CD8_s7", 8, 0x0001},
        {1, record_at, 9, 1, "func_80120CB8_s7", 128 * record_k, 0x0001 | (((0xF0 + 33) & 0xFF) << 8)},
        {6, record_at + 90, 9, 1, "func_80120CB8_s7", 128 * record_k, 0x0001 | (((0xF0 + 33) & 0xFF) << 8)},
        {7, record_at + 90, 0, 1, "func_80120CD8_s7", 0, 0x0001},
        {0x44, record_at + 90, 9, 3, "func_80120CC4_s7", 0xFFFFFFFFu, 0x0001 | 0x2000},
    };
    for (const Case& c : cases) {
        seen().clear();
        w.fill_bytes(record_at, 0, 0x7C);
        w.put_u8(record_at + sel::character_shape, c.shape);
        // Every other entry names another character.
        for (u32 e = 0; e < 6; e++) {
            w.put_u8(record_at + 18 * e + 3, 50);
        }
        w.put_u8(c.entry + 3, c.second);
        w.put_u8(c.entry + 5, c.second_slot);
        const u32 sp = w.reg(guest::sp);
        EXPECT_EQ(w.call(func_80120B84_s7, {0, id_of(9), 0x0F01, 6}), 6u);
        ASSERT_EQ(seen().size(), 2u) << int(c.shape);
        EXPECT_EQ(seen()[1].entry, c.exit) << int(c.shape) << " " << int(c.second) << " " << int(c.second_slot);
        EXPECT_EQ(seen()[1].regs[0], c.v0) << int(c.shape);
        EXPECT_EQ(seen()[1].s7, c.shape) << "the slot stays in s7";
        EXPECT_EQ(variant(0), c.variant) << int(c.shape) << " " << c.exit;
        EXPECT_EQ(character(0), id_of(9));
        expect_frame_restored(sp);
    }
}

TEST_F(ModelCharacters, BothTranslationsOfTheHolderEntryBlockAgree) {
    // Sections 2 and 3 both list 0x8003B54C; the lookup reaches section 3's,
    // and only with a shape byte of 1 or more. The slot in s7: negative takes
    // the record's byte +0x7C first; 0 and 1 are the first entry, 7 and above
    // the sixth.
    struct Case {
        s32 s7;
        u8 byte_7c;
        u32 entry;
        u32 s7_after;
    };
    const Case cases[] = {{0, 4, record_at, 0},       {-1, 0, record_at, 0},     {-1, 4, record_at + 54, 4},
                          {-7, 7, record_at + 90, 7}, {1, 0, record_at, 1},      {2, 0, record_at + 18, 2},
                          {6, 0, record_at + 90, 6},  {7, 0, record_at + 90, 7}, {200, 0, record_at + 90, 200}};
    for (zarn::GuestFunction* fn : {func_8003B54C_s2, func_8003B54C_s3}) {
        for (const Case& c : cases) {
            w.put_u8(record_at + sel::character_shape, c.byte_7c);
            w.set_reg(guest::a0, record_at);
            w.set_reg(guest::s7, static_cast<u32>(c.s7));
            fn(w.rdram(), w.ctx());
            EXPECT_EQ(w.reg(guest::v0), c.entry) << c.s7 << " " << int(c.byte_7c);
            EXPECT_EQ(w.reg(guest::s7), c.s7_after) << c.s7 << " " << int(c.byte_7c);
        }
    }
}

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
} // namespace model_characters_cases
} // namespace menu_test
