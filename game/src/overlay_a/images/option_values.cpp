// The values an editable menu option may take, for the menus to step through,
// and the pieces of the multi-part image file 154.
#include "game/functions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/overlay_a/images/option_record.hpp"
#include "game/overlay_a/images/option_values.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::option_values;
namespace record = game::option_record;

namespace {

// The selection bytes a group of options hands to its limit function.
struct Selection {
    u32 a, b, c;
};
constexpr Selection first_group{first_selection_a, first_selection_b, first_selection_c};
constexpr Selection second_group{second_selection_a, second_selection_b, second_selection_c};

GUEST_INLINE u32 selection(const u8* rdram, u32 address) {
    return static_cast<u32>(static_cast<s32>(read_s8(rdram, address)));
}

GUEST_INLINE u32 limit_of(u8* rdram, guest_context* ctx, zarn::GuestFunction* func, const Selection& group,
                          unsigned arguments) {
    if (arguments == 0) {
        return call(rdram, ctx, func);
    }
    if (arguments == 1) {
        return call(rdram, ctx, func, {selection(rdram, group.a)});
    }
    if (arguments == 2) {
        return call(rdram, ctx, func, {selection(rdram, group.a), selection(rdram, group.b)});
    }
    return call(rdram, ctx, func, {selection(rdram, group.a), selection(rdram, group.b), selection(rdram, group.c)});
}

// The limit of options 0..21; every other option keeps the caller's.
GUEST_INLINE u32 option_limit(u8* rdram, guest_context* ctx, u32 option, u32 fallback) {
    switch (option) {
    case 0: return limit_of(rdram, ctx, func_8001A7D8, first_group, 0);
    case 1: return limit_of(rdram, ctx, func_8001A7E0, first_group, 1);
    case 2: return limit_of(rdram, ctx, func_8001A894, first_group, 0);
    case 3: return limit_of(rdram, ctx, func_8001A7E8, first_group, 2);
    case 4: return limit_of(rdram, ctx, func_8001A82C, first_group, 2);
    case 5: return 11;
    case 6: return limit_of(rdram, ctx, func_8001A86C, first_group, 3);
    case 7: return limit_of(rdram, ctx, func_8001A87C, first_group, 3);
    case 8:
    case 9: return limit_of(rdram, ctx, func_8001A874, first_group, 3);
    case 10:
    case 11: return limit_of(rdram, ctx, func_8001A884, first_group, 3);
    case 12: return limit_of(rdram, ctx, func_8001A88C, first_group, 3);
    case 13: return limit_of(rdram, ctx, func_8001A89C, first_group, 0);
    case 14: return limit_of(rdram, ctx, func_8001A8A4, second_group, 1);
    case 15: return limit_of(rdram, ctx, func_8001A8AC, second_group, 2);
    case 16: return limit_of(rdram, ctx, func_8001A8B4, second_group, 3);
    case 17: return limit_of(rdram, ctx, func_8001A8DC, second_group, 2);
    case 18: return limit_of(rdram, ctx, func_8001A8E4, second_group, 2);
    case 19:
    case 20: return 1;
    case 21: return 12;
    default: return fallback;
    }
}

} // namespace

// Fills the value list with what option a0 may take (a2 limits options above
// 21); v0 = the number of values.
void func_800F5D90(u8* rdram, guest_context* ctx) {
    const u32 option = reg_u32(ctx, a0);
    const u32 fallback = reg_u32(ctx, a2);
    // The limit is the low byte of what the limit functions answer, signed.
    const s32 limit = static_cast<s8>(option_limit(rdram, ctx, option, fallback));
    const u32 r = game::character_edit::part_records + record::size * option;
    u32 count = 0;
    if (read_u8(rdram, r + record::uses_list) != 0) {
        const u32 values = read_u32(rdram, r + record::values);
        const u32 length = read_u8(rdram, r + record::length);
        for (u32 i = 0; i < length; i++) {
            const u8 value = read_u8(rdram, values + i);
            if (value < limit) {
                write_u8(rdram, value_list + count, value);
                count++;
            }
        }
    } else {
        for (s32 value = 0; value < limit; value++) {
            write_u8(rdram, value_list + count, static_cast<u8>(value));
            count++;
        }
    }
    for (u32 i = count; i < value_list_size; i++) {
        write_u8(rdram, value_list + i, 0);
    }
    set_reg(ctx, v0, count);
}

// The address of piece a0 of image file 154, or the default piece while it is
// not loaded.
void func_800F60B8(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a0);
    const u32 file = call(rdram, ctx, func_800EBF2C, {static_cast<u32>(pieces_file), 0});
    set_reg(ctx, v0, file == 0 ? default_piece : file + read_u16(rdram, file + 2 * n));
}
