// Where actors stand and face: distance and direction between two actors, the
// reach test, turning toward an angle, step vectors and shifts of the whole
// figure, the point on the floor's edge, and the sides of directions, codes,
// points and the side-shift animations.
#include "game/functions.hpp"
#include "game/overlay_b/actors/actor_geometry.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/zone_record.hpp"

#include "game/guest_calls.hpp"
#include "../actor_zones.hpp"
#include "../angle_rules.hpp"
#include "../routine_frames.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::actor_geometry;
namespace actor = game::actor_record;
namespace geo = game::plane_geometry;
namespace zone = game::zone_record;
using game::angles::magnitude;
using game::guest_calls::arg_f32;

namespace {

// assumed: the side shift's frame holds its vector at +0x18 and the saved s0
// at +0x24, with the actor in s0 from the prologue on; its side-1 case on the
// second table is entered at func_800F63D0_s9 with the step index in v0.
constexpr u32 shift_frame_size = 0x28;
constexpr u32 shift_frame_vector = 0x18;
constexpr u32 shift_frame_saved = 0x24;
constexpr unsigned shift_saved[] = {s0};

// The side shift's end: the figure moved by the vector in its frame, the frame left.
GUEST_INLINE void finish_shift(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    call(rdram, ctx, func_8013D9B0, {reg_u32(ctx, s0), frame + shift_frame_vector});
    game::close_frame(rdram, ctx, shift_frame_size, shift_frame_saved, shift_saved);
}

GUEST_INLINE void put_vector(u8* rdram, u32 v, float x, float z) {
    write_f32(rdram, v + 0x0, x);
    write_f32(rdram, v + 0x4, 0.0f);
    write_f32(rdram, v + 0x8, z);
}

} // namespace

// f0 = the floor distance from actor a0's reference point to actor a1's; the
// direction through a2 and the distance through a3 where they are not 0.
void func_800F5494(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    const u32 y = reg_u32(ctx, a1);
    const u32 angle_out = reg_u32(ctx, a2);
    const u32 distance_out = reg_u32(ctx, a3);
    const Frame record(ctx, geo::offset_record_size);
    call(rdram, ctx, func_8013A1A8, {x + actor::base_position, y + actor::base_position, record.address()});
    const float distance = reg_f32(ctx, 0);
    if (angle_out != 0) {
        write_u32(rdram, angle_out, read_u32(rdram, record.address(geo::offset_angle)));
    }
    if (distance_out != 0) {
        write_f32(rdram, distance_out, distance);
    }
    set_f32(ctx, 0, distance);
}

// v0 = 1 when actor a0's reference point lies within actor a1's reach plus
// margin a2 (f32); the direction to a1's zone centre through a3 when it is not
// 0; f0 = the distance. The stack word sp+16 = 1 takes a1's body zone.
void func_800F54F0(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    const u32 y = reg_u32(ctx, a1);
    const float margin = arg_f32(ctx, a2);
    const u32 angle_out = reg_u32(ctx, a3);
    const s16 body = static_cast<s16>(read_u32(rdram, reg_u32(ctx, sp) + 16));
    const Frame frame(ctx, zone::size + geo::offset_record_size);
    const u32 z = frame.address();
    const u32 record = frame.address(zone::size);
    if ((read_u16(rdram, y + actor::state_flags) & 0x0200) != 0 ||
        (read_u16(rdram, y + actor::motion_flags) & 0x2000) != 0 || body == 1) {
        call(rdram, ctx, func_8013AA20, {y, z, 0});
    } else {
        put_default_circle(rdram, y, z);
    }
    call(rdram, ctx, func_8013A818, {z, x + actor::base_position});
    const float reach = reg_f32(ctx, 0);
    call(rdram, ctx, func_8013A1A8, {x + actor::base_position, z + zone::zone_centre, record});
    const float distance = reg_f32(ctx, 0);
    if (angle_out != 0) {
        write_u32(rdram, angle_out, read_u32(rdram, record + geo::offset_angle));
    }
    set_reg(ctx, v0, reach + margin > distance ? 1u : 0u);
    set_f32(ctx, 0, distance);
}

// Turns actor a0's facing toward angle a1 by at most a2; on arrival the facing
// is a1 as given, a3's low half is set in motion_flags and v0 = 1.
void func_800F5610(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 target = reg_u32(ctx, a1);
    const s32 step = reg_s32(ctx, a2);
    const u16 arrival_bits = reg_u16(ctx, a3);
    const s32 diff = static_cast<s32>(call(rdram, ctx, func_80139F9C, {target, read_u32(rdram, a + actor::facing)}));
    if (magnitude(diff) < step) {
        write_u32(rdram, a + actor::facing, target);
        write_u16(rdram, a + actor::motion_flags,
                  static_cast<u16>(read_u16(rdram, a + actor::motion_flags) | arrival_bits));
        set_reg(ctx, v0, 1);
        return;
    }
    const u32 turn = diff >= 0 ? static_cast<u32>(step) : sub_u32(0, static_cast<u32>(step));
    write_u32(rdram, a + actor::facing, call(rdram, ctx, func_80139EB0, {read_u32(rdram, a + actor::facing), turn}));
    set_reg(ctx, v0, 0);
}

// Actor a0's step vector: from its reference point to point a1 in a2 frames
// (the whole way for 0 frames).
void func_800F56B4(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    call(rdram, ctx, func_8013A150,
         {a + actor::base_position, reg_u32(ctx, a1), reg_u32(ctx, a2), a + actor::velocity});
}

