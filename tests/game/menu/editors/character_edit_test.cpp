// Panel 24's edit copies, loader, storer, previews and copy mode, and panel
// 25's profile load, store and value step, over the kernel's character tables
// and overlay A's packers and model slots.
#include "../menu_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/characters/character_definition.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/menu/titles/titles.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_a/images/option_values.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace edit = game::character_edit;
namespace item = game::menu_item;
namespace entry = game::selection_entry;
namespace chars = game::characters;

using guest::s32;
using guest::s8;
using menu_test::calls_of;
using menu_test::neighbours;
using menu_test::s16;
using menu_test::u16;
using menu_test::u32;
using menu_test::u8;

// Section 8: the back-out's end of the character data step, recorded at the
// link on its way to the real one.
extern "C" void __real__Z13func_8016CB5CPhP13guest_context(u8* rdram, guest_context* ctx);
// With the linker's wrap option, calls to the function arrive here and the __real__ name reaches
// the original. Recording comes first, while the registers still hold the caller's arguments.
extern "C" void __wrap__Z13func_8016CB5CPhP13guest_context(u8* rdram, guest_context* ctx) {
    menu_test::record_call("func_8016CB5C", rdram, ctx);
    __real__Z13func_8016CB5CPhP13guest_context(rdram, ctx);
}

// The loader is recorded at the link on its way to the real one.
extern "C" void __real__Z13func_80158604PhP13guest_context(u8* rdram, guest_context* ctx);
// Recording the loader lets a test prove that it did not run: a step outside the table must leave
// the call log empty.
extern "C" void __wrap__Z13func_80158604PhP13guest_context(u8* rdram, guest_context* ctx) {
    menu_test::record_call("func_80158604", rdram, ctx);
    __real__Z13func_80158604PhP13guest_context(rdram, ctx);
}

// Overlay A's value-list builder answers with the list a test gives, and the
// length it gives (which may be longer than the list).
struct BuiltList {
    // Bytes past the end of this vector are written to memory as zero.
    std::vector<u8> values;
    u32 length = 0;
};
BuiltList& built_list() {
    // One object lives for the whole test program, so a test that needs a certain list has to
    // clear and refill it before the call.
    static BuiltList b;
    return b;
}
// Unlike the two wrappers above, this one never passes on to the real function. It rewrites the
// full 128 bytes on each call, so nothing stays from an earlier list, and returns the length
// unclamped: keeping it within 128 is left to the caller under test.
extern "C" void __wrap__Z13func_800F5D90PhP13guest_context(u8* rdram, guest_context* ctx) {
    menu_test::record_call("func_800F5D90", rdram, ctx);
    for (u32 i = 0; i < 128; i++) {
        guest::write_u8(rdram, edit::value_list + i, i < built_list().values.size() ? built_list().values[i] : 0);
    }
    guest::set_reg(ctx, guest::v0, built_list().length);
}

namespace {

constexpr u32 slots_at = 0x80A80000;
// The class decides which parts copy mode offers, so the tests need ids of both classes: this one
// is of class 1 and template_id of class 0.
constexpr u16 edited = 0xD02; // custom class: 1
constexpr u16 source = 0xD05;
constexpr u16 template_id = 0xC03; // class 0

// Two runs with different seeds differ at every index, so bytes copied from the wrong record
// cannot match by chance. For seed 2 the bytes are 2, 9, 16 and so on, modulo 256.
std::vector<u8> pattern(u32 n, u8 seed) {
    std::vector<u8> b(n);
    for (u32 k = 0; k < n; k++) {
        b[k] = static_cast<u8>(seed + 7 * k);
    }
    return b;
}

// Builds a world with three characters, four laid-out panels and one selection entry for the
// edited character at variant 2. Tests call start() to fill the edit copies, then drive the panel
// through its step function. Panels 25 and 26 have fixtures derived from this one.
class CharacterEdit : public ::testing::Test {
protected:
    menu_test::MenuWorld w;

    CharacterEdit() {
        // The block pointers come first because the record lookups called further down in this
        // constructor work out their addresses from them.
        w.put_u32(chars::custom_sub_record_block, 0x80510000);
        w.put_u32(chars::custom_record_block, 0x80520000);
        w.put_u32(game::model_slots::slot_block, slots_at);
        // Definitions of the three characters, for the built-in data.
        const int indexes[] = {0, 77, 80};
        const char* names[] = {"TEMPLATE", "EDITED ONE", "SOURCE TWO"};
        for (int k = 0; k < 3; k++) {
            const u32 i = static_cast<u32>(indexes[k]);
            const u32 d = 0x80400000 + 64 * i;
            w.put_bytes(d, std::vector<u8>(64, 0));
            w.put_u32(chars::definition_table + 4 * i, d);
            w.put_u16(d + game::character_definition::id, k == 0 ? template_id : (k == 1 ? edited : source));
            w.put_string(0x80410000 + 512 * i, names[k]);
            w.put_u32(d + game::character_definition::name, 0x80410000 + 512 * i);
            for (u32 sub = 0; sub < 4; sub++) {
                // Four sub-definitions of 36 bytes take 144 of the 256 bytes a character has here,
                // so neighbours do not overlap.
                const u32 a = 0x80420000 + 256 * i + 36 * sub;
                w.put_bytes(a, pattern(36, static_cast<u8>(3 * i + 40 * sub)));
                w.put_u32(d + game::character_definition::sub_definitions + 4 * sub, a);
            }
        }
        for (u32 n : {24u, 25u, 26u, 31u}) {
            lay_out(n);
        }
        // Every character's records carry their own bytes; texts end early.
        for (u16 id : {edited, source, template_id}) {
            // The record's address is asked of the kernel and not computed, so the test follows
            // the game's own id-to-record mapping.
            w.put_bytes(w.call(func_8000A784, {id}), pattern(188, static_cast<u8>(id)));
            for (u32 v = 0; v < 4; v++) {
                const u32 t = w.call(func_8000A63C, {id, v});
                w.put_bytes(t, pattern(66, static_cast<u8>(id + 0x40 * v)));
                // A 66-byte text record holds a first text in bytes 0..28, a second in 29..43 and
                // the look from 44 on. Offsets 28 and 43 are the last bytes of the two text
                // fields, so both strings are sure to end inside them.
                w.put_u8(t + 28, 0);
                w.put_u8(t + 43, 0);
            }
        }
        put_entry(0, edited, 2);
        w.put_u32(game::menu::word_800B1380, 1);
        w.put_u16(game::menu::history_depth, 0);
        // The log is emptied last, so nothing recorded during the set-up shows up in a test.
        neighbours().calls.clear();
    }

