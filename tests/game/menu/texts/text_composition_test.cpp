/*
 * Drives the composers of menu texts in guest memory and reads back what they wrote. A composer
 * either writes at a buffer address and returns the end of the text, or returns the address of a
 * text, which may be a fixed message, a default or a keyed slot. The tests follow that split:
 * exact wording first, then when a slot is claimed, how its two keys are formed, and what happens
 * when the table is full or the text too long. The last tests cover the picker grid, six rows 64
 * bytes apart behind one key word; cells and spacings take its rows apart, while cell builds the
 * expected ones.
 */
#include "../menu_texts.hpp"

#include "game/functions.hpp"
#include "game/kernel/text/text_string_record.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/layers.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/drawers/texts.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace menu_test;
namespace texts = game::menu_texts;
namespace slot = game::text_string_record;

class TextComposition : public MenuTexts {
protected:
    // A right-aligned cell: "#" and a base-36 digit per 35 pixels or less of
    // spacing, then the text.
    std::string cell(const std::string& text, s32 width, std::size_t n) {
        // A gap over 35 pixels takes several escapes because one base-36 digit ends at Z. A gap of
        // 50 gives "#Z#F": 35, then 15. The subtraction is signed, so a text as wide as the cell
        // or wider gets no escape instead of a huge unsigned gap.
        std::string out;
        for (s32 amount = width - static_cast<s32>(width_of(text, n)); amount > 0; amount -= 35) {
            const s32 digit = amount < 35 ? amount : 35;
            out += '#';
            out += static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        }
        return out + text;
    }
};

// Strips the spacing escapes ("#" and one base-36 digit) and splits the cells.
std::vector<std::string> cells(const std::string& row) {
    // Only an escape ends a cell, so "#K1960#5AB" gives "1960" and "AB", but two texts with no
    // escape between them would count as one cell. A row of escapes alone gives an empty list.
    std::vector<std::string> out;
    bool in_cell = false;
    for (std::size_t i = 0; i < row.size(); i++) {
        if (row[i] == '#') {
            // Steps over the digit as well, or it would be read as the first character of the next
            // cell.
            i++;
            in_cell = false;
            continue;
        }
        if (!in_cell) {
            out.emplace_back();
            in_cell = true;
        }
        out.back() += row[i];
    }
    return out;
}

// Pixels the escapes of one cell advance, in order.
std::vector<u32> spacings(const std::string& row) {
    // Escapes that follow each other belong to one gap and are summed: "#Z#F1" gives a single
    // entry of 50. Entry k matches cell k of cells() only while each cell has at least one escape
    // before it.
    std::vector<u32> out;
    bool last_escape = false;
    // Written as i + 1 < size so that the digit can be read, and so that an empty row does not
    // wrap the unsigned size.
    for (std::size_t i = 0; i + 1 < row.size(); i++) {
        if (row[i] == '#') {
            const char d = row[i + 1];
            // Digits sort below the letters in ASCII, so one comparison splits the two ranges.
            // Only upper-case letters decode correctly.
            const u32 v = d <= '9' ? static_cast<u32>(d - '0') : static_cast<u32>(d - 'A' + 10);
            if (last_escape) {
                out.back() += v;
            } else {
                out.push_back(v);
            }
            last_escape = true;
            i++;
        } else {
            last_escape = false;
        }
    }
    return out;
}

