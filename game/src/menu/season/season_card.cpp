// A season week's card: the week's event and each match's kind, the card
// fill in sixteen passes, the start of a chosen match with its hand-over
// words, the list item and footer of the slot screen, and the slot reset.
#include "season_rules.hpp"

#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/season.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

using namespace guest;
using namespace game::menu_season_rules;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;

namespace {

// The pass ranges cover 0 to 15 without a gap. func_8014F890 tests them in ascending order, so
// kind_passes_last works without a lower bound: the passes that reach that test are 11 to 14,
// because 0 to 10 have already been taken by earlier branches.
constexpr u32 title_passes_first = 1;
constexpr u32 title_passes_last = 5;
constexpr u32 user_pass = 6;
constexpr u32 flagged_passes_first = 7;
constexpr u32 flagged_passes_last = 10;
constexpr u32 kind_passes_last = 14;
constexpr u32 last_pass = 15;
// This value and the next are masks on the kind byte, and the masked result is compared with the
// pass's byte from the table. 0x70 keeps bits 4 to 6 and 0x87 keeps bit 7 and the low three bits,
// so a kind byte of 0x92 gives 0x10 under the first and 0x82 under the second.
constexpr u8 title_pattern = 0x70;
constexpr u8 flagged_pattern = 0x87;
constexpr u32 record_number_mask = 0xF;
constexpr u32 special_start = 0x20;
// Contains the mode_fixed_two bit (0x2011 & 0x2000 = 0x2000), so a special start also takes the
// branch with fixed controller words at the end of func_80150184.
constexpr u16 special_mode = 0x2011;
constexpr u16 mode_human_c = 0x4000;
constexpr u16 mode_fixed_two = 0x2000;
constexpr u8 control_human = 0x30;
constexpr u8 control_any = 0xF0;
// Tests two neighbouring control bytes in one halfword, bit 4 of each. Both bytes of the mask are
// equal, so byte order does not matter.
constexpr u16 control_users = 0x1010;
constexpr u32 many_entrants = 30;
constexpr u32 eight_entrants = 8;
constexpr u32 two_entrants = 2;
constexpr u32 next_screen = 17;
constexpr u32 all_mode_bits = 0x000F;
constexpr u32 outside_card = 0x40;

// n is already ten times the event number and m is the match within the week. Entries are signed
// halfwords: n = 40 and m = 3 read the entry at byte offset 86. A negative entry means the week
// has no match there.
GUEST_INLINE s32 slot_code(const u8* rdram, u32 n, u32 m) {
    return read_s16(rdram, season::event_rows + 2 * (n + m));
}

GUEST_INLINE u32 kind_of(const u8* rdram, u32 rec) {
    return read_u8(rdram, rec + season::record_kind);
}

GUEST_INLINE void pick_place(u8* rdram, guest_context* ctx, u32 rec, u32 p, u32 code) {
    call(rdram, ctx, func_8014D11C, {place_at(rec, p), code});
}

GUEST_INLINE u32 control(const u8* rdram, u32 rec, u32 p) {
    return read_u8(rdram, rec + season::record_controls + p);
}

} // namespace

