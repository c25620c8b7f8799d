// The text sprite cache: images of texts and numbers built on first request,
// reused while the same text is asked for, released by their owners.

#include "game/kernel/text/text_string_record.hpp"
#include "text_rules.hpp"

using namespace guest;
using namespace game::text;
namespace slot_layout = game::text_sprite_slot;
namespace record = game::text_string_record;

namespace {

constexpr u32 number_buffer_size = 32;
constexpr u32 asset_info_size = 16;
constexpr u32 glow_passes = 6;

GUEST_INLINE u32 slot_at(const u8* rdram, u32 index) {
    return read_u32(rdram, slot_table) + slot_layout::size * index;
}

// Byte count << 16 | checksum of a text; 0 for numbers.
GUEST_INLINE u32 text_signature(const u8* rdram, u32 key) {
    if ((key & slot_layout::key_number) != 0) {
        return 0;
    }
    u16 count = 0;
    u16 sum = 0;
    for (u32 i = 0;; i++) {
        const u8 b = read_u8(rdram, key + i);
        if (b == 0) {
            break;
        }
        count++;
        sum = static_cast<u16>(sum + sll(b, i & 7u));
    }
    return static_cast<u32>(count) << 16 | sum;
}

// The slot holding this text and flags, else the first free one (which takes the
// text's signature); 0 when neither exists.
GUEST_INLINE u32 find_slot(u8* rdram, u32 key, u32 flags) {
    const u32 signature = text_signature(rdram, key);
    for (u32 i = 0; i < slot_layout::count; i++) {
        const u32 slot = slot_at(rdram, i);
        if (read_u32(rdram, slot + slot_layout::key) == key && read_u16(rdram, slot + slot_layout::flags) == flags &&
            read_u32(rdram, slot + slot_layout::text_signature) == signature) {
            return slot;
        }
    }
    for (u32 i = 0; i < slot_layout::count; i++) {
        const u32 slot = slot_at(rdram, i);
        if (read_u32(rdram, slot + slot_layout::key) == slot_layout::key_free) {
            write_u32(rdram, slot + slot_layout::text_signature, signature);
            return slot;
        }
    }
    return 0;
}

// Frees the text string record a key points into, if it does.
GUEST_INLINE void release_string(u8* rdram, u32 key) {
    const u32 table = read_u32(rdram, string_table);
    if (key >= table && key < table + record::table_size) {
        const u32 r = table + record::size * quot_u32(key - table, record::size);
        write_u32(rdram, r + record::first_key, 0);
        write_u32(rdram, r + record::second_key, 0);
        write_u8(rdram, r + record::text, record::blank_mark);
    }
}

GUEST_INLINE void release_slot(u8* rdram, guest_context* ctx, u32 slot) {
    const u32 key = read_u32(rdram, slot + slot_layout::key);
    if (key == slot_layout::key_free) {
        return;
    }
    release_string(rdram, key);
    call(rdram, ctx, func_800009A0, {read_u32(rdram, slot + slot_layout::image)});
    write_u32(rdram, slot + slot_layout::key, slot_layout::key_free);
}

GUEST_INLINE u32 border_margin(u32 style) {
    switch (style) {
    case flag::border_glow: return 8;
    case flag::border_thick: return 2;
    case flag::border_thin: return 1;
    default: return 0;
    }
}

GUEST_INLINE void outline(u8* rdram, guest_context* ctx, u32 slot, u32 scratch, u32 style) {
    const u32 colour = read_u8(rdram, outline_colour);
    switch (style) {
    case flag::border_glow:
        for (u32 k = glow_passes; k >= 1; k--) {
            call(rdram, ctx, func_80008CB4, {slot, scratch, k});
        }
        break;
    case flag::border_thick:
        call(rdram, ctx, func_80008CB4, {slot, scratch, colour});
        call(rdram, ctx, func_80008CB4, {slot, scratch, colour});
        break;
    case flag::border_thin: call(rdram, ctx, func_80008CB4, {slot, scratch, colour}); break;
    default: break;
    }
}

// -1 when the search found a slot, 0 when the table is full without a match.
GUEST_INLINE void release_matching(u8* rdram, guest_context* ctx, bool at_once) {
    const u32 slot = find_slot(rdram, reg_u32(ctx, a0), reg_u16(ctx, a1));
    if (slot == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    if (read_u32(rdram, slot + slot_layout::key) != slot_layout::key_free) {
        if (at_once) {
            release_slot(rdram, ctx, slot);
        } else {
            release_string(rdram, read_u32(rdram, slot + slot_layout::key));
            write_u32(rdram, slot + slot_layout::key, slot_layout::key_released);
        }
    }
    set_reg(ctx, v0, 0xFFFFFFFFu);
}

} // namespace

// The sprite of a text or number with these flags, built if need be; 0 when the
// table is full, the frame's budget is spent or the heap has no room.
void func_80008EE8(u8* rdram, guest_context* ctx) {
    const u32 key = reg_u32(ctx, a0);
    const u32 flags = reg_u16(ctx, a1);
    const u32 slot = find_slot(rdram, key, flags);
    if (slot == 0 || read_u32(rdram, slot + slot_layout::key) != slot_layout::key_free) {
        set_reg(ctx, v0, slot);
        return;
    }
    Frame frame(ctx, 16 + number_buffer_size);
    const bool number = (key & slot_layout::key_number) != 0;
    if (number) {
        const u32 buffer = frame.address(16);
        call(rdram, ctx, func_800083B4, {buffer, key & slot_layout::number_value_mask, flags});
        write_u32(rdram, slot + slot_layout::key, buffer);
    } else {
        write_u32(rdram, slot + slot_layout::key, key);
    }
    const u32 style = flags & flag::border_mask;
    const u32 border = border_margin(style);
    write_u32(rdram, margin, border);
    write_u16(rdram, slot + slot_layout::flags, static_cast<u16>(flags));
    call(rdram, ctx, func_80007810, {slot, flags});

    const u32 size = read_u32(rdram, slot + slot_layout::image_size);
    const u32 cost = style != flag::border_none ? size + quot_u32(size * border, 4) : size;
    const u32 spent = read_u32(rdram, budget);
    if (spent != 0 && spent + cost >= budget_limit) {
        write_u32(rdram, slot + slot_layout::key, slot_layout::key_free);
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 image = call(rdram, ctx, func_80000898, {size});
    write_u32(rdram, slot + slot_layout::image, image);
    if (image == 0) {
        write_u32(rdram, slot + slot_layout::key, slot_layout::key_free);
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 scratch = style != flag::border_none ? call(rdram, ctx, func_80000898, {size}) : 0;

    call(rdram, ctx, func_80031770, {image, size});
    call(rdram, ctx, func_80007C78, {slot, flags});
    if (number) {
        write_u32(rdram, slot + slot_layout::key, key);
    }
    if ((flags & flag::italic) != 0) {
        call(rdram, ctx, func_80008A40, {slot, flags});
    }
    if (scratch != 0) {
        outline(rdram, ctx, slot, scratch, style);
        call(rdram, ctx, func_800009A0, {scratch});
    }
    write_u32(rdram, budget, spent + cost);
    set_reg(ctx, v0, slot);
}

// Releases a slot at once.
void func_80009290(u8* rdram, guest_context* ctx) {
    release_slot(rdram, ctx, reg_u32(ctx, a0));
}

// Frees the images of the slots marked for release.
void func_800092F4(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < slot_layout::count; i++) {
        const u32 slot = slot_at(rdram, i);
        if (read_u32(rdram, slot + slot_layout::key) == slot_layout::key_released) {
            call(rdram, ctx, func_800009A0, {read_u32(rdram, slot + slot_layout::image)});
            write_u32(rdram, slot + slot_layout::key, slot_layout::key_free);
        }
    }
}

// Releases the sprite of a text and flags at once.
void func_80009358(u8* rdram, guest_context* ctx) {
    release_matching(rdram, ctx, true);
}

// Marks the sprite of a text and flags for release; its image goes with func_800092F4.
void func_800094C0(u8* rdram, guest_context* ctx) {
    release_matching(rdram, ctx, false);
}

// Appends the display-list commands that bind the text palette.
void func_80009618(u8* rdram, guest_context* ctx) {
    const u32 pointer = reg_u32(ctx, a0);
    const u32 list = read_u32(rdram, pointer);
    const u32 commands[14] = {
        0xDE000000, physical(setup_display_list), // call the set-up list
        0xFD100000, physical(palette),            // texture image: 16-bit RGBA, width 1
        0xE8000000, 0x00000000,                   // tile sync
        0xF5000100, 0x07000000,                   // tile 7 at TMEM word 0x100
        0xE6000000, 0x00000000,                   // load sync
        0xF0000000, 0x0703C000,                   // load 16 palette entries
        0xE7000000, 0x00000000,                   // pipe sync
    };
    for (u32 i = 0; i < 14; i++) {
        write_u32(rdram, list + 4 * i, commands[i]);
    }
    write_u32(rdram, pointer, list + palette_prologue_size);
}

// Loads the icons and fonts and sets up the slot and string tables.
void func_800096D0(u8* rdram, guest_context* ctx) {
    {
        Frame frame(ctx, 16 + asset_info_size);
        const u32 info = frame.address(16);
        call(rdram, ctx, func_80003E98, {info, icons_asset, icons});
        call(rdram, ctx, func_80003E98, {info, small_font_asset, small_font});
        call(rdram, ctx, func_80003E98, {info, large_font_asset, large_font});
    }
    const u32 slots = call(rdram, ctx, func_80000898, {slot_layout::table_size});
    write_u32(rdram, slot_table, slots);
    for (u32 i = 0; i < slot_layout::count; i++) {
        write_u32(rdram, slots + slot_layout::size * i + slot_layout::key, slot_layout::key_free);
    }
    const u32 strings = call(rdram, ctx, func_80000898, {record::table_size});
    write_u32(rdram, string_table, strings);
    for (u32 i = 0; i < record::count; i++) {
        write_u32(rdram, strings + record::size * i + record::first_key, 0);
        write_u32(rdram, strings + record::size * i + record::second_key, 0);
    }
    write_u32(rdram, cache_word, 0);
}

// Releases every slot and frees both tables.
void func_80009780(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800092F4);
    for (u32 i = 0; i < slot_layout::count; i++) {
        release_slot(rdram, ctx, slot_at(rdram, i));
    }
    call(rdram, ctx, func_800009A0, {read_u32(rdram, string_table)});
    call(rdram, ctx, func_800009A0, {read_u32(rdram, slot_table)});
}