// Runs both kinds of composer through one table. The buffer flag decides whether the text is read
// at buffer_at or at the returned address, and which check is made on the result.
TEST_F(TextComposition, ComposersWriteTheirTexts) {
    struct Case {
        const char* what;
        zarn::GuestFunction* f;
        std::vector<u32> args;
        bool buffer; // a buffer composer: writes at the first argument
        std::string text;
    };
    // Many arguments are packed or count from zero. A date holds the year less 1950 from bit 9,
    // the month from bit 5 and the day below: (49, 3, 7) is 3,7,1999. For v, the low three bits
    // are tens of minutes and the rest hours, so 83 = 10 * 8 + 3 gives 10:30. In form 7, 0x0C04 is
    // 12 in the high byte and 4 in the low one, shown as 5/12. Place 110 reads 111th, and bit 15
    // adds the plus sign.
    const Case cases[] = {
        {"form 3, n 5", func_80127338, {3, 5}, false, "Leg 3-2"},
        {"form 0, n 11", func_80127338, {0, 11}, false, "Round 12"},
        {"form 4, n 7", func_801270E4, {buffer_at, 4, 7}, true, "Set 3"},
        {"form 7", func_801270E4, {buffer_at, 7, 0x0C04}, true, "5/12"},
        {"1:05", func_801274AC, {1, 5}, false, "01m05"},
        {"12:34", func_801274AC, {12, 34}, false, "12m34"},
        {"v 13", func_801278B0, {buffer_at, 13, 0}, true, "1:50"},
        {"v 16", func_801278B0, {buffer_at, 16, 0}, true, "2:00"},
        {"v 13 padded", func_801278B0, {buffer_at, 13, 1}, true, " 1:50"},
        {"v 83 padded", func_80127980, {83, 1}, false, "10:30"},
        {"1234", func_80127AAC, {buffer_at, 1234, 0}, true, "123,4pt"},
        {"5 padded", func_80127AAC, {buffer_at, 5, 1}, true, "    5pt"},
        {"5", func_80127AAC, {buffer_at, 5, 0}, true, "5pt"},
        {"40 padded", func_80127BD4, {40, 1}, false, "  4,0pt"},
        {"ordinal 1", func_80127D6C, {1}, false, "1st"},
        {"ordinal 2", func_80127D6C, {2}, false, "2nd"},
        {"ordinal 3", func_80127D6C, {3}, false, "3rd"},
        {"ordinal 4", func_80127D6C, {4}, false, "4th"},
        {"ordinal 11", func_80127D6C, {11}, false, "11th"},
        {"ordinal 12", func_80127D6C, {12}, false, "12th"},
        {"ordinal 13", func_80127D6C, {13}, false, "13th"},
        {"ordinal 21", func_80127D6C, {21}, false, "21st"},
        {"place 111", func_80128290, {buffer_at, 110, 0}, true, "111th"},
        {"place 2 with bit 15", func_80128290, {buffer_at, 0x8001, 0}, true, "2nd+"},
        {"n 32", func_80127ED8, {32}, false, "A"},
        {"n 33", func_80127ED8, {33}, false, "A1"},
        {"n 5", func_80127ED8, {5}, false, "5"},
        {"date", func_80127704, {(49u << 9) | (3u << 5) | 7u, 0}, false, "3,7,1999"},
        {"date padded", func_80127704, {(49u << 9) | (3u << 5) | 7u, 1}, false, " 3, 7,1999"},
        {"signed date", func_801275B4, {buffer_at, (60u << 9) | (12u << 5) | 31u, 0}, true, "12,31,2010"},
        {"bracketed", func_801273E8, {0x2005}, false, "5(2)"},
        {"bracketed plain", func_801273E8, {0x0105}, false, "5"},
        {"name pair", func_80127F74, {buffer_at, 0x21}, true, "Red/Blue"},
        {"round", func_801280B4, {4}, false, "5rd"},
        {"one character", func_801286D4, {char_at}, false, "Q"},
        {"move class 0", func_80128434, {buffer_at, 0x012}, true, "Hold: Jab"},
        {"move 0x1FF", func_80128434, {buffer_at, 0x1FF}, true, "none"},
        {"move 0x203", func_80128434, {buffer_at, 0x203}, true, "Dan own after"},
        {"move 0x303", func_80128434, {buffer_at, 0x303}, true, "Dan other"},
        {"move 0x403", func_80128434, {buffer_at, 0x403}, true, "Dan own"},
        {"move 0x503", func_80128434, {buffer_at, 0x503}, true, ""},
        {"pair text", func_80126F40, {name_a, name_b}, false, "Ann & Bea"},
        {"pair text, empty B", func_80126F40, {name_a, empty_at}, false, "Ann"},
        {"prefixed", func_80126FE8, {name_a}, false, "by Ann"},
        {"separated", func_8012706C, {name_b}, false, " & Bea"},
        {"entry title", func_80128158, {17}, false, "CupFinal2nd single"},
        {"quoted list name", func_80128734, {1}, false, "\"List B\""},
    };
    // Set once before the loop, so the whole table runs under the same mode word.
    w.put_u16(game::menu_selection_state::mode, texts::list_mode_kind | game::menu_selection_state::sub_pairs);
    for (const Case& c : cases) {
        // A non-zero first byte makes the empty text of move 0x503 a real check: without a written
        // terminator, the string read back would start with this byte.
        w.put_u8(buffer_at, 0x55);
        const u32 result = call(c.f, c.args);
        if (c.buffer) {
            EXPECT_EQ(w.string_at(buffer_at), c.text) << c.what;
            // The returned address is that of the terminator, so a caller can append there. For
            // "5pt" it is buffer_at + 3.
            EXPECT_EQ(result, buffer_at + c.text.size()) << c.what << ": the end of what it wrote";
        } else {
            EXPECT_EQ(w.string_at(result), c.text) << c.what;
            EXPECT_TRUE(is_slot(result)) << c.what;
        }
    }
}