// Fills the characters of the ten matches of the card of event row a0 / 10
// in sixteen passes.
void func_8014F890(u8* rdram, guest_context* ctx) {
    // Needs the kind bytes that func_8014FF40 writes, and takes the same row base that it returns
    // in v0.
    const u32 n = reg_u32(ctx, a0);
    for (u32 m = 0; m < season::week_matches; m++) {
        // All places are cleared first, including those of matches with a negative code, which no
        // pass visits. This also zeroes the places that a match's kind leaves unused.
        for (u32 p = 0; p < season::places; p++) {
            write_u16(rdram, place_at(record_at(static_cast<s32>(m)), p), 0);
        }
    }
    // Bit m is set once match m has its characters. Each later pass skips such a match, so the
    // pass order is the priority order: an earlier pass keeps its match even if a later pattern
    // would fit as well.
    u32 filled = 0;
    for (u32 t = 0; t < season::passes; t++) {
        const u32 pattern = read_u8(rdram, season::pass_patterns + t);
        if (t == user_pass) {
            // The user's pass does not scan the matches itself. The call gets the filled mask and
            // the address of the row, and a result of 0 or more is the number of the match to mark
            // as filled. A negative result leaves the mask unchanged, so the later passes still
            // fill every open match.
            if (available(rdram, index_a(rdram, ctx))) {
                const s32 r = static_cast<s32>(call(rdram, ctx, func_8014E5F4, {filled, season::event_rows + 2 * n}));
                if (r >= 0) {
                    filled |= sll(1, static_cast<u32>(r));
                }
            }
            continue;
        }
        for (u32 m = 0; m < season::week_matches; m++) {
            const s32 v = slot_code(rdram, n, m);
            if ((filled & sll(1, m)) != 0 || v < 0) {
                continue;
            }
            const u32 code = static_cast<u32>(v);
            const u32 rec = record_at(static_cast<s32>(m));
            const u32 kind = kind_of(rdram, rec);
            bool taken = false;
            if (t == 0) {
                const u32 c = static_cast<u16>(read_s16(rdram, work::id_c));
                // Both conditions are needed: the flag in the match's code and a nonzero id_c.
                // func_80150184 zeroes id_c when a human-controlled place starts a match, after
                // which this pass claims nothing.
                if ((code & season::kind_flag_c) != 0 && c != 0) {
                    place(rdram, ctx, index_a(rdram, ctx), place_at(rec, 0));
                    place(rdram, ctx, index_of(rdram, ctx, c), place_at(rec, 1));
                    const u8 counters = read_u8(rdram, work::appearances);
                    // Only the low four bits are the count here. The test for zero keeps the
                    // subtraction from borrowing out of the high four bits: 0x31 becomes 0x30, and
                    // 0x30 stays as it is.
                    if ((counters & 0x0F) != 0) {
                        write_u8(rdram, work::appearances, static_cast<u8>(counters - 1));
                    }
                    taken = true;
                }
            } else if (t >= title_passes_first && t <= title_passes_last) {
                if ((kind & title_pattern) == pattern) {
                    call(rdram, ctx, func_8014DC84, {rec, code});
                    taken = true;
                }
            } else if (t >= flagged_passes_first && t <= flagged_passes_last) {
                if ((kind & flagged_pattern) == pattern) {
                    const u32 k = kind & season::kind_mask;
                    // The places that receive the fixed opponents code come first, and the match's
                    // own code picks for the last place used: 2 for a pair or three-way match, 1
                    // otherwise. A pair match passes just places 0 and 2 to the pick.
                    if (k == season::kind_pair) {
                        pick_place(rdram, ctx, rec, 0, season::pair_opponents_code);
                        pick_place(rdram, ctx, rec, 2, code);
                    } else if (k == season::kind_three) {
                        pick_place(rdram, ctx, rec, 0, season::single_opponents_code);
                        pick_place(rdram, ctx, rec, 1, season::single_opponents_code);
                        pick_place(rdram, ctx, rec, 2, code);
                    } else {
                        pick_place(rdram, ctx, rec, 0, season::single_opponents_code);
                        pick_place(rdram, ctx, rec, 1, code);
                    }
                    taken = true;
                }
            } else if (t <= kind_passes_last) {
                // Here the pattern is a plain kind number, so once it matches, pattern can stand
                // in for the kind in the tests below. Every pick uses the match's own code.
                if ((kind & season::kind_mask) == pattern) {
                    if (pattern == season::kind_pair) {
                        pick_place(rdram, ctx, rec, 0, code);
                        pick_place(rdram, ctx, rec, 2, code);
                    } else {
                        pick_place(rdram, ctx, rec, 0, code);
                        pick_place(rdram, ctx, rec, 1, code);
                        if (pattern == season::kind_three) {
                            pick_place(rdram, ctx, rec, 2, code);
                        }
                    }
                    taken = true;
                }
            } else if (t == last_pass) {
                // The fallback has no condition, so each match with a code of 0 or more that is
                // still open ends with two characters and none stays empty.
                write_u16(rdram, place_at(rec, 0), read_u16(rdram, work::id_b));
                write_u16(rdram, place_at(rec, 1), read_u16(rdram, game::season_work_area::at));
                taken = true;
            }
            if (taken) {
                filled |= sll(1, m);
            }
        }
    }
}