    // Sixteen cleared items with descriptions at their own home positions.
    void lay_out(u32 n) {
        // Panels get their own address ranges, counted from panel 20; a lower number would wrap
        // the unsigned subtraction.
        const u32 items = 0x80A20000 + 0x1000 * (n - 20);
        const u32 descriptions = 0x80A30000 + 0x400 * (n - 20);
        w.put_u32(w.panel(n) + 0x14, items);
        for (u32 j = 0; j < 16; j++) {
            const u32 it = items + item::size * j;
            const u32 d = descriptions + 0x20 * j;
            w.put_bytes(it, std::vector<u8>(item::size, 0));
            w.put_bytes(d, std::vector<u8>(0x20, 0));
            w.put_u32(it + item::description, d);
            w.put_u16(d, static_cast<u16>(10 * n + j));
            // The home y is negative and differs from item to item, which makes a missing sign
            // extension or a wrong index visible: item 2 of panel 24 gets -3 * 2 - 24 = -30.
            w.put_u16(d + 2, static_cast<u16>(-3 * static_cast<int>(j) - static_cast<int>(n)));
        }
    }
    // The last argument goes into the entry's slot value, which picks the text variant: entry 0
    // with value 2 makes copy 2 the current text.
    void put_entry(u32 i, u16 id, u8 colour) {
        w.put_u16(entry::at(i) + entry::id, id);
        w.put_u8(entry::at(i) + entry::slot_value, colour);
    }
    u32 it24(u32 j) const { return w.item(24, j); }
    u32 it25(u32 j) const { return w.item(25, j); }
    u16 flags24(u32 j) const { return w.u16_at(it24(j) + item::flags); }
    u32 copy_of(u32 v) const { return edit::text_copies + 66 * v; }
    // The 57 look bytes inside a model slot of 780 bytes, where previews appear. Slot 0 shows the
    // edited character and slot 1 the source of a copy.
    u32 wanted(u32 slot) const { return slots_at + 780 * slot + 0x2A9; }
    // What overlay A unpacks from a text record's look.
    std::vector<u8> look_of(u32 record) {
        const u32 scratch = 0x80A90000;
        w.put_bytes(scratch, std::vector<u8>(57, 0));
        w.call(func_800F6108, {record, scratch});
        return w.bytes_at(scratch, 57);
    }
    s16 depth() const { return static_cast<s16>(w.u16_at(game::menu::history_depth)); }
    void start() {
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(w.call(func_80158AC4, {0}), 24u);
        neighbours().calls.clear();
    }
    // Appends at the present count and then raises it, so the source becomes the last entry, the
    // one that confirm and back-out work on and drop.
    void add_source(u16 id, u8 colour) {
        const u32 n = w.u32_at(game::menu::word_800B1380);
        put_entry(n, id, colour);
        w.put_u32(game::menu::word_800B1380, n + 1);
    }
};

TEST_F(CharacterEdit, StartLoadsEveryPartAndLaysOutThePanel) {
    // Stale values go in first: the zeros expected at the end then prove that the start clears the
    // commit flag, the word beside it and the focus.
    w.put_u32(edit::commit_flag, 1);
    w.put_u32(edit::word_8016EB48, 7);
    w.put_u16(w.panel(24) + 4, 9);
    for (u32 j = 0; j < 13; j++) {
        w.put_u16(it24(j) + item::flags, 0x0003);
    }
    start();
    EXPECT_EQ(w.u32_at(edit::current_text), copy_of(2));
    for (u32 v = 0; v < 4; v++) {
        EXPECT_EQ(w.bytes_at(copy_of(v), 66), w.bytes_at(w.call(func_8000A63C, {edited, v}), 66)) << v;
    }
    EXPECT_EQ(w.bytes_at(edit::record_copy, 8), w.bytes_at(w.call(func_8000A784, {edited}), 8));
    // The record copy is compared in two runs, bytes 0..7 and 12..184. The second run holds the
    // 154 packed item bytes at 12 and the 19 profile bytes at 166.
    EXPECT_EQ(w.bytes_at(edit::record_copy + 12, 173), w.bytes_at(w.call(func_8000A784, {edited}) + 12, 173));
    EXPECT_EQ(w.bytes_at(wanted(0), 57), look_of(copy_of(2)));
    EXPECT_EQ(w.u16_at(w.panel(24) + 0x0A), 0u);
    // All thirteen items began with flags 3. The main items 0..7 must lose both bits and stand at
    // their home y, while the part switches 8..12 stay hidden until copy mode opens.
    for (u32 j = 0; j < 8; j++) {
        EXPECT_EQ(flags24(j) & 3, 0) << j;
        const u32 d = w.u32_at(it24(j) + item::description);
        EXPECT_EQ(w.f32_at(it24(j) + item::y), static_cast<float>(static_cast<s16>(w.u16_at(d + 2)))) << j;
    }
    for (u32 j = 8; j < 13; j++) {
        EXPECT_EQ(flags24(j) & 1, 1) << j;
    }
    EXPECT_EQ(w.u32_at(edit::commit_flag), 0u);
    EXPECT_EQ(w.u32_at(edit::word_8016EB48), 0u);
    EXPECT_EQ(w.u16_at(w.panel(24) + 4), 0u);
}

TEST_F(CharacterEdit, StepsOutsideTheTableChangeNothing) {
    start();
    add_source(source, 1);
    w.put_u16(game::menu::history_depth, 3);
    // The range holds the edit copies, up to and past the fourth text copy at 0x8011C326, so one
    // comparison shows that none of them moved.
    const auto before = w.bytes_at(0x8011B000, 0x1400);
    const auto panel = w.bytes_at(it24(0), 13 * item::size);
    // Steps -2 to 3 have handlers; 4 and -3 are the nearest values outside. Both must return the
    // panel number and do nothing else.
    for (u32 step : {4u, static_cast<u32>(-3)}) {
        EXPECT_EQ(w.call(func_80158C2C, {step}), 24u);
        EXPECT_EQ(w.bytes_at(0x8011B000, 0x1400), before);
        EXPECT_EQ(w.bytes_at(it24(0), 13 * item::size), panel);
        EXPECT_EQ(w.u32_at(game::menu::word_800B1380), 2u);
        EXPECT_EQ(depth(), 3);
    }
    EXPECT_TRUE(neighbours().calls.empty());
}

TEST_F(CharacterEdit, ConfirmWithEverySwitchOffLoadsNoPartAndDropsTheLastEntry) {
    struct Case {
        u32 step;
        s16 depth_after; // from depth 2
    };
    // Step 1 copies from the stored records and goes back two levels; step 3 copies from the
    // built-in data and goes back one.
    for (const Case c : {Case{1, 0}, Case{3, 1}}) {
        start();
        add_source(source, 1);
        w.put_u16(w.item(31, 8) + item::kind, 0x8402);
        w.put_u16(game::menu::history_depth, 2);
        for (u32 j = 8; j < 13; j++) {
            // Bit 4 marks a switch as off. With it set on items 8..12 the confirm has nothing to
            // copy, yet must still drop the entry and leave copy mode.
            w.put_u16(it24(j) + item::flags, 0x0004);
        }
        const auto texts = w.bytes_at(edit::text_copies, 4 * 66);
        const auto record = w.bytes_at(edit::record_copy, 188);
        EXPECT_EQ(w.call(func_80158C2C, {c.step}), 24u);
        EXPECT_EQ(w.bytes_at(edit::text_copies, 4 * 66), texts) << c.step;
        EXPECT_EQ(w.bytes_at(edit::record_copy, 188), record) << c.step;
        EXPECT_EQ(w.u32_at(game::menu::word_800B1380), 1u);
        // The dropped entry is wiped to id -1 and value 0xFF, besides the count going down.
        EXPECT_EQ(static_cast<s16>(w.u16_at(entry::at(1) + entry::id)), -1);
        EXPECT_EQ(w.u8_at(entry::at(1) + entry::slot_value), 0xFF);
        EXPECT_EQ(depth(), c.depth_after) << c.step;
        EXPECT_EQ(w.u32_at(game::menu::word_8017197C), 1u);
        // It ends as the leave does.
        EXPECT_EQ(w.u16_at(it24(7) + item::parameter), 0u);
        EXPECT_EQ(static_cast<s16>(w.u16_at(it24(7) + item::motion)), -128);
        for (u32 j = 8; j < 13; j++) {
            EXPECT_NE(flags24(j) & 2, 0) << j;
        }
        EXPECT_EQ(w.bytes_at(wanted(0), 57), look_of(copy_of(2)));
    }
}

TEST_F(CharacterEdit, ConfirmTakesTheChosenPartsIntoTheEditedVariant) {
    start();
    add_source(source, 3);
    // The low bits of this kind name the variant that receives the copy. The start made variant 2
    // current, so choosing 1 also shows that the current text pointer follows the choice.
    w.put_u16(w.item(31, 8) + item::kind, 0x8401);
    for (u32 j = 8; j < 13; j++) {
        // Items 9 and 10 are on, the others off: the look half of the text record and the packed
        // items must come over, the texts and the profile must not.
        w.put_u16(it24(j) + item::flags, j == 9 || j == 10 ? 0 : 0x0004); // look and items
    }
    const auto texts1 = w.bytes_at(copy_of(1), 44);
    EXPECT_EQ(w.call(func_80158C2C, {1}), 24u);
    // The source entry carries value 3, so its look is read from variant 3.
    const u32 from = w.call(func_8000A63C, {source, 3});
    EXPECT_EQ(w.bytes_at(copy_of(1), 44), texts1) << "texts not taken";
    EXPECT_EQ(w.bytes_at(copy_of(1) + 44, 22), w.bytes_at(from + 44, 22));
    // The packed items come from the source record, while the profile bytes right behind them
    // still match the edited character's stored record.
    EXPECT_EQ(w.bytes_at(edit::record_copy + 12, 154), w.bytes_at(w.call(func_8000A784, {source}) + 12, 154));
    EXPECT_EQ(w.bytes_at(edit::record_copy + 166, 19), w.bytes_at(w.call(func_8000A784, {edited}) + 166, 19));
    EXPECT_EQ(w.u32_at(edit::current_text), copy_of(1));
    EXPECT_EQ(w.bytes_at(wanted(0), 57), look_of(copy_of(1)));
}

TEST_F(CharacterEdit, ConfirmFromTheBuiltInDataBuildsTheSource) {
    start();
    add_source(source, 3);
    w.put_u16(w.item(31, 8) + item::kind, 0x8402);
    for (u32 j = 8; j < 13; j++) {
        w.put_u16(it24(j) + item::flags, j == 8 ? 0 : 0x0004); // texts only
    }
    const u32 built = 0x80A92000;
    // Filled with 0xEE first, so the bytes compared below have to come from the builder.
    w.put_bytes(built, std::vector<u8>(66, 0xEE));
    w.call(func_8000A9E0, {source, 3, built});
    const auto expected = w.bytes_at(built, 44);
    // If the built-in texts equalled the stored ones, this test could not tell step 3 from step 1,
    // so it stops here.
    ASSERT_NE(expected, w.bytes_at(w.call(func_8000A63C, {source, 3}), 44));
    const auto look = w.bytes_at(copy_of(2) + 44, 22);
    EXPECT_EQ(w.call(func_80158C2C, {3}), 24u);
    EXPECT_EQ(w.bytes_at(copy_of(2), 44), expected);
    EXPECT_EQ(w.bytes_at(copy_of(2) + 44, 22), look);
}

TEST_F(CharacterEdit, RebuildTakesTheCurrentVariantAndTheRecordFromTheCharacterData) {
    start();
    w.put_u16(w.item(31, 8) + item::kind, 0x8402);
    const u32 built = 0x80A92000;
    // The reference record and text are built by the kernel's own functions into scratch memory,
    // then compared with what the rebuild leaves in the edit copies. Only the current variant may
    // change, which is why copy 1 is saved beforehand.
    w.put_bytes(built, std::vector<u8>(66, 0));
    w.call(func_8000A9E0, {edited, 2, built});
    const u32 record = 0x80A92100;
    w.call(func_8000ABE4, {edited, record});
    const auto other = w.bytes_at(copy_of(1), 66);
    w.call(func_80158A38);
    EXPECT_EQ(w.bytes_at(copy_of(2), 66), w.bytes_at(built, 66));
    EXPECT_EQ(w.bytes_at(copy_of(1), 66), other);
    EXPECT_EQ(w.bytes_at(edit::record_copy, 188), w.bytes_at(record, 188));
    const auto look = look_of(built);
    // The comparison covers 54 bytes, the first 18 of the 19 three-byte look entries.
    EXPECT_EQ(w.bytes_at(edit::staging, 54), std::vector<u8>(look.begin(), look.begin() + 54));
}

TEST_F(CharacterEdit, EnteringCopyModeOpensThePartSwitchesByClass) {
    struct Case {
        u16 id;
        s32 mode;
        bool open; // parts 2..4 offered
    };
    // Parts 0 and 1 are offered in all three cases. Parts 2..4 need a class 0 character and a mode
    // other than 4, so the template in mode 4 is refused like the custom character in mode 0.
    for (const Case c : {Case{template_id, 0, true}, Case{edited, 0, false}, Case{template_id, 4, false}}) {
        put_entry(0, c.id, 0);
        // The previous round's add_source left the count at 2; resetting it puts the source at
        // entry 1 again.
        w.put_u32(game::menu::word_800B1380, 1);
        w.put_u32(game::menu::word_8017197C, static_cast<u32>(c.mode));
        start();
        add_source(source, 2);
        for (u32 j = 8; j < 13; j++) {
            w.put_u16(it24(j) + item::flags, 0x0007);
            // Distinct heights on the switches show which one a main item takes over: item i must
            // end at 10 * (i + 8), so item 0 goes to 80.
            w.put_f32(it24(j) + item::y, 10.0f * static_cast<float>(j));
        }
        EXPECT_EQ(w.call(func_80158C2C, {0}), 24u);
        for (u32 i = 0; i < 5; i++) {
            const bool taken = i < 2 || c.open;
            // A part on offer has its low three flag bits cleared. A refused one keeps bit 4
            // alone, which shows it but leaves it off.
            EXPECT_EQ(flags24(i + 8) & 7, taken ? 0 : 4) << c.id << " " << i;
            EXPECT_EQ(flags24(i) & 4, taken ? 0 : 4) << c.id << " " << i;
            EXPECT_EQ(flags24(i) & 0xF0, 0x10);
            // The main item jumps to its switch's height and starts a slide from there: state
            // 0x10, motion 128, velocity 13.
            EXPECT_EQ(w.f32_at(it24(i) + item::y), 10.0f * static_cast<float>(i + 8));
            EXPECT_EQ(w.u16_at(it24(i) + item::motion), 128u);
            EXPECT_EQ(w.u8_at(it24(i) + item::velocity), 13u);
        }
        EXPECT_EQ(flags24(5) & 1, 1);
        EXPECT_EQ(flags24(6) & 1, 1);
        EXPECT_EQ(w.u16_at(it24(7) + item::parameter), 1u);
        EXPECT_EQ(w.f32_at(it24(7) + item::y), 96.2f);
        EXPECT_EQ(w.u16_at(w.panel(24) + 4), 7u);
        // The chosen source is previewed in slot 1, from the variant its entry names.
        EXPECT_EQ(w.bytes_at(wanted(1), 57), look_of(w.call(func_8000A63C, {source, 2})));
        w.put_u32(game::menu::word_8017197C, 0);
    }
}

TEST_F(CharacterEdit, ACountPastTheSelectionTableReadsAndDropsNoEntry) {
    // The last entry is at count - 1. A count of 0 would give index -1, and 51 would give index
    // 50, one past the 50-entry table, so these counts must be refused before any access.
    for (u32 count : {0u, 51u, 0xFFFFFFFFu}) {
        start();
        const auto entries = w.bytes_at(entry::at(0), 50 * 12);
        // Two entries' worth of memory behind the table, to catch a write to index 50.
        const auto after = w.bytes_at(entry::at(50), 24);
        w.put_u32(game::menu::word_800B1380, count);
        w.put_u16(game::menu::history_depth, 3);
        // The count and the entries have to survive the valid steps too, not just odd ones, since
        // confirm and back-out would otherwise drop an entry.
        for (u32 step : {0u, 2u, 1u, 3u, static_cast<u32>(-2)}) {
            EXPECT_EQ(w.call(func_80158C2C, {step}), 24u) << count << " " << step;
            EXPECT_EQ(w.u32_at(game::menu::word_800B1380), count) << step;
        }
        EXPECT_EQ(w.bytes_at(entry::at(0), 50 * 12), entries) << count;
        EXPECT_EQ(w.bytes_at(entry::at(50), 24), after) << count;
    }
}

TEST_F(CharacterEdit, BackOutDropsTheEntryAndTheLevelWithTheBackSound) {
    start();
    add_source(source, 1);
    w.put_u16(game::menu::history_depth, 2);
    w.put_u16(it24(7) + item::parameter, 3);
    // Step -2 is the back-out. It undoes one entry and one history level, resets item 7 and goes
    // through the recorded func_8016CB5C exactly once.
    EXPECT_EQ(w.call(func_80158C2C, {static_cast<u32>(-2)}), 24u);
    EXPECT_EQ(w.u32_at(game::menu::word_800B1380), 1u);
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(w.u32_at(game::menu::word_8017197C), 1u);
    EXPECT_EQ(w.u32_at(game::menu::sound_request), 0x403u);
    EXPECT_EQ(w.u16_at(it24(7) + item::parameter), 0u);
    EXPECT_EQ(calls_of("func_8016CB5C").size(), 1u);
}

TEST_F(CharacterEdit, VariantStepWrapsAndPreviews) {
    start();
    w.put_u16(w.item(31, 8) + item::kind, 0x8400);
    // The register gets a marker value first, so the check after the call proves that the function
    // itself set it.
    w.set_reg(guest::s6, 0x66660000u);
    // Adds -1 to variant 0 and must arrive at 3; the step of +1 below goes from 3 back to 0. The
    // kind's low bits, the entry's slot value, the current text pointer and the preview have to
    // move together.
    w.call(func_80158934, {0xFFFFFFFFu});
    EXPECT_EQ(w.reg(guest::s6), 0x800A0000u) << "the store in section 3 leaves it";
    EXPECT_EQ(w.u32_at(edit::current_text), 0x8011C326u);
    EXPECT_EQ(w.u16_at(w.item(31, 8) + item::kind), 0x8403u);
    EXPECT_EQ(w.u8_at(entry::at(0) + entry::slot_value), 3u);
    EXPECT_EQ(w.bytes_at(wanted(0), 57), look_of(copy_of(3)));
    w.call(func_80158934, {1});
    EXPECT_EQ(w.u16_at(w.item(31, 8) + item::kind), 0x8400u);
    EXPECT_EQ(w.u32_at(edit::current_text), copy_of(0));
}

// The result tells whether a visible text changed. Bytes behind a terminator are still written
// back but do not count as a change.
TEST_F(CharacterEdit, StoreWritesTheCopiesBackAndReportsATextChange) {
    struct Case {
        const char* name;
        u32 offset; // in variant 0's copy
        u8 byte;
        u32 changed;
    };
    // With the first text ending at 8 and the second at 29 + 5 = 34, offsets 20 and 39 lie behind
    // a terminator and report 0, while offsets 3 and 31 lie inside a text and report 1.
    const Case cases[] = {
        {"after the first terminator", 20, 0x55, 0},
        {"after the second terminator", 29 + 10, 0x55, 0},
        {"in the first text", 3, 0x55, 1},
        {"in the second text", 29 + 2, 0x55, 1},
    };
    for (const Case& c : cases) {
        start();
        const u32 stored = w.call(func_8000A63C, {edited, 0});
        w.put_u8(stored + 8, 0); // the first text ends at 8, the second at 29 + 5
        w.put_u8(stored + 29 + 5, 0);
        // Copying the stored record over first leaves the byte poked below as the single
        // difference in variant 0.
        w.put_bytes(copy_of(0), w.bytes_at(stored, 66));
        w.put_u8(copy_of(0) + c.offset, c.byte);
        // Views that differ from the packed copies: the packers rebuild them.
        for (u32 k = 0; k < 169; k++) {
            w.put_u16(edit::items_view + 2 * k, static_cast<u16>(k & 1));
        }
        for (u32 k = 0; k < 50; k++) {
            w.put_u16(edit::profile_view + 2 * k, static_cast<u16>(k & 3));
        }
        const u32 scratch = 0x80A91000;
        // The expected bytes are packed from the same views before the store runs. They can match
        // the record afterwards only if the store packed the views again and did not keep the old
        // packed copy.
        w.call_address(0x800F63D0u, {edit::items_view, scratch});
        const auto items = w.bytes_at(scratch, 154);
        w.call_address(0x800F65A0u, {edit::profile_view, scratch});
        const auto profile = w.bytes_at(scratch, 19);
        EXPECT_EQ(w.call(func_80159168), c.changed) << c.name;
        for (u32 v = 0; v < 4; v++) {
            EXPECT_EQ(w.bytes_at(w.call(func_8000A63C, {edited, v}), 66), w.bytes_at(copy_of(v), 66)) << c.name;
        }
        const u32 record = w.call(func_8000A784, {edited});
        EXPECT_EQ(w.bytes_at(record, 188), w.bytes_at(edit::record_copy, 188)) << c.name;
        EXPECT_EQ(w.bytes_at(record + 12, 154), items) << c.name;
        EXPECT_EQ(w.bytes_at(record + 166, 19), profile) << c.name;
    }
}

// ---- Panel 25 ----

class ProfilePanel : public CharacterEdit {
protected:
    ProfilePanel() {
        const u16 kinds[] = {0x5102, 0x5103, 0x5104, 0x5105, 0x5108, 0x5109};
        for (u32 j = 0; j < 6; j++) {
            w.put_u16(it25(j) + item::kind, kinds[j]);
        }
        for (u32 k = 0; k < 48; k++) {
            // The list bytes differ from their indexes, so mixing up the stored byte and the list
            // position is noticed. This list has 48 entries from 0x90; the one below has 41, from
            // 0x20 to 0x70 in steps of 2.
            w.put_u8(edit::height_list + k, static_cast<u8>(0x90 + k));
        }
        for (u32 k = 0; k < 41; k++) {
            w.put_u8(edit::build_list + k, static_cast<u8>(0x20 + 2 * k));
        }
        start();
    }
    s16 value(u32 j) const { return static_cast<s16>(w.u16_at(it25(j) + item::target_x)); }
    void set_value(u32 j, s16 v) { w.put_u16(it25(j) + item::target_x, static_cast<u16>(v)); }
    // Plays one press on item j. The sound request is set to all ones beforehand, so a step that
    // is refused can be told from one that asks for a sound.
    u32 step(u32 j, u16 pad) {
        w.put_u16(w.panel(25) + 4, static_cast<u16>(j));
        w.put_u16(game::menu_commands::buttons_repeated, pad);
        w.put_u32(game::menu::sound_request, 0xFFFFFFFFu);
        return w.call(func_80159614);
    }
    // The window's top is kept in three equal bytes, which the tests expect to change together.
    std::vector<u8> window(u32 j) const { return w.bytes_at(it25(j) + item::value, 3); }
};

TEST_F(ProfilePanel, LoadFindsTheListIndexesAndTheirWindows) {
    struct Case {
        u8 first;  // 0x8011B5EE
        u8 second; // 0x8011B5EF
        s16 first_index;
        u8 first_top;
        s16 second_index;
        u8 second_top;
    };
    // Windows show eight rows. An index below 8 keeps the top at 0; in the middle the top sits
    // four above, so 33 gives 29. Near the end it stops at length - 8: 48 - 8 = 40 and 41 - 8 =
    // 33. A byte that is not in its list falls back to index 0.
    const Case cases[] = {
        {0x90 + 7, 0x20 + 2 * 7, 7, 0, 7, 0},
        {0x90 + 8, 0x20 + 2 * 33, 8, 4, 33, 29},
        {0x90 + 41, 0x20 + 2 * 34, 41, 40, 34, 33},
        {0x10, 0x21, 0, 0, 0, 0}, // not in the tables
    };
    for (const Case& c : cases) {
        w.put_u8(edit::first_list_byte, c.first);
        w.put_u8(edit::second_list_byte, c.second);
        w.put_u16(edit::record_copy, 12);
        w.put_u16(edit::weight_copy, 250);
        EXPECT_EQ(w.call(func_80159348), 25u);
        // The stored numbers are offsets: 12 + 60 = 72 for the height and 250 + 100 = 350 for the
        // weight. The store takes the same 60 and 100 off again.
        EXPECT_EQ(value(2), 72);
        EXPECT_EQ(value(3), 350);
        EXPECT_EQ(value(4), c.first_index) << int(c.first);
        EXPECT_EQ(value(5), c.second_index) << int(c.second);
        // The list length is placed in target_y, 48 for the first list and 41 for the second.
        EXPECT_EQ(w.u16_at(it25(4) + item::target_y), 48u);
        EXPECT_EQ(w.u16_at(it25(5) + item::target_y), 41u);
        EXPECT_EQ(window(4), std::vector<u8>(3, c.first_top)) << int(c.first);
        EXPECT_EQ(window(5), std::vector<u8>(3, c.second_top)) << int(c.second);
    }
    const u32 t = w.u32_at(edit::current_text);
    EXPECT_EQ(w.bytes_at(game::menu_titles::text_buffer, 28), w.bytes_at(t, 28));
    EXPECT_EQ(w.bytes_at(edit::second_text_buffer, 14), w.bytes_at(t + 29, 14));
}

TEST_F(ProfilePanel, LoadLocksTheItemsOfAHiddenCharacter) {
    for (const s32 mode : {0, 4}) {
        w.put_u32(game::menu::word_8017197C, static_cast<u32>(mode));
        for (u32 j = 0; j < 6; j++) {
            // Bit 8 starts out opposite to the expected result, so the load has to set it in mode
            // 4 and clear it in mode 0. In mode 4 the focus goes to item 6, past the six locked
            // ones.
            w.put_u16(it25(j) + item::flags, mode == 4 ? 0 : 0x0008);
        }
        w.call(func_80159348);
        EXPECT_EQ(w.u16_at(w.panel(25) + 4), mode == 4 ? 6u : 0u);
        for (u32 j = 0; j < 6; j++) {
            EXPECT_EQ(w.u16_at(it25(j) + item::flags) & 8, mode == 4 ? 8 : 0) << j;
        }
    }
}

TEST_F(ProfilePanel, ValueStepKeepsItsRanges) {
    struct Case {
        const char* name;
        u32 item_index;
        u16 kind;
        s16 from;
        u16 pad;
        s16 to;
    };
    // Pad bit 0x0400 raises the value and 0x0800 lowers it. Height stays within 60..98, weight
    // within 100..700, and the lists end at 47 and 40. In the last case both bits are pressed at
    // the bottom: the refused up step does not use up the press, so down gives 61.
    const Case cases[] = {
        {"height at its top", 2, 0x5104, 98, 0x0400, 98},
        {"height at its bottom", 2, 0x5104, 60, 0x0800, 60},
        {"height up", 2, 0x5104, 61, 0x0800, 60},
        {"height down", 2, 0x5104, 97, 0x0400, 98},
        {"weight at its top", 3, 0x5105, 700, 0x0400, 700},
        {"weight at its bottom", 3, 0x5105, 100, 0x0800, 100},
        {"fixed kind down", 3, 0x5106, 0, 0x0400, 0},
        {"other fixed kind down", 3, 0x5107, 0, 0x0400, 0},
        {"fixed kind up", 3, 0x5107, 0, 0x0800, 0},
        {"second list at its end", 5, 0x5109, 40, 0x0400, 40},
        {"first list at its end", 4, 0x5108, 47, 0x0400, 47},
        {"up at the bottom goes down", 2, 0x5104, 60, 0x0C00, 61},
    };
    for (const Case& c : cases) {
        w.put_u16(it25(c.item_index) + item::kind, c.kind);
        set_value(c.item_index, c.from);
        const u32 result = step(c.item_index, c.pad);
        EXPECT_EQ(value(c.item_index), c.to) << c.name;
        // A refused step returns all ones and leaves the sound request alone; an accepted one
        // returns the panel number and asks for 0x404.
        if (c.to == c.from) {
            EXPECT_EQ(result, 0xFFFFFFFFu) << c.name;
            EXPECT_EQ(w.u32_at(game::menu::sound_request), 0xFFFFFFFFu) << c.name;
        } else {
            EXPECT_EQ(result, 25u) << c.name;
            EXPECT_EQ(w.u32_at(game::menu::sound_request), 0x404u) << c.name;
        }
    }
}

TEST_F(ProfilePanel, StepsDownTheLongListMoveTheWindowAtEight) {
    set_value(4, 0);
    w.put_bytes(it25(4) + item::value, {0, 0, 0});
    for (s16 v = 1; v <= 9; v++) {
        ASSERT_EQ(step(4, 0x0400), 25u);
        EXPECT_EQ(value(4), v);
        // Eight rows are visible, so indexes 0..7 keep the top at 0, 8 moves it to 1 and 9 to 2.
        const u8 top = v >= 8 ? static_cast<u8>(v - 7) : 0;
        EXPECT_EQ(window(4), std::vector<u8>(3, top)) << v;
    }
    // Back up past the window's top drags it along.
    w.put_bytes(it25(4) + item::value, {5, 5, 5});
    set_value(4, 5);
    step(4, 0x0800);
    EXPECT_EQ(window(4), std::vector<u8>(3, 4));
}

TEST_F(ProfilePanel, StoreWritesTheTextsAndAttributesBack) {
    w.put_string(game::menu_titles::text_buffer, "NEW FIRST NAME");
    // The text takes 14 characters and a terminator, and the pattern fills bytes 15..27 behind it.
    // The store must copy the whole 28 bytes, not stop at the terminator. The second text works
    // alike: 6 + 8 = 14.
    w.put_bytes(game::menu_titles::text_buffer + 15, pattern(13, 0x61));
    w.put_string(edit::second_text_buffer, "SHORT");
    w.put_bytes(edit::second_text_buffer + 6, pattern(8, 0x41));
    set_value(2, 75);
    set_value(3, 640);
    set_value(4, 10);
    set_value(5, 40);
    w.call(func_80159554);
    const u32 t = w.u32_at(edit::current_text);
    EXPECT_EQ(w.bytes_at(t, 28), w.bytes_at(game::menu_titles::text_buffer, 28));
    // The last byte of the text field is written as zero apart from the copy, so a buffer filled
    // to the brim still ends there. The same holds for offset 43.
    EXPECT_EQ(w.u8_at(t + 28), 0u);
    EXPECT_EQ(w.bytes_at(t + 29, 14), w.bytes_at(edit::second_text_buffer, 14));
    EXPECT_EQ(w.u8_at(t + 43), 0u);
    // 75 - 60 = 15 and 640 - 100 = 540. The list indexes are turned back into list bytes: index 40
    // is the last of the second list, 0x20 + 2 * 40 = 0x70.
    EXPECT_EQ(w.u16_at(edit::record_copy), 15u);
    EXPECT_EQ(w.u16_at(edit::weight_copy), 540u);
    EXPECT_EQ(w.u8_at(edit::first_list_byte), 0x90 + 10);
    EXPECT_EQ(w.u8_at(edit::second_list_byte), 0x20 + 80);
}

} // namespace

