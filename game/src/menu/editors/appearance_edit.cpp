// Panel 26, the appearance screen: the edit records derived from the stored
// look, the store back into the edited variant, and every preview write into
// model slot 0's wanted appearance table.
#include "game/functions.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/menu_item.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/images/option_values.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "../frame/panel_items.hpp"

using namespace guest;
namespace edit = game::character_edit;
namespace item = game::menu_item;
using game::menu_panel_items::add_flags;
using game::menu_panel_items::clear_flags;
using game::menu_panel_items::flags;
using game::menu_panel_items::state_bits;

namespace {

GUEST_INLINE u32 look_item(const u8* rdram, u32 j) {
    return read_u32(rdram, edit::look_panel + game::menu_panel::items) + mul_u32(item::size, j);
}

// Offset of a part's entry inside a 19-entry table.
GUEST_INLINE u32 entry_of(const u8* rdram, u32 part) {
    // An entry is three bytes: the value, then colours 1 and 2. A map byte of 5 puts the entry at
    // offset 15, so part numbers and entry numbers must not be mixed up.
    return mul_u32(3, read_u8(rdram, edit::entry_map + part));
}

// The part whose entry holds the colours a part shows; none for some parts.
GUEST_INLINE u32 colour_part(u32 part) {
    // Decides where a part's colours are written: those of part 13 go into part 0's entry, those
    // of 15 and 16 into part 13's. Callers must test for no_entry before using the result as a
    // part number.
    switch (part) {
    case 13: return 0;
    case 15:
    case 16: return 13;
    case 14:
    case 17:
    case 18:
    case 20: return edit::no_entry;
    default: return part;
    }
}

// The part whose entry the set-up reads a part's colours from.
GUEST_INLINE u32 colour_source(u32 part) {
    // Differs from colour_part in two ways: part 21 borrows the colours of part 1, and a part
    // without an entry still reads its own. Part 14 therefore gives 14, while part 15 gives 13.
    if (part == 21) {
        return 1;
    }
    const u32 c = colour_part(part);
    return c == edit::no_entry ? part : c;
}

// The inverse of colour_index. colour_pairs and the colour-list item hold list indexes, while the
// staging and wanted tables hold the listed values, so colours pass through here on their way into
// a table. index is not checked.
GUEST_INLINE u8 colour_value(const u8* rdram, u32 index) {
    return read_u8(rdram, edit::colour_list + index);
}

// colour_pairs holds two index bytes per part, so part 13 has its first colour at byte 26 and its
// second at byte 27.
GUEST_INLINE u8 first_colour(const u8* rdram, u32 part) {
    return colour_value(rdram, read_u8(rdram, edit::colour_pairs + mul_u32(2, part)));
}

GUEST_INLINE u8 second_colour(const u8* rdram, u32 part) {
    return colour_value(rdram, read_u8(rdram, edit::colour_pairs + mul_u32(2, part) + 1));
}

GUEST_INLINE s8 part_value(const u8* rdram, u32 part) {
    return read_s8(rdram, game::option_values::first_selection_a + part);
}

// Index of a colour value in the list: the staging byte is signed, the list
// bytes are not, so 0x80 and above never match.
u32 colour_index(const u8* rdram, s8 c) {
    for (u32 k = 0; k < edit::colour_count; k++) {
        if (static_cast<s32>(c) == static_cast<s32>(read_u8(rdram, edit::colour_list + k))) {
            return k;
        }
    }
    // An unlisted value falls back to index 0, so it is shown as the list's first colour and
    // written back as that colour if the look is stored.
    return 0;
}

u32 wanted_table(u8* rdram, guest_context* ctx) {
    return call(rdram, ctx, func_800F5A58, {0});
}

void put_entry(u8* rdram, u32 table, u32 part, u8 value, u8 c1, u8 c2) {
    const u32 e = table + entry_of(rdram, part);
    write_u8(rdram, e, value);
    write_u8(rdram, e + 1, c1);
    write_u8(rdram, e + 2, c2);
}

// Leaves the value byte alone, which matters where an entry takes its value from one part and its
// colours from another.
void put_colours(u8* rdram, u32 table, u32 part, u8 c1, u8 c2) {
    const u32 e = table + entry_of(rdram, part);
    write_u8(rdram, e + 1, c1);
    write_u8(rdram, e + 2, c2);
}

// Palette colour RGBA5551 as the colour-list drawer takes it, x1B5G5R5.
GUEST_INLINE u16 drawer_colour(u16 c) {
    // Red and blue change places and the alpha bit is dropped: opaque red 0xF801 becomes 0x001F
    // and opaque blue 0x003F becomes 0x7C00.
    return static_cast<u16>(sll(c & 0x3Eu, 9) | (srl(c, 1) & 0x3E0u) | srl(c, 11));
}

u32 palette_of(u32 part) {
    for (const auto& p : edit::part_colours) {
        if (p.part == part) {
            return p.palette;
        }
    }
    return 0;
}

// A move of an item on this screen: offset, speed 13 and the move kind together.
void start_move(u8* rdram, u32 it, s16 offset, u16 kind) {
    // Bits 4 to 7 of the flags are cleared before the new kind goes in, so an earlier move's kind
    // cannot mix with it. func_8015B2F0 ignores the pad while the focused list's motion is
    // non-zero.
    write_u16(rdram, it + item::motion, static_cast<u16>(offset));
    write_u8(rdram, it + item::velocity, edit::move_speed);
    game::menu_panel_items::set_flags(rdram, it, static_cast<u16>((flags(rdram, it) & 0xFF0Fu) | kind));
}

// Places an item at another item's home position.
void place_at_home(u8* rdram, u32 it, u32 home) {
    const u32 d = read_u32(rdram, home + item::description);
    write_f32(rdram, it + item::x, static_cast<float>(read_s16(rdram, d)));
    write_f32(rdram, it + item::y, static_cast<float>(read_s16(rdram, d + 2)));
}

// The value-list byte at index i; the list is 128 bytes, zero after its values.
GUEST_INLINE u8 listed_value(const u8* rdram, s32 i) {
    // An index outside 0 to 127 yields 0 instead of a read beyond the list.
    return i >= 0 && i < static_cast<s32>(edit::value_list_size)
               ? read_u8(rdram, edit::value_list + static_cast<u32>(i))
               : 0;
}

GUEST_INLINE u32 screen_id(const u8* rdram) {
    return read_u16(rdram, game::menu::screen_id);
}

GUEST_INLINE void sound(u8* rdram, u32 id) {
    write_u32(rdram, game::menu::sound_request, id);
}

// Slot j of a part lies at colour_pairs + this offset + j. The offset is looked up because a part
// can offer more slots than the two bytes of a pair.
u32 colour_offset(const u8* rdram, u32 part) {
    return read_u8(rdram, edit::part_records + mul_u32(edit::part_record_size, part) + edit::part_colour_offset);
}

} // namespace

