// A figure's model slot set: which description lists load in which order, the
// recolouring of loaded palettes from the shared colour ramps, the key colours
// the sub-overlays read back as a summary, and the fixed models.
#include "figure_lists.hpp"
#include "game/figures/figure_description.hpp"

using namespace guest;
using namespace game::figures;
using namespace game::figure_lists;
namespace fd = game::figure_description;
namespace slot = game::model_slot_set;
namespace entry = game::asset_ref_entry;

namespace {

constexpr u32 channel_count = 2;
constexpr u32 list_entries = part_map_main_count;
constexpr u32 list_bytes = list_entries * entry::size;

GUEST_INLINE void load_list(u8* rdram, guest_context* ctx, s16 set, u32 list, u32 map, u32 position, u32 extra) {
    call(rdram, ctx, func_80019674, {sext16(set), list, map, position, extra});
}

// The body lists, in the order both set-up paths use.
void load_body_lists(u8* rdram, guest_context* ctx, s16 set, u32 d) {
    // list_1D8 is loaded twice, through two maps. func_80019954 tests body_lists_first in two
    // places with opposite sense, so these lists load once per set-up, either before or after the
    // main list.
    load_list(rdram, ctx, set, d + fd::list_1D8, part_map_1128, 0xC0, 0);
    load_list(rdram, ctx, set, d + fd::list_1D8, part_map_112C, 0xC0, 0);
    load_list(rdram, ctx, set, d + fd::list_1F4, part_map_1120, 0x80, 0);
    load_list(rdram, ctx, set, d + fd::list_1FC, part_map_1124, 0x80, 0);
    load_list(rdram, ctx, set, d + fd::list_1DC, part_map_1118, 0xA0, 0);
}

// Completes a head model unless its data already has the halfword at test.
void complete_head(u8* rdram, guest_context* ctx, s16 set, s32 part, u32 test, u32 first, u32 second, u32 kind,
                   u32 size_value, u32 position) {
    if (read_u16(rdram, slot_data(rdram, set, part) + test) != 0) {
        return;
    }
    call(rdram, ctx, func_8000C490, {part_slot(set, part), first, second, kind, size_value, position, 0});
}

// One row per key-colour search at the end of func_80019954. Map and position match those the list
// was loaded with, so a change to the loading has to be repeated here. The two summary offsets
// also go together, as colours = 0x0C + 4 * mask: mask 0x07 has its colours at 0x28.
struct KeyGroup {
    u32 list;
    u32 map;
    u32 position;
    u32 colours; // summary offset of the two key colours
    u32 mask;    // summary offset of the match mask
};
constexpr KeyGroup key_groups[] = {
    {fd::primary_list, part_map_main, 0x40, 0x0C, 0x00},     {fd::fallback_list, part_map_main, 0x40, 0x10, 0x01},
    {fd::alternative_list, part_map_main, 0xE0, 0x38, 0x0B}, {fd::list_1DC, part_map_1118, 0xA0, 0x14, 0x02},
    {fd::list_1F4, part_map_1120, 0x80, 0x18, 0x03},         {fd::list_1FC, part_map_1124, 0x80, 0x1C, 0x04},
    {fd::list_1D8, part_map_112C, 0xC0, 0x24, 0x06},         {fd::list_204, part_map_1130, 0xA0, 0x28, 0x07},
    {fd::list_20C, part_map_1134, 0xA0, 0x2C, 0x08},         {fd::list_214, part_map_1138, 0xC0, 0x30, 0x09},
};
constexpr u32 group_before_empty_mask = 6;

GUEST_INLINE u16 key_mask(const u8* rdram, u32 channel) {
    return read_u16(rdram, colour_key_masks + 2 * channel);
}
GUEST_INLINE u32 key_shift(const u8* rdram, u32 channel) {
    return read_u8(rdram, colour_key_shifts + channel);
}
// An attribute matches a channel when it has no bit outside the mask and is at least 2.
GUEST_INLINE bool matches(u32 attribute, u32 mask) {
    // With a mask of 0x3E, 0x14 matches and 0x41 does not. The lower bound rejects 0, which has no
    // stray bit either; func_8001A4CC relies on this when it takes a best attribute of 0 to mean
    // none found.
    return (attribute & ~mask) == 0 && attribute >= 2;
}

// The offset ids names two adjacent signed halfwords that are passed as a pair: 0x224 means the
// ids at 0x224 and 0x226.
GUEST_INLINE u32 fixed_model(u8* rdram, guest_context* ctx, s16 set, s32 part, u32 d, u32 ids, u32 position,
                             u32 size_value, u32 model_value) {
    return call(rdram, ctx, func_8000BFE8,
                {part_slot(set, part), sext16(read_s16(rdram, d + ids)), sext16(read_s16(rdram, d + ids + 2)), position,
                 size_value, model_value, 0});
}

} // namespace

