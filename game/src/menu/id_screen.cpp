// Screen 27, the id browser: the set-up on entry, the save of the per-id
// halfwords on confirm, and the moves of the id and entry lists.
#include "game/functions.hpp"
#include "game/menu/id_screen.hpp"
#include "game/menu_item.hpp"
#include "zarn/guest.hpp"

using namespace guest;
namespace ids = game::id_screen;
namespace item = game::menu_item;

namespace {

// The table's base pointer is read from guest memory on every call, so an address obtained here is
// good only while ids::items stays unchanged.
GUEST_INLINE u32 item_of(const u8* rdram, u32 j) {
    return read_u32(rdram, ids::items) + mul_u32(j, item::size);
}

GUEST_INLINE u16 flags(const u8* rdram, u32 it) {
    return read_u16(rdram, it + item::flags);
}

// Callers clear bits with a 32-bit ~mask; the cast drops the upper half, which such a mask leaves
// set.
GUEST_INLINE void set_flags(u8* rdram, u32 it, u32 f) {
    write_u16(rdram, it + item::flags, static_cast<u16>(f));
}

// The description begins with two signed halfwords, x then y, and these become the item's float
// position. Placing an item again therefore discards any lift a transition has left in its y.
void place(u8* rdram, u32 it) {
    const u32 d = read_u32(rdram, it + item::description);
    write_f32(rdram, it + item::x, static_cast<float>(read_s16(rdram, d)));
    write_f32(rdram, it + item::y, static_cast<float>(read_s16(rdram, d + 2)));
}

void start_move(u8* rdram, u32 it, u16 count, u16 kind) {
    write_u16(rdram, it + item::motion, count);
    write_u8(rdram, it + item::velocity, ids::speed);
    // Bits 4 to 7 are cleared first, so the new kind replaces the previous one while the other
    // flags survive.
    set_flags(rdram, it, (flags(rdram, it) & 0xFF0Fu) | kind);
}

// Item it moves to the y of item 7 (or its own) less 6.0.
void lift_over(u8* rdram, u32 it, u32 from) {
    // Both coordinates come from the other item, so repeating the call gives the same place
    // instead of climbing by ids::lift each time.
    write_f32(rdram, it + item::x, read_f32(rdram, from + item::x));
    write_f32(rdram, it + item::y, read_f32(rdram, from + item::y) - ids::lift);
}

void mark_panel_31(u8* rdram) {
    write_u16(rdram, read_u32(rdram, ids::panel_31_items) + mul_u32(ids::panel_31_marker, item::size) + item::kind,
              ids::marker_kind);
}

} // namespace

