// The hand-over of a match to the match overlay: the pairing step of the entry
// list, the writers of the four slot tables and of the option and rule words,
// the random step value at the end of the rule derivation and the random
// match of the attract sequence.
#include "slot_tables.hpp"

#include "game/menu/match_character_list.hpp"
#include "game/menu/match/random_pick.hpp"

#include "game/functions.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/pair_record.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <algorithm>

using namespace guest;
namespace match = game::menu_match;
namespace random_pick = game::menu_random;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;
namespace pair = game::pair_record;
namespace pairing = game::pairing_record;
namespace preset = game::preset_setup_record;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
using game::menu_slot_tables::set_slot;
using game::menu_slot_tables::slot_from_entry;
using game::menu_slot_tables::slot_word;

namespace {

// The section-8 routine the rule derivation continues into; its chain ends in
// func_80146BC0, which releases the derivation's frame.
constexpr u32 rule_continuation = 0x8016CE8Cu;
constexpr u32 colour_fill = 0x8016CF08u;

// Assumed: the derivation's 40-byte frame keeps s0, s1, s2 and ra in its top words.
constexpr u32 rules_frame_size = 40;
// The four offsets fill the last 16 bytes of the 40-byte frame: 0x24 + 4 = 0x28 = 40.
// save_registers and restore_registers must use the same ones.
constexpr u32 rules_frame_s0 = 0x18;
constexpr u32 rules_frame_s1 = 0x1C;
constexpr u32 rules_frame_s2 = 0x20;
constexpr u32 rules_frame_ra = 0x24;
// Assumed: the random set-up's frame, laid out the same way.
constexpr u32 random_frame_size = 40;

constexpr u32 step_pick_at = 0x80146BC0u;
constexpr u32 random_pick_at = 0x80146C90u;
constexpr u32 random_kinds = 3;
constexpr u32 random_colours = 4;
// The pick is raised by one before use, so the indexes handed to func_80009EB4 run from 1 to 75.
constexpr u32 random_indexes = 75;
constexpr u32 step_values = 6;

constexpr u32 attract_halfword = 2;
constexpr u8 attract_rule_value = 12;

// The preset, fixed-pair and random paths also keep a second copy.
GUEST_INLINE void set_slot_with_copy(u8* rdram, u32 i, s32 id, s32 controller, s32 colour) {
    // The copy is narrower than the slot tables: the id is cut to 16 bits and the colour to 8.
    set_slot(rdram, i, id, controller, colour);
    write_u16(rdram, game::match_character_list::ids + 2 * i, static_cast<u16>(id));
    write_u8(rdram, game::match_character_list::colours + i, static_cast<u8>(colour));
}

// Slots that a later step does not fill keep these values. The scales differ from the other three
// tables: they go to scale_class and not to slot_reset.
GUEST_INLINE void reset_slot_tables(u8* rdram) {
    for (u32 i = 0; i < words::slot_count; i++) {
        write_u32(rdram, words::slot(words::slot_colours, i), static_cast<u32>(words::slot_reset));
    }
    for (u32 i = 0; i < words::slot_count; i++) {
        write_u32(rdram, words::slot(words::slot_ids, i), static_cast<u32>(words::slot_reset));
    }
    for (u32 i = 0; i < words::slot_count; i++) {
        write_u32(rdram, words::slot(words::slot_controllers, i), static_cast<u32>(words::slot_reset));
    }
    for (u32 i = 0; i < words::slot_count; i++) {
        write_u32(rdram, words::slot(words::slot_scales, i), static_cast<u32>(words::scale_class));
    }
}

GUEST_INLINE void reset_results(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < words::slot_count; i++) {
        call(rdram, ctx, func_8011EF90, {words::results + words::result_size * i});
    }
}

// The panel holds a pointer to its items, read afresh on each call, so the panel must already have
// its item list.
GUEST_INLINE u32 slot_panel_item(const u8* rdram) {
    return read_u32(rdram, panel::at(match::slot_panel) + panel::items) + item::size * match::slot_panel_item;
}