// Clears the used sets, finds the event of week a0 in its block and writes
// each match's kind byte; v0 = 10 x the event.
void func_8014FF40(u8* rdram, guest_context* ctx) {
    const u32 w = reg_u32(ctx, a0);
    clear_masks(rdram);
    // A week table without a block start stops the search at week 0 and at
    // the block's last event byte.
    u32 d = 0;
    // Steps back from week w until a week with the block-start flag is found, so d is the distance
    // into the block and selects the event byte. With w = 7 and the block starting at week 5,
    // weeks 7 and 6 fail the test, week 5 stops the loop, and d = 2.
    while (d < w && d + 1 < work::event_count && (week_entry(rdram, w - d) & season::week_block_start) == 0) {
        d++;
    }
    const u32 e = read_u8(rdram, work::events + d);
    // The row base counts entries, not bytes: event 4 gives 40. func_8014F890 and func_8014F6A0
    // take their a0 in this same unit.
    const u32 n = season::week_matches * e;
    for (u32 m = 0; m < season::week_matches; m++) {
        const s32 v = slot_code(rdram, n, m);
        const u32 rec = record_at(static_cast<s32>(m));
        // An absent match has its result, places, controls and kind zeroed, because the later
        // steps skip negative codes and would leave the previous week's data standing. For a
        // present match just the kind byte is written here, looked up by the masked bits of its
        // code.
        if (v < 0) {
            write_u8(rdram, rec + season::record_result, 0);
            for (u32 p = 0; p < season::places; p++) {
                write_u16(rdram, place_at(rec, p), 0);
                write_u8(rdram, rec + season::record_controls + p, 0);
            }
            write_u8(rdram, rec + season::record_kind, 0);
        } else {
            write_u8(rdram, rec + season::record_kind,
                     read_u8(rdram, season::code_kinds + (static_cast<u32>(v) & season::code_kind_mask)));
        }
    }
    set_reg(ctx, v0, n);
}

// Slides the shown list items back and brings the match list in, then sets
// the footer.
void func_80150058(u8* rdram, guest_context* ctx) {
    for (u32 j = season::item_list; j <= season::item_second; j++) {
        // Alpha 0 means the item is not shown, so it is left alone. The list item is part of this
        // range too, which is why its own alpha is not set to 0xFF until after the loop.
        const u32 it = slot_item(rdram, j);
        if (read_u8(rdram, it + item::alpha) != 0) {
            call(rdram, ctx, func_80149BF8, {it, 0});
            write_f32(rdram, it + item::y, season::forward_y);
        }
    }
    const u32 list = slot_item(rdram, season::item_list);
    set_flags(rdram, list, season::flag_marked, season::flag_held | season::flag_hidden);
    write_u8(rdram, list + item::alpha, 0xFF);
    write_f32(rdram, list + item::y, season::forward_y);
    start_motion(rdram, list, static_cast<s16>(-season::slide_amount), season::motion_sliding_in);
    display(rdram, ctx, list, 0);
    // Comes last because choosing the footer can change the list item's flags and value as well as
    // the cursor, and these must not be overwritten by the setup above.
    call(rdram, ctx, func_80150FF8);
}

