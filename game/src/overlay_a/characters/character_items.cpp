// A character's packed profile and item areas: their layouts, single-field
// reads, the item category table, the choice data files, and the conversions
// between the packed record and the stored character data.

#include "choice_data.hpp"
#include "game/kernel/asset_file_info.hpp"
#include "game/overlay_a/character_record.hpp"

using namespace guest;
using namespace game::choice_data;
namespace record = game::character_record;
namespace info = game::asset_file_info;
namespace choice = game::choice_record;
namespace source = game::choice_source_record;

namespace {

constexpr u32 item_array_bytes = 2 * items::item_count;
constexpr u32 choice_records_size = choice::size * choice::count;

// Stack arguments and the callee's argument area come first in a frame.
constexpr u32 frame_arguments = 16;

GUEST_INLINE void put_field(u8* rdram, guest_context* ctx, u32 value, u32 width, u32 area, u32 bit) {
    call(rdram, ctx, func_80007060, {value, width, area, bit});
}
GUEST_INLINE u32 get_field(u8* rdram, guest_context* ctx, u32 width, u32 area, u32 bit) {
    return call(rdram, ctx, func_800070FC, {width, area, bit});
}

GUEST_INLINE u32 profile_width(const u8* rdram, u32 field) {
    return read_u8(rdram, items::profile_field_widths + field);
}

// Bit offset of a profile field: the fields lie end to end.
GUEST_INLINE u32 profile_offset(const u8* rdram, u32 field) {
    u32 bit = 0;
    for (u32 f = 0; f < field; f++) {
        bit += profile_width(rdram, f);
    }
    return bit;
}

// Bit offset of an item: each takes its value width and three flag bits.
GUEST_INLINE u32 item_offset(const u8* rdram, u32 item) {
    u32 bit = 0;
    for (u32 i = 0; i < item; i++) {
        bit += item_width(rdram, i) + items::item_flag_bits;
    }
    return bit;
}

GUEST_INLINE u32 allocate(u8* rdram, guest_context* ctx, u32 bytes) {
    return call(rdram, ctx, func_80000898, {bytes});
}
GUEST_INLINE void release(u8* rdram, guest_context* ctx, u32 block) {
    call(rdram, ctx, func_800009A0, {block});
}

// A heap block holding asset file id, or 0 when the heap has no room for it.
GUEST_INLINE u32 load_file_block(u8* rdram, guest_context* ctx, u32 file_info, u32 id) {
    call(rdram, ctx, func_80003DD4, {file_info, id});
    const u32 block = allocate(rdram, ctx, read_u32(rdram, file_info + info::unpacked_size));
    if (block != 0) {
        call(rdram, ctx, func_80003E98, {file_info, id, block});
    }
    return block;
}

// The two images the conversions expand the stored data into, cleared; both 0
// when the heap cannot give both.
struct Images {
    u32 profile;
    u32 slots;
};

GUEST_INLINE Images allocate_images(u8* rdram, guest_context* ctx) {
    Images images{allocate(rdram, ctx, items::profile_image_size), allocate(rdram, ctx, items::slot_image_size)};
    if (images.profile == 0 || images.slots == 0) {
        release(rdram, ctx, images.slots);
        release(rdram, ctx, images.profile);
        return {0, 0};
    }
    fill_guest(rdram, images.profile, 0, items::profile_image_size);
    fill_guest(rdram, images.slots, 0, items::slot_image_size);
    return images;
}

GUEST_INLINE void release_images(u8* rdram, guest_context* ctx, Images images) {
    release(rdram, ctx, images.profile);
    release(rdram, ctx, images.slots);
}

GUEST_INLINE bool is_character_field(u32 field) {
    return field >= items::first_character_field && field <= items::last_character_field;
}
GUEST_INLINE bool is_slot_field(u32 field) {
    return field == items::slot_field_a || field == items::slot_field_b;
}

// The item a stored slot number stands for: list 1 names four slots by fixed
// items, every other slot its first item; 0 when no item has it.
GUEST_INLINE u32 item_of_slot(const u8* rdram, u32 slot, u32 list) {
    if (list == items::fixed_slot_list) {
        for (u32 i = 0; i < 4; i++) {
            if (slot == items::fixed_slots[i]) {
                return items::fixed_slot_items[i];
            }
        }
    }
    for (u32 c = 0; c < items::item_count; c++) {
        if (item_slot(rdram, c) == slot) {
            return c;
        }
    }
    return 0;
}

GUEST_INLINE u32 slot_entry(u32 slots, u32 slot) {
    return slots + items::slot_image_entry * slot;
}

} // namespace