// Full set-up of set a0 from the description at a1; writes the set's summary.
void func_80019954(u8* rdram, guest_context* ctx) {
    const s16 set = reg_s16(ctx, a0);
    const u32 d = reg_u32(ctx, a1);
    Frame frame(ctx, 16 + 2 * list_bytes + entry::size);
    const u32 l = frame.address(16);
    const u32 m = l + list_bytes;
    const u32 e = m + list_bytes;
    const u32 flags = read_u32(rdram, d + fd::flags);

    // The extra list is passed twice, with 8 here and with 4 further down. Ids cleared in between
    // affect only the second pass.
    call(rdram, ctx, func_800197DC, {sext16(set), d + fd::extra_list, part_map_main, 8});
    if ((flags & fd::body_lists_first) != 0) {
        load_body_lists(rdram, ctx, set, d);
    }
    // An entry comes from the primary list if its id there is nonzero, otherwise from the fallback
    // list; a nonzero alternative then replaces any of the first three. With ids 0, 50 and 70 in
    // the three lists, entry 1 ends as 70 and an entry past the third as 50.
    for (u32 i = 0; i < list_entries; i++) {
        const u32 primary = d + fd::primary_list + entry::size * i;
        copy_entry(rdram, l + entry::size * i,
                   entry_id(rdram, primary) != 0 ? primary : d + fd::fallback_list + entry::size * i);
    }
    for (u32 i = 0; i < 3; i++) {
        const u32 alternative = d + fd::alternative_list + entry::size * i;
        if (entry_id(rdram, alternative) != 0) {
            copy_entry(rdram, l + entry::size * i, alternative);
        }
    }
    load_list(rdram, ctx, set, l, part_map_main, 0x40, 0);

    // A head model with its own face set drops the extra list's face textures.
    const bool head_2 = entry_id(rdram, l + 2 * entry::size) != 0;
    // Entries 2 and 1 go with slots 3 and 2, whose data must already be loaded, so this follows
    // the main list. Testing the id first means the slot's data is read only when a model was
    // named. The clearing writes to the caller's description, where the id stays 0 afterwards.
    if (head_2 && read_u16(rdram, slot_data(rdram, set, 3) + slot::data_16) != 0) {
        write_u16(rdram, d + fd::extra_list + 2 * entry::size, 0);
    }
    if (entry_id(rdram, l + entry::size) != 0 && read_u16(rdram, slot_data(rdram, set, 2) + slot::data_16) != 0) {
        write_u16(rdram, d + fd::extra_list + entry::size, 0);
    }
    call(rdram, ctx, func_800197DC, {sext16(set), d + fd::extra_list, part_map_main, 4});

    if (head_2) {
        // The low four bits choose a block of 16: 0x25 gives 5 * 16 = 80.
        const u32 position = (read_u8(rdram, d + fd::palette_variant) & 0x0Fu) * 16;
        const u32 header = read_u32(rdram, part_slot(set, 3) + slot::header);
        if (read_u8(rdram, header) == slot::style_probe) {
            complete_head(rdram, ctx, set, 3, slot::data_0E, 2665, 2664, 7, 4, position);
            complete_head(rdram, ctx, set, 2, slot::data_0E, 2667, 2666, 7, 4, position);
        } else {
            complete_head(rdram, ctx, set, 3, slot::data_0A, sext16(read_s16(rdram, d + 0x1A)),
                          sext16(read_s16(rdram, d + 0x1C)), 5, 10, position);
            complete_head(rdram, ctx, set, 2, slot::data_08, sext16(read_s16(rdram, d + 0x12)),
                          sext16(read_s16(rdram, d + 0x14)), 5, 10, position);
        }
    }

    // This entry only carries colour choices to func_8001A364, which does not look at the id.
    write_u16(rdram, e + entry::id, 0);
    write_u8(rdram, e + entry::choice_0, read_u8(rdram, d + fd::colour_choices));
    write_u8(rdram, e + entry::choice_1, read_u8(rdram, d + fd::colour_choices + 1));
    for (u32 i = 0; i < 3; i++) {
        const s32 k = read_s8(rdram, recoloured_parts + i);
        if (read_s16(rdram, d + fd::part_record_size * static_cast<u32>(k) + fd::part_texture) != 0) {
            call(rdram, ctx, func_8001A364, {sext16(set), e, static_cast<u32>(k), 0});
        }
    }
    if ((flags & fd::body_lists_first) == 0) {
        load_body_lists(rdram, ctx, set, d);
    }
    load_list(rdram, ctx, set, d + fd::list_214, part_map_1138, 0xC0, (flags & fd::extra_value_list) != 0 ? 43 : 0);
    load_list(rdram, ctx, set, d + fd::list_204, part_map_1130, 0xA0, 0);
    load_list(rdram, ctx, set, d + fd::list_20C, part_map_1134, 0xA0, 0);
    if ((flags & fd::mirrored_images) != 0) {
        call(rdram, ctx, func_8000C7D4, {part_slot(set, 7)});
        call(rdram, ctx, func_8000C7D4, {part_slot(set, 14)});
    }

    for (u32 i = 0; i < list_entries; i++) {
        const s32 part = read_s8(rdram, part_map_main + i);
        // Only type 8 parts keep their alternative entry. The others get a zero word and with it
        // id 0, the mark of an unused entry.
        if (part_type(rdram, part) == 8) {
            copy_entry(rdram, m + entry::size * i, d + fd::alternative_list + entry::size * i);
        } else {
            write_u32_unaligned(rdram, m + entry::size * i, 0);
        }
    }
    load_list(rdram, ctx, set, m, part_map_main, 0xE0, 0);

    const u32 summary = model_set_summaries + static_cast<u32>(static_cast<s32>(set)) * game::model_set_summary::size;
    u32 group = 0;
    for (const KeyGroup& g : key_groups) {
        if (group++ == group_before_empty_mask) {
            write_u8(rdram, summary + game::model_set_summary::empty_mask, 0);
        }
        // Searches the description's own lists and not the merged l and m, so primary and fallback
        // colours are reported separately. With two channels the mask is at most 3 and fits the
        // byte.
        const u32 mask =
            call(rdram, ctx, func_8001A65C, {sext16(set), d + g.list, g.map, g.position, summary + g.colours});
        write_u8(rdram, summary + g.mask, static_cast<u8>(mask));
    }
}