// Shows the whole staging table in model slot 0.
void func_80159868(u8* rdram, guest_context* ctx) {
    // Each value goes to the part's own entry, but its colours go to the entry colour_part names.
    // Parts 15 and 16 both write the colours of part 13's entry; they also read the same source,
    // so their order makes no difference.
    const u32 wanted = wanted_table(rdram, ctx);
    for (u32 p = 0; p < edit::parts; p++) {
        write_u8(rdram, wanted + entry_of(rdram, p), read_u8(rdram, edit::staging + entry_of(rdram, p)));
        const u32 from = edit::staging + entry_of(rdram, colour_source(p));
        // Going to an index and back replaces a colour missing from the list by the list's first
        // one.
        const u32 i1 = colour_index(rdram, read_s8(rdram, from + 1));
        const u32 i2 = colour_index(rdram, read_s8(rdram, from + 2));
        const u32 to = colour_part(p);
        if (to != edit::no_entry) {
            put_colours(rdram, wanted, to, colour_value(rdram, i1), colour_value(rdram, i2));
        }
    }
}

// Enters the appearance screen: derives the part values and colour indexes.
void func_80159A78(u8* rdram, guest_context* ctx) {
    // Staging has to be filled first, since the part values and colour indexes below are derived
    // from it. Parts 0 and 13 read their colours from the same entry, as do 15 and 16, so each of
    // these pairs starts out equal.
    call(rdram, ctx, func_800F6108, {read_u32(rdram, edit::current_text), edit::staging});
    for (u32 p = 0; p < edit::parts; p++) {
        write_u8(rdram, game::option_values::first_selection_a + p, read_u8(rdram, edit::staging + entry_of(rdram, p)));
        const u32 from = edit::staging + entry_of(rdram, colour_source(p));
        write_u8(rdram, edit::colour_pairs + mul_u32(2, p),
                 static_cast<u8>(colour_index(rdram, read_s8(rdram, from + 1))));
        write_u8(rdram, edit::colour_pairs + mul_u32(2, p) + 1,
                 static_cast<u8>(colour_index(rdram, read_s8(rdram, from + 2))));
    }
    clear_flags(rdram, look_item(rdram, edit::first_category), state_bits);
    for (u32 j : {edit::hair_category, edit::last_category}) {
        // From part13_split on, these two categories are hidden and func_8015A33C opens part 21
        // alone. The test relies on the part values set in the loop above.
        if (part_value(rdram, 13) >= edit::part13_split) {
            add_flags(rdram, look_item(rdram, j), item::flag_hide);
        } else {
            clear_flags(rdram, look_item(rdram, j), state_bits);
        }
    }
    clear_flags(rdram, look_item(rdram, edit::hint_item), state_bits);
    write_u16(rdram, look_item(rdram, edit::hint_item) + item::parameter, 0);
    add_flags(rdram, look_item(rdram, edit::value_list_item), item::flag_hide);
    add_flags(rdram, look_item(rdram, edit::colour_list_item), item::flag_hide);
    for (u32 j = 0; j < edit::part_buttons_26; j++) {
        add_flags(rdram, look_item(rdram, j), item::flag_hide);
    }
    const u32 hair = look_item(rdram, edit::hair_category);
    // Zero stands for the first hair row, parts 13 to 18, and 1 for parts 19 and 20. func_8015A33C
    // and func_80159CA4 both read this byte.
    write_u8(rdram, hair + item::value, 0);
    write_u8(rdram, hair + item::shown_before, 0);
    write_u8(rdram, hair + item::shown, 0);
    write_u16(rdram, hair + item::display, static_cast<u16>(call(rdram, ctx, func_8011D91C, {hair, 0})));
    write_u16(rdram, edit::look_panel + game::menu_panel::selected, static_cast<u16>(edit::first_category));
    set_reg(ctx, v0, static_cast<u32>(edit::look_screen));
}

