// A season match's result: the record's result bytes, the result groups,
// title holders and defence runs; the special-character step and the
// season event step that hands an event to the event screen.
#include "season_rules.hpp"

#include "game/menu/character_group_table.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

using namespace guest;
using namespace game::menu_season_rules;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;
namespace groups = game::character_group_table;
namespace list = game::match_character_list;

namespace {

// Upper bound for the byte counters raised by bump. Stopping here means a counter never wraps
// round to 0.
constexpr u32 count_limit = 199;
constexpr u16 mode_no_result = 0x2000;
constexpr u16 mode_many = 0x40;
constexpr u16 mode_pairs = 0x20;
constexpr u32 outside_card = 0x40;
constexpr u32 chosen_entry = 0x80;
constexpr u32 no_finish = 6;
constexpr u32 pair_title = 2;
constexpr u16 control_users = 0x1010;

// The values double as byte offsets: count adds them to a result group's address, so their order
// is part of the stored layout. none has no byte there and must be filtered out before the
// addition.
enum Outcome : u32 { win = 0, loss = 1, draw = 2, none = 3 };

GUEST_INLINE u32 selected_record(const u8* rdram) {
    return record_at(read_s8(rdram, game::preset_setup_record::current));
}

// A byte at 198 becomes 199 and then stays there. A byte already above the limit is left as it is.
GUEST_INLINE void bump(u8* rdram, u32 at) {
    const u8 v = read_u8(rdram, at);
    if (v < count_limit) {
        write_u8(rdram, at, static_cast<u8>(v + 1));
    }
}

// Counts an outcome into a season group and its block group.
GUEST_INLINE void count(u8* rdram, guest_context* ctx, Outcome o, u32 season_group) {
    if (o == none) {
        return;
    }
    // Season groups 0 and 1 pair with block groups 2 and 3, so group 1 also counts into 3.
    // func_80151818 clears groups 2 and 3 at a block end, and the wins in group 3 help decide the
    // partner change in func_801512AC.
    for (u32 g : {season_group, season_group + 2}) {
        bump(rdram, work::result(g) + o);
        call(rdram, ctx, func_800F3254, {g});
        call(rdram, ctx, func_800F3254, {0xFFFFFFFFu});
    }
}

// Titles are numbered from 1. Title 0 means no title and would address the byte before the
// holders, so callers must rule it out first.
GUEST_INLINE u32 holder_at(u32 t) {
    return work::holders + t - 1;
}

GUEST_INLINE u32 place_index(u8* rdram, guest_context* ctx, u32 rec, u32 p) {
    return index_of(rdram, ctx, read_u16(rdram, place_at(rec, p)));
}

GUEST_INLINE u32 unlock_position(u8* rdram, guest_context* ctx, u32 id) {
    return call(rdram, ctx, func_80009FF0, {id});
}

// An id without a character index counts as locked. A known id whose position is 0 has no bit in
// the mask and counts as unlocked; position 3, for example, is tested at bit 2.
GUEST_INLINE bool unlocked(u8* rdram, guest_context* ctx, u32 id) {
    if (index_of(rdram, ctx, id) == 0) {
        return false;
    }
    const u32 p = unlock_position(rdram, ctx, id);
    return p == 0 || (read_u32(rdram, groups::unlock_mask) & sll(1, p - 1)) != 0;
}

GUEST_INLINE void unlock(u8* rdram, guest_context* ctx, u32 id) {
    const u32 p = unlock_position(rdram, ctx, id);
    if (p != 0) {
        write_u32(rdram, groups::unlock_mask, read_u32(rdram, groups::unlock_mask) | sll(1, p - 1));
    }
    call(rdram, ctx, func_800F0D2C);
}

GUEST_INLINE void set_flag(u8* rdram, u8 bits) {
    write_u8(rdram, work::flags, static_cast<u8>(read_u8(rdram, work::flags) | bits));
}

} // namespace

