// A model slot's description from its character's record: the flags word of
// body and stance variants, the three description values with their choice
// bits, and the animation table the character's items fill. The body is split
// into entries that the section 3 block re-enters on the live registers.

#include "choice_data.hpp"
#include "game/overlay_a/character_record.hpp"
#include "game/overlay_a/characters/model_slot.hpp"

using namespace guest;
using namespace game::choice_data;
namespace record = game::character_record;
namespace slot = game::model_slot;

namespace {

// The frame of func_800F6ED8, released by the tail of func_800F7034_s4: the
// argument area, the work array (the 50 profile values, then the 169 items)
// and the saved registers. s0 holds the record, s1 profile field 0, s2 the slot.
constexpr u32 frame_work = 16;
constexpr u32 frame_saved_s0 = frame_work + 2 * items::item_count + 6;
constexpr u32 frame_saved_s1 = frame_saved_s0 + 4;
constexpr u32 frame_saved_s2 = frame_saved_s1 + 4;
constexpr u32 frame_saved_ra = frame_saved_s2 + 4;
constexpr u32 frame_size = frame_saved_ra + 4;
static_assert(frame_saved_s0 % 4 == 0 && frame_size % 8 == 0);

constexpr u32 described_items[3] = {120, 121, 122};

GUEST_INLINE u32 work_value(const u8* rdram, const guest_context* ctx, u32 index) {
    return read_u16(rdram, reg_u32(ctx, sp) + frame_work + 2 * index);
}

GUEST_INLINE u32 slot_flags(const u8* rdram, const guest_context* ctx) {
    return read_u32(rdram, reg_u32(ctx, s2) + slot::flags);
}

// Continues at an entry of the description with v0 = the slot's flags OR bits.
GUEST_INLINE void continue_with(u8* rdram, guest_context* ctx, zarn::GuestFunction* entry, u32 bits) {
    set_reg(ctx, v0, slot_flags(rdram, ctx) | bits);
    entry(rdram, ctx);
}

GUEST_INLINE bool choice_has_model_bit(u8* rdram, guest_context* ctx, u32 item, u32 value) {
    return (call(rdram, ctx, func_800F7B70, {item, value & items::item_value_mask}) &
            game::choice_record::word_model_bit) != 0;
}

} // namespace

// Field 1 of the description past 2: 1 and 0 to their entries, 5 and 6 to the
// rest of the description with their bits, every other value to the 3 and 4 test.
void func_8003B5B0(u8* rdram, guest_context* ctx) {
    const s32 build = reg_s32(ctx, v1);
    if (build < 3) {
        set_reg(ctx, v0, 1);
        call_address(rdram, ctx, build == 1 ? items::description_build_1 : items::description_build_0);
    } else if (build == 5) {
        set_reg(ctx, v0, slot_flags(rdram, ctx) | slot::flag_build_5);
        call_address(rdram, ctx, items::description_rest);
    } else if (build == 6) {
        set_reg(ctx, v0, slot_flags(rdram, ctx) | slot::flag_build_6);
        call_address(rdram, ctx, items::description_rest);
    } else {
        set_reg(ctx, v0, 6);
        call_address(rdram, ctx, items::description_build_3_4);
    }
}

// Builds the description of the model slot at a0 from the record of its requested character.
void func_800F6ED8(u8* rdram, guest_context* ctx) {
    const u32 model = reg_u32(ctx, a0);
    const u32 frame = reg_u32(ctx, sp) - frame_size;
    set_reg(ctx, sp, frame);
    write_u32(rdram, frame + frame_saved_s0, reg_u32(ctx, s0));
    write_u32(rdram, frame + frame_saved_s1, reg_u32(ctx, s1));
    write_u32(rdram, frame + frame_saved_s2, reg_u32(ctx, s2));
    write_u32(rdram, frame + frame_saved_ra, reg_u32(ctx, ra));
    set_reg(ctx, s2, model);
    write_u32(rdram, model + slot::flags, 0);
    const u32 rec = call(rdram, ctx, func_8000A784, {read_u16(rdram, model + slot::requested_id)});
    set_reg(ctx, s0, rec);
    call(rdram, ctx, func_800F6630, {frame + frame_work, rec + record::profile_area});
    const u32 list = work_value(rdram, ctx, items::field_list);
    set_reg(ctx, s1, list);
    set_reg(ctx, v1, work_value(rdram, ctx, items::field_build));
    if (list == 1) {
        continue_with(rdram, ctx, func_800F6FAC, slot::flag_list_1);
    } else if (list == 2) {
        continue_with(rdram, ctx, func_800F6FAC, slot::flag_list_2);
    } else {
        func_800F6FA4(rdram, ctx);
    }
}