GUEST_INLINE u32 entry(u32 n) {
    return selection::entry(n);
}

GUEST_INLINE s32 entry_id(const u8* rdram, u32 n) {
    return read_s16(rdram, entry(n) + selection::entry_id);
}

// The entry count picks a first row from a byte table and the offset is added as a signed number:
// first row 6 with offset 2 gives row 8. The count must therefore be a valid index into that
// table.
GUEST_INLINE u32 pairing_row(const u8* rdram, s32 offset) {
    const u32 first =
        read_u8(rdram, match::pairing_first_rows + static_cast<u32>(read_s16(rdram, selection::entry_count)));
    return match::pairing_rows + match::pairing_row_size * static_cast<u32>(static_cast<s32>(first) + offset);
}

// A negative side marks a pairing whose opponents are not both known. The played byte counts only
// when the caller asks for unplayed pairings.
GUEST_INLINE bool pairing_open(const u8* rdram, s32 n, bool unplayed_only) {
    const u32 r = pairing::at(static_cast<u32>(n));
    if (read_s8(rdram, r + pairing::side_a) < 0 || read_s8(rdram, r + pairing::side_b) < 0) {
        return false;
    }
    return !unplayed_only || read_s8(rdram, r + pairing::played) == 0;
}

// -1 both sides in column 1, 1 both in column 2, 0 split.
GUEST_INLINE s32 pairing_columns(const u8* rdram, s32 n) {
    // A negative index stands for no pairing and reads as split, so the table is not touched.
    if (n < 0) {
        return 0;
    }
    const u32 r = pairing::at(static_cast<u32>(n));
    const s32 split = read_s32(rdram, pairing::column_1_count);
    // Sides below the split belong to column 1. With a split of 4, sides 1 and 3 give -1, sides 5
    // and 6 give 1, and sides 1 and 5 give 0.
    const bool a_first = read_s8(rdram, r + pairing::side_a) < split;
    const bool b_first = read_s8(rdram, r + pairing::side_b) < split;
    if (a_first && b_first) {
        return -1;
    }
    if (!a_first && !b_first) {
        return 1;
    }
    return 0;
}

// ---- func_80145BB8's branches ----

GUEST_INLINE void preset_slots(u8* rdram, u32 m) {
    const u32 r = preset::at(read_s8(rdram, preset::current));
    for (u32 i = 0; i < words::slot_count; i++) {
        // Slots 0 and 1 are always filled. Bits 0x20 and 0x40 open both slot 2 and slot 3, while
        // 0x80 alone opens only slot 2. A skipped slot keeps what it held.
        if ((i == 2 && (m & 0xE0u) == 0) || (i == 3 && (m & 0x60u) == 0)) {
            continue;
        }
        set_slot_with_copy(rdram, i, read_s16(rdram, r + preset::ids + 2 * i), 1,
                           read_u8(rdram, r + preset::slot_bytes + i) & preset::colour_mask);
    }
}

// Here the two sides are indexes of pair records and not of selection entries. The low bytes of
// both indexes are also kept in side_a_pair and side_b_pair.
GUEST_INLINE void fixed_pair_slots(u8* rdram, u32 m) {
    const s16 a = read_s16(rdram, selection::side_a);
    const s16 b = read_s16(rdram, selection::side_b);
    write_u8(rdram, match::side_a_pair, static_cast<u8>(a));
    write_u8(rdram, match::side_b_pair, static_cast<u8>(b));
    const u32 p = pair::at(static_cast<u32>(static_cast<s32>(a)));
    const u32 q = pair::at(static_cast<u32>(static_cast<s32>(b)));
    auto first = [&](u32 slot, u32 rec) {
        set_slot_with_copy(rdram, slot, read_u16(rdram, rec + pair::first_id), 1,
                           read_u8(rdram, rec + pair::first_colour) & 3u);
    };
    auto second = [&](u32 slot, u32 rec) {
        set_slot_with_copy(rdram, slot, read_u16(rdram, rec + pair::second_id), 1,
                           read_u8(rdram, rec + pair::second_colour) & 3u);
    };
    // With pairs, slots 0 and 1 are the members of side a and slots 2 and 3 those of side b.
    // Otherwise the first member of each pair takes slot 0 or 1 and the second is left out.
    if ((m & selection::sub_pairs) != 0) {
        first(0, p);
        second(1, p);
        first(2, q);
        second(3, q);
    } else {
        first(0, p);
        first(1, q);
    }
}