// These inputs are answered with the address of a text that already exists, so addresses are
// compared instead of contents. Several sit at the edge of a range: ordinals 0 and 100 lie outside
// the composed 1 to 99, and pair 54 has a text while 55 gets the default.
TEST_F(TextComposition, FixedTextsNeedNoSlot) {
    struct Case {
        const char* what;
        zarn::GuestFunction* f;
        std::vector<u32> args;
        u32 text;
    };
    const Case cases[] = {
        {"form 8, n 0", func_80127338, {8, 0}, message_text(0x2A6)},
        {"form 8, n 3", func_80127338, {8, 3}, message_text(0x2A7)},
        {"zero date", func_80127704, {0, 1}, texts::zero_date},
        {"zero time", func_80127980, {0, 0}, texts::zero_time},
        {"zero value", func_80127BD4, {0, 1}, texts::zero_value},
        {"ordinal 0", func_80127D6C, {0}, game::menu_layers::plate_no_text},
        {"ordinal 100", func_80127D6C, {100}, texts::ordinal_above_99},
        {"letter 0", func_80127ED8, {0}, game::menu_layers::plate_no_text},
        {"pair 0", func_80127FE0, {0}, game::menu_layers::plate_no_text},
        {"pair 55", func_80127FE0, {55}, game::menu_layers::plate_no_text},
        {"pair 54", func_80127FE0, {54}, texts::pair_54},
        {"empty text A", func_80126F40, {empty_at, name_b}, game::menu_layers::plate_no_text},
        {"empty prefixed", func_80126FE8, {empty_at}, game::menu_layers::plate_no_text},
        {"plain move", func_801285A8, {0x003}, message_text(0x1C3)},
        {"indexed message", func_80127490, {3}, message_text(0x2D5)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(c.f, c.args), c.text) << c.what;
        // Nothing in the loop releases a slot, so the first case reported here is the one that
        // claimed it.
        EXPECT_EQ(slots_in_use(), 0u) << c.what << " claimed a slot";
    }
}

// A slot is found again by two key words. The first packs the arguments, often with a tag above
// them, and the second names the kind of text.
TEST_F(TextComposition, SlotsAreKeyedAndComposedOnce) {
    const u32 first = call(func_80127338, {3, 5});
    // Form 3 and n 5 pack to 0x30005.
    EXPECT_EQ(w.u32_at(first + slot::first_key), (3u << 16) | 5u);
    EXPECT_EQ(w.u32_at(first + slot::second_key), texts::kind_numbered);
    // Served from the slot: a changed message does not show.
    put_message(0x2A9, "Heat");
    EXPECT_EQ(call(func_80127338, {3, 5}), first);
    EXPECT_EQ(w.string_at(first), "Leg 3-2");
    // Other keys, other slots.
    const u32 ordinal = call(func_80127D6C, {5});
    EXPECT_NE(ordinal, first);
    // Tag 0x10000 plus the ordinal. The first key alone does not identify a text: 1:05 below has
    // 0x10041, from 60 + 5 = 65, which is also what this scheme gives ordinal 65.
    EXPECT_EQ(w.u32_at(ordinal + slot::first_key), 0x10005u);
    EXPECT_EQ(w.u32_at(ordinal + slot::second_key), texts::kind_ordinal);
    EXPECT_EQ(w.u32_at(call(func_80127BD4, {7, 0}) + slot::first_key), 0x40007u);
    EXPECT_EQ(w.u32_at(call(func_801274AC, {1, 5}) + slot::first_key), 0x10041u);
    EXPECT_EQ(w.u32_at(call(func_8012863C, {0x03}) + slot::first_key), 0x10303u);
    EXPECT_EQ(w.u32_at(call(func_80128734, {2}) + slot::first_key), 0x1002u);
    EXPECT_EQ(w.u32_at(call(func_80127704, {0x1234, 1}) + slot::second_key), texts::kind_padded_date);
}