// Stores the look from the part values and colours into the edited variant.
void func_80159CA4(u8* rdram, guest_context* ctx) {
    const u32 t = edit::staging;
    // Parts 0 to 12 are stored whole in either case. The branches below replace the colours of
    // part 0's entry, so they have to run after this loop.
    for (u32 p = 0; p <= 12; p++) {
        put_entry(rdram, t, p, static_cast<u8>(part_value(rdram, p)), first_colour(rdram, p), second_colour(rdram, p));
    }
    if (read_s8(rdram, look_item(rdram, edit::hair_category) + item::value) == 1) {
        for (u32 p : {19u, 20u}) {
            put_entry(rdram, t, p, static_cast<u8>(part_value(rdram, p)), first_colour(rdram, p),
                      second_colour(rdram, p));
        }
        // Part 0's entry takes the first colour of part 13, with list value 1 as its second
        // colour; the other branch ends with list value 0 there. In part 13's entry just colour
        // byte 1 is written, because byte 2 is where func_8015A2E0 puts the flag in the wanted
        // table.
        put_colours(rdram, t, 0, first_colour(rdram, 13), colour_value(rdram, 1));
        write_u8(rdram, t + entry_of(rdram, 13) + 1, first_colour(rdram, 22));
    } else {
        // Values go in alone here because the colours follow other rules: 14, 17 and 18 keep their
        // own pairs, while part 13's entry gets the first colour of part 16. func_8015B750 keeps
        // 15 equal to 16, so a change made through either is stored.
        for (u32 p = 13; p <= 18; p++) {
            write_u8(rdram, t + entry_of(rdram, p), static_cast<u8>(part_value(rdram, p)));
        }
        put_colours(rdram, t, 0, first_colour(rdram, 13), second_colour(rdram, 13));
        for (u32 p : {14u, 17u, 18u}) {
            put_colours(rdram, t, p, first_colour(rdram, p), second_colour(rdram, p));
        }
        write_u8(rdram, t + entry_of(rdram, 13) + 1, first_colour(rdram, 16));
        put_colours(rdram, t, 0, first_colour(rdram, 13), colour_value(rdram, 0));
    }
    // Part 21 is stored with part 1's colours, the same pairing colour_source applies on entering
    // the screen.
    if (part_value(rdram, 13) >= edit::part13_split) {
        put_entry(rdram, t, 21, static_cast<u8>(part_value(rdram, 21)), first_colour(rdram, 1),
                  second_colour(rdram, 1));
    }
    const u32 record = read_u32(rdram, edit::current_text);
    call(rdram, ctx, func_80031770, {record + edit::packed_look, edit::packed_look_size});
    call_address(rdram, ctx, game::characters::overlay_pack_colours, {t, record});
}

// Sets part 13's flag byte from the selection and previews it.
void func_8015A2E0(u8* rdram, guest_context* ctx) {
    // Any argument but 1 gives 0. The flag goes both to its own byte and to colour byte 2 of part
    // 13's wanted entry, so the preview changes with it.
    const u8 on = reg_s32(ctx, a0) == 1 ? 1 : 0;
    write_u8(rdram, edit::part13_flag, on);
    write_u8(rdram, wanted_table(rdram, ctx) + entry_of(rdram, 13) + 2, on);
}