// Loads the choice list, the choice index and the compact choice records onto
// the heap. A block the heap cannot give stays 0, and nothing is loaded for it.
void func_800F6180(u8* rdram, guest_context* ctx) {
    Frame frame(ctx, frame_arguments + info::size);
    const u32 file_info = frame.address(frame_arguments);
    write_u32(rdram, items::choice_list_file, load_file_block(rdram, ctx, file_info, items::choice_list_asset));
    write_u32(rdram, items::choice_index_file, load_file_block(rdram, ctx, file_info, items::choice_index_asset));

    u32 records = allocate(rdram, ctx, choice_records_size);
    const u32 sources = load_file_block(rdram, ctx, file_info, items::choice_source_asset);
    if (records != 0 && sources != 0) {
        for (u32 i = 0; i < choice::count; i++) {
            const u32 from = sources + source::size * i;
            const u32 to = records + choice::size * i;
            write_u8(rdram, to + choice::byte_0, read_u8(rdram, from + source::byte_0));
            write_u8(rdram, to + choice::flag_b, read_u8(rdram, from + source::flag_b));
            write_u8(rdram, to + choice::flag_a, read_u8(rdram, from + source::flag_a));
            write_u32(rdram, to + choice::word, read_u32(rdram, from + source::word));
        }
    } else {
        release(rdram, ctx, records);
        records = 0;
    }
    write_u32(rdram, items::choice_records, records);
    release(rdram, ctx, sources);
}

// Frees the three choice data blocks.
void func_800F62AC(u8* rdram, guest_context* ctx) {
    release(rdram, ctx, read_u32(rdram, items::choice_list_file));
    release(rdram, ctx, read_u32(rdram, items::choice_index_file));
    release(rdram, ctx, read_u32(rdram, items::choice_records));
}

// Builds the item category table for item list a0.
void func_800F62E8(u8* rdram, guest_context* ctx) {
    build_category_table(rdram, reg_u32(ctx, a0));
}

// Packs the 169 expanded items at a0 into the item area at a1.
void func_800F63D0_s4(u8* rdram, guest_context* ctx) {
    const u32 expanded = reg_u32(ctx, a0);
    const u32 area = reg_u32(ctx, a1);
    fill_guest(rdram, area, 0, record::item_area_size);
    u32 bit = 0;
    for (u32 i = 0; i < items::item_count; i++) {
        const u32 item = read_u16(rdram, expanded + 2 * i);
        const u32 width = item_width(rdram, i);
        put_field(rdram, ctx, item & items::item_value_mask, width, area, bit);
        bit += width;
        put_field(rdram, ctx, srl(item, items::item_flag_shift), items::item_flag_bits, area, bit);
        bit += items::item_flag_bits;
    }
}

// Unpacks the item area at a1 into 169 expanded items at a0.
void func_800F6480(u8* rdram, guest_context* ctx) {
    const u32 expanded = reg_u32(ctx, a0);
    const u32 area = reg_u32(ctx, a1);
    fill_guest(rdram, expanded, 0, item_array_bytes);
    u32 bit = 0;
    for (u32 i = 0; i < items::item_count; i++) {
        const u32 width = item_width(rdram, i);
        const u32 value = get_field(rdram, ctx, width, area, bit);
        bit += width;
        const u32 flags = get_field(rdram, ctx, items::item_flag_bits, area, bit);
        bit += items::item_flag_bits;
        write_u16(rdram, expanded + 2 * i, static_cast<u16>(value | sll(flags, items::item_flag_shift)));
    }
}

// The value of item a1 of the item area at a0, flags left out; 0 past the last item.
void func_800F6534_s4(u8* rdram, guest_context* ctx) {
    const u32 area = reg_u32(ctx, a0);
    const u32 item = reg_u32(ctx, a1);
    u32 value = 0;
    if (item < items::item_count) {
        value = get_field(rdram, ctx, item_width(rdram, item), area, item_offset(rdram, item));
    }
    set_reg(ctx, v0, value);
}

// Packs the 50 profile values at a0 into the profile area at a1.
void func_800F65A0_s4(u8* rdram, guest_context* ctx) {
    const u32 values = reg_u32(ctx, a0);
    const u32 area = reg_u32(ctx, a1);
    fill_guest(rdram, area, 0, record::profile_area_size);
    u32 bit = 0;
    for (u32 f = 0; f < items::profile_field_count; f++) {
        const u32 width = profile_width(rdram, f);
        put_field(rdram, ctx, read_u16(rdram, values + 2 * f), width, area, bit);
        bit += width;
    }
}

// Unpacks the profile area at a1 into 50 values at a0.
void func_800F6630(u8* rdram, guest_context* ctx) {
    const u32 values = reg_u32(ctx, a0);
    const u32 area = reg_u32(ctx, a1);
    fill_guest(rdram, values, 0, items::profile_field_count);
    u32 bit = 0;
    for (u32 f = 0; f < items::profile_field_count; f++) {
        const u32 width = profile_width(rdram, f);
        write_u16(rdram, values + 2 * f, static_cast<u16>(get_field(rdram, ctx, width, area, bit)));
        bit += width;
    }
}