// Starts the match of record a0 & 15 (bit 5: the fixed two-player start):
// mode halfword, option byte and hand-over words; v0 = 17.
void func_80150184(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    write_u32(rdram, game::title_record::current, 0xFFFFFFFFu);
    // The low four bits name the record and bit 5 is tested separately: a0 = 0x23 is record 3 with
    // the special start, a0 = 3 the same record with its normal start.
    const u32 rec = record_at(static_cast<s32>(a & record_number_mask));
    if ((a & special_start) != 0) {
        write_u16(rdram, selection::mode, special_mode);
        write_u16(rdram, selection::entry_count, 0);
    } else {
        const u32 k = kind_of(rdram, rec) & season::kind_mask;
        // The table holds one halfword per kind, hence the factor 2. Bit 0 is set whatever the
        // base value is.
        u16 mode = static_cast<u16>(read_u16(rdram, season::mode_bases + 2 * k) | 1u);
        write_u16(rdram, selection::mode, mode);
        if (k == season::kind_many) {
            write_u16(rdram, selection::second_count, many_entrants);
            write_u16(rdram, selection::entry_count, many_entrants);
            write_u32(rdram, words::argument, many_entrants);
            write_u16(rdram, game::menu_selection::category_sizes + 2, 0);
            write_u8(rdram, game::menu_selection::category_sizes + 1, 0);
            write_u8(rdram, game::menu_selection::category_sizes, 0);
            // With a1 = 1 the line-up is settled for play and writes the record's places and
            // controls. The loop after it reads those values, so it cannot run before this call.
            call(rdram, ctx, func_8014ED34, {rec, 1});
            for (u32 s = 0; s < season::places; s++) {
                call(rdram, ctx, func_80120648,
                     {s, 0, read_u16(rdram, place_at(rec, s)), control(rdram, rec, s) & season::control_colour, 0});
            }
        } else if (k == season::kind_eight) {
            write_u16(rdram, selection::entry_count, eight_entrants);
            call(rdram, ctx, func_8014F1B8, {rec, 1});
            call(rdram, ctx, func_8014235C);
        } else {
            write_u16(rdram, selection::entry_count, two_entrants);
        }
        bool any = false;
        for (u32 p = 0; p < season::places; p++) {
            any = any || (control(rdram, rec, p) & control_any) != 0;
        }
        if (any && (control(rdram, rec, 1) & season::control_c) != 0) {
            // The mode is read back from memory instead of reusing the local value, so that bits
            // changed by the calls above are kept.
            mode = static_cast<u16>(read_u16(rdram, selection::mode) | mode_human_c);
            write_u16(rdram, selection::mode, mode);
        }
    }
    // The class comes from the entry of the current week and is cut to three bits, 0 to 7.
    write_u8(rdram, game::menu_match::option_match,
             static_cast<u8>(srl(week_entry(rdram, read_u8(rdram, work::week)), season::week_class_shift) & 7u));
    call(rdram, ctx, func_8014449C, {0});
    call(rdram, ctx, func_80151D28, {3});
    call(rdram, ctx, func_80145BB8, {1});
    call(rdram, ctx, func_80146F48, {1});
    // The controller words are written after all the setup calls, so these values replace the
    // zeros that func_8014ED34 stores for entrants other than the user.
    if ((read_u16(rdram, selection::mode) & mode_fixed_two) != 0) {
        write_u32(rdram, words::slot(words::slot_controllers, 0), 1);
        write_u32(rdram, words::slot(words::slot_controllers, 1), 0);
    } else {
        for (u32 s = 0; s < season::places; s++) {
            const bool human = (control(rdram, rec, s) & control_human) != 0;
            write_u32(rdram, words::slot(words::slot_controllers, s), human ? 1u : 0u);
            // One human place is enough to use up id_c. The fixed branch above leaves id_c alone.
            if (human) {
                write_u16(rdram, work::id_c, 0);
            }
        }
    }
    set_reg(ctx, v0, next_screen);
}