// Entering screen 27: the saved per-id halfwords come back, the table is
// rebuilt, and the panel opens on its buttons or directly on list 29.
void func_8015BA84(u8* rdram, guest_context* ctx) {
    // These three items start hidden on both paths below; the direct path shows ids::id_item again
    // near its end.
    for (const u32 j : {ids::list_item, ids::entry_item, ids::id_item}) {
        const u32 it = item_of(rdram, j);
        set_flags(rdram, it, flags(rdram, it) | ids::flag_hidden);
    }
    // The live halfwords are overwritten, so changes that func_8015BCF4 has not saved are dropped
    // on entry.
    for (u32 i = 0; i < ids::id_count; i++) {
        write_u16(rdram, ids::id_halfwords + 2 * i, read_u16(rdram, ids::saved_id_halfwords + 2 * i));
    }
    call(rdram, ctx, func_800F62E8, {read_u16(rdram, ids::edit_mode)});
    const u16 direct = read_u16(rdram, ids::value);
    const u32 hint = item_of(rdram, ids::hint_item);
    if (direct == 0) {
        for (u32 j = 0; j < ids::buttons; j++) {
            const u32 it = item_of(rdram, j);
            set_flags(rdram, it, flags(rdram, it) & ~(ids::flag_hidden | ids::flag_faded));
            place(rdram, it);
        }
        write_u16(rdram, ids::focus, 0);
        set_flags(rdram, hint, flags(rdram, hint) & ~(ids::flag_hidden | ids::flag_faded));
        return;
    }
    // The hidden buttons are still placed, so their positions are right whenever they are shown.
    for (u32 j = 0; j < ids::buttons; j++) {
        const u32 it = item_of(rdram, j);
        set_flags(rdram, it, flags(rdram, it) | ids::flag_hidden);
        place(rdram, it);
    }
    set_flags(rdram, hint, flags(rdram, hint) | ids::flag_hidden);
    const u32 list = item_of(rdram, ids::id_item);
    write_u16(rdram, list + item::kind, ids::id_kind);
    write_u16(rdram, list + item::parameter, ids::direct_list);
    // The count bounds the search through filtered_ids below, so this call has to come first.
    const u32 n = call(rdram, ctx, func_800F7334, {ids::direct_list});
    write_u16(rdram, list + item::target_y, static_cast<u16>(n));
    const u32 key = direct & ids::direct_key_mask;
    // A key that is not in the list leaves index at 0, and the list then opens at its top.
    u32 index = 0;
    for (u32 i = 0; i < n; i++) {
        if (read_u8(rdram, ids::filtered_ids + i) == key) {
            index = i;
            break;
        }
    }
    // Splits index into the first visible entry and the cursor row, with first + row equal to
    // index. If there were 10 rows and n were 25, index 4 would give first 0 and row 4, index 12
    // would give first 12 and row 0, and index 20 would give first 15 and row 5, so that the
    // window never runs past the last entry.
    u32 row = 0;
    u32 first = index;
    if (index < ids::id_rows) {
        row = index;
        first = 0;
    } else if (static_cast<s32>(n) - static_cast<s32>(ids::id_rows) < static_cast<s32>(index)) {
        first = n - ids::id_rows;
        row = (index + ids::id_rows - (n & 0xFFu)) & 0xFFu;
    }
    write_u8(rdram, list + item::value, static_cast<u8>(row));
    write_u16(rdram, list + item::target_x, static_cast<u16>(first));
    set_flags(rdram, list, flags(rdram, list) & ~(ids::flag_hidden | ids::flag_faded | ids::flag_moved));
    place(rdram, list);
    write_u16(rdram, list + item::scale, read_u16(rdram, read_u32(rdram, list + item::description) + ids::width_in_description));
    write_u16(rdram, ids::focus, ids::id_item);
}

// Confirm: the per-id halfwords are saved as unchanged.
void func_8015BCF4(u8* rdram, guest_context*) {
    // The changed bit is dropped from the saved copy alone. The live halfwords keep theirs until
    // the next entry copies the saved ones back.
    for (u32 i = 0; i < ids::id_count; i++) {
        write_u16(rdram, ids::saved_id_halfwords + 2 * i,
                  read_u16(rdram, ids::id_halfwords + 2 * i) & static_cast<u16>(~ids::changed_bit));
    }
}

// Transition a0: item 8 over item 7 in (0) or out (1), item 7 itself in (2) or out (3).
void func_8015C940(u8* rdram, guest_context* ctx) {
    const u32 list = item_of(rdram, ids::id_item);
    const u32 entries = item_of(rdram, ids::entry_item);
    switch (reg_u32(ctx, a0)) {
    case 0:
        start_move(rdram, entries, ids::count_in, ids::move_in);
        lift_over(rdram, entries, list);
        write_u16(rdram, entries + item::parameter, read_u16(rdram, entries + item::parameter) | ids::open_bit);
        // The id list stays visible but faded beneath the entry list; case 1 takes the fade away
        // again.
        set_flags(rdram, list, flags(rdram, list) | ids::flag_faded);
        mark_panel_31(rdram);
        break;
    case 1:
        start_move(rdram, entries, ids::count_out, ids::move_out);
        lift_over(rdram, entries, list);
        write_u16(rdram, entries + item::parameter, read_u16(rdram, entries + item::parameter) & ~ids::open_bit);
        set_flags(rdram, list, flags(rdram, list) & ~ids::flag_faded);
        break;
    case 2:
        start_move(rdram, list, ids::count_in, ids::move_in);
        write_u16(rdram, list + item::parameter, read_u16(rdram, list + item::parameter) | ids::open_bit);
        // Item 7 has no other item to line up with, so its lift is taken from its own current y,
        // here and in case 3.
        write_f32(rdram, list + item::y, read_f32(rdram, list + item::y) - ids::lift);
        mark_panel_31(rdram);
        break;
    case 3:
        start_move(rdram, list, ids::count_out, ids::move_out);
        write_u16(rdram, list + item::parameter, read_u16(rdram, list + item::parameter) & ~ids::open_bit);
        write_f32(rdram, list + item::y, read_f32(rdram, list + item::y) - ids::lift);
        break;
    default:
        break;
    }
}
