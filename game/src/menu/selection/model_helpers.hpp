#pragma once

// What the menu's model placement, sequences and per-frame update share: a
// slot's record and words, the bounded turn toward a heading, the matrix that
// places a point, and a path's points.

#include "../../overlay_a/characters/slot_access.hpp"

#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/menu/selection/character_models.hpp"
#include "game/menu/selection/model_path_point.hpp"
#include "game/overlay_a/characters/model_slot.hpp"
#include "game/sdk/matrix.hpp"
#include "zarn/guest.hpp"

namespace game::menu_model_helpers {

using namespace guest;
using guest_calls::bits;
namespace models = game::menu_models;
namespace slot = game::model_slot;
namespace point = game::model_path_point;
using game::slot_access::sext16;
using game::slot_access::slot_at;

inline constexpr u32 heading_mask = 0xFFF;
inline constexpr u32 half_turn_bit = 0x800;

GUEST_INLINE s32 slot_s32(const u8* rdram, u32 base, u32 n) {
    return read_s32(rdram, models::slot_word(base, n));
}
GUEST_INLINE void set_slot_word(u8* rdram, u32 base, u32 n, u32 value) {
    write_u32(rdram, models::slot_word(base, n), value);
}

GUEST_INLINE s32 half(const u8* rdram, u32 address) {
    return read_s16(rdram, address);
}
GUEST_INLINE void set_half(u8* rdram, u32 address, s32 value) {
    write_u16(rdram, address, static_cast<u16>(value));
}

// Products and sums of guest words wrap as the console's registers do.
GUEST_INLINE s32 wrap_mul(s32 a, s32 b) {
    return static_cast<s32>(mul_u32(static_cast<u32>(a), static_cast<u32>(b)));
}
GUEST_INLINE s32 wrap_add(s32 a, s32 b) {
    return static_cast<s32>(add_u32(static_cast<u32>(a), static_cast<u32>(b)));
}

// Heading h turned toward t by at most step units, the short way round, masked.
GUEST_INLINE s32 turn_toward(s32 h, s32 t, s32 step) {
    u32 turned = static_cast<u32>(h);
    const u32 target = static_cast<u32>(t);
    if (turned != target) {
        if ((sub_u32(turned, target) & half_turn_bit) == 0) {
            turned = sub_u32(turned, static_cast<u32>(step));
            if ((sub_u32(turned, target) & half_turn_bit) != 0) {
                turned = target;
            }
        } else {
            turned = add_u32(turned, static_cast<u32>(step));
            if ((sub_u32(turned, target) & half_turn_bit) == 0) {
                turned = target;
            }
        }
    }
    return static_cast<s32>(turned & heading_mask);
}

// The point (x, y, z) turned by ry degrees about y and moved by (tx, ty, tz),
// written to out, out + 4 and out + 8.
GUEST_INLINE void place_point(u8* rdram, guest_context* ctx, float ry, float tx, float ty, float tz, float x, float y,
                              float z, u32 out) {
    Frame matrix(ctx, game::sdk::float_matrix_size);
    call(rdram, ctx, func_80030EC0,
         {matrix.address(), bits(0.0f), bits(ry), bits(0.0f), bits(1.0f), bits(tx), bits(ty), bits(tz)});
    call(rdram, ctx, func_80033800, {matrix.address(), bits(x), bits(y), bits(z), out, out + 4, out + 8});
}

// Point i of path number p.
GUEST_INLINE u32 path_point(const u8* rdram, u32 p, s32 i) {
    const u32 path = read_u32(rdram, models::slot_word(models::path_table, p & models::path_number));
    return path + point::size * static_cast<u32>(i);
}

GUEST_INLINE u16 point_flags(const u8* rdram, u32 p, s32 i) {
    return read_u16(rdram, path_point(rdram, p, i) + point::flags);
}

} // namespace game::menu_model_helpers