TEST_F(TextComposition, AFullSlotTableGivesTheDefaultText) {
    fill_slots();
    EXPECT_EQ(call(func_80127D6C, {5}), game::menu_layers::plate_no_text);
    EXPECT_EQ(call(func_80127338, {3, 5}), game::menu_layers::plate_no_text);
    EXPECT_EQ(call(func_801273E8, {5}), texts::bracket_default);
    // The move must be one that needs a slot. 0x003 would not do, as it resolves to a fixed
    // message even with no slot free.
    EXPECT_EQ(call(func_801285A8, {0x103}), game::menu_layers::plate_no_text);
}

// Each source here is longer than a slot's text, or has no terminator of its own. The keys are
// read after the text to show that the copy stopped before reaching them.
TEST_F(TextComposition, LongTextsStopShortOfTheSlotKeys) {
    const std::string long_a(80, 'a');
    const std::string long_b(80, 'b');
    put_string(name_a, long_a);
    put_string(name_b, long_b);
    const u32 pair = call(func_80126F40, {name_a, name_b});
    // 63 characters and a terminator are kept. The first name fills them all, so neither the
    // separator nor the second name appears.
    EXPECT_EQ(w.string_at(pair), long_a.substr(0, 63));
    EXPECT_EQ(w.u32_at(pair + slot::first_key), name_a);
    EXPECT_EQ(w.u32_at(pair + slot::second_key), name_b);
    // A list header's name runs on into the next header without a terminator.
    for (u32 i = 0; i < 3 * texts::list_header_size; i++) {
        // Three headers are filled without a zero byte, so only a bound on the record size can end
        // the name.
        w.put_u8(game::menu_entry::slot_records + i, static_cast<u8>('A' + i % 26));
    }
    w.put_u16(game::menu_selection_state::mode, texts::list_mode_kind);
    const u32 quoted = call(func_80128734, {0});
    EXPECT_EQ(w.string_at(quoted).size(), 1u + texts::list_header_size + 1u) << "the quote, the record, the quote";
    EXPECT_EQ(w.u32_at(quoted + slot::first_key), 0x1000u);
    EXPECT_EQ(w.u32_at(quoted + slot::second_key), texts::kind_quoted);
    // A full 128-byte move record.
    for (u32 i = 0; i < 128; i++) {
        // Record 4, picked by the low byte of move 0x104, is filled to its last byte and so has no
        // terminator either.
        w.put_u8(texts::move_records + 128 * 4 + i, 'm');
    }
    const u32 move = call(func_801285A8, {0x104});
    EXPECT_EQ(w.string_at(move), std::string(63, 'm'));
    EXPECT_EQ(w.u32_at(move + slot::first_key), 0x10104u);
    EXPECT_EQ(w.u32_at(move + slot::second_key), texts::kind_move);
}

// The key word holds the grid's code and p together, and a call with an unchanged key leaves the
// rows alone.
TEST_F(TextComposition, PickerGridsKeepTheirContentForTheSameKey) {
    EXPECT_EQ(call(func_80128B0C, {0x45, 31}), texts::grid);
    EXPECT_EQ(w.u32_at(texts::grid_key), 31u + 0x100u);
    // 31 cells at seven to a row: four full rows, three cells in the fifth and an empty sixth.
    const std::vector<std::size_t> per_row = {7, 7, 7, 7, 3, 0};
    int n = 1;
    for (u32 r = 0; r < 6; r++) {
        const std::string row = w.string_at(texts::grid + 64 * r);
        const auto cs = cells(row);
        ASSERT_EQ(cs.size(), per_row[r]) << "row " << r;
        const auto sp = spacings(row);
        for (std::size_t k = 0; k < cs.size(); k++, n++) {
            EXPECT_EQ(cs[k], std::to_string(n));
            // The 31 here is the cell width in pixels, not the count passed as p. at() throws if a
            // cell had no escape of its own.
            EXPECT_EQ(sp.at(k) + width_of(cs[k]), 31u) << "cell " << n << " is right-aligned in 31 pixels";
        }
    }
    // The same code and p: nothing is rebuilt.
    w.put_u8(texts::grid, 'Z');
    call(func_80128B0C, {0x45, 31});
    // The planted byte survives only if the second call wrote nothing to the row.
    EXPECT_EQ(w.u8_at(texts::grid), 'Z');
    // Another p rebuilds.
    call(func_80128B0C, {0x45, 30});
    // With p at 30, the fifth row holds just 29 and 30.
    EXPECT_EQ(cells(w.string_at(texts::grid + 64 * 4)).size(), 2u);
}