// Unlike the preset and fixed-pair writers, this one leaves the second copy in
// match_character_list alone.
GUEST_INLINE void entry_slot(u8* rdram, u32 slot, u32 n, s32 controller) {
    set_slot(rdram, slot, entry_id(rdram, n), controller, read_u8(rdram, entry(n) + selection::entry_colour) & 3u);
}

GUEST_INLINE void default_slots(u8* rdram, u32 m) {
    write_u32(rdram, words::argument, read_u32(rdram, pairing::current));
    // n is the next free controller number. It starts at 1 because controller 0 marks a slot
    // without a player, so n - 1 is the number handed out at the end.
    s32 n = 1;
    const u32 a = static_cast<u32>(static_cast<s32>(read_s16(rdram, selection::side_a)));
    const u32 b = static_cast<u32>(static_cast<s32>(read_s16(rdram, selection::side_b)));
    if ((m & selection::sub_single) != 0) {
        const u32 sides[2] = {a, b};
        for (u32 slot = 0; slot < 2; slot++) {
            s32 controller = 0;
            // Numbers are given in slot order and only to controlled entries: if just side b is
            // controlled, the slots get 0 and 1.
            if (read_u8(rdram, entry(sides[slot]) + selection::entry_control) != 0) {
                controller = n;
                n++;
            }
            entry_slot(rdram, slot, sides[slot], controller);
        }
    } else {
        const u32 sides[2] = {a, b};
        for (u32 side = 0; side < 2; side++) {
            // A side covers two neighbouring entries, so side 3 means entries 6 and 7. The control
            // byte is read from the first of them for both.
            const u32 e = 2 * sides[side];
            const u32 h = read_u8(rdram, entry(e) + selection::entry_control);
            s32 first = 0;
            s32 second = 0;
            if (h != 0) {
                first = n;
                // Only a control value of 2 gives the second member its own number; otherwise it
                // shares the first one's. Values 1 and 2 for the two sides give controllers 1, 1,
                // 2, 3 and three players.
                second = n + (h == 2 ? 1 : 0);
                n += h == 2 ? 2 : 1;
            }
            entry_slot(rdram, 2 * side, e, first);
            entry_slot(rdram, 2 * side + 1, e + 1, second);
        }
    }
    const s32 humans = n - 1;
    // More players than answered pads: the count goes into the panel item and the panel is marked
    // selected. func_80145BB8 clears that mark before filling the slots, so it must not clear it
    // again afterwards.
    if (humans > read_s32(rdram, game::main_loop::answered_pads)) {
        write_u16(rdram, slot_panel_item(rdram) + match::human_count, static_cast<u16>(humans));
        write_u16(rdram, panel::at(match::slot_panel) + panel::selected, 1);
    }
}

// ---- func_801466D8's steps ----

struct DerivedWords {
    u32 kind = 0;
    u32 option = 0;
    u32 rules = 0;
    u8 style = 0;
};

GUEST_INLINE u8 rule(const u8* rdram, u32 r) {
    return read_u8(rdram, match::rule(r));
}