// Opens (a0 = 1067..1069) or closes (the negated code) a category's part buttons.
void func_8015A33C(u8* rdram, guest_context* ctx) {
    // The sign chooses between opening and closing and the magnitude picks the category: -1069
    // closes what 1069 opened. Other magnitudes return before anything is written.
    const s32 code = reg_s32(ctx, a0);
    const s32 which = code < 0 ? -code : code;
    u32 chosen = 0;
    u32 first = 0;
    u32 count = 0;
    const u32 hair = look_item(rdram, edit::hair_category);
    // Button i stands for part first + i. 1068 covers parts 0 to 5, or 21 alone from the split on;
    // 1067 covers 13 to 18, or 19 and 20; 1069 covers 6 to 12.
    if (which == 1068) {
        chosen = edit::first_category;
        const bool single = part_value(rdram, 13) >= edit::part13_split;
        first = single ? 21 : 0;
        count = single ? 1 : 6;
    } else if (which == 1067) {
        chosen = edit::hair_category;
        const bool second_row = read_s8(rdram, hair + item::value) == 1;
        first = second_row ? 19 : 13;
        count = second_row ? 2 : 6;
    } else if (which == 1069) {
        chosen = edit::last_category;
        first = 6;
        count = 7;
    } else {
        return;
    }
    if (code == 1067) {
        call(rdram, ctx, func_8015A2E0, {static_cast<u32>(static_cast<s32>(read_s8(rdram, hair + item::value)))});
    }
    const u32 category = look_item(rdram, chosen);
    const float home_y = static_cast<float>(read_s16(rdram, read_u32(rdram, category + item::description) + 2));
    const u32 hint = look_item(rdram, edit::hint_item);
    if (code < 1) {
        write_u16(rdram, hint + item::parameter, 0);
        // With part 21 open the other categories are hidden, so the loop ends at the first one and
        // leaves their flags alone.
        const u32 last = first == 21 ? edit::first_category : edit::last_category;
        for (u32 j = edit::first_category; j <= last; j++) {
            const u32 it = look_item(rdram, j);
            if (j == chosen) {
                write_u16(rdram, it + item::motion, static_cast<u16>(edit::move_out));
                write_u8(rdram, it + item::velocity, edit::move_speed);
                // Clears bit 3 as well as the old move kind, which start_move would not do, so the
                // two are not interchangeable here.
                game::menu_panel_items::set_flags(rdram, it,
                                                  static_cast<u16>((flags(rdram, it) & 0xFF07u) | edit::move_out_kind));
                write_u16(rdram, edit::look_panel + game::menu_panel::selected, static_cast<u16>(j));
            } else {
                clear_flags(rdram, it, game::menu_panel_items::dimmed);
            }
        }
        for (u32 i = 0; i < count; i++) {
            const u32 it = look_item(rdram, i);
            start_move(rdram, it, edit::move_in, edit::move_home_kind);
            write_f32(rdram, it + item::y, home_y);
            call(rdram, ctx, func_8011D8D8, {it, 0});
        }
        return;
    }
    // A negative result still shows the buttons, but locks them and puts the focus on the hint;
    // otherwise the focus goes to button 0.
    const s32 c = static_cast<s32>(call(rdram, ctx, func_801585B4));
    write_u16(rdram, hint + item::parameter, 1);
    for (u32 i = 0; i < edit::part_buttons_26; i++) {
        const u32 it = look_item(rdram, i);
        // Unused buttons are hidden as one run at the end, which lets func_8015A7D8 stop its
        // search at the first unavailable one.
        if (i >= count) {
            add_flags(rdram, it, item::flag_hide);
            continue;
        }
        start_move(rdram, it, edit::move_out, edit::move_out_kind);
        // The part number sits in the low byte of kind, 0x5506 for part 6. Guest memory is
        // big-endian, so later code reads it back as the byte at kind + 1.
        write_u16(rdram, it + item::kind, static_cast<u16>(0x5500 + first + i));
        write_f32(rdram, it + item::y, home_y);
        write_u8(rdram, it + item::alpha, 0xFF);
        clear_flags(rdram, it, state_bits);
        write_u16(rdram, it + item::parameter, read_u8(rdram, game::option_values::first_selection_a + first + i));
        call(rdram, ctx, func_8011D8D8, {it, 0});
        if (c < 0) {
            add_flags(rdram, it, game::menu_panel_items::locked);
        } else {
            clear_flags(rdram, it, game::menu_panel_items::locked);
        }
    }
    for (u32 j = edit::first_category; j <= edit::last_category; j++) {
        const u32 it = look_item(rdram, j);
        if (j == chosen) {
            write_f32(rdram, it + item::y, -48.0f);
            start_move(rdram, it, edit::move_in, edit::move_in_kind);
            call(rdram, ctx, func_8011D8D8, {it, static_cast<u32>(-4)});
            add_flags(rdram, it, game::menu_panel_items::locked);
        } else {
            add_flags(rdram, it, game::menu_panel_items::dimmed);
        }
    }
    write_u16(rdram, edit::look_panel + game::menu_panel::selected, static_cast<u16>(c < 0 ? edit::hint_item : 0));
}

// Copies part a1's value and colours to part a0 and previews part a0.
void func_8015A7D8(u8* rdram, guest_context* ctx) {
    const u32 k = reg_u32(ctx, a0);
    const u32 m = reg_u32(ctx, a1);
    u32 to = 0;
    u32 from = 0;
    // Buttons are matched by part number, so both parts must belong to the open category. If
    // either is not found nothing is copied, and the steps after the loop just preview part k as
    // it stands.
    for (u32 j = 0; j < edit::part_buttons_26; j++) {
        const u32 it = look_item(rdram, j);
        if ((flags(rdram, it) & game::menu_panel_items::unavailable) != 0) {
            break;
        }
        const u32 part = read_u8(rdram, it + item::kind + 1);
        if (part == (k & 0xFFu)) {
            to = it;
        }
        if (part == (m & 0xFFu)) {
            from = it;
        }
    }
    if (to != 0 && from != 0) {
        write_u16(rdram, to + item::parameter, read_u16(rdram, from + item::parameter));
        write_u8(rdram, game::option_values::first_selection_a + k,
                 read_u8(rdram, game::option_values::first_selection_a + m));
        // One 16-bit move copies both colour indexes. Button, part value and pair change together,
        // so that the button and the later store agree.
        write_u16(rdram, edit::colour_pairs + mul_u32(2, k), read_u16(rdram, edit::colour_pairs + mul_u32(2, m)));
    }
    const u32 wanted = wanted_table(rdram, ctx);
    write_u8(rdram, wanted + entry_of(rdram, k), static_cast<u8>(part_value(rdram, k)));
    const u32 c = colour_part(k);
    if (c != edit::no_entry) {
        put_colours(rdram, wanted, c, first_colour(rdram, k), second_colour(rdram, k));
    }
}

// The colour-choice mask of a part.
void func_8015A99C(u8* rdram, guest_context* ctx) {
    const s32 part = reg_s32(ctx, a0);
    // Bit j says that colour slot j is offered. Parts that share a colour, 0 with 13 and 15 with
    // 16, get one fixed mask. For the others the byte is read through the matching record; a part
    // without one gets 0 and so offers no colours.
    u32 mask = 0;
    if (part == 0 || part == 13) {
        mask = edit::mask_fixed_a;
    } else if (part == 15 || part == 16) {
        mask = edit::mask_fixed_b;
    } else {
        for (const auto& p : edit::part_colours) {
            if (static_cast<s32>(p.part) == part) {
                mask = read_u8(rdram, p.mask);
            }
        }
    }
    set_reg(ctx, v0, mask);
}

