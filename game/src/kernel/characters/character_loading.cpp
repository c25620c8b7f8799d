// Fills the character tables from the static definitions and the characters'
// asset files; the packing itself is mode overlay A's.

#include "character_rules.hpp"
#include "game/functions.hpp"
#include "game/overlay_a/attract/character_menu_record.hpp"

#include <array>

using namespace guest;
using namespace game::characters;
namespace record = game::character_record;
namespace sub_record = game::character_sub_record;
namespace definition = game::character_definition;

namespace {

// Where each of the 19 image triples takes its bytes in the sub-definition; -1 is a zero.
constexpr std::array<std::array<s8, 3>, 19> colour_image_sources = {{
    {8, 9, -1},   {10, 11, 12}, {13, 14, 15}, {0, 1, 2},    {3, -1, -1},  {4, -1, -1},  {5, -1, -1},
    {6, -1, -1},  {7, -1, -1},  {16, 17, 18}, {23, 24, -1}, {25, 26, -1}, {19, 20, -1}, {21, 22, -1},
    {27, 28, -1}, {29, 30, -1}, {31, 32, 33}, {34, -1, -1}, {35, -1, -1},
}};
static_assert(colour_image_sources.size() * 3 == sub_record::image_size);

// Stack arguments and the callee's argument area come first in a frame.
constexpr u32 frame_records = 16;

// The longest name text the two extractions work on; the names of the game are far shorter.
constexpr u32 name_scratch_size = 256;

constexpr u32 asset_info_size = 16;
constexpr u32 asset_info_size_word = 8;

constexpr u32 profile_field_bytes = 2 * record::profile_field_count;
constexpr u32 item_field_bytes = 2 * record::item_field_count;

GUEST_INLINE bool starts_two_byte_character(u8 c) {
    return (c >= 0x80 && c <= 0x9F) || c >= 0xE0;
}

// Length of the longest run of whole characters of a text that fits limit bytes;
// a two-byte character cut by the text's end does not count.
GUEST_INLINE u32 whole_characters(const u8* rdram, u32 text, u32 length, u32 limit) {
    u32 used = 0;
    while (used < length) {
        const u32 size = starts_two_byte_character(read_u8(rdram, text + used)) ? 2 : 1;
        if (used + size > limit || used + size > length) {
            break;
        }
        used += size;
    }
    return used;
}

GUEST_INLINE u32 string_length(const u8* rdram, u32 text, u32 limit) {
    u32 length = 0;
    while (length < limit && read_u8(rdram, text + length) != 0) {
        length++;
    }
    return length;
}

// Runs one name extraction into the scratch and keeps what fits the field, whole
// characters only; the field's zero byte is written by the caller.
GUEST_INLINE void extract_name_text(u8* rdram, guest_context* ctx, zarn::GuestFunction* extract, u32 name, u32 scratch,
                                    u32 field, u32 field_text) {
    const u32 end = call(rdram, ctx, extract, {scratch, name});
    const u32 kept = whole_characters(rdram, scratch, end - scratch, field_text);
    for (u32 i = 0; i < kept; i++) {
        write_u8(rdram, field + i, read_u8(rdram, scratch + i));
    }
}

// Loads an asset file into a buffer of a fixed size; a larger file gives its first bytes.
GUEST_INLINE void load_bounded_file(u8* rdram, guest_context* ctx, u32 file, u32 buffer, u32 capacity, u32 info) {
    call(rdram, ctx, func_80003DD4, {info, file});
    const u32 size = read_u32(rdram, info + asset_info_size_word);
    if (size <= capacity) {
        call(rdram, ctx, func_80003E98, {info, file, buffer});
        return;
    }
    const u32 block = call(rdram, ctx, func_80000898, {size});
    if (block == 0) {
        return;
    }
    call(rdram, ctx, func_80003E98, {info, file, block});
    for (u32 i = 0; i < capacity; i++) {
        write_u8(rdram, buffer + i, read_u8(rdram, block + i));
    }
    call(rdram, ctx, func_800009A0, {block});
}

GUEST_INLINE u32 regular_sub_record(s32 index, u32 sub) {
    return regular_sub_records + sub_records_per_index * static_cast<u32>(index) + sub_record::size * sub;
}

} // namespace