// Must run before the other two steps: it assigns option and rules outright, and they only add
// bits. The sub-kind tests are ordered, so the first matching bit decides.
GUEST_INLINE void derive_setup(u8* rdram, u32 m, DerivedWords& w) {
    if ((m & selection::sub_many) != 0) {
        w.kind = 3;
        w.option = words::option_many;
        if (rule(rdram, 12) == 0) {
            w.rules = 0x800;
        }
    } else if ((m & selection::sub_80) != 0) {
        w.kind = 2;
        w.option = words::option_sub_80;
    } else if ((m & selection::sub_pairs) != 0) {
        w.kind = 1;
        w.option = words::option_pairs;
        const u8 r13 = rule(rdram, 13);
        // Goes straight to guest memory and not through DerivedWords, so it changes only for the
        // pairs sub-kind.
        write_u8(rdram, words::pair_value, read_u8(rdram, match::pair_rule_values + r13));
        if (r13 == 7) {
            w.rules = 0x40;
        }
    } else {
        w.kind = 0;
        w.option = words::option_ordinary;
        if ((m & selection::variant_400) != 0) {
            w.option = words::option_variant_400 | words::option_ordinary;
            if (rule(rdram, 12) == 0) {
                w.rules = 0x800;
            }
        } else if (rule(rdram, 11) == 0) {
            // This is the bit func_80149014 tests before comparing slots 2 and 3 with the partners
            // of slots 0 and 1.
            w.rules = 0x200;
        }
    }
}

GUEST_INLINE void derive_options(const u8* rdram, u32 m, DerivedWords& w) {
    const u32 kind = m & selection::kind_mask;
    const s16 count = read_s16(rdram, selection::entry_count);
    if (kind == 1) {
        w.option |= words::option_kind_1;
        if ((m & selection::sub_many) != 0) {
            w.option |= words::option_800;
        }
    }
    // two_sided_winner reads option_800 as a ban on draws. Kind 1 gets it with eight entries, or
    // above with the many-entrant sub-kind; kind 5 always has it, and kind 7 has it unless there
    // are two entries.
    if ((kind == 1 && count == 8) || kind == 5 || (kind == 7 && count != 2)) {
        w.option |= words::option_800;
    }
    for (u32 i = 0; i < words::slot_count; i++) {
        // Bits 0 to 3 mark slots without a player, so the controller table must be filled before
        // this step. Controllers 1, 0, 2, 0 set bits 1 and 3, which is 10.
        if (slot_word(rdram, words::slot_controllers, i) <= 0) {
            w.option |= 1u << i;
        }
    }
}

GUEST_INLINE void derive_rules(u8* rdram, u32 m, DerivedWords& w) {
    // For most of these rules the value 0 is the one that sets the bit.
    if (rule(rdram, 4) == 0) {
        w.rules |= 0x20;
    }
    if (rule(rdram, 6) == 0) {
        w.rules |= 0x1;
    }
    if (rule(rdram, 7) == 0) {
        w.rules |= 0x2;
    }
    switch (rule(rdram, 5)) {
    case 0: w.rules |= 0x10; break;
    // Value 1 includes the bit of value 0, so finish_of's test for 0x10 holds for both.
    case 1: w.rules |= 0x18; break;
    default: break;
    }
    // The excluded sub-kinds take 0x800 from rule 12 in derive_setup, so rule 8 must not add it
    // here.
    if ((m & (selection::sub_many | selection::variant_400)) == 0) {
        switch (rule(rdram, 8)) {
        case 0: w.rules |= 0x800; break;
        // Also carries 0x1000, which by itself satisfies finish_of's rule_1001 test.
        case 1: w.rules |= 0x1800; break;
        default: break;
        }
    }
    if (rule(rdram, 9) == 0) {
        w.rules |= 0x2000;
    }
    if (rule(rdram, 10) == 0) {
        w.rules |= 0x4000;
    }
    const u8 style_rule = rule(rdram, 3);
    // The many-entrant sub-kind reads rule 3 differently and returns early with rule value and
    // style both 0. finish_of therefore gives it neither a time finish nor one through the style
    // byte; 0x400 still allows the style finish.
    if ((m & selection::sub_many) != 0) {
        if (rule(rdram, 11) == 0) {
            w.rules |= 0x8000;
        }
        write_u8(rdram, words::rule_value, 0);
        if (style_rule == 0) {
            w.rules |= 0x400;
        } else if (style_rule == 1) {
            w.rules |= 0x100;
        }
        w.style = 0;
        return;
    }
    write_u8(rdram, words::rule_value, read_u8(rdram, match::rule_values + rule(rdram, 1)));
    // Values 0 and 1 become a style, while 2, 3 and 5 become rule bits. Value 4 sets nothing.
    switch (style_rule) {
    case 0: w.style = 1; break;
    case 1: w.style = 2; break;
    case 2: w.rules |= 0x4; break;
    case 3: w.rules |= 0x100; break;
    case 5: w.rules |= 0x400; break;
    default: break;
    }
}