// Fills a colour-list item and the colour-list outputs for its part.
void func_8015AA68(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, a0);
    const u32 part = read_u8(rdram, it + item::kind + 1);
    const u32 mask = call(rdram, ctx, func_8015A99C, {part}) & 0xFFu;
    const u32 palette = palette_of(part);
    // Bits 8 and 9 are kept and all others replaced by the mask, so a state that must survive a
    // refresh has to lie in those two bits.
    write_u16(rdram, it + item::parameter, static_cast<u16>(mask | (read_u16(rdram, it + item::parameter) & 0x300u)));
    u32 n = 0;
    for (u32 j = 0; j < edit::colour_slots; j++) {
        // Offered slots are packed together: with mask 0x0B, slots 0, 1 and 3 land at positions 0,
        // 1 and 2. The palette is read by slot j but the outputs are written by position n.
        if ((mask & sll(1, j)) == 0) {
            continue;
        }
        const u32 offset =
            read_u8(rdram, edit::part_records + mul_u32(edit::part_record_size, part) + edit::part_colour_offset);
        const u8 index = read_u8(rdram, edit::colour_pairs + offset + j);
        // In the colour list the bytes from target_x hold one index per row, while the value list
        // keeps its first visible index in that field. These bytes are a working copy: refilling
        // them from colour_pairs discards changes that func_8015B750 has not yet committed.
        write_u8(rdram, it + item::target_x + n, index);
        write_u8(rdram, edit::chosen_indexes + n, index);
        const u16 colour = palette == 0 ? 0 : drawer_colour(read_u16(rdram, palette + mul_u32(2, j)));
        write_u16(rdram, edit::chosen_colours + mul_u32(2, n), colour);
        n++;
    }
}

// Previews colours 1 and 2 chosen in a colour-list item.
void func_8015AC60(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, a0);
    const u32 part = read_u8(rdram, it + item::kind + 1);
    const u32 mask = read_u16(rdram, it + item::parameter);
    const u32 c = colour_part(part);
    if (c == edit::no_entry) {
        // Both exits return the mask without its two lowest bits, the slots this function handles.
        set_reg(ctx, v0, srl(mask, 2));
        return;
    }
    const u32 e = wanted_table(rdram, ctx) + entry_of(rdram, c);
    u32 n = 0;
    // Just slots 0 and 1 have bytes in the entry. n skips a slot that is not offered: with mask 2
    // the item's first row goes to e + 2.
    for (u32 j = 0; j < 2; j++) {
        if ((mask & sll(1, j)) != 0) {
            write_u8(rdram, e + 1 + j, colour_value(rdram, read_u8(rdram, it + item::target_x + n)));
            n++;
        }
    }
    set_reg(ctx, v0, srl(mask, 2));
}