// Allocates the custom blocks and fills the 16 custom slots from the template characters.
void func_8000A4C0(u8* rdram, guest_context* ctx) {
    const u32 subs = call(rdram, ctx, func_80000898, {custom_sub_record_block_size});
    write_u32(rdram, custom_sub_record_block, subs);
    const u32 records = call(rdram, ctx, func_80000898, {custom_record_block_size});
    write_u32(rdram, custom_record_block, records);
    // A block the heap could not give stays absent and is not filled.
    for (u32 g = 0; g < custom_count; g++) {
        const u32 id = first_template_id + g;
        if (subs != 0) {
            for (u32 sub = 0; sub < sub_record::per_character; sub++) {
                const u32 destination = subs + sub_record::size * (sub_record::per_character * g + sub);
                call(rdram, ctx, func_8000A9E0, {id, sub, destination});
            }
        }
        if (records != 0) {
            call(rdram, ctx, func_8000ABE4, {id, records + record::size * g});
        }
    }
}

// Expands a sub-definition into the colour image and has mode overlay A pack it.
void func_8000A848(u8* rdram, guest_context* ctx) {
    const u32 destination = reg_u32(ctx, a0);
    const u32 source = reg_u32(ctx, a1);
    Frame frame(ctx, frame_records + sub_record::image_size);
    const u32 image = frame.address(frame_records);
    for (u32 e = 0; e < colour_image_sources.size(); e++) {
        for (u32 b = 0; b < 3; b++) {
            const s8 from = colour_image_sources[e][b];
            write_u8(rdram, image + 3 * e + b, from < 0 ? 0 : read_u8(rdram, source + static_cast<u32>(from)));
        }
    }
    call_address(rdram, ctx, overlay_pack_colours, {image, destination});
}

// Fills one colour variant from the definition's sub-definition and name.
void func_8000A9E0(u8* rdram, guest_context* ctx) {
    const u16 id = reg_u16(ctx, a0);
    const u32 sub = reg_u32(ctx, a1);
    const u32 destination = reg_u32(ctx, a2);
    const u32 def = definition_of(rdram, index_of_id(rdram, id));
    const u32 sub_definition = read_u32(rdram, def + definition::sub_definitions + 4 * sub);
    call(rdram, ctx, func_8000A848, {destination, sub_definition});
    fill_guest(rdram, destination + sub_record::name, 0, sub_record::name_size);
    fill_guest(rdram, destination + sub_record::short_name, 0, sub_record::short_name_size);

    // The extractions take no length: they work on a bounded copy and only what
    // fits each text field is kept.
    Frame frame(ctx, frame_records + 2 * name_scratch_size);
    const u32 name = frame.address(frame_records);
    const u32 scratch = name + name_scratch_size;
    const u32 source = read_u32(rdram, def + definition::name);
    const u32 kept =
        whole_characters(rdram, source, string_length(rdram, source, name_scratch_size), name_scratch_size - 1);
    for (u32 i = 0; i < kept; i++) {
        write_u8(rdram, name + i, read_u8(rdram, source + i));
    }
    write_u8(rdram, name + kept, 0);
    extract_name_text(rdram, ctx, func_80006E08, name, scratch, destination + sub_record::name,
                      sub_record::name_size - 1);
    extract_name_text(rdram, ctx, func_80006D14, name, scratch, destination + sub_record::short_name,
                      sub_record::short_name_size - 1);
    write_u8(rdram, destination + sub_record::short_name + sub_record::short_name_size - 1, 0);
    write_u8(rdram, destination + sub_record::name + sub_record::name_size - 1, 0);
}

// -1 while the record's two style bytes still hold the definition's values, else 0.
void func_8000AAB4(u8* rdram, guest_context* ctx) {
    const s32 index = index_of_id(rdram, reg_u16(ctx, a0));
    const u32 rec = record_of_index(rdram, index);
    const u32 def = definition_of(rdram, index);
    const bool unchanged = read_u16(rdram, rec + record::style) == read_u16(rdram, def + definition::style);
    set_reg(ctx, v0, unchanged ? 0xFFFFFFFFu : 0u);
}