// Profile field a1 of the profile area at a0; 0 past the last field.
void func_800F66BC_s4(u8* rdram, guest_context* ctx) {
    const u32 area = reg_u32(ctx, a0);
    const u32 field = reg_u32(ctx, a1);
    u32 value = 0;
    if (field < items::profile_field_count) {
        value = get_field(rdram, ctx, profile_width(rdram, field), area, profile_offset(rdram, field));
    }
    set_reg(ctx, v0, value);
}

// Fills the packed areas of the record at a0 from the stored profile data at a1
// and slot data at a2. Without heap room for the images the record stays as it was.
void func_800F671C_s4(u8* rdram, guest_context* ctx) {
    const u32 rec = reg_u32(ctx, a0);
    const u32 profile_data = reg_u32(ctx, a1);
    const u32 slot_data = reg_u32(ctx, a2);
    const Images images = allocate_images(rdram, ctx);
    if (images.profile == 0) {
        return;
    }
    call(rdram, ctx, func_80004D0C, {slot_data, images.slots, profile_data, images.profile});

    Frame frame(ctx, frame_arguments + item_array_bytes);
    const u32 work = frame.address(frame_arguments);
    fill_guest(rdram, work, 0, item_array_bytes);
    for (u32 f = 0; f < items::profile_field_count; f++) {
        u32 value = read_u16(rdram, images.profile + 2 * f);
        if (is_character_field(f)) {
            value = call(rdram, ctx, func_80009EF4, {value});
        } else if (is_slot_field(f)) {
            value = item_of_slot(rdram, value, read_u16(rdram, work + 2 * items::field_list));
        }
        write_u16(rdram, work + 2 * f, static_cast<u16>(value));
    }
    call(rdram, ctx, func_800F65A0_s4, {work, rec + record::profile_area});

    const u32 list = clamp_list(read_u16(rdram, work + 2 * items::field_list));
    build_category_table(rdram, list);
    fill_guest(rdram, work, 0, item_array_bytes);
    for (u32 at = item_list(rdram, list);; at++) {
        const u32 c = read_u8(rdram, at);
        if (c == 0) {
            break;
        }
        const u32 entry = slot_entry(images.slots, item_slot(rdram, c));
        u32 item = position_of(rdram, c, read_u16(rdram, entry + items::slot_image_id));
        if (read_u8(rdram, entry + items::slot_image_flag_0) != 0) {
            item |= items::item_flag_0;
        }
        if (read_u8(rdram, entry + items::slot_image_flag_1) != 0) {
            item |= items::item_flag_1;
        }
        if (read_u8(rdram, entry + items::slot_image_flag_2) != 0) {
            item |= items::item_flag_2;
        }
        write_u16(rdram, work + 2 * c, static_cast<u16>(item));
    }
    call(rdram, ctx, func_800F63D0_s4, {work, rec + record::item_area});
    release_images(rdram, ctx, images);
}

// Turns the profile area at a0 and the item area at a1 back into the stored
// slot data at a2 + 4 and profile data at a2 + 204. Without heap room for the
// images nothing is written.
void func_800F6B54_s4(u8* rdram, guest_context* ctx) {
    const u32 profile_area = reg_u32(ctx, a0);
    const u32 item_area = reg_u32(ctx, a1);
    const u32 destination = reg_u32(ctx, a2);
    const Images images = allocate_images(rdram, ctx);
    if (images.profile == 0) {
        return;
    }
    Frame frame(ctx, frame_arguments + item_array_bytes);
    const u32 work = frame.address(frame_arguments);
    call(rdram, ctx, func_800F6630, {work, profile_area});
    for (u32 f = 0; f < items::profile_field_count; f++) {
        u32 value = read_u16(rdram, work + 2 * f);
        if (is_character_field(f)) {
            value = call(rdram, ctx, func_80009EB4, {value});
        } else if (is_slot_field(f)) {
            value = item_slot(rdram, value);
        }
        write_u16(rdram, images.profile + 2 * f, static_cast<u16>(value));
    }

    const u32 list = clamp_list(read_u16(rdram, work + 2 * items::field_list));
    build_category_table(rdram, list);
    call(rdram, ctx, func_800F6480, {work, item_area});
    for (u32 at = item_list(rdram, list);; at++) {
        const u32 c = read_u8(rdram, at);
        if (c == 0) {
            break;
        }
        const u32 item = read_u16(rdram, work + 2 * c);
        const u32 entry = slot_entry(images.slots, item_slot(rdram, c));
        write_u16(rdram, entry + items::slot_image_id,
                  static_cast<u16>(choice_at(rdram, c, item & items::item_value_mask)));
        write_u8(rdram, entry + items::slot_image_flag_0, (item & items::item_flag_0) != 0 ? 1 : 0);
        write_u8(rdram, entry + items::slot_image_flag_1, (item & items::item_flag_1) != 0 ? 1 : 0);
        write_u8(rdram, entry + items::slot_image_flag_2, (item & items::item_flag_2) != 0 ? 1 : 0);
    }
    call(rdram, ctx, func_80004CD0,
         {images.slots, destination + items::report_slot_data, images.profile,
          destination + items::report_profile_data});
    release_images(rdram, ctx, images);
}