// Opens the value list of part a0 (0 or more), takes its value and goes to the
// colour list (-1), or leaves the colour list (-2).
void func_8015AD50(u8* rdram, guest_context* ctx) {
    const s32 k = reg_s32(ctx, a0);
    const u32 list = look_item(rdram, edit::value_list_item);
    const u32 colours = look_item(rdram, edit::colour_list_item);
    if (k >= 0) {
        const u32 part = static_cast<u32>(k);
        // The focused button is the opener. Its index is kept in the list's parameter, so that the
        // later steps and func_8015B750 can find it after the focus has moved.
        const u32 o = static_cast<u32>(read_s16(rdram, edit::look_panel + game::menu_panel::selected));
        const u32 opener = look_item(rdram, o);
        game::menu_panel_items::set_flags(rdram, list, flags(rdram, opener));
        write_u16(rdram, list + item::kind, static_cast<u16>(0x5600 + part));
        write_u8(rdram, list + item::alpha, 0xFF);
        write_u16(rdram, list + item::parameter, static_cast<u16>(o));
        // The list is 128 bytes: a longer count from the builder is cut to it.
        u32 n = call(rdram, ctx, func_800F5D90, {part});
        n = n > edit::value_list_size ? edit::value_list_size : n;
        write_u16(rdram, list + item::target_y, static_cast<u16>(n));
        const u16 value = read_u16(rdram, opener + item::parameter);
        s32 first = 0;
        s32 row = 0;
        for (u32 i = 0; i < n; i++) {
            // Places the window around the current value. Near the top the list starts at 0; near
            // the end the last page is shown, so the value at n - 1 gets row list_window - 1; in
            // between the value becomes the top row. An unlisted value leaves first and row at 0.
            if (read_u8(rdram, edit::value_list + i) == value) {
                const s32 at = static_cast<s32>(i);
                const s32 window = static_cast<s32>(edit::list_window);
                if (at < window) {
                    row = at;
                } else if (static_cast<s32>(n) - window < at) {
                    first = static_cast<s32>(n) - window;
                    row = at + window - static_cast<s32>(n & 0xFFu);
                } else {
                    first = at;
                }
                break;
            }
        }
        write_u16(rdram, list + item::target_x, static_cast<u16>(first));
        write_u8(rdram, list + item::value, static_cast<u8>(row));
        // The list takes the opener's position before place_at_home moves the opener to the list's
        // home. In the other order both would start from the same place.
        write_f32(rdram, list + item::x, read_f32(rdram, opener + item::x));
        write_f32(rdram, list + item::y, read_f32(rdram, opener + item::y));
        start_move(rdram, list, edit::move_out, edit::move_out_kind);
        write_u16(rdram, opener + item::parameter, static_cast<u16>(value | edit::list_open));
        place_at_home(rdram, opener, list);
        start_move(rdram, opener, edit::move_in, edit::move_in_kind);
        for (u32 j = 0; j < edit::part_buttons_26; j++) {
            const u32 it = look_item(rdram, j);
            if (read_u8(rdram, it + item::kind + 1) != part) {
                add_flags(rdram, it, game::menu_panel_items::dimmed);
                call(rdram, ctx, func_8011D8D8, {it, 1});
            }
        }
        call(rdram, ctx, func_8011D8D8,
             {read_u32(rdram, edit::start_items) + mul_u32(item::size, edit::start_panel_hint), 0xFFFFFFFFu});
        write_u16(rdram, edit::look_panel + game::menu_panel::selected, static_cast<u16>(edit::value_list_item));
        write_u8(rdram, colours + item::alpha, 0xFF);
        // The state bits and kind have to be set before func_8015AA68, which takes the part from
        // kind, adds the mask to parameter and loads the rows.
        write_u16(rdram, colours + item::parameter, edit::open_second);
        clear_flags(rdram, colours, state_bits);
        write_u16(rdram, colours + item::kind, static_cast<u16>(0x5400 + part));
        call(rdram, ctx, func_8015AA68, {colours});
        add_flags(rdram, look_item(rdram, edit::hint_item), game::menu_panel_items::dimmed);
        const u32 cd = read_u32(rdram, colours + item::description);
        write_f32(rdram, colours + item::x, static_cast<float>(read_s16(rdram, cd)));
        write_f32(rdram, colours + item::y, read_f32(rdram, list + item::y));
        start_move(rdram, colours, edit::move_out, edit::move_out_kind);
        sound(rdram, edit::sound_open);
        return;
    }
    const u32 opener = look_item(rdram, read_u16(rdram, list + item::parameter) & 0xFFu);
    const u32 part = read_u8(rdram, list + item::kind + 1);
    const u8 v = listed_value(rdram, static_cast<s32>(read_s8(rdram, list + item::value)) +
                                         read_u16(rdram, list + item::target_x));
    const u32 wanted = wanted_table(rdram, ctx) + entry_of(rdram, part);
    if (k == -2) {
        write_u16(rdram, list + item::motion, static_cast<u16>(edit::move_out));
        write_u8(rdram, list + item::velocity, edit::move_speed);
        game::menu_panel_items::set_flags(rdram, list,
                                          static_cast<u16>((flags(rdram, list) & 0xFF0Cu) | edit::move_in_kind));
        write_u8(rdram, list + item::alpha, 0xFF);
        // The opener shows the stored part value again, while the preview keeps the value under
        // the list cursor.
        write_u16(rdram, opener + item::parameter, static_cast<u16>(static_cast<s16>(part_value(rdram, part))));
        write_u8(rdram, wanted, v);
        write_u16(rdram, colours + item::parameter, edit::open_first);
        // func_8015AA68 first reloads the rows from colour_pairs, which drops uncommitted colour
        // changes, and func_8015AC60 then previews what was reloaded. Swapped, the dropped colours
        // would be previewed.
        call(rdram, ctx, func_8015AA68, {colours});
        call(rdram, ctx, func_8015AC60, {colours});
        start_move(rdram, colours, edit::move_in, edit::move_in_kind);
        return;
    }
    write_u16(rdram, opener + item::parameter,
              static_cast<u16>(read_u16(rdram, opener + item::parameter) & ~u32{edit::list_open}));
    write_f32(rdram, list + item::x, read_f32(rdram, opener + item::x));
    write_f32(rdram, list + item::y, read_f32(rdram, opener + item::y));
    start_move(rdram, list, edit::move_in, edit::move_home_kind);
    // The value reaches the button and the preview, but not first_selection_a; that waits until
    // func_8015B750 accepts it.
    write_u16(rdram, opener + item::parameter, v);
    write_u8(rdram, wanted, v);
    write_u8(rdram, colours + item::value, 0);
    write_u16(rdram, colours + item::parameter,
              static_cast<u16>(read_u16(rdram, colours + item::parameter) & ~u32{edit::open_state}));
    call(rdram, ctx, func_8015AA68, {colours});
    start_move(rdram, colours, edit::move_out, edit::move_in_kind);
    write_u16(rdram, edit::look_panel + game::menu_panel::selected, static_cast<u16>(edit::colour_list_item));
}

// Previews the value under the value-list cursor; v0 = slot 0's model state.
void func_8015B25C(u8* rdram, guest_context* ctx) {
    const u32 list = look_item(rdram, edit::value_list_item);
    const u32 part = read_u8(rdram, list + item::kind + 1);
    // Row plus first visible index is the position in the list: row 2 with first index 5 reads
    // value 7.
    const u8 value = listed_value(rdram, static_cast<s32>(read_s8(rdram, list + item::value)) +
                                             read_u16(rdram, list + item::target_x));
    write_u8(rdram, wanted_table(rdram, ctx) + entry_of(rdram, part), value);
    call(rdram, ctx, func_8015AA68, {look_item(rdram, edit::colour_list_item)});
    set_reg(ctx, v0, call(rdram, ctx, func_800F5AA8, {0}));
}