// ---- Panel 26 ----

namespace {

// Entries by part: parts 0..18 a permutation, 19..21 on the entries of 15..17
// (never written in the same branch of the store, except 21 over 17).
u32 map_of(u32 p) {
    if (p <= 18) {
        // 5 and 19 have no common factor, so parts 0..18 reach each entry once. Part 4, for
        // example, maps to 20 % 19 = 1, and a part number used directly as an entry is soon
        // noticed.
        return (5 * p) % 19;
    }
    if (p <= 21) {
        // Part 21 gets 5 * 17 % 19 = 9, the entry of part 17; parts 19 and 20 share with 15 and 16
        // in the same way.
        return (5 * (p - 4)) % 19;
    }
    return 0;
}

// Adds the part and colour tables of panel 26. Looks are 19 entries of three bytes, a value and
// two colours, and the colour pairs hold list indexes, so the tests translate between index and
// colour in both directions.
class Appearance : public CharacterEdit {
protected:
    Appearance() {
        for (u32 p = 0; p < 23; p++) {
            w.put_u8(edit::entry_map + p, static_cast<u8>(map_of(p)));
        }
        for (u32 k = 0; k < 48; k++) {
            // A reversed list: 47 - k never equals k, so using an index where the colour belongs
            // gives a wrong byte.
            w.put_u8(edit::colour_list + k, static_cast<u8>(47 - k));
        }
        w.put_u8(edit::colour_list + 40, 99); // colour 7 is in no entry of the list
        for (u32 p = 0; p < 22; p++) {
            // Byte 7 of a 12-byte part record is the part's offset into the colour pairs. Here it
            // is 2 * p, which lines the offsets up with pair p.
            w.put_u8(edit::part_records + 12 * p + 7, static_cast<u8>(2 * p));
        }
        start();
    }
    u32 it26(u32 j) const { return w.item(26, j); }
    u8 list(u32 k) const { return w.u8_at(edit::colour_list + k); }
    // The expected answer of the reverse lookup. Bytes from 0x80 up are negative when read signed
    // and match nothing, and a colour that is absent also gives 0, the same answer as the first
    // entry.
    u32 index_of(u8 c) const {
        if (c >= 0x80) {
            return 0;
        }
        for (u32 k = 0; k < 48; k++) {
            if (list(k) == c) {
                return k;
            }
        }
        return 0;
    }
    std::vector<u8> wanted_entry(u32 entry) const { return w.bytes_at(wanted(0) + 3 * entry, 3); }
    void pair(u32 p, u8 a, u8 b) { w.put_bytes(edit::colour_pairs + 2 * p, {a, b}); }
};

TEST_F(Appearance, MaskOfEachPart) {
    const u32 masks = 0x8011B788;
    for (u32 k = 0; k < 12; k++) {
        // Distinct bytes reveal which table position a part reads: part 2's 0x15 means position 5.
        w.put_u8(masks + k, static_cast<u8>(0x10 + k));
    }
    // Parts 0, 13, 15 and 16 have constant masks and do not use the table, and part 21 shares
    // position 0 with part 1. Parts with no colours, and numbers past the last part such as 40,
    // give 0.
    const std::vector<std::pair<u32, u32>> expected = {
        {0, 0x41},  {13, 0x41}, {15, 0x81}, {16, 0x81}, {1, 0x10}, {21, 0x10}, {2, 0x15},  {3, 0x11},
        {4, 0x1B},  {6, 0x12},  {7, 0x16},  {8, 0x13},  {9, 0x14}, {10, 0x17}, {11, 0x18}, {12, 0x19},
        {20, 0x1A}, {5, 0},     {14, 0},    {17, 0},    {18, 0},   {19, 0},    {22, 0},    {40, 0},
    };
    for (const auto& [part, mask] : expected) {
        EXPECT_EQ(w.call(func_8015A99C, {part}), mask) << part;
    }
}

TEST_F(Appearance, ColourListTakesTheSlotsOfTheMaskAndConvertsThePalette) {
    // 0x2D is 101101 in binary, so slots 0, 2, 3 and 5 are taken and packed together in that
    // order.
    w.put_u8(0x8011B788, 0x2D); // part 1: slots 0, 2, 3, 5
    w.put_halves(0x8011B794, {0xF801, 0x07C1, 0x003F, 0x0001, 0xFFFF, 0x8421});
    for (u32 j = 0; j < 6; j++) {
        w.put_u8(edit::colour_pairs + 2 + j, static_cast<u8>(0x30 + j)); // part 1's slots at offset 2
    }
    const u32 it = it26(9);
    w.put_u16(it + item::kind, 0x5401);
    w.put_u16(it + item::parameter, 0x0312);
    w.call(func_8015AA68, {it});
    // The mask replaces the low byte alone. The high byte holds the list's open state and must
    // stay 0x03.
    EXPECT_EQ(w.u16_at(it + item::parameter), 0x032Du);
    EXPECT_EQ(w.bytes_at(it + item::target_x, 4), (std::vector<u8>{0x30, 0x32, 0x33, 0x35}));
    EXPECT_EQ(w.bytes_at(edit::chosen_indexes, 4), (std::vector<u8>{0x30, 0x32, 0x33, 0x35}));
    // 0xF801 -> 0x001F, 0x003F -> 0x7C00, 0x0001 -> 0x0000, 0x8421 -> 0x4210 (by the formula's bits).
    EXPECT_EQ(w.u16_at(edit::chosen_colours + 0), 0x001Fu);
    EXPECT_EQ(w.u16_at(edit::chosen_colours + 2), 0x7C00u);
    EXPECT_EQ(w.u16_at(edit::chosen_colours + 4), 0x0000u);
    EXPECT_EQ(w.u16_at(edit::chosen_colours + 6), 0x4210u);

    // The second slot alone: 0x07C1 -> 0x03E0.
    w.put_u8(0x8011B788, 0x02);
    w.call(func_8015AA68, {it});
    EXPECT_EQ(w.u16_at(edit::chosen_colours), 0x03E0u);

    // Parts with mask 0 leave the outputs as they were.
    for (u32 part : {5u, 19u}) {
        w.put_bytes(edit::chosen_indexes, {9, 9, 9, 9, 9, 9});
        w.put_halves(edit::chosen_colours, {7, 7, 7, 7, 7, 7});
        w.put_u16(it + item::kind, static_cast<u16>(0x5400 + part));
        w.put_u16(it + item::parameter, 0x0203);
        w.call(func_8015AA68, {it});
        // The mask byte still becomes 0 while the index and colour outputs keep their old
        // contents.
        EXPECT_EQ(w.u16_at(it + item::parameter), 0x0200u) << part;
        EXPECT_EQ(w.bytes_at(edit::chosen_indexes, 6), std::vector<u8>(6, 9)) << part;
        EXPECT_EQ(w.bytes_at(edit::chosen_colours, 12), (std::vector<u8>{0, 7, 0, 7, 0, 7, 0, 7, 0, 7, 0, 7}));
    }
    // Parts without a palette give colour 0.
    w.put_u16(it + item::kind, 0x540F);
    w.call(func_8015AA68, {it});
    EXPECT_EQ(w.u16_at(edit::chosen_colours), 0u);
}

TEST_F(Appearance, ColourPreviewWritesOnlyTheFirstTwoSlots) {
    const u32 it = it26(9);
    w.put_u16(it + item::kind, 0x5403);
    w.put_bytes(it + item::target_x, {4, 5, 6, 7});
    w.put_bytes(wanted(0), std::vector<u8>(57, 0xEE));
    // Mask bits 0 and 1 decide whether the first and second colour are written, and indexes are
    // used up by set bits, not by position. With 0x3E the second colour therefore takes the first
    // index, 4, and shows 47 - 4.
    for (const auto& [mask, first, second] : std::vector<std::tuple<u16, u8, u8>>{
             {0x3F, 47 - 4, 47 - 5}, {0x3E, 0xEE, 47 - 4}, {0x3D, 47 - 4, 0xEE}, {0x3C, 0xEE, 0xEE}}) {
        w.put_bytes(wanted(0), std::vector<u8>(57, 0xEE));
        w.put_u16(it + item::parameter, mask);
        // The result is the mask without the two slots dealt with: 0x3F gives 0x0F.
        EXPECT_EQ(w.call(func_8015AC60, {it}), static_cast<u32>(mask >> 2));
        EXPECT_EQ(wanted_entry(map_of(3)), (std::vector<u8>{0xEE, first, second})) << mask;
        // The other 18 entries must keep the fill byte, which shows that the part number went
        // through the entry map.
        for (u32 e = 0; e < 19; e++) {
            if (e != map_of(3)) {
                EXPECT_EQ(wanted_entry(e), std::vector<u8>(3, 0xEE)) << mask << " " << e;
            }
        }
    }
    // A part without a colour entry previews nothing.
    w.put_bytes(wanted(0), std::vector<u8>(57, 0xEE));
    w.put_u16(it + item::kind, 0x5414);
    w.put_u16(it + item::parameter, 0x3);
    w.call(func_8015AC60, {it});
    EXPECT_EQ(w.bytes_at(wanted(0), 57), std::vector<u8>(57, 0xEE));
}

TEST_F(Appearance, StagingPreviewTakesColoursNotInTheListAsTheFirst) {
    std::vector<u8> staging(57);
    for (u32 e = 0; e < 19; e++) {
        staging[3 * e] = static_cast<u8>(0x40 + e);
        staging[3 * e + 1] = static_cast<u8>(e); // colour e: index 47 - e
        staging[3 * e + 2] = static_cast<u8>(e + 10);
    }
    staging[3 * map_of(2) + 1] = 7;    // not in the list
    staging[3 * map_of(2) + 2] = 0x85; // read signed: never matches
    w.put_bytes(edit::staging, staging);
    w.put_bytes(wanted(0), std::vector<u8>(57, 0xEE));
    w.call(func_80159868);
    // For a listed colour this yields the colour itself, and for an absent one the list's first
    // colour, 47.
    auto colour = [&](u8 c) { return list(index_of(c)); };
    EXPECT_EQ(wanted_entry(map_of(2)), (std::vector<u8>{staging[3 * map_of(2)], list(0), list(0)}));
    // Part 21 reads part 1's entry and writes its own.
    EXPECT_EQ(wanted_entry(map_of(21)), (std::vector<u8>{staging[3 * map_of(21)], colour(staging[3 * map_of(1) + 1]),
                                                         colour(staging[3 * map_of(1) + 2])}));
    // Part 14 has no colour entry: only its value; part 18 likewise.
    EXPECT_EQ(wanted_entry(map_of(14))[0], staging[3 * map_of(14)]);
    EXPECT_EQ(wanted_entry(map_of(14))[1], 0xEE);
    EXPECT_EQ(wanted_entry(map_of(18))[2], 0xEE);
    // Part 13's colours go to part 0's entry, from part 0's entry.
    EXPECT_EQ(wanted_entry(map_of(0))[1], colour(staging[3 * map_of(0) + 1]));
}

TEST_F(Appearance, StoreAddsPartTwentyOneFromSevenAndPacksThroughOverlayA) {
    // Part 13's value decides the case: 7 or more brings in part 21, and 6 is the largest value
    // that does not.
    for (const s8 hair : {6, 7}) {
        for (u32 p = 0; p < 22; p++) {
            w.put_u8(game::option_values::first_selection_a + p, static_cast<u8>(p == 13 ? hair : (p % 5) + 1));
            // The two indexes of a pair lie 20 apart, and differ from part to part, so a colour in
            // the staging table can be traced to its part and slot.
            pair(p, static_cast<u8>(p), static_cast<u8>(p + 20));
        }
        pair(22, 30, 31);
        w.put_u8(it26(11) + item::value, 0);
        w.put_bytes(edit::staging, std::vector<u8>(57, 0));
        const u32 record = w.u32_at(edit::current_text);
        // The packed area starts as 0xFF. Since the reference is packed into zeroed bytes, the two
        // match only if the store clears the record before packing.
        w.put_bytes(record + 45, std::vector<u8>(21, 0xFF));
        w.call(func_80159CA4);
        const auto t = w.bytes_at(edit::staging, 57);
        auto at = [&](u32 p, u32 b) { return t[3 * map_of(p) + b]; };
        auto c1 = [&](u32 p) { return list(p); };
        auto c2 = [&](u32 p) { return list(p + 20); };
        for (u32 p = 1; p <= 12; p++) {
            EXPECT_EQ(at(p, 0), (p % 5) + 1) << p;
            EXPECT_EQ(at(p, 1), c1(p)) << p;
            EXPECT_EQ(at(p, 2), c2(p)) << p;
        }
        EXPECT_EQ(at(0, 1), c1(13));
        EXPECT_EQ(at(0, 2), list(0));
        // Part 13's entry keeps its own value but ends with part 16's first colour, since the
        // store writes that shared colour there.
        EXPECT_EQ(at(13, 0), static_cast<u8>(hair));
        EXPECT_EQ(at(13, 1), c1(16)) << "part 16's colour in the shared entry";
        EXPECT_EQ(at(14, 1), c1(14));
        EXPECT_EQ(at(18, 2), c2(18));
        // Parts 17 and 21 share one entry. At 7 or more part 21 has the last word, with part 1's
        // colours; below that the entry must still hold part 17's value and colour.
        if (hair >= 7) {
            EXPECT_EQ(at(21, 0), (21 % 5) + 1);
            EXPECT_EQ(at(21, 1), c1(1));
            EXPECT_EQ(at(21, 2), c2(1));
        } else {
            EXPECT_EQ(at(17, 0), (17 % 5) + 1) << "entry 17 keeps its own part";
            EXPECT_EQ(at(17, 1), c1(17));
        }
        // The record holds what overlay A packs from the table into zeroed bytes.
        const u32 scratch = 0x80A93000;
        w.put_bytes(scratch, std::vector<u8>(66, 0));
        w.call(func_800F6144_s4, {edit::staging, scratch});
        EXPECT_EQ(w.bytes_at(record + 45, 21), w.bytes_at(scratch + 45, 21)) << int(hair);
    }
}

TEST_F(Appearance, StoreWithTheSecondHairRowTakesPartsNineteenAndTwenty) {
    for (u32 p = 0; p < 22; p++) {
        w.put_u8(game::option_values::first_selection_a + p, static_cast<u8>(p + 1));
        pair(p, static_cast<u8>(p), static_cast<u8>(p + 20));
    }
    pair(22, 30, 31);
    // Value 1 on item 11 selects the second hair row, so parts 19 and 20 are stored and 13..18 are
    // left out.
    w.put_u8(it26(11) + item::value, 1);
    // A fill of 0xCC tells staged bytes that were left alone from bytes that were written as zero.
    w.put_bytes(edit::staging, std::vector<u8>(57, 0xCC));
    w.call(func_80159CA4);
    const auto t = w.bytes_at(edit::staging, 57);
    auto at = [&](u32 p, u32 b) { return t[3 * map_of(p) + b]; };
    EXPECT_EQ(at(19, 0), 20);
    EXPECT_EQ(at(19, 1), list(19));
    // Part 20's second index is 20 + 20 = 40, the list position the fixture changed to 99.
    EXPECT_EQ(at(20, 2), list(40));
    EXPECT_EQ(at(0, 1), list(13));
    EXPECT_EQ(at(0, 2), list(1));
    EXPECT_EQ(at(13, 1), list(30)) << "part 22's first colour";
    EXPECT_EQ(at(13, 0), 0xCC) << "parts 13..18 keep the staged values";
    EXPECT_EQ(at(14, 1), 0xCC);
}

TEST_F(Appearance, SetUpDerivesValuesAndIndexesAndShowsTheCategories) {
    for (const u8 hair : {6, 7}) {
        // A look packed by overlay A, read back as the set-up will read it.
        std::vector<u8> table(57);
        for (u32 e = 0; e < 19; e++) {
            table[3 * e] = static_cast<u8>((e + 1) & 3);
            table[3 * e + 1] = static_cast<u8>((3 * e) & 31);
            table[3 * e + 2] = static_cast<u8>((5 * e + 7) & 31);
        }
        table[3 * map_of(13)] = hair;
        w.put_bytes(0x80A94000, table);
        const u32 record = w.u32_at(edit::current_text);
        // The table is packed and unpacked by overlay A before it serves as the reference, so a
        // field that the packing narrows is compared in its narrowed form. The ASSERT below makes
        // sure that part 13's value survived, as both cases rest on it.
        w.call(func_800F6144_s4, {0x80A94000, record});
        const auto staged = look_of(record);
        ASSERT_EQ(staged[3 * map_of(13)], hair);
        for (u32 j = 0; j < 14; j++) {
            // The flags start out opposite to the expected result: categories hidden and part
            // items shown.
            w.put_u16(it26(j) + item::flags, j >= 10 ? 0x0003 : 0);
        }
        w.put_u16(it26(13) + item::parameter, 5);
        w.put_bytes(it26(11) + item::value, {2, 2, 2});
        EXPECT_EQ(w.call(func_80159A78), 10u);
        // Which entry a part takes its colours from: 13 reads part 0's, 15 and 16 read part 13's,
        // 21 reads part 1's, and the rest read their own.
        auto colour_source = [](u32 p) { return p == 13 ? 0u : p == 15 || p == 16 ? 13u : p == 21 ? 1u : p; };
        for (u32 p = 0; p < 22; p++) {
            EXPECT_EQ(w.u8_at(game::option_values::first_selection_a + p), staged[3 * map_of(p)]) << p;
            // The pairs hold list indexes and not the colours themselves, so the staged bytes go
            // through the reverse lookup.
            EXPECT_EQ(w.u8_at(edit::colour_pairs + 2 * p), index_of(staged[3 * map_of(colour_source(p)) + 1])) << p;
            EXPECT_EQ(w.u8_at(edit::colour_pairs + 2 * p + 1), index_of(staged[3 * map_of(colour_source(p)) + 2])) << p;
        }
        EXPECT_EQ(w.u16_at(it26(10) + item::flags) & 3, 0);
        for (u32 j : {11u, 12u}) {
            // With part 13 at 7 or more the categories on items 11 and 12 stay hidden and dimmed,
            // and item 10 alone is offered.
            EXPECT_EQ(w.u16_at(it26(j) + item::flags) & 3, hair >= 7 ? 3 : 0) << j << " " << int(hair);
        }
        EXPECT_EQ(w.u16_at(it26(13) + item::flags) & 3, 0);
        EXPECT_EQ(w.u16_at(it26(13) + item::parameter), 0u);
        for (u32 j = 0; j < 10; j++) {
            EXPECT_EQ(w.u16_at(it26(j) + item::flags) & 1, 1) << j;
        }
        EXPECT_EQ(w.bytes_at(it26(11) + item::value, 3), std::vector<u8>(3, 0));
        EXPECT_EQ(w.u16_at(w.panel(26) + 4), 10u);
    }
}

TEST_F(Appearance, PartCopyNeedsBothButtonsAmongTheFirstVisibleItems) {
    for (u32 j = 0; j < 8; j++) {
        // Item j carries part j + 1, so the copy from part 2 to part 6 involves items 1 and 5.
        w.put_u16(it26(j) + item::kind, static_cast<u16>(0x5500 + j + 1));
        w.put_u16(it26(j) + item::parameter, static_cast<u16>(0x100 + j));
    }
    for (u32 p = 0; p < 22; p++) {
        w.put_u8(game::option_values::first_selection_a + p, static_cast<u8>(p + 1));
        pair(p, static_cast<u8>(p), static_cast<u8>(p + 1));
    }
    // Item 3 (part 4) stops the walk: part 6 on item 5 is not reached.
    w.put_u16(it26(3) + item::flags, 0x0008);
    w.put_bytes(wanted(0), std::vector<u8>(57, 0xEE));
    // The walk ends at the locked item 3 before it meets part 6, so the values stay. The preview
    // is written all the same, from part 6's own value 7 and its pair.
    w.call(func_8015A7D8, {6, 2});
    EXPECT_EQ(w.u8_at(game::option_values::first_selection_a + 6), 7u);
    EXPECT_EQ(w.u16_at(it26(5) + item::parameter), 0x105u);
    EXPECT_EQ(wanted_entry(map_of(6)), (std::vector<u8>{7, list(6), list(7)}));
    // Both reached: the value, the button's value and the pair are copied.
    w.put_u16(it26(3) + item::flags, 0);
    w.call(func_8015A7D8, {6, 2});
    EXPECT_EQ(w.u8_at(game::option_values::first_selection_a + 6), 3u);
    EXPECT_EQ(w.u16_at(it26(5) + item::parameter), 0x101u);
    EXPECT_EQ(w.bytes_at(edit::colour_pairs + 12, 2), (std::vector<u8>{2, 3}));
    // Value 3 and the indexes 2 and 3 are those of part 2, now shown in part 6's entry.
    EXPECT_EQ(wanted_entry(map_of(6)), (std::vector<u8>{3, list(2), list(3)}));
}

TEST_F(Appearance, PartThirteenFlagFollowsTheSelection) {
    // The flag is 1 for selection 1 exactly; 2 and -1 count as not selected, and so does 0. The
    // preset 0x77 shows that the zero is really written.
    for (const auto& [selection, flag] : std::vector<std::pair<u32, u8>>{{1, 1}, {0, 0}, {2, 0}, {0xFFFFFFFFu, 0}}) {
        w.put_u8(edit::part13_flag, 0x77);
        w.call(func_8015A2E0, {selection});
        EXPECT_EQ(w.u8_at(edit::part13_flag), flag);
        EXPECT_EQ(wanted_entry(map_of(13))[2], flag);
    }
}

TEST_F(Appearance, ValuePreviewNeverReadsPastTheList) {
    for (u32 k = 0; k < 128; k++) {
        w.put_u8(edit::value_list + k, static_cast<u8>(k + 1));
    }
    // Marker bytes right behind the 128-byte list: a read past the end would show 0xAB in the
    // preview.
    w.put_bytes(edit::value_list + 128, {0xAB, 0xAB});
    const u32 list_item = it26(8);
    w.put_u16(list_item + item::kind, 0x5602);
    w.put_u16(it26(9) + item::kind, 0x5402);
    struct Case {
        s8 row;
        u16 first;
        u8 value;
    };
    // The index is first + row, and the list holds index + 1. 10 + 3 gives 14, and 120 + 7 = 127
    // is the last valid index, giving 128. An index of 128, or the -1 from a negative row,
    // previews 0.
    for (const Case c : {Case{3, 10, 14}, Case{7, 120, 128}, Case{0, 128, 0}, Case{7, 121, 0}, Case{-1, 0, 0}}) {
        w.put_u8(list_item + item::value, static_cast<u8>(c.row));
        w.put_u16(list_item + item::target_x, c.first);
        w.call(func_8015B25C);
        EXPECT_EQ(wanted_entry(map_of(2))[0], c.value) << int(c.row) << " " << c.first;
    }
}

// Sets items 8 and 9 up as the value and colour lists of part 2, over a value list in which index
// k holds 0x60 + k.
class AppearanceLists : public Appearance {
protected:
    AppearanceLists() {
        for (u32 k = 0; k < 128; k++) {
            w.put_u8(edit::value_list + k, static_cast<u8>(0x60 + k));
        }
        w.put_u16(it26(8) + item::kind, 0x5602);
        w.put_u16(it26(9) + item::kind, 0x5402);
        w.put_u16(game::menu::screen_id, 26);
    }
    // Runs one frame of the panel. pad carries the repeating buttons and fresh the newly pressed
    // ones, which the lists use for different moves; the sound request is preset so that silence
    // can be checked.
    u32 frame(u32 focus, u16 pad, u16 fresh = 0) {
        w.put_u16(w.panel(26) + 4, static_cast<u16>(focus));
        w.put_u16(game::menu_commands::buttons_repeated, pad);
        w.put_u16(game::message_box::buttons_pressed, fresh);
        w.put_u32(game::menu::sound_request, 0xFFFFFFFFu);
        return w.call(func_8015B2F0);
    }
    // The list's state is its length, the cursor's row in the window and the index of the first
    // visible value. The selected index is always first + row.
    void value_list(s32 n, s8 row, u16 first) {
        w.put_u16(it26(8) + item::target_y, static_cast<u16>(n));
        w.put_u8(it26(8) + item::value, static_cast<u8>(row));
        w.put_u16(it26(8) + item::target_x, first);
    }
    s8 row(u32 j) const { return static_cast<s8>(w.u8_at(it26(j) + item::value)); }
    u16 first() const { return w.u16_at(it26(8) + item::target_x); }
};

TEST_F(AppearanceLists, ValueListCursorAndWindow) {
    struct Case {
        const char* name;
        s32 n;
        s8 row;
        u16 first;
        u16 pad;
        s8 row_after;
        u16 first_after;
    };
    // With 20 values and eight rows the first visible index can reach 20 - 8 = 12. Pages move the
    // window by eight and keep the row: 5 + 8 = 13 in the list of 30, but 10 + 8 is held at 12.
    // Eight values or fewer never scroll.
    const Case cases[] = {
        {"short list at its end", 5, 4, 0, 0x0400, 4, 0},
        {"short list never scrolls", 5, 2, 0, 0x0004, 2, 0},
        {"eight never scroll", 8, 7, 0, 0x0400, 7, 0},
        {"down past the window", 20, 7, 0, 0x0400, 7, 1},
        {"down at the end", 20, 7, 12, 0x0400, 7, 12},
        {"up past the window", 20, 0, 3, 0x0800, 0, 2},
        {"up at the top", 20, 0, 0, 0x0800, 0, 0},
        {"page down stops at the end", 20, 3, 10, 0x0004, 3, 12},
        {"page up stops at the top", 20, 3, 5, 0x0008, 3, 0},
        {"page down", 30, 3, 5, 0x0004, 3, 13},
    };
    for (const Case& c : cases) {
        value_list(c.n, c.row, c.first);
        EXPECT_EQ(frame(8, c.pad), 0xFFFFFFFFu) << c.name;
        EXPECT_EQ(row(8), c.row_after) << c.name;
        EXPECT_EQ(first(), c.first_after) << c.name;
        // The sum of row and first is the selected index, so the sound is due exactly when the
        // selection changed.
        const bool moved = c.row_after + c.first_after != c.row + c.first;
        EXPECT_EQ(w.u32_at(game::menu::sound_request), moved ? 1028u : 0xFFFFFFFFu) << c.name;
    }
}

TEST_F(AppearanceLists, ValueIsPreviewedAfterSevenRestedFrames) {
    value_list(20, 0, 0);
    // Previewed index and frame count start at zero, which matches the selected index, so nothing
    // is pending before the first move.
    w.put_u32(edit::previewed_index, 0);
    w.put_u32(edit::rested_frames, 0);
    w.put_u8(wanted(0) + 3 * map_of(2), 0xEE);
    frame(8, 0x0400); // to index 1: the first rested frame
    for (int f = 2; f <= 6; f++) {
        frame(8, 0);
        EXPECT_EQ(w.u8_at(wanted(0) + 3 * map_of(2)), 0xEE) << f;
    }
    frame(8, 0);
    // Index 1 holds 0x61, and it shows up in the seventh frame, counting the one that moved the
    // cursor.
    EXPECT_EQ(w.u8_at(wanted(0) + 3 * map_of(2)), 0x61);
    EXPECT_EQ(w.u32_at(edit::previewed_index), 1u);
    // A move before the seventh frame starts the count again.
    frame(8, 0x0400);
    for (int f = 2; f <= 4; f++) {
        frame(8, 0);
    }
    // Four frames on index 2 are not enough, and this move discards them: index 3 needs seven of
    // its own, and 0x62 is never previewed.
    frame(8, 0x0400); // index 3
    for (int f = 2; f <= 6; f++) {
        frame(8, 0);
        EXPECT_EQ(w.u8_at(wanted(0) + 3 * map_of(2)), 0x61) << f;
    }
    frame(8, 0);
    EXPECT_EQ(w.u8_at(wanted(0) + 3 * map_of(2)), 0x63);
    // A moving list only hands on the screen.
    w.put_u16(it26(8) + item::motion, 5);
    EXPECT_EQ(frame(8, 0x0400), 26u);
    EXPECT_EQ(row(8), 3);
}

TEST_F(AppearanceLists, ColourListRowsAndColourSteps) {
    struct Case {
        const char* name;
        u16 mask;
        s8 row;
        u8 c;
        u16 pad;
        u16 fresh;
        s8 row_after;
        u8 c_after;
        u32 sound;
    };
    // Set mask bits give the number of rows: 0x0B has three, and the cursor wraps between them. A
    // palette colour has its column, 0..11, in the low four bits and its row, 0..2, in the high
    // four, so up from 0x05 wraps to 0x25. Masks 0x41 and 0x81 allow plain values, 0..4 and 0..6,
    // with no rows.
    const Case cases[] = {
        {"one slot keeps row 0 down", 0x01, 0, 5, 0x0400, 0, 0, 5, 1025},
        {"one slot keeps row 0 up", 0x01, 0, 5, 0x0800, 0, 0, 5, 1025},
        {"three slots wrap up", 0x0B, 0, 5, 0x0800, 0, 2, 5, 1025},
        {"three slots wrap down", 0x0B, 2, 5, 0x0400, 0, 0, 5, 1025},
        {"palette column 11 stays", 0x03, 0, 0x0B, 0x0100, 0, 0, 0x0B, 0xFFFFFFFFu},
        {"palette right", 0x03, 0, 0x0A, 0x0100, 0, 0, 0x0B, 1028},
        {"palette column 0 stays", 0x03, 0, 0x10, 0x0200, 0, 0, 0x10, 0xFFFFFFFFu},
        {"palette up from row 0", 0x03, 0, 0x05, 0, 0x0008, 0, 0x25, 1028},
        {"palette up", 0x03, 0, 0x25, 0, 0x0008, 0, 0x15, 1028},
        {"palette down from row 2", 0x03, 0, 0x25, 0, 0x0004, 0, 0x05, 1028},
        {"palette down", 0x03, 0, 0x15, 0, 0x0004, 0, 0x25, 1028},
        {"five: right to 4", 0x41, 0, 3, 0x0100, 0, 0, 4, 1028},
        {"five: 4 is the last", 0x41, 0, 4, 0x0100, 0, 0, 4, 0xFFFFFFFFu},
        {"five: no page moves", 0x41, 0, 2, 0, 0x0008, 0, 2, 0xFFFFFFFFu},
        {"seven: right to 6", 0x81, 0, 5, 0x0100, 0, 0, 6, 1028},
        {"seven: 6 is the last", 0x81, 0, 6, 0x0100, 0, 0, 6, 0xFFFFFFFFu},
        {"seven: left", 0x81, 0, 6, 0x0200, 0, 0, 5, 1028},
    };
    for (const Case& c : cases) {
        const u32 it = it26(9);
        w.put_u16(it + item::parameter, c.mask);
        w.put_u8(it + item::value, static_cast<u8>(c.row));
        w.put_bytes(it + item::target_x, {0x30, 0x31, 0x32});
        // Overwrites the active row's byte only, so a step applied to a wrong row leaves the
        // expected one unchanged.
        w.put_u8(it + item::target_x + static_cast<u32>(c.row), c.c);
        EXPECT_EQ(frame(9, c.pad, c.fresh), 0xFFFFFFFFu) << c.name;
        EXPECT_EQ(row(9), c.row_after) << c.name;
        EXPECT_EQ(w.u8_at(it + item::target_x + static_cast<u32>(c.row)), c.c_after) << c.name;
        EXPECT_EQ(w.u32_at(game::menu::sound_request), c.sound) << c.name;
    }
    // A changed colour is previewed at once.
    w.put_u16(it26(9) + item::parameter, 0x03);
    w.put_u8(it26(9) + item::value, 0);
    w.put_u8(it26(9) + item::target_x, 0x0A);
    frame(9, 0x0100);
    EXPECT_EQ(wanted_entry(map_of(2))[1], list(0x0B));
}

TEST_F(AppearanceLists, ClosingTheValueListCommitsTheColourSlotsEvenOnCancel) {
    // 0 is cancel and 1 is accept. The colours are committed in both cases; the part's value is
    // taken on accept only.
    for (const u32 choice : {0u, 1u}) {
        const u32 list_item = it26(8);
        const u32 colours = it26(9);
        const u32 opener = it26(4);
        w.put_u16(list_item + item::parameter, 4);
        // The top bit marks the button whose list is open, and the close has to remove it.
        w.put_u16(opener + item::parameter, 0x8003);
        value_list(20, 2, 5);
        w.put_u8(game::option_values::first_selection_a + 2, 9);
        w.put_u8(edit::part_records + 12 * 2 + 7, 6);
        // Mask 5 names slots 0 and 2 while the chosen indexes lie packed side by side, so on
        // commit 0x22 goes to offset 2 and the byte between stays 0. Part 2's record byte places
        // the slots at offset 6.
        w.put_u16(colours + item::parameter, 0x0105); // slots 0 and 2, open state 0x100
        w.put_bytes(colours + item::target_x, {0x21, 0x22});
        w.put_bytes(edit::colour_pairs + 6, {0, 0, 0, 0, 0, 0});
        w.put_u8(wanted(0) + 3 * map_of(2), 0xEE);
        w.call(func_8015B750, {choice});
        EXPECT_EQ(w.bytes_at(edit::colour_pairs + 6, 4), (std::vector<u8>{0x21, 0, 0x22, 0})) << choice;
        EXPECT_EQ(w.u16_at(colours + item::parameter), 0x0205u);
        if (choice == 0) {
            // On cancel the button shows its old number again and the preview returns to the
            // part's kept value, 9.
            EXPECT_EQ(w.u16_at(opener + item::parameter), 3u);
            EXPECT_EQ(w.u8_at(game::option_values::first_selection_a + 2), 9u);
            EXPECT_EQ(w.u8_at(wanted(0) + 3 * map_of(2)), 9u);
            EXPECT_NE(w.u16_at(list_item + item::flags) & 2, 0);
        } else {
            // The selected index is 5 + 2 = 7, so the accepted value is 0x67, for the button and
            // the part alike.
            EXPECT_EQ(w.u16_at(opener + item::parameter), 0x60u + 7);
            EXPECT_EQ(w.u8_at(game::option_values::first_selection_a + 2), 0x60u + 7);
        }
        EXPECT_EQ(w.u16_at(list_item + item::motion), 128u);
        EXPECT_EQ(w.u16_at(list_item + item::flags) & 0xF0, 0x30);
        // The list and the button slide in opposite directions: 128 for the one and -128, here
        // 0xFF80, for the other.
        EXPECT_EQ(w.u16_at(opener + item::motion), 0xFF80u);
        EXPECT_EQ(w.u16_at(opener + item::flags) & 0xF0, 0x50);
        const u32 od = w.u32_at(opener + item::description);
        // Both lists are moved to the button's home height from its description, read as a signed
        // halfword.
        EXPECT_EQ(w.f32_at(list_item + item::y), static_cast<float>(static_cast<s16>(w.u16_at(od + 2))));
        EXPECT_EQ(w.f32_at(colours + item::y), static_cast<float>(static_cast<s16>(w.u16_at(od + 2))));
    }
}

TEST_F(AppearanceLists, ClosingKeepsSharedColoursShared) {
    struct Case {
        u32 part;
        u32 from;
        u32 to;
    };
    // Parts 0 and 13 share their colours, and so do 15 and 16. Closing a list for either one must
    // copy its pair to the partner, in both directions.
    for (const Case c : {Case{13, 13, 0}, Case{0, 0, 13}, Case{15, 15, 16}, Case{16, 16, 15}}) {
        w.put_u16(it26(8) + item::kind, static_cast<u16>(0x5600 + c.part));
        w.put_u16(it26(8) + item::parameter, 0);
        // An empty mask commits no slots, so a changed pair can only come from the sharing.
        w.put_u16(it26(9) + item::parameter, 0);
        for (u32 p = 0; p < 23; p++) {
            pair(p, static_cast<u8>(p + 1), 0x77);
        }
        w.call(func_8015B750, {0});
        EXPECT_EQ(w.u8_at(edit::colour_pairs + 2 * c.to), c.from + 1) << c.part;
        EXPECT_EQ(w.u8_at(edit::colour_pairs + 2 * c.to + 1), 0x77u) << c.part;
    }
}

TEST_F(AppearanceLists, OpeningPlacesTheCursorOnThePartsValue) {
    struct Case {
        const char* name;
        u32 n;
        u16 value;
        u16 first;
        s8 row;
        u16 length;
    };
    // Values start at 0x60, so 0x65 is index 5 and stays in the first window at row 5. 0x6A is
    // index 10 and becomes the top row. 0x70 is index 16, past the last window start 20 - 8 = 12,
    // so it shows at row 4. 0xEE lies above the largest value, 0xDF.
    const Case cases[] = {
        {"not in the list", 20, 0xEE, 0, 0, 20}, {"in the first window", 20, 0x65, 0, 5, 20},
        {"in the middle", 20, 0x6A, 10, 0, 20},  {"in the last window", 20, 0x70, 12, 4, 20},
        {"short list", 5, 0x63, 0, 3, 5},        {"a count past the list", 200, 0xEE, 0, 0, 128},
    };
    for (const Case& c : cases) {
        built_list().values.clear();
        for (u32 k = 0; k < std::min<u32>(c.n, 128); k++) {
            built_list().values.push_back(static_cast<u8>(0x60 + k));
        }
        // This length is passed on as it is, even 200; the panel must cut it to the 128 bytes the
        // list can hold.
        built_list().length = c.n;
        const u32 opener = it26(3);
        w.put_u16(opener + item::kind, 0x5502);
        w.put_u16(opener + item::parameter, c.value);
        w.put_f32(opener + item::x, 12.0f);
        w.put_f32(opener + item::y, 34.0f);
        w.put_u16(w.panel(26) + 4, 3);
        w.put_u32(game::menu::sound_request, 0xFFFFFFFFu);
        w.call(func_8015AD50, {2});
        const u32 list_item = it26(8);
        EXPECT_EQ(w.u16_at(list_item + item::kind), 0x5602u) << c.name;
        EXPECT_EQ(w.u16_at(list_item + item::parameter), 3u) << c.name;
        EXPECT_EQ(w.u16_at(list_item + item::target_y), c.length) << c.name;
        EXPECT_EQ(first(), c.first) << c.name;
        EXPECT_EQ(row(8), c.row) << c.name;
        // The list opens at the button's present height and slides from there.
        EXPECT_EQ(w.f32_at(list_item + item::y), 34.0f) << c.name;
        EXPECT_EQ(w.u16_at(opener + item::parameter), static_cast<u16>(c.value | 0x8000)) << c.name;
        EXPECT_EQ(w.u16_at(w.panel(26) + 4), 8u) << c.name;
        EXPECT_EQ(w.u16_at(it26(9) + item::kind), 0x5402u) << c.name;
        // Bits 0x300 hold the colour list's state. While the value list has the focus it is 0x200.
        EXPECT_EQ(w.u16_at(it26(9) + item::parameter) & 0x300, 0x200) << c.name;
        EXPECT_EQ(w.u32_at(game::menu::sound_request), 1066u) << c.name;
        // Buttons of other parts are dimmed, the opener is not.
        EXPECT_EQ(w.u16_at(opener + item::flags) & 2, 0) << c.name;
        EXPECT_NE(w.u16_at(it26(0) + item::flags) & 2, 0) << c.name;
    }
}

TEST_F(AppearanceLists, TakingTheValueGoesToTheColourListAndPreviews) {
    const u32 opener = it26(3);
    w.put_u16(it26(8) + item::parameter, 3);
    w.put_u16(opener + item::parameter, 0x8005);
    value_list(20, 2, 4);
    w.put_u8(game::option_values::first_selection_a + 2, 5);
    w.put_u16(it26(9) + item::parameter, 0x0301);
    w.put_u8(it26(9) + item::value, 1);
    // -1 takes the value and moves on. The index is 4 + 2 = 6, so the button shows 0x66 with its
    // top bit cleared.
    w.call(func_8015AD50, {0xFFFFFFFFu});
    EXPECT_EQ(w.u16_at(opener + item::parameter), 0x66u);
    EXPECT_EQ(wanted_entry(map_of(2))[0], 0x66);
    // The part keeps its old 5 on purpose: stepping back or cancelling has to find it, as the next
    // call does when it puts 5 back on the button.
    EXPECT_EQ(w.u8_at(game::option_values::first_selection_a + 2), 5u) << "the part value waits for the close";
    EXPECT_EQ(row(9), 0);
    EXPECT_EQ(w.u16_at(it26(9) + item::parameter) & 0x300, 0);
    EXPECT_EQ(w.u16_at(w.panel(26) + 4), 9u);
    // Leaving the colour list shows the list value again and reopens item 9's first state.
    w.call(func_8015AD50, {static_cast<u32>(-2)});
    EXPECT_EQ(w.u16_at(opener + item::parameter), 5u);
    EXPECT_EQ(wanted_entry(map_of(2))[0], 0x66);
    EXPECT_EQ(w.u16_at(it26(9) + item::parameter) & 0x300, 0x100);
}

TEST_F(AppearanceLists, CategoryButtonsOpenAndCloseTheirParts) {
    struct Case {
        const char* name;
        u32 code;
        s8 hair_value;
        s8 hair_row;
        s32 mode;
        u32 chosen;
        u32 first;
        u32 count;
    };
    // The range of parts depends on the category and on part 13: at 7 the first category shrinks
    // to part 21 alone, and the second row swaps parts 13..18 for 19 and 20. Mode 4 shows the
    // parts locked.
    const Case cases[] = {
        {"body parts", 1068, 6, 0, 0, 10, 0, 6},      {"one part from seven", 1068, 7, 0, 0, 10, 21, 1},
        {"hair first row", 1067, 6, 0, 0, 11, 13, 6}, {"hair second row", 1067, 6, 1, 0, 11, 19, 2},
        {"the rest", 1069, 6, 0, 4, 12, 6, 7},
    };
    for (const Case& c : cases) {
        for (u32 p = 0; p < 22; p++) {
            w.put_u8(game::option_values::first_selection_a + p, static_cast<u8>(0x30 + p));
        }
        w.put_u8(game::option_values::first_selection_a + 13, static_cast<u8>(c.hair_value));
        w.put_u8(it26(11) + item::value, static_cast<u8>(c.hair_row));
        w.put_u32(game::menu::word_8017197C, static_cast<u32>(c.mode));
        for (u32 j = 0; j < 14; j++) {
            w.put_u16(it26(j) + item::flags, 0);
        }
        w.call(func_8015A33C, {c.code});
        const u32 d = w.u32_at(it26(c.chosen) + item::description);
        const float home_y = static_cast<float>(static_cast<s16>(w.u16_at(d + 2)));
        // Buttons within the count get consecutive parts, and the remaining ones up to item 7 must
        // be hidden, so nothing stays from a longer category opened before.
        for (u32 i = 0; i < 8; i++) {
            const u32 it = it26(i);
            if (i < c.count) {
                EXPECT_EQ(w.u16_at(it + item::kind), 0x5500 + c.first + i) << c.name << " " << i;
                const u32 part = c.first + i;
                // Part 13 holds the case's own value and not the 0x30 + p pattern, because that
                // value steers which parts open.
                const u8 v = part == 13 ? static_cast<u8>(c.hair_value) : static_cast<u8>(0x30 + part);
                EXPECT_EQ(w.u16_at(it + item::parameter), v) << c.name << " " << i;
                EXPECT_EQ(w.f32_at(it + item::y), home_y) << c.name;
                // 0xFB leaves bit 4 out of the comparison. State 0x50 is the slide in, and mode 4
                // adds the lock bit 8.
                EXPECT_EQ(w.u16_at(it + item::flags) & 0xFB, c.mode == 4 ? 0x58 : 0x50) << c.name << " " << i;
            } else {
                EXPECT_EQ(w.u16_at(it + item::flags) & 1, 1) << c.name << " " << i;
            }
        }
        for (u32 j = 10; j <= 12; j++) {
            if (j == c.chosen) {
                // The chosen category moves up to -48 and is locked there as a heading, while the
                // other two are dimmed.
                EXPECT_EQ(w.f32_at(it26(j) + item::y), -48.0f) << c.name;
                EXPECT_EQ(w.u16_at(it26(j) + item::flags) & 0xFB, 0x18) << c.name;
            } else {
                EXPECT_EQ(w.u16_at(it26(j) + item::flags) & 2, 2) << c.name << " " << j;
            }
        }
        EXPECT_EQ(w.u16_at(it26(13) + item::parameter), 1u);
        // In mode 4 the part buttons are locked, so the focus goes to item 13.
        EXPECT_EQ(w.u16_at(w.panel(26) + 4), c.mode == 4 ? 13u : 0u) << c.name;
        if (c.code == 1067) {
            // Opening the hair category sets the flag from its row, with 1 standing for the second
            // row.
            EXPECT_EQ(w.u8_at(edit::part13_flag), c.hair_row == 1 ? 1u : 0u) << c.name;
        }

        // Closing brings the buttons home and the focus back to the category.
        w.call(func_8015A33C, {static_cast<u32>(-static_cast<s32>(c.code))});
        EXPECT_EQ(w.u16_at(w.panel(26) + 4), c.chosen) << c.name;
        EXPECT_EQ(w.u16_at(it26(13) + item::parameter), 0u);
        EXPECT_EQ(w.u16_at(it26(c.chosen) + item::flags) & 0xF0, 0x50) << c.name;
        for (u32 i = 0; i < c.count; i++) {
            EXPECT_EQ(w.u16_at(it26(i) + item::flags) & 0xF0, 0x30) << c.name << " " << i;
            EXPECT_EQ(w.u16_at(it26(i) + item::motion), 128u) << c.name;
        }
        // With part 21 alone the other two categories are not expected to light up again: the
        // set-up keeps items 11 and 12 dimmed as long as part 13 is at 7 or more.
        const bool only_first = c.first == 21;
        for (u32 j = 10; j <= 12; j++) {
            if (j != c.chosen && !only_first) {
                EXPECT_EQ(w.u16_at(it26(j) + item::flags) & 2, 0) << c.name << " " << j;
            }
        }
    }
}

} // namespace