// Loads the fixed models of set a0 from the description at a1.
void func_8001A124(u8* rdram, guest_context* ctx) {
    const s16 set = reg_s16(ctx, a0);
    const u32 d = reg_u32(ctx, a1);
    const u32 flags = read_u32(rdram, d + fd::flags);
    if ((flags & fd::fixed_set) != 0) {
        return;
    }
    if ((flags & fd::alternate_blend) != 0) {
        Frame frame(ctx, 16 + entry::size);
        const u32 e = frame.address(16);
        // Parts 5 and 4 take the colour choices of the third alternative entry, before any fixed
        // model is loaded.
        copy_entry(rdram, e, d + fd::alternative_list + 2 * entry::size);
        call(rdram, ctx, func_8001A364, {sext16(set), e, 5, 0});
        call(rdram, ctx, func_8001A364, {sext16(set), e, 4, 0});
    }
    const auto value = [&](u32 offset) { return sext8(read_s8(rdram, d + offset)); };
    // The sum is cut back to a signed byte: 10 gives 42, but 100 gives 132, which becomes -124.
    const u32 shifted = sext8(static_cast<s8>(read_u8(rdram, d + fd::model_value_0) + 32));
    // The first id of the 0x234 pair, less fixed_model_order_base, indexes the order table. Bit
    // 0x2 of the byte found moves that pair from before the 0x240 pair, which shares its position
    // 0x60, to the very end, and changes its size value from 15 to 29.
    const s16 order_index = static_cast<s16>(read_u16(rdram, d + 0x234) - fixed_model_order_base);
    const bool late = (read_u8(rdram, fixed_model_order + sext16(order_index)) & 0x2) != 0;

    fixed_model(rdram, ctx, set, 5, d, 0x224, 0x20, 0x20, 0);
    fixed_model(rdram, ctx, set, 5, d, 0x238, 0x80, 0x20, 0);
    fixed_model(rdram, ctx, set, 4, d, 0x23C, 0x80, 0x20, 0);
    fixed_model(rdram, ctx, set, 4, d, 0x228, 0x20, 15, 0);
    fixed_model(rdram, ctx, set, 20, d, 0x230, 0x40, 15, shifted);
    if (!late) {
        fixed_model(rdram, ctx, set, 20, d, 0x234, 0x60, 15, value(fd::model_value_1));
    }
    fixed_model(rdram, ctx, set, 20, d, 0x240, 0x60, 15, value(fd::model_value_2));
    fixed_model(rdram, ctx, set, 20, d, 0x22C, 0x20, 29, 0);
    if (late) {
        fixed_model(rdram, ctx, set, 20, d, 0x234, 0x60, 29, value(fd::model_value_1));
    }
}