// The per-frame pad step of the value list (focus 8) and the colour list (focus 9).
void func_8015B2F0(u8* rdram, guest_context* ctx) {
    // v0 is the screen id while the focused list is moving and -1 otherwise. Most steps use the
    // repeating buttons, but C up and C down in the colour list need a fresh press, so holding one
    // does not run through the rows.
    const s16 focus = read_s16(rdram, edit::look_panel + game::menu_panel::selected);
    const u16 pad = read_u16(rdram, game::menu_commands::buttons_repeated);
    const u16 fresh = read_u16(rdram, game::message_box::buttons_pressed);
    const u32 colours = look_item(rdram, edit::colour_list_item);
    if (focus == static_cast<s16>(edit::value_list_item)) {
        const u32 list = look_item(rdram, edit::value_list_item);
        if (read_s16(rdram, list + item::motion) != 0) {
            set_reg(ctx, v0, screen_id(rdram));
            return;
        }
        s32 row = read_s8(rdram, list + item::value);
        const s32 first_before = read_u16(rdram, list + item::target_x);
        s32 first = first_before;
        const s32 n = read_s16(rdram, list + item::target_y);
        const s32 old = row + first;
        // Up may reach row -1 and down one row past the window; the next block turns either into a
        // scroll by one. Down is refused beyond value n - 1. C paging applies only while the row
        // stays inside the window.
        if ((pad & game::pad_up) != 0) {
            row = row - 1;
        } else if ((pad & game::pad_down) != 0 && row + 1 <= n - 1) {
            row = row + 1;
        }
        const s32 last_row = static_cast<s32>(edit::list_window) - 1;
        if (row < 0) {
            row = 0;
            first = first - 1;
        } else if (row > last_row) {
            row = last_row;
            first = first + 1;
        } else if ((pad & game::pad_c_up) != 0) {
            first = first - static_cast<s32>(edit::list_window);
        } else if ((pad & game::pad_c_down) != 0) {
            first = first + static_cast<s32>(edit::list_window);
        }
        // top is the highest first index that still fills the window, or 0 for a short list. At
        // the very start, up gives row 0 and first -1, which is clamped to 0; at then equals old
        // and no sound is requested.
        const s32 top = n - static_cast<s32>(edit::list_window) > 0 ? n - static_cast<s32>(edit::list_window) : 0;
        first = first < 0 ? 0 : (first > top ? top : first);
        if (first != first_before) {
            write_u16(rdram, list + item::target_x, static_cast<u16>(first));
        }
        write_u8(rdram, list + item::value, static_cast<u8>(row));
        const s32 at = row + first;
        if (at != old) {
            write_u32(rdram, edit::rested_frames, 0);
            sound(rdram, edit::sound_step);
        }
        // A value is previewed once the cursor has rested on it for preview_after calls. A move
        // resets the count, so running through the list does not change the model at every step,
        // and the index previewed last is not counted again.
        if (at != read_s32(rdram, edit::previewed_index)) {
            const s32 rested = read_s32(rdram, edit::rested_frames) + 1;
            write_u32(rdram, edit::rested_frames, static_cast<u32>(rested));
            if (rested == edit::preview_after) {
                write_u32(rdram, edit::previewed_index, static_cast<u32>(at));
                const u32 part = read_u8(rdram, list + item::kind + 1);
                write_u8(rdram, wanted_table(rdram, ctx) + entry_of(rdram, part), listed_value(rdram, at));
                write_u32(rdram, edit::rested_frames, 0);
            }
        }
        call(rdram, ctx, func_8015AA68, {colours});
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }
    if (focus != static_cast<s16>(edit::colour_list_item)) {
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }
    if (read_s16(rdram, colours + item::motion) != 0) {
        call(rdram, ctx, func_8015AA68, {colours});
        set_reg(ctx, v0, screen_id(rdram));
        return;
    }
    const u32 mask = read_u16(rdram, colours + item::parameter) & 0xFFu;
    // Each offered slot among bits 0 to 5 is one row, and the cursor wraps: with three rows, up
    // from row 0 goes to row 2. A row change returns early, so one call changes either the row or
    // the colour.
    const s32 n = __builtin_popcount(mask & 0x3Fu);
    s32 row = read_s8(rdram, colours + item::value);
    const u32 at = colours + item::target_x + static_cast<u32>(row);
    const s32 c_before = read_u8(rdram, at);
    s32 c = c_before;
    if (n != 0 && (pad & (game::pad_up | game::pad_down)) != 0) {
        if ((pad & game::pad_up) != 0) {
            row = row - 1 < 0 ? n - 1 : row - 1;
        } else {
            row = row + 1 > n - 1 ? 0 : row + 1;
        }
        write_u8(rdram, colours + item::value, static_cast<u8>(row));
        sound(rdram, edit::sound_row);
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }
    const bool left = (pad & game::pad_left) != 0;
    const bool right = (pad & game::pad_right) != 0;
    // These styles limit the low nibble. For style_five the test (c & 0xC) == 0 allows the step
    // from 3 to 4 but none from 4; for style_seven (c & 0xE) < 6 allows 5 to 6 but none from 6.
    // The C buttons have no effect here.
    if ((mask & edit::style_five) != 0 || (mask & edit::style_seven) != 0) {
        if (left) {
            if ((c & 0xF) != 0) {
                c = c - 1;
            }
        } else if (right) {
            const bool room = (mask & edit::style_five) != 0 ? (c & 0xC) == 0 : (c & 0xE) < 6;
            if (room) {
                c = c + 1;
            }
        }
    } else if (left) {
        // Other colours form three rows of twelve, 16 indexes apart. Left and right stop at low
        // nibble 0 and 11, while the C buttons wrap: C up from 5 gives 5 + 32 = 37, and C down
        // from 37 gives 5 again.
        if ((c & 0xF) != 0) {
            c = c - 1;
        }
    } else if (right) {
        if ((c & 0xF) < 11) {
            c = c + 1;
        }
    } else if ((fresh & game::pad_c_up) != 0) {
        c = c - 16 < 0 ? c + 32 : c - 16;
    } else if ((fresh & game::pad_c_down) != 0) {
        c = c >= 32 ? c - 32 : c + 16;
    }
    if (c != c_before) {
        // The row byte must be written before func_8015AC60, which reads it for the preview.
        // colour_pairs stays as it was until func_8015B750 commits the rows.
        write_u8(rdram, at, static_cast<u8>(c));
        call(rdram, ctx, func_8015AC60, {colours});
        sound(rdram, edit::sound_step);
    }
    set_reg(ctx, v0, 0xFFFFFFFFu);
}