GUEST_INLINE void save_registers(u8* rdram, const guest_context* ctx, u32 frame) {
    write_u32(rdram, frame + rules_frame_s0, reg_u32(ctx, s0));
    write_u32(rdram, frame + rules_frame_s1, reg_u32(ctx, s1));
    write_u32(rdram, frame + rules_frame_s2, reg_u32(ctx, s2));
    write_u32(rdram, frame + rules_frame_ra, reg_u32(ctx, ra));
}

// Takes the frame address by value and moves sp last, which releases the frame. The size must be
// the one given to open_frame, or the caller gets a wrong stack pointer.
GUEST_INLINE void restore_registers(const u8* rdram, guest_context* ctx, u32 frame, u32 size) {
    set_reg(ctx, s0, read_u32(rdram, frame + rules_frame_s0));
    set_reg(ctx, s1, read_u32(rdram, frame + rules_frame_s1));
    set_reg(ctx, s2, read_u32(rdram, frame + rules_frame_s2));
    set_reg(ctx, ra, read_u32(rdram, frame + rules_frame_ra));
    set_reg(ctx, sp, frame + size);
}

// Every opened frame needs a matching restore_registers. For the rule derivation that happens in
// another function, at the end of the section-8 chain.
GUEST_INLINE u32 open_frame(u8* rdram, guest_context* ctx, u32 size) {
    const u32 frame = reg_u32(ctx, sp) - size;
    set_reg(ctx, sp, frame);
    save_registers(rdram, ctx, frame);
    return frame;
}

// The random match's rest after its first pick (r = kind choice).
GUEST_INLINE void random_match(u8* rdram, guest_context* ctx, u32 r) {
    if (r == 1) {
        write_u16(rdram, selection::mode, 0x42);
        // This is the entrant count func_8014861C reads, so the four drawn entries are all of
        // them.
        write_u32(rdram, words::argument, 4);
    } else if (r == 0) {
        write_u16(rdram, selection::mode, 0x22);
    } else {
        write_u16(rdram, selection::mode, 0x12);
    }
    const u16 m = read_u16(rdram, selection::mode);
    const u32 rules = (m & selection::sub_many) != 0    ? match::random_rules_many
                      : (m & selection::sub_pairs) != 0 ? match::random_rules_pairs
                                                        : match::random_rules_other;
    call(rdram, ctx, func_800EF454, {rules});
    for (u32 k = 0; k < words::slot_count; k++) {
        u32 id = 0;
        // func_80009EB4 can answer 0 for an index, which means no usable id, so the draw repeats
        // until one comes back.
        while (id == 0) {
            const u32 index = random_pick::pick(rdram, ctx, random_indexes, random_pick_at) + 1;
            id = call(rdram, ctx, func_80009EB4, {index});
        }
        write_u16(rdram, game::match_character_list::ids + 2 * k, static_cast<u16>(id));
        // func_80146F48 fills the slots from these entries, so the id has to be stored here as
        // well as in the character list. The four ids are drawn independently and may repeat.
        write_u16(rdram, entry(k) + selection::entry_id, static_cast<u16>(id));
        write_u8(rdram, entry(k) + selection::entry_colour,
                 static_cast<u8>(random_pick::pick(rdram, ctx, random_colours, random_pick_at)));
    }
}

} // namespace