// Records the result code a0 of the selected match in its record and in
// the season's groups, title holders and title runs.
void func_801507A4(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const u16 mode = read_u16(rdram, selection::mode);
    if ((mode & mode_no_result) != 0) {
        return;
    }
    const u32 rec = selected_record(rdram);
    // This flag is tested before chosen_entry and wins if both are set. The path changes only the
    // result groups (0 and its block group 2); the match record and the titles stay as they are.
    if ((c & outside_card) != 0) {
        const u32 side_a = selection::entry(static_cast<u32>(static_cast<s32>(read_s16(rdram, selection::side_a))));
        const u32 side_b = selection::entry(static_cast<u32>(static_cast<s32>(read_s16(rdram, selection::side_b))));
        const u32 r = c & 0xFu;
        Outcome o = none;
        // A nonzero high nibble of the colour byte marks the side whose view is counted. Side a is
        // looked at first, so it decides when both sides have one.
        if ((read_u8(rdram, side_a + selection::entry_colour) & 0xF0u) != 0) {
            o = r == 0 ? none : r == 1 ? win : r == 2 ? loss : draw;
        } else if ((read_u8(rdram, side_b + selection::entry_colour) & 0xF0u) != 0) {
            o = r == 1 ? loss : win;
        }
        count(rdram, ctx, o, 0);
        return;
    }
    // The low three bits name a selection entry: 0x82 means entry 2. Its id goes into both of the
    // record's first two places, the stored result is 1 rather than the code, and the return skips
    // titles and result groups.
    if ((c & chosen_entry) != 0) {
        const u32 id = read_u16(rdram, selection::entry(c & 7u) + selection::entry_id);
        const bool user = id == read_u16(rdram, game::season_work_area::at);
        const u8 control = user ? static_cast<u8>(read_u8(rdram, work::colour_a) | season::control_a) : 0;
        for (u32 p = 0; p < 2; p++) {
            write_u16(rdram, place_at(rec, p), static_cast<u16>(id));
            write_u8(rdram, rec + season::record_controls + p, control);
        }
        if (user) {
            // func_80151D28 looks for this 3 in week 22 of its check 1.
            write_u8(rdram, work::state_mid, 3);
        }
        write_u8(rdram, rec + season::record_result, 1);
        return;
    }

    write_u8(rdram, rec + season::record_result, static_cast<u8>(c));
    // Must run before the title step, which reads the finish number stored here.
    store_finish(rdram, ctx, rec);

    const u32 kind_byte = read_u8(rdram, rec + season::record_kind);
    const u32 kind = kind_byte & season::kind_mask;
    const u32 t = srl(kind_byte, season::title_shift) & season::title_mask;
    // Finish 6 leaves the title untouched except in a match of kind 2, where the finish number is
    // not looked at.
    if (t != 0 && !(kind != 2 && read_u8(rdram, rec + season::record_finish) == no_finish)) {
        // Read before any holder is written, because the run counters below depend on comparing
        // the old holder with the new one.
        const u32 before = read_u8(rdram, holder_at(t));
        const u32 i = index_a(rdram, ctx);
        if (kind == season::kind_three) {
            if (c == 1 || c == 2) {
                write_u8(rdram, holder_at(t), static_cast<u8>(place_index(rdram, ctx, rec, c - 1)));
            }
        } else if (c == 1) {
            // Outside three-way matches only code 1 rewrites the holder. The pair title also keeps
            // its second member in a byte of its own.
            write_u8(rdram, holder_at(t), static_cast<u8>(place_index(rdram, ctx, rec, 0)));
            if (t == pair_title) {
                write_u8(rdram, work::pair_holder_second, static_cast<u8>(place_index(rdram, ctx, rec, 1)));
            }
        }
        const u32 now = read_u8(rdram, holder_at(t));
        const u32 wins = game::season_work_area::kept + 2 * (t - 1);
        const u32 run = season::title_run + 2 * (t - 1);
        // A title kept by the user lengthens the run, a lost one zeroes it, and a newly won one
        // adds a title win and starts the run at 0. Both tables step by two bytes per title, so
        // title 5 has its run at offset 8, the byte func_80151D28 compares with 3. Changes between
        // other characters touch neither table.
        if (before == i && now == i) {
            bump(rdram, run);
        } else if (before == i) {
            write_u8(rdram, run, 0);
        } else if (now == i) {
            bump(rdram, wins);
            write_u8(rdram, run, 0);
        }
    }
    // Leaving on code 0 also keeps the c - 1 below from wrapping to a huge slot number.
    if (c == 0) {
        return;
    }
    // In this mode the winner's list entry replaces the record's first two places, and nothing is
    // counted into the result groups. Code 5 leaves the places alone.
    if ((mode & mode_many) != 0) {
        if (c != 5) {
            const u32 x = c - 1;
            const s32 w = read_s32(rdram, game::menu_logic::match_slots + season::list_entry_size * x);
            // Has to be tested before the loop, which overwrites the first two control bytes.
            if (read_u8(rdram, rec + season::record_controls + x) >= 16 && w == 0) {
                write_u8(rdram, work::state_late, 3);
            }
            const u32 entry = static_cast<u32>(w);
            for (u32 p = 0; p < 2; p++) {
                write_u16(rdram, place_at(rec, p), read_u16(rdram, list::id_at(entry)));
                write_u8(rdram, rec + season::record_controls + p, read_u8(rdram, list::colour_at(entry)));
            }
        }
        return;
    }
    // Two halfword reads cover the control bytes of all four places, and the mask tests bit 0x10
    // in each. When none has it, the result stays in the record but is not counted for the user.
    if (((read_u16(rdram, rec + season::record_controls) | read_u16(rdram, rec + season::record_controls + 2)) &
         control_users) == 0) {
        return;
    }
    auto has_user = [&](u32 p) { return (read_u8(rdram, rec + season::record_controls + p) & season::control_a) != 0; };
    // Codes that no branch below handles, such as 4, stay a loss.
    Outcome o = loss;
    // Code 3 depends on the kind: in a three-way match it names the third place as winner,
    // elsewhere it is a draw. The three-way draw is code 5.
    if (kind == season::kind_three) {
        if (c == 5) {
            o = draw;
        } else if (c >= 1 && c <= 3) {
            o = has_user(c - 1) ? win : loss;
        }
    } else if (c == 3) {
        o = draw;
    } else if (c == 1) {
        // Looking at place 0 is enough to tell the user's side, since func_8014E5F4 puts the user
        // there and the partner in place 1.
        o = has_user(0) ? win : loss;
    } else if (c == 2) {
        o = has_user(0) ? loss : win;
    }
    count(rdram, ctx, o, (mode & mode_pairs) != 0 ? 1 : 0);
}