// Footer of the slot screen for the first unplayed match of the card.
void func_80150FF8(u8* rdram, guest_context* ctx) {
    const s32 n = static_cast<s32>(call(rdram, ctx, func_80149EF4, {0xFFFFFFFEu}));
    const u32 rec = record_at(n);
    u16 s = season::footer_card_other;
    // A nonzero result in the record returned counts as played. The preset and the list value are
    // then set to 0xFF and the cursor moves to the footer.
    if (read_u8(rdram, rec + season::record_result) != 0) {
        s = season::footer_card_played;
        write_u8(rdram, game::preset_setup_record::current, 0xFF);
        const u32 list = slot_item(rdram, season::item_list);
        write_u8(rdram, list + item::value, 0xFF);
        set_flags(rdram, list, season::flag_marked, 0);
        // The cursor moves to the footer here and in the user case below. The other two footers
        // leave it where it was.
        write_u16(rdram, season::cursor, static_cast<u16>(season::item_footer));
    } else if ((read_u16(rdram, selection::mode) & all_mode_bits) == season::card_mode) {
        s = season::footer_card_mode;
    } else {
        const u32 k = kind_of(rdram, rec) & season::kind_mask;
        bool user = false;
        // Each kind records the user differently. func_8014ED34 puts a participating user in place
        // 0 and otherwise leaves control 0 there, so place 0 alone decides. For the eight-entrant
        // kind, func_8014F1B8 writes either the user's id or id_b to place 0, and the test
        // compares it with place 1.
        if (k == season::kind_many) {
            user = (control(rdram, rec, 0) & season::control_a) != 0;
        } else if (k == season::kind_eight) {
            user = read_u16(rdram, place_at(rec, 0)) == read_u16(rdram, place_at(rec, 1));
        } else {
            // The two halfwords cover the control bytes of places 0 to 3. A byte of 0x12 in place
            // 3 leaves bit 4 set after the OR and the mask, so the user counts as present.
            user =
                ((read_u16(rdram, rec + season::record_controls) | read_u16(rdram, rec + season::record_controls + 2)) &
                 control_users) != 0;
        }
        if (user) {
            s = season::footer_card_user;
            write_u16(rdram, season::cursor, static_cast<u16>(season::item_footer));
        }
    }
    footer(rdram, game::menu_season::footer_closed + 4 * s, s);
}

// Empties the current slot and writes it; v0 = the slot screen's answer to
// closing it.
void func_80152524(u8* rdram, guest_context* ctx) {
    // The slot number is taken before anything is cleared, and the slot is written after all three
    // areas are emptied. Writing earlier would store the old contents.
    const u32 s = slot_number(rdram);
    call(rdram, ctx, func_80031770, {work::at, work::size});
    call(rdram, ctx, func_80031770, {open_summary(rdram), season::summary_size});
    call(rdram, ctx, func_80031770, {game::preset_setup_record::table, season::records_size});
    call(rdram, ctx, func_800F2E58, {s});
    set_reg(ctx, v0, call(rdram, ctx, func_8015259C, {season::close_slot_code}));
}

// Brings the slot screen back after a season match with result code a0
// (0 = none); v0 = the next screen, 13 unless an event asks for another.
void func_80153828(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    call(rdram, ctx, func_800F33B0, {0xFFFFFFFFu});
    write_u16(rdram, season::screen_state, season::state_open);
    // Bit 6 of the result code selects the entry count: code 0x45 gives eight entrants, code 0x05
    // gives two.
    write_u16(rdram, selection::entry_count, (c & outside_card) != 0 ? eight_entrants : two_entrants);
    for (u32 j = 0; j <= season::item_second; j++) {
        if (j == season::item_list) {
            set_flags(rdram, slot_item(rdram, j), 0, season::flag_held | season::flag_hidden);
        } else {
            set_flags(rdram, slot_item(rdram, j), season::flag_held, 0);
        }
    }
    call(rdram, ctx, func_80149CF4, {slot_number(rdram), 0xFFFFFFFFu});
    // Starting at -1 lets result code 0 share the path of an event call that returns a negative
    // value: both fall back to the season panel below.
    s32 r = -1;
    if (c != 0) {
        call(rdram, ctx, func_801507A4, {c});
        r = static_cast<s32>(call(rdram, ctx, func_80151D28, {1}));
    }
    // Runs after the result has been handled, so the footer is chosen from the records as they
    // stand then.
    call(rdram, ctx, func_80150FF8);
    if (r < 0) {
        r = static_cast<s32>(season::panel);
    }
    // func_80150FF8 sets the cursor for some footers only. Writing it again here makes it end on
    // the footer item in each case.
    write_u16(rdram, season::cursor, static_cast<u16>(season::item_footer));
    set_reg(ctx, v0, static_cast<u32>(r));
}