// Any other list: flag 0x1, then the field 1 test.
void func_800F6FA4(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, slot_flags(rdram, ctx) | slot::flag_list_other);
    func_800F6FAC(rdram, ctx);
}

// Stores the list's flag; field 1 of 2 goes on with its bit, the rest through the section 3 block.
void func_800F6FAC(u8* rdram, guest_context* ctx) {
    const u32 flags = reg_u32(ctx, v0);
    write_u32(rdram, reg_u32(ctx, s2) + slot::flags, flags);
    if (reg_u32(ctx, v1) == 2) {
        set_reg(ctx, v0, flags | slot::flag_build_2);
        func_800F7034_s4(rdram, ctx);
        return;
    }
    call_address(rdram, ctx, items::description_field1_block);
}

// Field 1 of 3 or 4 with its bit; any other value as 0.
void func_800F6FDC_s4(u8* rdram, guest_context* ctx) {
    const u32 build = reg_u32(ctx, v1);
    if (build == 3) {
        continue_with(rdram, ctx, func_800F7034_s4, slot::flag_build_3);
    } else if (build == 4) {
        continue_with(rdram, ctx, func_800F7034_s4, slot::flag_build_4);
    } else {
        func_800F702C_s4(rdram, ctx);
    }
}

// Field 1 of 1.
void func_800F6FFC_s4(u8* rdram, guest_context* ctx) {
    continue_with(rdram, ctx, func_800F7034_s4, slot::flag_build_1);
}

// Field 1 of 0, and of the values without a bit of their own.
void func_800F702C_s4(u8* rdram, guest_context* ctx) {
    continue_with(rdram, ctx, func_800F7034_s4, slot::flag_build_0);
}

// Stores the flags with those of fields 2 and 8, fills the description values
// and the animation table, and returns from func_800F6ED8.
void func_800F7034_s4(u8* rdram, guest_context* ctx) {
    const u32 model = reg_u32(ctx, s2);
    const u32 frame = reg_u32(ctx, sp);
    const u32 work = frame + frame_work;
    u32 flags = reg_u32(ctx, v0);
    flags |= work_value(rdram, ctx, items::field_variant) == 1 ? slot::flag_field2_one : slot::flag_field2_other;
    const u32 stance = work_value(rdram, ctx, items::field_stance);
    if (stance >= 1 && stance <= slot::stance_count) {
        flags |= sll(slot::flag_stance_1, stance - 1);
    }
    write_u32(rdram, model + slot::flags, flags);

    const u32 list = clamp_list(reg_u32(ctx, s1));
    build_category_table(rdram, list);
    call(rdram, ctx, func_800F6480, {work, reg_u32(ctx, s0) + record::item_area});

    const u32 described[3] = {slot::value_120, slot::value_121, slot::value_122};
    for (u32 i = 0; i < 3; i++) {
        write_u16(rdram, model + described[i], static_cast<u16>(work_value(rdram, ctx, described_items[i])));
    }
    u16 bits = 0;
    if (choice_has_model_bit(rdram, ctx, described_items[0], work_value(rdram, ctx, described_items[0]))) {
        bits |= slot::choice_bit_120;
    }
    if (choice_has_model_bit(rdram, ctx, described_items[2], work_value(rdram, ctx, described_items[2]))) {
        bits |= slot::choice_bit_122;
    }
    write_u16(rdram, model + slot::choice_bits, bits);

    zero_words(rdram, model + slot::animation_table, 2 * slot::animation_entries);
    for (u32 at = item_list(rdram, list);; at++) {
        const u32 c = read_u8(rdram, at);
        if (c == 0) {
            break;
        }
        const u32 id = choice_at(rdram, c, work_value(rdram, ctx, c) & items::item_value_mask);
        write_u16(rdram, model + slot::animation_table + 2 * item_slot(rdram, c),
                  static_cast<u16>(animation_of_record(rdram, record_index(rdram, id))));
    }

    set_reg(ctx, s0, read_u32(rdram, frame + frame_saved_s0));
    set_reg(ctx, s1, read_u32(rdram, frame + frame_saved_s1));
    set_reg(ctx, s2, read_u32(rdram, frame + frame_saved_s2));
    set_reg(ctx, ra, read_u32(rdram, frame + frame_saved_ra));
    set_reg(ctx, sp, frame + frame_size);
}
