// The title record area: holder slot addresses, lock codes, the same-holder
// test, the store of holder entries and the clear of a record.
#include "../title_world.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/season.hpp"

#include <gtest/gtest.h>

namespace menu_test {
namespace {

namespace titles = game::menu_titles;
namespace title = game::title_record;
namespace holder = game::title_record::holder;

// Each test works on simulated memory: it writes state through w, calls one function, and reads
// the memory back. GoogleTest builds a new fixture per test, so nothing carries over between
// tests. Cases looped inside one test share w, though, and have to set whatever they depend on.
class TitleRecords : public ::testing::Test {
protected:
    TitleWorld w;

    // a1 picks the checks. In the cases below, 0 reports a mismatch between the record's pair flag
    // and mode bit 0x20 and lets mode 5 pass a record in use; 1 leaves the mismatch out and still
    // reports the use.
    u32 lock(u32 n, u32 a1) { return w.call(func_80153990, {n, a1}); }

    // One holder entry as the entry commit adds it: prepared, compared, stored.
    void add_holder(u32 n, const std::string& name, u16 date) {
        // The record must be current before the two calls, since neither is given n. The compare
        // looks at the slot before its argument: with counter 3, next is 4 and slot 3, the newest
        // holder, is compared.
        w.put_s32(title::current, static_cast<s32>(n));
        const u32 next = w.u16_at(title::at(n) + title::counter) + 1u;
        w.put_u32(title::next_entry, next);
        // The clear also ends the name, as the loop below copies no terminator, and it leaves a
        // repeat count of 0 for a holder that turns out to be new.
        w.fill_bytes(title::scratch, 0, title::holder_size);
        for (u32 i = 0; i < name.size(); i++) {
            w.put_u8(title::scratch + holder::name + i, static_cast<u8>(name[i]));
        }
        // The date is expected back from the low half. The 0xABCD above it would show up in the
        // date checks if the wrong half were stored.
        w.put_u32(game::menu_entry::packed, 0xABCD0000u | date);
        w.call(func_80154598, {next});
        w.call(func_8015466C);
    }
    std::string holder_name(u32 n, u32 slot) const {
        return w.string_at(title::holder_at(title::at(n), slot) + holder::name);
    }
};

// Slots count from 1 and lie 18 bytes apart from the start of the record, so slot 6 is at (6 - 1)
// * 18 = 90. Slot -1 takes the counter instead: counter 3 gives 2 * 18 = 36. Both ways are held to
// slots 1 to 6, so counter 0 gives offset 0 and counter 121 gives 90.
TEST_F(TitleRecords, SlotAddressFollowsTheSlotOrTheCounter) {
    const u32 r = title::at(5);
    struct Case {
        s32 slot;
        u16 counter;
        u32 offset;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{2, 0, 18}, Case{6, 0, 90}, Case{7, 0, 90}, Case{200, 0, 90},
                         Case{-1, 0, 0}, Case{-1, 1, 0}, Case{-1, 3, 36}, Case{-1, 121, 90}, Case{-1, 0x7FFF, 90}}) {
        w.put_u16(r + title::counter, c.counter);
        EXPECT_EQ(w.call(func_8015394C, {r, static_cast<u32>(c.slot)}), r + c.offset) << c.slot << " " << c.counter;
    }
}

// The code is put together from parts: 1 for a pair mismatch, 2 for in use, 8 for a card with the
// season slot in the upper nibble, 4 for a table with its number in the upper nibble. Status 0x93
// gives 0x14: bit 0x80 brings the 4, and the 1 left in that nibble is the table. Mode 0x2B is card
// mode 11 plus bit 0x20, so with flag 0 it gives 0x28 | 1.
TEST_F(TitleRecords, LockCodesFromTheUseStatusTheCardsAndTheMode) {
    struct Case {
        const char* what;
        s16 status;
        u16 mode;
        u32 a1;
        u8 flag;
        u32 code;
    };
    w.put_u8(game::menu_season::slot, 2);
    // Stored cards: one naming record 6, then one naming record 3, then the end.
    w.put_bytes(game::preset_setup_record::table, {0xFF, 6});
    w.put_bytes(game::preset_setup_record::table + 56, {0xFF, 3});
    // Cards lie 56 bytes apart and a first byte of 0 ends the list, whatever the second byte
    // names. The filled card after it is therefore out of reach too.
    w.put_bytes(game::preset_setup_record::table + 112, {0x00, 4});
    w.put_bytes(game::preset_setup_record::table + 168, {0xFF, 4});
    const Case cases[] = {
        {"in use", 1, 2, 1, 0, 2},
        {"in use, mode 5 checked", 1, 5, 0, 0, 0},
        {"in use, mode 5 storage only", 1, 5, 1, 0, 2},
        {"in use, mode 5 other mode", 1, 0x25, 0, 0, 1},
        {"free", 0, 2, 0, 0, 0},
        {"card mode names it", 0, 11, 1, 0, (2 << 4) | 8},
        {"card mode, mode flag off", 0, 0x2B, 0, 0, (2 << 4) | 8 | 1},
        {"table 1", 0x93, 2, 1, 0, 0x14},
        {"table 2", 0xA5, 2, 1, 0, 0x24},
        {"table 0", 0x80, 2, 1, 0, 0x04},
        {"named with pairs, now without", 0, 2, 0, 1, 1},
        {"named without, now pairs", 0, 0x22, 0, 0, 1},
        {"named with pairs, now pairs", 0, 0x22, 0, 1, 0},
        {"mismatch not checked", 0, 0x22, 1, 0, 0},
    };
    for (const Case& c : cases) {
        w.put_title(3, {"NAME", 0, c.flag, 0, c.status});
        w.put_u16(game::menu_selection_state::mode, c.mode);
        EXPECT_EQ(lock(3, c.a1), c.code) << c.what;
    }
    // The card scan stops at the first empty card: record 4's card comes after it.
    w.put_title(4, {"X", 0, 0, 0, 0});
    w.put_u16(game::menu_selection_state::mode, 11);
    EXPECT_EQ(lock(4, 1), 0u);
}

// A match returns all ones and leaves the stored repeat count plus one in the scratch entry, held
// at 99. A mismatch returns 0 and leaves the scratch count at 0. A stored "AB" does not match
// "ABC": the names part at the third byte, where the shorter one ends.
TEST_F(TitleRecords, SameHolderNameRaisesTheRepeatCountUpTo99) {
    w.put_title(2, {"T", 3});
    struct Case {
        const char* entry;
        std::vector<u8> scratch;
        u8 repeat;
        u32 result;
        u8 scratch_repeat;
    };
    const std::vector<u8> ten(10, 'Q');
    const Case cases[] = {
        {"ABC", {'A', 'B', 'C', 0}, 4, 0xFFFFFFFFu, 5},
        {"ABC", {'A', 'B', 'C', 0}, 98, 0xFFFFFFFFu, 99},
        {"ABC", {'A', 'B', 'C', 0}, 99, 0xFFFFFFFFu, 99},
        {"ABC", {'A', 'B', 'D', 0}, 4, 0, 0},
        {"AB", {'A', 'B', 'C', 0}, 4, 0, 0},
        {"QQQQQQQQQQ", ten, 7, 0xFFFFFFFFu, 8},
    };
    for (const Case& c : cases) {
        w.put_holder(2, 3, c.entry, c.repeat);
        w.fill_bytes(title::scratch, 0, title::holder_size);
        w.put_bytes(title::scratch + holder::name, c.scratch);
        w.put_s32(title::current, 2);
        EXPECT_EQ(w.call(func_80154598, {4}), c.result) << c.entry;
        EXPECT_EQ(w.u8_at(title::scratch + holder::repeat), c.scratch_repeat) << c.entry;
    }
    // Bytes after a shared terminator do not matter; a0 = 0 takes the counter's slot.
    w.put_holder(2, 3, "AB", 1);
    w.put_u8(title::holder_at(title::at(2), 3) + holder::name + 5, 'Z');
    w.fill_bytes(title::scratch, 0, title::holder_size);
    w.put_bytes(title::scratch + holder::name, {'A', 'B', 0, 0, 0, 'Y'});
    // The title was put with counter 3, so 0 reaches the same slot 3 that the argument 4 reached
    // above, and the count goes from 1 to 2.
    EXPECT_EQ(w.call(func_80154598, {0}), 0xFFFFFFFFu);
    EXPECT_EQ(w.u8_at(title::scratch + holder::repeat), 2);
}

TEST_F(TitleRecords, RepeatsKeepTheCounterAndNewHoldersRollFromSlotTwo) {
    w.put_title(1, {"CUP"});
    add_holder(1, "FIRST", 1);
    EXPECT_EQ(w.u16_at(title::at(1) + title::counter), 1u);
    // The first add stored a count of 0, so 99 repeats reach the limit and the other 21 must leave
    // it there without using up a slot.
    for (u32 i = 0; i < 120; i++) {
        add_holder(1, "FIRST", 2);
    }
    EXPECT_EQ(w.u16_at(title::at(1) + title::counter), 1u);
    EXPECT_EQ(w.u8_at(title::at(1) + holder::repeat), 99u);
    EXPECT_EQ(w.u16_at(title::at(1) + holder::date), 2u);

    // H2 to H6 fill slots 2 to 6. H7 then finds them full: slots 3 to 6 move down by one, H2 is
    // lost and H7 takes slot 6, while slot 1 keeps the first holder.
    for (u32 k = 2; k <= 6; k++) {
        add_holder(1, "H" + std::to_string(k), static_cast<u16>(k));
    }
    EXPECT_EQ(w.u16_at(title::at(1) + title::counter), 6u);
    add_holder(1, "H7", 7);
    EXPECT_EQ(w.u16_at(title::at(1) + title::counter), 7u);
    EXPECT_EQ(holder_name(1, 1), "FIRST");
    EXPECT_EQ(holder_name(1, 2), "H3") << "slot 2 was dropped";
    EXPECT_EQ(holder_name(1, 5), "H6");
    EXPECT_EQ(holder_name(1, 6), "H7");
    // Rolling goes on after the counter has stopped. At 120 the next entry is 121, which the slot
    // limit still maps to slot 6, so H125 lands there and H124 moves to slot 5.
    for (u32 k = 8; k <= 125; k++) {
        add_holder(1, "H" + std::to_string(k), static_cast<u16>(k));
    }
    EXPECT_EQ(w.u16_at(title::at(1) + title::counter), 120u) << "the counter stops at 120";
    EXPECT_EQ(holder_name(1, 1), "FIRST");
    EXPECT_EQ(holder_name(1, 6), "H125");
    EXPECT_EQ(holder_name(1, 5), "H124");
    EXPECT_EQ(w.u8_at(title::holder_at(title::at(1), 6) + holder::terminator), 0);
    // A repeat of the holder in slot 6 after the stop overwrites slot 6 only.
    add_holder(1, "H125", 200);
    EXPECT_EQ(holder_name(1, 5), "H124");
    EXPECT_EQ(w.u8_at(title::holder_at(title::at(1), 6) + holder::repeat), 1u);
    EXPECT_EQ(w.u16_at(title::holder_at(title::at(1), 6) + holder::date), 200u);
    EXPECT_EQ(w.record(0), std::vector<u8>(128, 0));
    EXPECT_EQ(w.record(2), std::vector<u8>(128, 0));
}

TEST_F(TitleRecords, ClearZeroesTheRecordAndMarksItsSide) {
    struct Case {
        u32 n;
        u16 flag;
    };
    for (const Case c : {Case{3, titles::cartridge_changed}, Case{7, titles::cartridge_changed},
                         Case{8, titles::pak_changed}, Case{15, titles::pak_changed}}) {
        for (u32 n : {c.n - 1, c.n, c.n + 1}) {
            // Each block gets its own nonzero byte, n + 1: when record 8 is cleared, 7 must still
            // hold 8s and 9 must hold 10s. Records 7 and 8 are the two sides of the border between
            // cartridge and pak.
            w.put_bytes(title::at(n), std::vector<u8>(128, static_cast<u8>(n + 1)));
        }
        // Bit 0 selects the character mode in the same word, so the clear has to add its side's
        // flag and keep what is there.
        w.put_u16(titles::transfer_flags, 0x0001);
        w.call(func_80154CE4, {c.n});
        EXPECT_EQ(w.u16_at(titles::transfer_flags), 0x0001 | c.flag) << c.n;
        EXPECT_EQ(w.record(c.n), std::vector<u8>(128, 0)) << c.n;
        EXPECT_EQ(w.record(c.n - 1), std::vector<u8>(128, static_cast<u8>(c.n))) << c.n;
        EXPECT_EQ(w.record(c.n + 1), std::vector<u8>(128, static_cast<u8>(c.n + 2))) << c.n;
    }
}

} // namespace
} // namespace menu_test