// Fills a record from its definition and the character's two asset files.
void func_8000ABE4(u8* rdram, guest_context* ctx) {
    const u16 id = reg_u16(ctx, a0);
    const u32 rec = reg_u32(ctx, a1);
    constexpr u32 profile_file_at = frame_records;
    constexpr u32 choice_file_at = profile_file_at + definition::profile_file_size;
    constexpr u32 info_at = choice_file_at + definition::choice_file_size;
    constexpr u32 fields_at = info_at + asset_info_size;
    Frame frame(ctx, fields_at + item_field_bytes);
    const u32 profile_file = frame.address(profile_file_at);
    const u32 choice_file = frame.address(choice_file_at);
    const u32 info = frame.address(info_at);
    const u32 fields = frame.address(fields_at);
    fill_guest(rdram, rec, 0, record::size);
    fill_guest(rdram, profile_file, 0, definition::profile_file_size);
    fill_guest(rdram, choice_file, 0, definition::choice_file_size);

    const u32 def = definition_of(rdram, index_of_id(rdram, id));
    write_u16(rdram, rec + record::height, read_u16(rdram, def + definition::height));
    write_u8(rdram, rec + record::byte_5, 0);
    write_u8(rdram, rec + record::byte_4, 0);
    write_u16(rdram, rec + record::weight, read_u16(rdram, def + definition::weight));
    write_u8(rdram, rec + record::style, read_u8(rdram, def + definition::style));
    write_u8(rdram, rec + record::style_extra, read_u8(rdram, def + definition::style_extra));
    const u16 attributes = read_u16(rdram, def + definition::attributes);
    write_u32(rdram, rec + record::attributes, attributes);

    // Profile defaults: the kind from the attributes' low bits, fixed values elsewhere.
    fill_guest(rdram, fields, 0, profile_field_bytes);
    const u32 kind = attributes & 3u;
    write_u16(rdram, fields, static_cast<u16>(kind == 1 || kind == 2 ? kind : 0));
    for (u32 f = 21; f <= 30; f++) {
        write_u16(rdram, fields + 2 * f, 3);
    }
    write_u16(rdram, fields + 2 * 40, 9);
    write_u16(rdram, fields + 2 * 43, 121);
    call_address(rdram, ctx, overlay_pack_profile, {fields, rec + record::profile_area});

    for (u32 f = 0; f < record::item_field_count; f++) {
        write_u16(rdram, fields + 2 * f, 1);
    }
    call_address(rdram, ctx, overlay_pack_items, {fields, rec + record::item_area});

    const u16 profile_id = read_u16(rdram, def + definition::profile_file);
    if (profile_id != 0) {
        load_bounded_file(rdram, ctx, profile_id, profile_file, definition::profile_file_size, info);
        load_bounded_file(rdram, ctx, read_u16(rdram, def + definition::choice_file), choice_file,
                          definition::choice_file_size, info);
        call_address(rdram, ctx, overlay_complete_record, {rec, choice_file, profile_file});
    }
}

// Loads the colour variants and records of the regular characters.
void func_8000ADA4(u8* rdram, guest_context* ctx) {
    for (s32 index = 0; index <= regular_last; index++) {
        const u32 id = index == 0 ? 0u : definition_id(rdram, index);
        for (u32 sub = 0; sub < sub_record::per_character; sub++) {
            call(rdram, ctx, func_8000A9E0, {id, sub, regular_sub_record(index, sub)});
        }
        // Without the block (not started, or the heap was exhausted) there is nowhere to load a record.
        const u32 block = read_u32(rdram, regular_record_block);
        if (block != 0) {
            call(rdram, ctx, func_8000ABE4, {id, block + record::size * static_cast<u32>(index)});
        }
    }
}

// Reports four values of a record to mode overlay A together with its packed blocks.
void func_8000B048(u8* rdram, guest_context* ctx) {
    const s32 index = index_of_id(rdram, reg_u16(ctx, a0));
    const u32 output = reg_u32(ctx, a2);
    if (index == 0) {
        return;
    }
    const u32 rec = record_of_index(rdram, index);
    write_u8(rdram, output + 1, read_u8(rdram, rec + record::byte_4));
    write_u8(rdram, output + 2, read_u8(rdram, rec + record::byte_5));
    const s32 height = read_s16(rdram, rec + record::height);
    write_u8(rdram, output + 3, static_cast<u8>(quot_s32(height * 255, 35)));
    const u32 style = read_u8(rdram, rec + record::style);
    write_u8(rdram, output + 0, static_cast<u8>(read_u16(rdram, game::character_menu_record::table + 12 * style)));
    call_address(rdram, ctx, overlay_report_record, {rec + record::profile_area, rec + record::item_area, output});
}