// The calls share one grid buffer, so each one must also blank the rows that it does not use but
// the grid before it did.
TEST_F(TextComposition, PickerGridsByCode) {
    call(func_80128B0C, {0x40, 2});
    EXPECT_EQ(w.string_at(texts::grid), cell("1960", 44, 4) + cell("1961", 44, 4) + cell("1962", 44, 4) +
                                            cell("1963", 44, 4) + cell("1964", 44, 4));
    // Six rows of five years starting at 1960 end at 1989.
    EXPECT_EQ(cells(w.string_at(texts::grid + 64 * 5)).back(), "1989");
    call(func_80128B0C, {0x44, 0});
    EXPECT_EQ(cells(w.string_at(texts::grid + 64)), (std::vector<std::string>{"7", "8", "9", "10", "11", "12"}));
    // This row held years after the previous call, so an empty string shows that it was cleared.
    EXPECT_EQ(w.string_at(texts::grid + 128), "");
    EXPECT_EQ(w.u32_at(texts::grid_key), 0x200u);
    call(func_80128B0C, {0x48, 1});
    EXPECT_EQ(w.u32_at(texts::grid_key), 0x301u);
    EXPECT_EQ(cells(w.string_at(texts::grid + 64 * 3)).back(), "23");
    EXPECT_EQ(w.string_at(texts::grid + 64 * 4), "");
    // The first cell of a row is 35 pixels wide and the others 39, so the expected row cannot be
    // built with a single width.
    EXPECT_EQ(w.string_at(texts::grid + 64 * 5), cell("0mm", 35, 3) + cell("10mm", 39, 4) + cell("20mm", 39, 4) +
                                                     cell("30mm", 39, 4) + cell("40mm", 39, 4) + cell("50mm", 39, 4));
    EXPECT_EQ(w.string_at(texts::grid), cell("0", 35, 1) + cell("1", 39, 1) + cell("2", 39, 1) + cell("3", 39, 1) +
                                            cell("4", 39, 1) + cell("5", 39, 1));
    call(func_80128B0C, {0x49, 0});
    EXPECT_EQ(w.u32_at(texts::grid_key), 0x500u);
    EXPECT_EQ(cells(w.string_at(texts::grid)), (std::vector<std::string>{"-Opt0", "-Opt2", "-Opt4"}));
    EXPECT_EQ(cells(w.string_at(texts::grid + 64 * 4)), (std::vector<std::string>{"+Opt1", "+Opt3", "+Opt5"}));
    EXPECT_EQ(w.string_at(texts::grid + 64 * 3), cell("+Opt0", 70, 4) + cell("+Opt2", 80, 4) + cell("+Opt4", 80, 4));
    EXPECT_EQ(w.string_at(texts::grid + 64 * 2), "");
    // Fixed grids, also for codes outside the table.
    for (u32 code : {0x41u, 0x47u, 0x3Fu, 0x52u}) {
        for (u32 r = 0; r < 6; r++) {
            // Blanks the start of each row so that "fixed 2" has to come from this call and not
            // from the code before it.
            w.put_u8(texts::grid + 64 * r, 0);
        }
        call(func_80128B0C, {code, 9});
        // Only the low four bits of the code form the key: 0x52 gives 2 and 0x3F gives 15. The 9
        // passed as p does not enter it.
        EXPECT_EQ(w.u32_at(texts::grid_key), code & 0xFu) << code;
        EXPECT_EQ(w.string_at(texts::grid + 64 * 2), "fixed 2") << code;
    }
}

} // namespace