// Moves actor a0's whole figure so its position lands on its reference point (x, z).
void func_800F56E0(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const Frame vector(ctx, 0x10);
    call(rdram, ctx, func_80139FCC, {a + actor::position, a + actor::base_position, vector.address()});
    call(rdram, ctx, func_8013D9B0, {a, vector.address()});
}

// Point a1 = actor a0's reference point moved onto the floor's edge on its side.
void func_800F571C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 point = reg_u32(ctx, a1);
    write_u32(rdram, point + 0x0, read_u32(rdram, a + actor::base_x));
    write_u32(rdram, point + 0x8, read_u32(rdram, a + actor::base_z));
    switch (read_s16(rdram, a + actor::direction_quarter)) {
    case 0: write_f32(rdram, point + 0x8, floor_edge); break;
    case 1: write_f32(rdram, point + 0x0, floor_edge); break;
    case 2: write_f32(rdram, point + 0x8, -floor_edge); break;
    case 3: write_f32(rdram, point + 0x0, -floor_edge); break;
    default: break;
    }
}

// v0 = the side 0..3 from which direction a1 meets actor a0: 0 in front, 2
// behind, 1 and 3 the flanks; motion_flags bit 0 swaps front and back.
void func_800F57D0(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 facing = read_u32(rdram, a + actor::facing);
    const s32 diff = static_cast<s32>(call(rdram, ctx, func_80139F9C, {facing, reg_u32(ctx, a1)}));
    u32 side = 0;
    if (magnitude(diff) > behind_limit) {
        side = 2;
    } else if (magnitude(diff) < front_limit) {
        side = 0;
    } else {
        side = diff < 0 ? 1 : 3;
    }
    if ((read_u16(rdram, a + actor::motion_flags) & 0x0001) != 0) {
        side ^= 2;
    }
    set_reg(ctx, v0, side);
}

// v0 = the side direction code a1 selects for actor a0: a single direction
// its side, a diagonal one of its two sides by the facing. Any other code
// gives the actor's own side.
void func_800F5FF8(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u16 code = reg_u16(ctx, a1);
    const s32 own = read_s16(rdram, a + actor::direction_quarter);
    const s32 diagonal = static_cast<s32>(call(rdram, ctx, func_8013F2C8, {code}));
    s32 side = own;
    if (diagonal == -1) {
        switch (code) {
        case 0x0800: side = 0; break;
        case 0x0100: side = 1; break;
        case 0x0400: side = 2; break;
        case 0x0200: side = 3; break;
        default: break;
        }
        set_reg(ctx, v0, static_cast<u32>(side));
        return;
    }
    s32 g = -1;
    switch (code) {
    case 0x0900: g = 0; break;
    case 0x0500: g = 1; break;
    case 0x0600: g = 2; break;
    case 0x0A00: g = 3; break;
    default: break;
    }
    if (g >= 0) {
        const u32 reference = read_u32(rdram, game::direction_codes::quarter_angles_a + 4 * static_cast<u32>(g));
        const u32 facing = read_u32(rdram, a + actor::facing);
        const s32 diff = static_cast<s32>(call(rdram, ctx, func_80139F9C, {reference, facing}));
        side = diff >= -diagonal_band && diff <= diagonal_band ? g : (g + 1) & 3;
    }
    set_reg(ctx, v0, static_cast<u32>(side));
}

// v0 = the side 0..3 of the floor that point a0 lies on, seen from the centre.
void func_800F60EC(u8* rdram, guest_context* ctx) {
    const u32 point = reg_u32(ctx, a0);
    set_f32(ctx, 12, read_f32(rdram, point + 0x0));
    set_f32(ctx, 14, read_f32(rdram, point + 0x8));
    set_reg(ctx, v0, game::angles::quarter_of(call(rdram, ctx, func_8013A000)));
}

// Shifts actor a0 along its target side by the distance its side-shift
// animation's frame gives; any other animation or side leaves it where it is.
void func_800F6270(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 frame = game::open_frame(rdram, ctx, shift_frame_size, shift_frame_saved, shift_saved);
    set_reg(ctx, s0, a);
    const s16 animation = read_s16(rdram, a + actor::animation_id);
    const s16 side = read_s16(rdram, a + actor::target_quarter);
    const u32 step = static_cast<u32>(static_cast<s32>(read_s16(rdram, a + actor::animation_frame)));
    u32 table = 0;
    if (animation == 5808 || animation == 5810) {
        table = shift_table_b;
    } else if (animation == 5807 || animation == 5809) {
        table = shift_table_a;
    }
    if (table == 0 || side < 0 || side >= side_count) {
        game::close_frame(rdram, ctx, shift_frame_size, shift_frame_saved, shift_saved);
        return;
    }
    if (side == 1 && table == shift_table_b) {
        set_reg(ctx, v0, step);
        func_800F63D0_s9(rdram, ctx);
        return;
    }
    const float t = read_f32(rdram, table + 4 * step);
    const u32 v = frame + shift_frame_vector;
    switch (side) {
    case 0: put_vector(rdram, v, 0.0f, t); break;
    case 1: put_vector(rdram, v, t, 0.0f); break;
    case 2: put_vector(rdram, v, 0.0f, -t); break;
    default: put_vector(rdram, v, -t, 0.0f); break;
    }
    finish_shift(rdram, ctx);
}

// func_800F6270's side-1 case on the second table, with the step index in v0,
// to its end.
void func_800F63D0_s9(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    const float t = read_f32(rdram, shift_table_b + 4 * reg_u32(ctx, v0));
    put_vector(rdram, frame + shift_frame_vector, t, 0.0f);
    finish_shift(rdram, ctx);
}