// Recolours slot a2 of set a0 with the colour choices of the entry at a1, palette position a3.
void func_8001A364(u8* rdram, guest_context* ctx) {
    const s16 set = reg_s16(ctx, a0);
    const u32 e = reg_u32(ctx, a1);
    const s16 part = reg_s16(ctx, a2);
    const u32 p = reg_u8(ctx, a3);
    const u32 data = slot_data(rdram, set, part);
    {
        // The ramps are loaded on each call, before either channel looks up a colour. The frame
        // serves only this load and closes straight after it.
        Frame frame(ctx, 16 + game::asset_file_info::size);
        call(rdram, ctx, func_80003E98, {frame.address(16), colour_ramp_asset, colour_ramp_table});
    }
    for (u32 i = 0; i < channel_count; i++) {
        // Choices 1 to 31 recolour; 0 or less skips the channel, and 32 or more leaves the palette
        // entries as they were.
        const s32 c = read_s8(rdram, e + entry::choice_0 + i);
        if (c <= 0) {
            continue;
        }
        for (u32 h = p; h < p + 16; h++) {
            // Sixteen attributes follow the sixteen colours they describe: with p = 0x40, the
            // colour at halfword 0x42 has its attribute at 0x52.
            const u32 a = read_u16(rdram, data + 2 * (h + 16));
            const u32 m = key_mask(rdram, i);
            if (!matches(a, m) || c >= 32) {
                continue;
            }
            // Halving a field of up to 31 gives a level of 0 to 15, and the ramp is read
            // backwards. With choice 3 and field 9 the level is 4, so the colour lies 3 * 32 + 11
            // * 2 = 118 bytes into the table.
            const u32 level = srl(srl(a & m, key_shift(rdram, i)), 1);
            const u32 ramp = colour_ramp_table + static_cast<u32>(c) * 32 + (15 - level) * 2;
            write_u16(rdram, data + 2 * h, read_u16(rdram, ramp));
        }
    }
}