// Byte +2 of the pairing-table record a0 rows after the first for the entry count.
void func_80141FC0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u8(rdram, pairing_row(rdram, reg_s32(ctx, a0)) + match::pairing_row_a));
}

// Byte +3 of the same record.
void func_80141FEC(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u8(rdram, pairing_row(rdram, reg_s32(ctx, a0)) + match::pairing_row_b));
}

// Steps the current pairing: a0 > 0 next, < 0 previous, 2 the first unplayed
// one (taking its sides). The list is searched once round; a list of no
// pairings is left alone, and the search stays inside the table.
void func_80142878(u8* rdram, guest_context* ctx) {
    const s32 how = reg_s32(ctx, a0);
    set_reg(ctx, v0, 0);
    // Eight entries make seven pairings; the cap keeps a larger count inside the table.
    const s32 length = std::min<s32>(read_s16(rdram, selection::entry_count) - 1, static_cast<s32>(pairing::capacity));
    if (how == 0 || length <= 0) {
        return;
    }
    const bool first = how == 2;
    const bool forward = how > 0;
    const s32 start = read_s32(rdram, pairing::current);
    // Starting at -1 makes the first forward step land on pairing 0, so the search for an unplayed
    // one ignores the current pairing.
    s32 n = first ? -1 : start;
    s32 found = -1;
    for (s32 step = 0; step < length; step++) {
        n = forward ? (n + 1 >= length ? 0 : n + 1) : (n - 1 < 0 ? length - 1 : n - 1);
        // Back at the start means no other pairing is open. With length 3 and start 2, going
        // forward tries 0 and 1 and then stops. The step limit ends the loop even if start lies
        // outside the list.
        if (!first && n == start) {
            break;
        }
        if (pairing_open(rdram, n, first)) {
            found = n;
            break;
        }
    }
    // With nothing found the current pairing stays, and its columns are still returned.
    const s32 index = found >= 0 ? found : start;
    write_u32(rdram, pairing::current, static_cast<u32>(index));
    if (first && found >= 0) {
        const u32 r = pairing::at(static_cast<u32>(found));
        // The sides are signed bytes in the record and 16-bit in the selection, hence the sign
        // extension.
        write_u16(rdram, selection::side_a, static_cast<u16>(static_cast<s16>(read_s8(rdram, r + pairing::side_a))));
        write_u16(rdram, selection::side_b, static_cast<u16>(static_cast<s16>(read_s8(rdram, r + pairing::side_b))));
        const u32 shown = read_u32(rdram, panel::at(match::pairing_panel) + panel::items) + match::pairing_shown;
        write_u8(rdram, shown, static_cast<u8>(call(rdram, ctx, func_80141FEC, {static_cast<u32>(found)})));
    }
    // Set last, because the call above returns its own value in v0.
    set_reg(ctx, v0, static_cast<u32>(pairing_columns(rdram, index)));
}

