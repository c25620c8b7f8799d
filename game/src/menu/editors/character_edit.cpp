// Panel 24, the character edit screen: the edit copies of a character's four
// variant text records and its record, their loader and storer, the model
// slot previews with the variant step's store in section 3, and the copy
// mode that takes parts of another character.
#include "game/functions.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/menu/titles/titles.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "../frame/panel_items.hpp"

using namespace guest;
namespace edit = game::character_edit;
namespace item = game::menu_item;
namespace entry = game::selection_entry;
using game::menu_panel_items::add_flags;
using game::menu_panel_items::clear_flags;
using game::menu_panel_items::flags;
using game::menu_panel_items::set_flags;

namespace {

// The item array's address is read from the panel on each call and j is not range-checked, so
// callers must keep j within the panel's items.
GUEST_INLINE u32 edit_item(const u8* rdram, u32 j) {
    return read_u32(rdram, edit::edit_panel + game::menu_panel::items) + mul_u32(item::size, j);
}

// The copies lie back to back, edit::text_size bytes apart. v is used as it comes, so it must
// already be a variant index.
GUEST_INLINE u32 text_copy(u32 v) {
    return edit::text_copies + mul_u32(edit::text_size, v);
}

GUEST_INLINE u32 variant_item(const u8* rdram) {
    return read_u32(rdram, edit::start_items) + mul_u32(item::size, edit::variant_item);
}

// The variant is not stored by itself: the item's kind is written as variant_kind with the variant
// in its low bits, and the mask takes those bits out again.
GUEST_INLINE u32 edited_variant(const u8* rdram) {
    return read_u16(rdram, variant_item(rdram) + item::kind) & edit::variant_mask;
}

// The id is read through the selection entry each time, so edit_entry must name the right entry
// before anything here asks for the id or the class.
GUEST_INLINE u32 edited_id(const u8* rdram) {
    return read_u16(rdram, entry::at(read_u16(rdram, edit::edit_entry)) + entry::id);
}

// The edit flow's count can stand past the selection table (a pick beyond the
// last slot); then there is no last entry to read or drop.
GUEST_INLINE bool has_last_entry(const u8* rdram) {
    // The count is signed, so zero and negative values are refused. A count equal to entry::count
    // still passes, because the last entry then has index count - 1.
    const s32 w = read_s32(rdram, game::menu::word_800B1380);
    return w >= 1 && w <= static_cast<s32>(entry::count);
}

// Call this only after has_last_entry has returned true; a count of 0 would give index -1.
GUEST_INLINE u32 last_entry(const u8* rdram) {
    return entry::at(static_cast<u32>(read_s32(rdram, game::menu::word_800B1380) - 1));
}

// The source comes first and the destination second, the reverse of memcpy.
GUEST_INLINE void copy(u8* rdram, guest_context* ctx, u32 from, u32 to, u32 size) {
    call(rdram, ctx, func_80031450, {from, to, size});
}

// Class of the edited character; -1 on the fixed grid mode.
s32 edited_class(u8* rdram, guest_context* ctx) {
    // The grid mode is tested first, so in the fixed mode the selection entry is not read at all.
    if (read_s32(rdram, game::menu::word_8017197C) == edit::grid_mode_fixed) {
        return -1;
    }
    return static_cast<s32>(call(rdram, ctx, func_8000A100, {edited_id(rdram)}));
}

// A move of an item: offset, speed and the motion bits together.
void start_move(u8* rdram, u32 it, s16 offset, u16 keep, u16 kind) {
    write_u16(rdram, it + item::motion, static_cast<u16>(offset));
    write_u8(rdram, it + item::velocity, edit::move_speed);
    // keep names the flag bits that survive and kind the bits set on top. With keep 0xFF0F and
    // kind 0x10, flags 0x0063 become 0x0013: bits 4 to 7 are cleared, then bit 4 is set.
    set_flags(rdram, it, static_cast<u16>((flags(rdram, it) & keep) | kind));
}

// Compares a text over at most n bytes; equal where both end.
bool text_differs(const u8* rdram, u32 a, u32 b, u32 n) {
    // Bytes behind a shared terminator do not count, so stale characters after the end of a text
    // are not taken for a change.
    for (u32 k = 0; k < n; k++) {
        const u8 x = read_u8(rdram, a + k);
        const u8 y = read_u8(rdram, b + k);
        if (x != y) {
            return true;
        }
        if (x == 0) {
            return false;
        }
    }
    // All n bytes matched without a terminator, which is a full-length text and also counts as
    // equal.
    return false;
}

// Drops the last selection entry the edit flow took.
void drop_last_entry(u8* rdram, guest_context* ctx) {
    if (!has_last_entry(rdram)) {
        return;
    }
    // The lowered count doubles as the index of the entry being dropped: with 3 entries the count
    // becomes 2, and entry 2 is the one handed to the call.
    const s32 w = read_s32(rdram, game::menu::word_800B1380) - 1;
    write_u32(rdram, game::menu::word_800B1380, static_cast<u32>(w));
    call(rdram, ctx, func_80120648, {static_cast<u32>(w), 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
}

void lower_depth(u8* rdram) {
    const s16 d = read_s16(rdram, game::menu::history_depth);
    // A depth of zero stays zero, so repeated calls cannot make it negative.
    if (d > 0) {
        write_u16(rdram, game::menu::history_depth, static_cast<u16>(d - 1));
    }
}

} // namespace

// The variant step's store: the edited copy a0, panel 31's variant item kind
// v0 (items at a2), entry 0's colour byte; then the preview.
void func_8003B590(u8* rdram, guest_context* ctx) {
    // v0 holds the whole kind, not just the variant. The item receives its low 16 bits and entry
    // 0's slot value its low byte.
    const u32 v = reg_u32(ctx, v0);
    write_u32(rdram, edit::current_text, reg_u32(ctx, a0));
    write_u16(rdram, reg_u32(ctx, a2) + mul_u32(item::size, edit::variant_item) + item::kind, static_cast<u16>(v));
    write_u8(rdram, entry::at(0) + entry::slot_value, static_cast<u8>(v));
    set_reg(ctx, s6, edit::variant_store_s6);
    call_address(rdram, ctx, edit::variant_preview);
}

// Class of the character being edited: -1, 0 or 1.
void func_801585B4(u8* rdram, guest_context* ctx) {
    // A class of -1 goes out as 0xFFFFFFFF, so callers must read v0 as signed.
    set_reg(ctx, v0, static_cast<u32>(edited_class(rdram, ctx)));
}

// Loads the chosen parts of a character into the edit copies and previews slot 0.
void func_80158604(u8* rdram, guest_context* ctx) {
    // a0 is the character id, a1 the variant to read and a2 the variant copy to write. A negative
    // a1 means all variants, and a negative a2 means each variant goes to the copy with its own
    // number. a3 holds the part bits and the bit that picks the data source.
    const u32 id = reg_u16(ctx, a0);
    const s32 source = reg_s32(ctx, a1);
    const s32 target = reg_s32(ctx, a2);
    const u32 mask = reg_u32(ctx, a3);
    // Scratch space for one record followed by one text per variant. It is filled in the
    // from_character_data case; otherwise the pointers below are replaced by the addresses the
    // lookup calls return.
    Frame frame(ctx, edit::record_size + mul_u32(edit::text_size, edit::variants));
    u32 record = 0;
    u32 texts[edit::variants] = {};
    if ((mask & edit::from_character_data) != 0) {
        record = frame.address(0);
        call(rdram, ctx, func_8000ABE4, {id, record});
        for (u32 v = 0; v < edit::variants; v++) {
            texts[v] = frame.address(edit::record_size + mul_u32(edit::text_size, v));
            call(rdram, ctx, func_8000A9E0, {id, v, texts[v]});
        }
    } else {
        record = call(rdram, ctx, func_8000A784, {id});
        for (u32 v = 0; v < edit::variants; v++) {
            texts[v] = call(rdram, ctx, func_8000A63C, {id, v});
        }
    }
    // A source of 2 makes first and last both 2, so the loops run once; a source of -1 makes them
    // run over every variant. A non-negative source must be below edit::variants, since it indexes
    // texts.
    const u32 first = source >= 0 ? static_cast<u32>(source) : 0;
    const u32 last = source >= 0 ? first : edit::variants - 1;
    // With source 2 and target 1, variant 2 of the character lands in copy 1. With a negative
    // source and a fixed target, every variant would be written to the same copy and the last one
    // would remain.
    auto target_of = [&](u32 v) { return text_copy(target >= 0 ? static_cast<u32>(target) & edit::variant_mask : v); };
    if ((mask & edit::part_texts) != 0) {
        for (u32 v = first; v <= last; v++) {
            copy(rdram, ctx, texts[v] + edit::first_text, target_of(v) + edit::first_text, edit::first_text_size);
            copy(rdram, ctx, texts[v] + edit::second_text, target_of(v) + edit::second_text, edit::second_text_size);
        }
        // The head of the record travels with the texts. It exists once per character, so it is
        // copied once, whichever variants were chosen.
        copy(rdram, ctx, record, edit::record_copy, edit::head_bytes);
    }
    if ((mask & edit::part_look) != 0) {
        for (u32 v = first; v <= last; v++) {
            copy(rdram, ctx, texts[v] + edit::packed_look, target_of(v) + edit::packed_look, edit::packed_look_size);
            // This byte is copied separately from the packed look block but belongs to the same
            // part, so the two must be taken together.
            write_u8(rdram, target_of(v) + edit::look_byte, read_u8(rdram, texts[v] + edit::look_byte));
        }
    }
    if ((mask & edit::part_items) != 0) {
        copy(rdram, ctx, record + game::character_record::item_area, edit::item_copy,
             game::character_record::item_area_size);
    }
    if ((mask & edit::part_profile) != 0) {
        copy(rdram, ctx, record + game::character_record::profile_area, edit::profile_copy,
             game::character_record::profile_area_size);
    }
    // Both views are refreshed from their copies even when the mask left those parts out.
    // func_80159168 later passes the same pairs to the packing calls, so view and copy have to
    // agree from here on.
    call(rdram, ctx, func_800F6630, {edit::profile_view, edit::profile_copy});
    call(rdram, ctx, func_800F6480, {edit::items_view, edit::item_copy});
    // The preview reads current_text, so the caller must have pointed it at a copy before calling
    // this function.
    call(rdram, ctx, func_80158988);
}

// Steps the edited variant by a0 and previews it.
void func_80158934(u8* rdram, guest_context* ctx) {
    const s32 step = reg_s32(ctx, a0);
    // The mask makes the step wrap: with four variants, 0 stepped by -1 gives 3, and 3 stepped by
    // 1 gives 0.
    const u32 v = static_cast<u32>(static_cast<s32>(edited_variant(rdram)) + step) & edit::variant_mask;
    // The section-3 piece stores the pointer, the kind and the colour byte, then previews.
    set_reg(ctx, a0, text_copy(v));
    set_reg(ctx, a2, read_u32(rdram, edit::start_items));
    set_reg(ctx, v0, edit::variant_kind | v);
    func_8003B590(rdram, ctx);
}

// Shows the current variant's edit copy in model slot 0.
void func_80158988(u8* rdram, guest_context* ctx) {
    // The look is first converted into the staging buffer and then copied to the place slot 0
    // reads from, so staging also holds what was last sent to that slot.
    call(rdram, ctx, func_800F6108, {read_u32(rdram, edit::current_text), edit::staging});
    const u32 wanted = call(rdram, ctx, func_800F5A58, {0});
    copy(rdram, ctx, edit::staging, wanted, edit::staging_size);
}

// Shows a character's stored or built look in a model slot.
void func_801589B8(u8* rdram, guest_context* ctx) {
    const u32 slot = reg_u32(ctx, a0);
    const u32 id = reg_u16(ctx, a1);
    const u32 variant = reg_u32(ctx, a2);
    Frame frame(ctx, edit::text_size);
    u32 record = frame.address(0);
    // built_variant is a flag carried in the variant argument. When set, the text is built into
    // the frame and the flag is masked off the variant; when clear, the stored text is used in
    // place and the frame stays unused.
    if ((variant & edit::built_variant) != 0) {
        call(rdram, ctx, func_8000A9E0, {id, variant & edit::variant_mask, record});
    } else {
        record = call(rdram, ctx, func_8000A63C, {id, variant});
    }
    const u32 wanted = call(rdram, ctx, func_800F5A58, {slot});
    // Unlike the preview of slot 0, this converts straight into the slot's buffer and leaves
    // staging untouched.
    call(rdram, ctx, func_800F6108, {record, wanted});
}

// Rebuilds the current variant's edit copy and the record copy from the character data.
void func_80158A38(u8* rdram, guest_context* ctx) {
    const u32 id = edited_id(rdram);
    const u32 record = read_u32(rdram, edit::current_text);
    // This builds over the current copy in place, so edits to this variant are lost while the
    // copies of the other variants stay as they are.
    call(rdram, ctx, func_8000A9E0, {id, edited_variant(rdram), record});
    // Only staging is refreshed here; the copy from staging to slot 0 is done by func_80158988.
    call(rdram, ctx, func_800F6108, {record, edit::staging});
    call(rdram, ctx, func_8000ABE4, {id, edit::record_copy});
}

// Starts editing selection entry a0.
void func_80158AC4(u8* rdram, guest_context* ctx) {
    const u32 i = reg_u32(ctx, a0);
    const u32 e = entry::at(i);
    // This must come before the load, because func_80158604 ends by previewing whatever
    // current_text points at.
    write_u32(rdram, edit::current_text, text_copy(read_u8(rdram, e + entry::slot_value)));
    // Source and target are both -1, so every variant is loaded into its own copy.
    call(rdram, ctx, func_80158604, {read_u16(rdram, e + entry::id), 0xFFFFFFFFu, 0xFFFFFFFFu, edit::all_parts});
    write_u16(rdram, edit::edit_entry, static_cast<u16>(i));
    // Items up to and including the confirm button get their state bits cleared and their y put
    // back from the description, which undoes places changed by an earlier copy mode.
    for (u32 j = 0; j <= edit::confirm_item; j++) {
        const u32 it = edit_item(rdram, j);
        clear_flags(rdram, it, game::menu_panel_items::state_bits);
        const u32 d = read_u32(rdram, it + item::description);
        write_f32(rdram, it + item::y, static_cast<float>(read_s16(rdram, d + 2)));
    }
    for (u32 j = edit::switch_offset; j < edit::switch_offset + edit::part_buttons; j++) {
        add_flags(rdram, edit_item(rdram, j), item::flag_hide);
    }
    // Zero marks the copy mode as closed; entering it stores 1 or 3 here.
    write_u16(rdram, edit_item(rdram, edit::confirm_item) + item::parameter, 0);
    if (read_s32(rdram, game::menu::word_8017197C) == edit::grid_mode_fixed) {
        add_flags(rdram, edit_item(rdram, 5), item::flag_hide);
        add_flags(rdram, edit_item(rdram, 6), item::flag_hide);
    }
    write_u32(rdram, edit::commit_flag, 0);
    write_u16(rdram, edit::edit_panel + game::menu_panel::selected, 0);
    write_u32(rdram, edit::word_8016EB48, 0);
    set_reg(ctx, v0, edit::screen);
}

// The character data step: enter (0, 2), confirm (1, 3) or leave (-1) the copy
// mode, or back out of the edit (-2).
void func_80158C2C(u8* rdram, guest_context* ctx) {
    const s32 step = reg_s32(ctx, a0);
    // The variant is read once up front, so every path below, including the restore in leave,
    // works on the same one.
    const u32 v = edited_variant(rdram);
    auto leave = [&] {
        for (u32 i = 0; i < edit::part_buttons; i++) {
            // The part buttons keep fewer flags than the confirm button: 0xFF09 also drops bits 1
            // and 2, which 0xFF0F lets through.
            start_move(rdram, edit_item(rdram, i), edit::move_out, 0xFF09, 0x50);
            add_flags(rdram, edit_item(rdram, i + edit::switch_offset), game::menu_panel_items::dimmed);
        }
        const u32 c = edit_item(rdram, edit::confirm_item);
        write_u16(rdram, c + item::motion, static_cast<u16>(edit::move_out));
        write_u16(rdram, c + item::parameter, 0);
        write_u8(rdram, c + item::velocity, edit::move_speed);
        set_flags(rdram, c, static_cast<u16>((flags(rdram, c) & 0xFF0F) | 0x50));
        clear_flags(rdram, edit_item(rdram, 5), item::flag_hide);
        clear_flags(rdram, edit_item(rdram, 6), item::flag_hide);
        // The pointer and the item's kind are both set from v, so they name the same variant again
        // before the preview reads the pointer.
        write_u32(rdram, edit::current_text, text_copy(v));
        write_u16(rdram, variant_item(rdram) + item::kind, static_cast<u16>(edit::variant_kind | v));
        call(rdram, ctx, func_80158988);
    };
    switch (step) {
    case 0:
    case 2: {
        // Decides whether the parts after the first two may be taken: only for a character of
        // class 0 outside the fixed grid mode.
        const bool open =
            read_s32(rdram, game::menu::word_8017197C) != edit::grid_mode_fixed && edited_class(rdram, ctx) == 0;
        for (u32 i = 0; i < edit::part_buttons; i++) {
            const u32 it = edit_item(rdram, i);
            const u32 sw = edit_item(rdram, i + edit::switch_offset);
            // The button takes its switch's height before it starts to move, so that the two share
            // a row.
            write_f32(rdram, it + item::y, read_f32(rdram, sw + item::y));
            start_move(rdram, it, edit::move_in, 0xFF0F, 0x10);
            clear_flags(rdram, sw, game::menu_panel_items::state_bits);
            if (i < 2 || open) {
                clear_flags(rdram, sw, edit::part_not_taken);
            } else {
                add_flags(rdram, it, edit::part_not_taken);
                // The mark on the switch is the one the confirm step reads; a part marked here
                // stays out of the copy unless the mark is cleared.
                add_flags(rdram, sw, edit::part_not_taken);
            }
        }
        add_flags(rdram, edit_item(rdram, 5), item::flag_hide);
        add_flags(rdram, edit_item(rdram, 6), item::flag_hide);
        const u32 c = edit_item(rdram, edit::confirm_item);
        // The confirm button carries the step that completes this one: 0 leads to 1, and 2 leads
        // to 3.
        write_u16(rdram, c + item::parameter, static_cast<u16>(step + 1));
        start_move(rdram, c, edit::move_in, 0xFF0F, 0x10);
        write_f32(rdram, c + item::y, edit::confirm_place);
        write_u16(rdram, edit::edit_panel + game::menu_panel::selected, edit::confirm_item);
        call(rdram, ctx, func_80158988);
        if (has_last_entry(rdram)) {
            const u32 last = last_entry(rdram);
            const u32 source_id = read_u16(rdram, last + entry::id);
            // Step 0 shows the other character's stored look in the variant chosen for it. Step 2
            // shows the look built from character data, in the variant being edited.
            const u32 source_variant = step == 0 ? read_u8(rdram, last + entry::slot_value) : (edit::built_variant | v);
            call(rdram, ctx, func_801589B8, {1, source_id, source_variant});
        }
        break;
    }
    case 1:
    case 3: {
        u32 mask = step == 3 ? edit::from_character_data : 0;
        for (u32 i = 0; i < edit::part_buttons; i++) {
            if ((flags(rdram, edit_item(rdram, i + edit::switch_offset)) & edit::part_not_taken) == 0) {
                // Bit i stands for button i, so the part bits must keep the order of the buttons.
                // Switches 0 and 2 taken give 1 | 4 = 5, plus the data source bit in step 3.
                mask |= sll(1, i);
            }
        }
        if (has_last_entry(rdram)) {
            const u32 last = last_entry(rdram);
            // Copies one variant of the other character into the variant being edited. It has to
            // run before the drop below, which gives up the entry these arguments are read from.
            call(rdram, ctx, func_80158604,
                 {read_u16(rdram, last + entry::id), read_u8(rdram, last + entry::slot_value), v, mask});
            drop_last_entry(rdram, ctx);
        }
        if (step == 1) {
            // Step 1 goes back one level more than step 3, and the lowering below adds to this
            // one.
            lower_depth(rdram);
        }
        const s16 d = read_s16(rdram, game::menu::history_depth);
        if (d > 0) {
            // Two levels are dropped when more than two remain, otherwise one. From depth 4, step
            // 1 goes to 3 and then 1, while step 3 goes straight to 2.
            write_u16(rdram, game::menu::history_depth, static_cast<u16>(d > 2 ? d - 2 : d - 1));
        }
        call(rdram, ctx, func_8015EC58, {edit::copy_event});
        write_u32(rdram, game::menu::word_8017197C, static_cast<u32>(edit::grid_mode_after_copy));
        leave();
        break;
    }
    case -1: leave(); break;
    case -2:
        drop_last_entry(rdram, ctx);
        lower_depth(rdram);
        call(rdram, ctx, func_8015EC58, {edit::back_event});
        // The section-8 piece sets the grid mode from v0, leaves the copy mode
        // with the back sound and closes through the step's end.
        set_reg(ctx, v0, static_cast<u32>(edit::grid_mode_after_copy));
        call_address(rdram, ctx, edit::back_out_piece);
        // The shared ending is skipped because the piece called above comes back through
        // func_80158F20, which sets the same result.
        return;
    // An unknown step changes nothing but still answers with the edit screen.
    default: break;
    }
    set_reg(ctx, v0, edit::screen);
}

// The end of the character data step the back-out piece returns through.
void func_80158F20(u8*, guest_context* ctx) {
    set_reg(ctx, v0, edit::screen);
}

// Stores the edit copies into the character tables and the save image; 1 when
// variant 0's texts changed.
void func_80159168(u8* rdram, guest_context* ctx) {
    const u32 id = edited_id(rdram);
    // The comparison has to be done before the loop below overwrites the stored text, or nothing
    // would ever differ. Only variant 0 is compared, so new texts in the other variants are stored
    // without affecting the result.
    const u32 stored = call(rdram, ctx, func_8000A63C, {id, 0});
    const u32 mine = text_copy(0);
    const bool changed =
        text_differs(rdram, mine + edit::first_text, stored + edit::first_text, edit::first_text_length) ||
        text_differs(rdram, mine + edit::second_text, stored + edit::second_text, edit::second_text_length);
    // The views are packed back into their copies first, before the record is stored, mirroring
    // the unpacking at the end of func_80158604.
    call_address(rdram, ctx, game::characters::overlay_pack_items, {edit::items_view, edit::item_copy});
    call_address(rdram, ctx, game::characters::overlay_pack_profile, {edit::profile_view, edit::profile_copy});
    for (u32 v = 0; v < edit::variants; v++) {
        copy(rdram, ctx, text_copy(v), call(rdram, ctx, func_8000A63C, {id, v}), edit::text_size);
    }
    // The whole record is written back, not just the parts that were edited, so record_copy must
    // have been loaded for this same character.
    copy(rdram, ctx, edit::record_copy, call(rdram, ctx, func_8000A784, {id}), edit::record_size);
    call(rdram, ctx, func_800F1270, {id, 0xFFFFFFFFu});
    set_reg(ctx, v0, changed ? 1u : 0u);
}

namespace {

GUEST_INLINE u32 profile_item(const u8* rdram, u32 j) {
    return read_u32(rdram, edit::profile_panel + game::menu_panel::items) + mul_u32(item::size, j);
}

// The first index whose table byte is b; 0 when none is.
u32 list_index(const u8* rdram, u32 table, u32 count, u8 b) {
    // With duplicate bytes the first match wins. A byte missing from the table shows as entry 0,
    // and storing the panel then writes entry 0's byte in its place.
    for (u32 k = 0; k < count; k++) {
        if (read_u8(rdram, table + k) == b) {
            return k;
        }
    }
    return 0;
}

void set_window(u8* rdram, u32 it, s32 top) {
    // The top row is kept in one byte and read back as signed by func_80159614, so it has to stay
    // at or below 127.
    const u8 t = static_cast<u8>(top);
    write_u8(rdram, it + item::value, t);
    write_u8(rdram, it + item::shown_before, t);
    write_u8(rdram, it + item::shown, t);
}

void load_list(u8* rdram, u32 it, u32 table, u32 count, u32 byte) {
    const s32 value = static_cast<s32>(list_index(rdram, table, count, read_u8(rdram, byte)));
    const s32 n = static_cast<s32>(count);
    const s32 rows = static_cast<s32>(edit::list_rows);
    // For a list item, target_x holds the chosen index and target_y the number of entries, not
    // screen positions.
    write_u16(rdram, it + item::target_x, static_cast<u16>(value));
    write_u16(rdram, it + item::target_y, static_cast<u16>(n));
    // Places the window so the choice is visible. With 8 rows and 20 entries, index 15 gives top
    // 12 so the last page stays full, index 5 gives top 0, and index 10 gives top 6 with four rows
    // above it.
    set_window(rdram, it, value > n - rows ? n - rows : (value < rows ? 0 : value - 4));
}

GUEST_INLINE s32 item_value(const u8* rdram, u32 it) {
    return read_s16(rdram, it + item::target_x);
}

} // namespace

// Loads panel 25 from the edit copies.
void func_80159348(u8* rdram, guest_context* ctx) {
    const u32 record = read_u32(rdram, edit::current_text);
    copy(rdram, ctx, record + edit::first_text, game::menu_titles::text_buffer, edit::first_text_length);
    copy(rdram, ctx, record + edit::second_text, edit::second_text_buffer, edit::second_text_length);
    // The record keeps height as an offset from height_base while the panel works with the full
    // number; func_80159554 subtracts the same base. Weight is handled the same way.
    write_u16(rdram, profile_item(rdram, 2) + item::target_x,
              static_cast<u16>(read_u16(rdram, edit::record_copy) + edit::height_base));
    write_u16(rdram, profile_item(rdram, 3) + item::target_x,
              static_cast<u16>(read_u16(rdram, edit::weight_copy) + edit::weight_base));
    // The record stores a table byte, not an index, so each list looks up the position of its byte
    // first.
    load_list(rdram, profile_item(rdram, 4), edit::height_list, edit::height_count, edit::first_list_byte);
    load_list(rdram, profile_item(rdram, 5), edit::build_list, edit::build_count, edit::second_list_byte);
    const s32 c = edited_class(rdram, ctx);
    // A negative class puts the cursor on its hidden value and locks every item below, so the
    // panel can be shown but not edited.
    write_u16(rdram, edit::profile_panel + game::menu_panel::selected,
              static_cast<u16>(c < 0 ? edit::profile_hidden_cursor : 0));
    for (u32 j = 0; j < edit::profile_items; j++) {
        if (c < 0) {
            add_flags(rdram, profile_item(rdram, j), edit::profile_locked);
        } else {
            clear_flags(rdram, profile_item(rdram, j), edit::profile_locked);
        }
    }
    set_reg(ctx, v0, static_cast<u32>(edit::profile_screen));
}

// Stores panel 25 into the edit copies.
void func_80159554(u8* rdram, guest_context* ctx) {
    const u32 record = read_u32(rdram, edit::current_text);
    copy(rdram, ctx, game::menu_titles::text_buffer, record + edit::first_text, edit::first_text_length);
    copy(rdram, ctx, edit::second_text_buffer, record + edit::second_text, edit::second_text_length);
    // The copies above move only the characters, without a terminator, so a full-length text needs
    // its zero written behind it.
    write_u8(rdram, record + edit::first_text + edit::first_text_length, 0);
    write_u8(rdram, record + edit::second_text + edit::second_text_length, 0);
    write_u16(rdram, edit::record_copy,
              static_cast<u16>(item_value(rdram, profile_item(rdram, 2)) - edit::height_base));
    write_u16(rdram, edit::weight_copy,
              static_cast<u16>(item_value(rdram, profile_item(rdram, 3)) - edit::weight_base));
    // The index is turned back into its table byte. It must lie within the table, which load_list
    // and the limits in func_80159614 ensure.
    write_u8(rdram, edit::first_list_byte,
             read_u8(rdram, edit::height_list + static_cast<u32>(item_value(rdram, profile_item(rdram, 4)))));
    write_u8(rdram, edit::second_list_byte,
             read_u8(rdram, edit::build_list + static_cast<u32>(item_value(rdram, profile_item(rdram, 5)))));
}

// Steps the number or list choice under panel 25's cursor by the pad; 25 when it changed, else -1.
void func_80159614(u8* rdram, guest_context* ctx) {
    const u32 it =
        profile_item(rdram, static_cast<u32>(read_s16(rdram, edit::profile_panel + game::menu_panel::selected)));
    const u16 kind = read_u16(rdram, it + item::kind);
    const u16 pad = read_u16(rdram, game::menu_commands::buttons_repeated);
    // The list kinds leave low at 0, their first index, and set high to the last one.
    s32 low = 0;
    s32 high = 0;
    switch (kind) {
    case edit::height_kind:
        low = edit::height_base;
        high = edit::height_max;
        break;
    case edit::weight_kind:
        low = edit::weight_base;
        high = edit::weight_max;
        break;
    case edit::first_list_kind: high = static_cast<s32>(edit::height_count) - 1; break;
    case edit::second_list_kind: high = static_cast<s32>(edit::build_count) - 1; break;
    default: break; // the two fixed kinds, and kinds this step is not called for: no range
    }
    const s32 old = item_value(rdram, it);
    s32 value = old;
    // Up lowers the value and wins when both directions are pressed. The limit is tested before
    // the step, so a value already at its end stays there.
    if ((pad & game::pad_up) != 0 && value > low) {
        value = value - 1;
    } else if ((pad & game::pad_down) != 0 && value < high) {
        value = value + 1;
    }
    write_u16(rdram, it + item::target_x, static_cast<u16>(value));
    if (kind == edit::first_list_kind || kind == edit::second_list_kind) {
        // The window follows the choice over eight rows. With top 3, index 10 gives 7 and top
        // remains 3, index 11 gives 8 and top becomes 4, and index 2 pulls top up to 2.
        s32 top = read_s8(rdram, it + item::value);
        if (value < top) {
            top = value;
        }
        if (value - top > 6) {
            top = value - 7;
        }
        set_window(rdram, it, top);
    }
    // A press against a limit counts as no change: it makes no sound and returns -1.
    if (value != old) {
        write_u32(rdram, game::menu::sound_request, edit::sound_moved);
        set_reg(ctx, v0, static_cast<u32>(edit::profile_screen));
    } else {
        set_reg(ctx, v0, 0xFFFFFFFFu);
    }
}