// v0 = the channels whose key attributes the palette at a0 (attributes from
// a1 + 16) holds; updates the best attributes at a3 and key colours at a2.
void func_8001A4CC(u8* rdram, guest_context* ctx) {
    const u32 data = reg_u32(ctx, a0);
    // Points at the attributes, with each colour 16 halfwords earlier: a1 = 0x40 reads attributes
    // from 0x50 and colours from 0x40.
    const u32 s = (reg_u32(ctx, a1) + 16) & 0xFF;
    const u32 colours = reg_u32(ctx, a2);
    const u32 best = reg_u32(ctx, a3);
    u32 result = 0;
    for (u32 j = 0; j < channel_count; j++) {
        u32 least = 255;
        u32 fallback = 0;
        const u32 m = key_mask(rdram, j);
        for (u32 h = s; h < s + 16; h++) {
            const u32 a = read_u16(rdram, data + 2 * h);
            if (!matches(a, m)) {
                continue;
            }
            result |= 1u << j;
            const u32 r = static_cast<u16>(srl(a & m, key_shift(rdram, j)));
            const u32 colour = read_u16(rdram, data + 2 * (h - 16));
            // Fields below 16 compete for the largest attribute. That contest runs on across
            // palettes, because best is the caller's memory, and a tie keeps the earlier colour.
            // Fields of 16 and up compete for the smallest, within this palette only. Fields 5, 12
            // and 20 choose 12, while 20 and 17 alone choose 17.
            if (r < 16) {
                if (read_u16(rdram, best + 2 * j) < a) {
                    write_u16(rdram, best + 2 * j, static_cast<u16>(a));
                    write_u16(rdram, colours + 2 * j, static_cast<u16>(colour));
                }
            } else if (r < least) {
                least = r;
                fallback = colour;
            }
        }
        // A match is at least 2, so 0 here means that no palette so far had a field below 16. The
        // fallback is then written on each call, so the last palette searched decides it.
        if (read_u16(rdram, best + 2 * j) == 0) {
            write_u16(rdram, colours + 2 * j, static_cast<u16>(fallback));
        }
    }
    set_reg(ctx, v0, result);
}

// Key-colour search over the slots of set a0 that the entry list a1 and part
// map a2 name; writes the two key colours to sp+0x10 when nonzero; v0 = the masks.
void func_8001A65C(u8* rdram, guest_context* ctx) {
    const s16 set = reg_s16(ctx, a0);
    const u32 list = reg_u32(ctx, a1);
    const u32 map = reg_u32(ctx, a2);
    const u32 p = reg_u8(ctx, a3);
    // The fifth argument lies on the caller's stack, so it is read before Frame moves sp.
    const u32 out = read_u32(rdram, reg_u32(ctx, sp) + 0x10);
    Frame frame(ctx, 16 + 8);
    // Each holds two halfwords, one per channel. best must start at 0, which func_8001A4CC takes
    // for nothing found yet, and it is handed to each call below so that the slots compete with
    // one another.
    const u32 best = frame.address(16);
    const u32 colours = frame.address(20);
    write_u32(rdram, best, 0);
    write_u32(rdram, colours, 0);
    u32 result = 0;
    // Entry i of the list belongs to the part in byte i of the map, and a 0 byte ends the map.
    for (u32 i = 0;; i++) {
        const s32 k = read_s8(rdram, map + i);
        if (k == 0) {
            break;
        }
        const s8 t = part_type(rdram, k);
        if (entry_id(rdram, list + entry::size * i) == 0 || t == 0) {
            continue;
        }
        // Type 8 parts are searched at palette position p, the others at 0.
        result |= call(rdram, ctx, func_8001A4CC, {slot_data(rdram, set, k), t == 8 ? p : 0, colours, best});
    }
    if (out != 0) {
        write_u16(rdram, out, read_u16(rdram, colours));
        write_u16(rdram, out + 2, read_u16(rdram, colours + 2));
    }
    set_reg(ctx, v0, result);
}

// Copies the 60-byte summary of set a0 to a1, at any alignment.
void func_8001A8EC(u8* rdram, guest_context* ctx) {
    const s16 set = reg_s16(ctx, a0);
    const u32 destination = reg_u32(ctx, a1);
    const u32 summary = model_set_summaries + static_cast<u32>(static_cast<s32>(set)) * game::model_set_summary::size;
    // The 60 bytes just cover the largest offset in key_groups: two colours at 0x38 end at 0x3C.
    for (u32 i = 0; i < game::model_set_summary::size; i++) {
        write_u8(rdram, destination + i, read_u8(rdram, summary + i));
    }
}