// Closes the value list (a0 = 0 cancel, else accept) and commits the colour slots.
void func_8015B750(u8* rdram, guest_context* ctx) {
    const u32 choice = reg_u32(ctx, a0);
    const u32 list = look_item(rdram, edit::value_list_item);
    const u32 colours = look_item(rdram, edit::colour_list_item);
    const u32 o = read_u16(rdram, list + item::parameter) & 0xFFu;
    const u32 k = read_u8(rdram, list + item::kind + 1);
    const u32 opener = look_item(rdram, o);
    write_u16(rdram, opener + item::parameter, static_cast<u16>(read_u16(rdram, opener + item::parameter) & 0xFFu));
    // Cancelling puts the stored value back into the preview. Accepting changes first_selection_a,
    // the value that func_80159CA4 stores.
    if (choice == 0) {
        add_flags(rdram, list, game::menu_panel_items::dimmed);
        write_u8(rdram, wanted_table(rdram, ctx) + entry_of(rdram, k),
                 read_u8(rdram, game::option_values::first_selection_a + k));
    } else {
        const u8 v = listed_value(rdram, static_cast<s32>(read_s8(rdram, list + item::value)) +
                                             read_u16(rdram, list + item::target_x));
        write_u16(rdram, opener + item::parameter, v);
        write_u8(rdram, game::option_values::first_selection_a + k, v);
    }
    place_at_home(rdram, list, opener);
    start_move(rdram, list, edit::move_in, edit::move_home_kind);
    start_move(rdram, opener, edit::move_out, edit::move_out_kind);
    const u32 mask = read_u16(rdram, colours + item::parameter);
    const u32 slots = edit::colour_pairs + colour_offset(rdram, read_u8(rdram, colours + item::kind + 1));
    u32 n = 0;
    // Undoes the packing of func_8015AA68: with mask 0x0B, positions 0, 1 and 2 go back to slots
    // 0, 1 and 3. This runs for both choices, so after a cancel the slots take whatever rows the
    // item holds.
    for (u32 j = 0; j < edit::colour_slots; j++) {
        if ((mask & sll(1, j)) != 0) {
            write_u8(rdram, slots + j, read_u8(rdram, colours + item::target_x + n));
            n++;
        }
    }
    if ((mask & edit::open_state) == edit::open_first) {
        write_u16(rdram, colours + item::parameter,
                  static_cast<u16>((mask & ~u32{edit::open_state}) | edit::open_second));
    }
    const u32 cd = read_u32(rdram, colours + item::description);
    const u32 od = read_u32(rdram, opener + item::description);
    // The colour list starts its way back from its own home column, on the opener's home row.
    write_f32(rdram, colours + item::x, static_cast<float>(read_s16(rdram, cd)));
    write_f32(rdram, colours + item::y, static_cast<float>(read_s16(rdram, od + 2)));
    start_move(rdram, colours, edit::move_in, edit::move_home_kind);
    for (u32 j = 0; j < edit::part_buttons_26; j++) {
        if (j != o) {
            clear_flags(rdram, look_item(rdram, j), game::menu_panel_items::dimmed);
            call(rdram, ctx, func_8011D8D8, {look_item(rdram, j), 0});
        }
    }
    clear_flags(rdram, look_item(rdram, edit::hint_item), game::menu_panel_items::dimmed);
    call(rdram, ctx, func_8011D8D8,
         {read_u32(rdram, edit::start_items) + mul_u32(item::size, edit::start_panel_hint), 0});
    // Parts that share a colour keep it shared.
    const u32 c1 = edit::colour_pairs;
    // k is the part just edited, so the copy runs from it to its partner. func_80159CA4 takes the
    // shared colours from parts 13 and 16, so a change to part 15 is stored only because byte 30
    // is copied to byte 32 here.
    switch (k) {
    case 13: write_u8(rdram, c1 + 0, read_u8(rdram, c1 + 2 * 13)); break;
    case 0: write_u8(rdram, c1 + 2 * 13, read_u8(rdram, c1 + 0)); break;
    case 15: write_u8(rdram, c1 + 2 * 16, read_u8(rdram, c1 + 2 * 15)); break;
    case 16: write_u8(rdram, c1 + 2 * 15, read_u8(rdram, c1 + 2 * 16)); break;
    default: break;
    }
}