// Fills the four slot tables from the selection by mode kind; a0 != 0 resets them first.
void func_80145BB8(u8* rdram, guest_context* ctx) {
    const u32 reset = reg_u32(ctx, a0);
    write_u8(rdram, words::option_copy, read_u8(rdram, match::option_match));
    const u32 slots_panel = panel::at(match::slot_panel);
    write_u16(rdram, slots_panel + panel::selected, 0);
    write_u16(rdram, slots_panel + panel::state, 0);
    if (reset != 0) {
        reset_slot_tables(rdram);
    }
    // Runs even when the slot tables are kept, so old results never carry over.
    reset_results(rdram, ctx);

    const u32 m = read_u16(rdram, selection::mode);
    const u32 kind = m & selection::kind_mask;
    const s16 count = read_s16(rdram, selection::entry_count);
    switch (kind) {
    case 1:
        if (count == 8) {
            default_slots(rdram, m);
        } else if ((m & selection::fixed_two) != 0) {
            // Slot 0 comes from the season work area and slot 1 is a fixed partner. Both get
            // controller 0, so derive_options counts them as slots without a player.
            set_slot(rdram, 0, read_u16(rdram, game::season_work_area::at), 0,
                     read_u8(rdram, game::season_work_area::colour_a) & 3u);
            set_slot(rdram, 1, match::two_slot_partner, 0, 0);
        } else {
            preset_slots(rdram, m);
        }
        break;
    case 11:
        write_u16(rdram, slots_panel + panel::selected, 1);
        preset_slots(rdram, m);
        break;
    case 2:
    case 3:
        // These kinds fill no slots here: the tables stay reset, or keep their contents when a0
        // was 0. Only a suggested choice is written, and only if the call returns 0.
        if (call(rdram, ctx, func_80120610) == 0) {
            const u16 shape = (m & selection::sub_single) != 0                          ? 2
                              : (m & (selection::sub_pairs | selection::sub_many)) != 0 ? 4
                                                                                        : 1;
            write_u16(rdram, selection::choice_value, shape);
        }
        break;
    case 7:
        // The same kind uses pair records for fewer than three entries and selection entries from
        // three up.
        if (count < 3) {
            fixed_pair_slots(rdram, m);
        } else {
            default_slots(rdram, m);
        }
        break;
    default: default_slots(rdram, m); break;
    }
}

// Derives the match overlay's option, rule and kind words and its style bytes,
// then continues in section 8, whose chain ends in func_80146BC0.
void func_801466D8(u8* rdram, guest_context* ctx) {
    // Not closed in this function: func_80146BC0 releases it, so the chain must come back with sp
    // unchanged.
    open_frame(rdram, ctx, rules_frame_size);
    const u32 m = read_u16(rdram, selection::mode);
    DerivedWords w;
    write_u32(rdram, words::match_option, 0);
    write_u32(rdram, words::rule_flags, 0);
    // The order is fixed: derive_setup assigns the words, and the next two steps add to them.
    derive_setup(rdram, m, w);
    write_u32(rdram, words::setup_kind, w.kind);
    derive_options(rdram, m, w);
    derive_rules(rdram, m, w);
    write_u32(rdram, words::match_option, w.option);
    write_u32(rdram, words::rule_flags, w.rules);
    write_u8(rdram, words::match_style, w.style);
    // Has to come last, since the chain continues from the stored words and ends by dropping this
    // frame.
    call_address(rdram, ctx, rule_continuation);
}

// From section 8 with v0 = the match option byte: v1 = the step option, then the colour fill.
void func_80146BB0_s7(u8* rdram, guest_context* ctx) {
    // v1 must survive the colour fill, because func_80146BC0 tests it at the end of the chain.
    set_reg(ctx, v1, read_u8(rdram, match::option_step));
    call_address(rdram, ctx, colour_fill);
}

// The rule derivation's end: the random step value when v1 is 1, then its frame goes.
void func_80146BC0(u8* rdram, guest_context* ctx) {
    // 0 means no random step was asked for; a drawn one is 1 to 6, so the two cannot be confused.
    u8 value = 0;
    if (reg_u32(ctx, v1) == 1) {
        value = static_cast<u8>(random_pick::pick(rdram, ctx, step_values, step_pick_at) + 1);
    }
    write_u8(rdram, words::step_value, value);
    restore_registers(rdram, ctx, reg_u32(ctx, sp), rules_frame_size);
}

// The random match of the attract sequence: its first pick runs through the
// two entries below (s0 = sum, s1 = values summed, s2 = values to sum).
void func_80146C90(u8* rdram, guest_context* ctx) {
    // Saves the caller's s0 to s2 before they become loop variables. func_80146CCC releases the
    // frame, so nothing may follow the call to it.
    open_frame(rdram, ctx, random_frame_size);
    set_reg(ctx, s0, 0);
    set_reg(ctx, s1, 0);
    set_reg(ctx, s2, random_pick::terms(rdram));
    func_80146CCC(rdram, ctx);
}