// The special character a0 (3, 4 or 5): met for the first time (a1 = 0,
// unlocked) or after a match; v0 = the event code, 0 for another id.
void func_80151C04(u8* rdram, guest_context* ctx) {
    const u32 id = reg_u32(ctx, a0);
    const u32 after = reg_u32(ctx, a1);
    // Each character owns two neighbouring flag bits: b while the meeting is pending, and b << 1
    // once the match is over. For ids 3, 4 and 5 the pending bits are 0x01, 0x04 and 0x10.
    const u8 b = id == 3 ? 1 : id == 4 ? 4 : id == 5 ? 16 : 0;
    if (b == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    if (after == 0) {
        set_flag(rdram, b);
        const u32 p = unlock_position(rdram, ctx, id);
        if (p != 0 && (read_u32(rdram, groups::unlock_mask) & sll(1, p - 1)) == 0) {
            write_u32(rdram, groups::unlock_mask, read_u32(rdram, groups::unlock_mask) | sll(1, p - 1));
            call(rdram, ctx, func_800F0D2C);
        }
        set_reg(ctx, v0, 131);
        return;
    }
    const u32 bits = read_u32(rdram, words::result_word);
    // Each slot is paired with the other slot's result bit: slot 1 is beaten when bit 0 is set,
    // slot 0 when bit 1 is set.
    const bool beaten = (id == read_u32(rdram, words::slot(words::slot_ids, 1)) && (bits & 1u) != 0) ||
                        (id == read_u32(rdram, words::slot(words::slot_ids, 0)) && (bits & 2u) != 0);
    // Moves the character from pending to done without touching the others: with id 4, flags 0x05
    // become 0x09. Check 1 of func_80151D28 then no longer finds the pending bit.
    write_u8(rdram, work::flags, static_cast<u8>((read_u8(rdram, work::flags) & ~b) | (b << 1)));
    set_reg(ctx, v0, beaten ? 132 : 133);
}

// The season event check a0 (0..4); v0 = the event screen when an event is
// raised, else -1.
void func_80151D28(u8* rdram, guest_context* ctx) {
    const u32 check = reg_u32(ctx, a0);
    const u32 i = index_a(rdram, ctx);
    const u32 rec = selected_record(rdram);
    const u32 t = srl(read_u8(rdram, rec + season::record_kind), season::title_shift) & season::title_mask;
    const u32 w = read_u8(rdram, work::week);
    const u32 a_id = read_u16(rdram, game::season_work_area::at);
    // A copy from entry: set_flag and step change the byte in memory but not this value.
    const u8 flags = read_u8(rdram, work::flags);
    // Stays negative until a check raises an event. s is the screen to return to, and x is the
    // event's value, whose meaning depends on the code.
    s32 e = -1;
    u32 s = season::panel;
    u32 x = 0;
    auto step = [&](u32 id, u32 after) {
        e = static_cast<s32>(call(rdram, ctx, func_80151C04, {id, after}));
        x = id;
    };
    auto holds = [&](u32 title) { return read_u8(rdram, holder_at(title)) == i; };
    // Event 135 needs user id 1 and a clear bit 0 in the value from func_800F1AEC. The value is
    // handed back with that bit set before the event is raised.
    auto title_choice = [&]() {
        const u32 v = call(rdram, ctx, func_800F1AEC);
        if (a_id == 1 && (v & 1u) == 0) {
            call(rdram, ctx, func_800F1AFC, {v | 1u});
            call(rdram, ctx, func_800F0D2C);
            e = 135;
        }
    };
    switch (check) {
    case 0:
        // Nonzero when func_801512AC last stored the partner's index here rather than 0. Flag 0x80
        // makes check 2 hold back event 129 once.
        if (read_u8(rdram, work::block_counters) != 0) {
            set_flag(rdram, 0x80);
            e = 128;
        }
        break;
    case 1:
        // Pending meetings come before the tests for new ones. Those for characters 4 and 5 also
        // wait for a match for title 1 or title 5.
        if ((flags & 0x01) != 0) {
            step(3, 1);
        } else if ((flags & 0x04) != 0 && t == 1) {
            step(4, 1);
        } else if ((flags & 0x10) != 0 && t == 5) {
            step(5, 1);
        } else if (w == 53 && t == 1 && holds(1) && !unlocked(rdram, ctx, 3)) {
            step(3, 0);
            s = 17;
        } else if (w == 22 && t == 1 && read_u8(rdram, work::state_mid) == 3 && holds(1) && !unlocked(rdram, ctx, 4)) {
            step(4, 1);
        } else if (t == 5 && holds(5) && read_u8(rdram, season::title_run + 2 * 4) == 3 && !unlocked(rdram, ctx, 5)) {
            // Event 134 takes title 1 from the user and names a new id_c, with alternatives when
            // the user's own id is 0x103 or 0x101. For id 0x101, id_c is 0x103, the holder becomes
            // 7 and x is 2, which event_values turns into texts 259 and 258.
            step(5, 1);
        } else if (w >= 45 && w <= 52 && t == 1 && holds(1)) {
            set_flag(rdram, 0x80);
            e = 134;
            if (a_id == 0x103) {
                write_u16(rdram, work::id_c, 0x104);
                x |= 1;
            } else {
                write_u16(rdram, work::id_c, 0x103);
            }
            if (a_id == 0x101) {
                write_u8(rdram, holder_at(1), 7);
                x |= 2;
            } else {
                write_u8(rdram, holder_at(1), 6);
            }
        } else if (w == 53 && t == 1 && holds(1)) {
            title_choice();
        }
        break;
    case 2:
        // Both ids must still be locked. Once either counts as unlocked, week 53 falls through to
        // the id_c test like other weeks.
        if (w == 53 && !unlocked(rdram, ctx, 0x904) && !unlocked(rdram, ctx, 0x905)) {
            unlock(rdram, ctx, 0x904);
            unlock(rdram, ctx, 0x905);
            set_flag(rdram, 0x40);
            e = 130;
        } else if (read_u16(rdram, work::id_c) != 0) {
            // A set flag 0x80 is used up here without an event; event 129 comes from a later check
            // that finds it clear and id_c still nonzero.
            if ((flags & 0x80) != 0) {
                write_u8(rdram, work::flags, static_cast<u8>(flags & ~0x80));
            } else {
                e = 129;
            }
        }
        break;
    case 3:
        // This check unlocks silently: e stays -1, so v0 is -1 even when a character was unlocked.
        if (a_id == 0x204 && t == 3 && !unlocked(rdram, ctx, 0xA08)) {
            unlock(rdram, ctx, 0xA08);
        } else if (a_id == 0x101 && t == 4 && !unlocked(rdram, ctx, 0x10B)) {
            unlock(rdram, ctx, 0x10B);
        }
        break;
    case 4: title_choice(); break;
    default: break;
    }
    if (e < 0) {
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }
    event_class(rdram);
    // x is the character id for codes 131 to 133 and two text-selecting bits for 134. Other codes
    // ignore it.
    event_values(rdram, static_cast<u32>(e), x);
    set_reg(ctx, v0, leave_to_event_screen(rdram, ctx, static_cast<u32>(e), s));
}