// The first pick's loop body: one generator value.
void func_80146CC0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, s0, random_pick::add_term(rdram, ctx, reg_u32(ctx, s0)));
    set_reg(ctx, s1, reg_u32(ctx, s1) + 1);
}

// The first pick's loop test, then the rest of the random match.
void func_80146CCC(u8* rdram, guest_context* ctx) {
    // The test comes before the first value, so a term count of 0 draws nothing and leaves the sum
    // at 0.
    while (reg_u32(ctx, s1) < reg_u32(ctx, s2)) {
        func_80146CC0(rdram, ctx);
    }
    // Turns the sum into the kind choice 0 to 2 that random_match branches on.
    const u32 r = random_pick::finish(rdram, reg_u32(ctx, s0), random_kinds, random_pick_at);
    random_match(rdram, ctx, r);
    restore_registers(rdram, ctx, reg_u32(ctx, sp), random_frame_size);
}

// Fills the slot tables from selection entries 0..3 (a0 <= 0; a0 < 0 draws
// the attract match into them first), then hands over: the rule derivation
// (a0 >= 0) or the attract set-up (a0 < 0). v0 = 0.
void func_80146F48(u8* rdram, guest_context* ctx) {
    const s32 how = reg_s32(ctx, a0);
    // With a0 > 0 the slot tables are taken as they stand, already filled by an earlier step.
    if (how <= 0) {
        reset_slot_tables(rdram);
        reset_results(rdram, ctx);
        // The attract match draws its kind and entries first, so that the
        // slots take the match just drawn. A change from the given order,
        // which draws after the slots are filled: that would fill them from
        // the selection's leftovers (empty slots after power-on, the previous
        // match's entries later), not from the drawn match.
        if (how < 0) {
            call(rdram, ctx, func_80146C90);
        }
        // Read only after the attract draw, which writes a new mode.
        const u32 m = read_u16(rdram, selection::mode);
        if ((m & selection::sub_many) != 0) {
            call(rdram, ctx, func_80144F58);
        } else {
            if ((m & selection::sub_pairs) != 0) {
                // Pairs use all four slots, the 0x80 sub-kind three and the rest two; unused slots
                // keep their reset values.
                slot_from_entry(rdram, 3, 3);
                slot_from_entry(rdram, 2, 2);
            } else if ((m & selection::sub_80) != 0) {
                slot_from_entry(rdram, 2, 2);
            }
            slot_from_entry(rdram, 0, 0);
            slot_from_entry(rdram, 1, 1);
        }
    }
    call(rdram, ctx, func_8011FD98);
    // For a0 > 0 this is the only reset of the results, so it cannot be dropped as a repeat of the
    // one above.
    reset_results(rdram, ctx);
    if (how >= 0) {
        call(rdram, ctx, func_801466D8);
        set_reg(ctx, v0, 0);
        return;
    }
    // The attract match keeps the drawn ids and colours but loses its controllers, so no slot
    // belongs to a player.
    for (u32 i = words::slot_count; i-- > 0;) {
        write_u32(rdram, words::slot(words::slot_controllers, i), static_cast<u32>(words::slot_reset));
    }
    for (u32 i = 0; i < words::slot_count; i++) {
        write_u16(rdram, words::slot_halfwords + 2 * i, attract_halfword);
    }
    // The rule derivation is skipped on this path, so the rule value is set by hand, and the
    // attract bit is added to whatever match_option already holds.
    write_u8(rdram, words::rule_value, attract_rule_value);
    write_u32(rdram, words::match_option, read_u32(rdram, words::match_option) | words::option_attract);
    set_reg(ctx, v0, 0);
}
