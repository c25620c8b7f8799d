// Stand-ins for the actor helpers of the overlay's first part: state entry
// and pairing, turning, reach and distances, the zone list and the sides.
#include "standin_helpers.hpp"

#include "game/overlay_b/zone_record.hpp"

using namespace overlay_b_test::standin;
namespace zone = game::zone_record;

namespace {

constexpr float circle_size = 33.0f;
constexpr u32 reference_angles = 0x8014E5F0;  // s32 per side
constexpr float edge = 265.0f;

// The default zone of an actor: a circle on its reference point, turned by its facing.
void put_circle(u8* rdram, u32 a, u32 z) {
    // Equal x and z radii with a y radius of 0 make the circle lie flat.
    write_f32(rdram, z + zone::radius_x, circle_size);
    write_f32(rdram, z + zone::radius_y, 0.0f);
    write_f32(rdram, z + zone::radius_z, circle_size);
    write_u32(rdram, z + zone::zone_angle, read_u32(rdram, a + actor::facing));
    for (u32 w = 0; w < 4; w++) {
        write_u32(rdram, z + zone::zone_centre + 4 * w, read_u32(rdram, a + actor::base_position + 4 * w));
    }
}

// Removes actor a from every present actor's partner slots.
void release_from_slots(u8* rdram, u32 a) {
    const s8 x = read_s8(rdram, a + actor::index);
    for (u32 i = 0; i < actor::count; i++) {
        const u32 y = actor::at(i);
        // The slots of an absent actor stay as they are, even if they name a.
        if (read_s16(rdram, y + actor::pad_index) == actor::no_pad) {
            continue;
        }
        for (u32 slot : {actor::hold_partner_index, actor::hold_second_partner_index}) {
            if (read_s8(rdram, y + slot) == x) {
                write_u8(rdram, y + slot, actor::no_link);
            }
        }
        // Checked for each present actor, not just one that has lost a here, so flag 0x0004 ends
        // up clear wherever both slots are empty.
        if (read_u8(rdram, y + actor::hold_partner_index) == actor::no_link &&
            read_u8(rdram, y + actor::hold_second_partner_index) == actor::no_link) {
            set_half_bits(rdram, y + actor::frame_flags, 0, 0x0004);
        }
    }
}

} // namespace

OVERLAY_B_STAND_IN(func_800F4EC0) {
    enter_state(rdram, reg_u32(ctx, a0), reg_u16(ctx, a1), false);
}

OVERLAY_B_STAND_IN(func_800F4F50) {
    enter_state(rdram, reg_u32(ctx, a0), reg_u16(ctx, a1), true);
}

OVERLAY_B_STAND_IN(func_800F4FE0) {
    enter_state(rdram, reg_u32(ctx, a0), reg_u16(ctx, a1), false);
    empty_partner_slots(rdram, reg_u32(ctx, a0));
}

OVERLAY_B_STAND_IN(func_800F5078) {
    const u32 a = reg_u32(ctx, a0);
    enter_state(rdram, a, reg_u16(ctx, a1), false);
    empty_partner_slots(rdram, a);
    set_half_bits(rdram, a + actor::frame_flags, 0x0001);
}

OVERLAY_B_STAND_IN(func_800F511C) {
    empty_partner_slots(rdram, reg_u32(ctx, a0));
}

OVERLAY_B_STAND_IN(func_800F5138) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a2);
    enter_state(rdram, a, reg_u16(ctx, a1), false);
    empty_partner_slots(rdram, a);
    enter_state(rdram, b, reg_u16(ctx, a3), false);
    empty_partner_slots(rdram, b);
    // Both releases come before the links are written. Run later, they would take b out of a's
    // hold slot again and, with both slots empty, clear the 0x0004 set below.
    release_from_slots(rdram, a);
    release_from_slots(rdram, b);
    const u8 ia = read_u8(rdram, a + actor::index);
    const u8 ib = read_u8(rdram, b + actor::index);
    set_half_bits(rdram, a + actor::frame_flags, 0x0004);
    // a leads: it has no leader of its own and holds b, while b names a as its leader.
    // linked_index points both ways.
    write_u8(rdram, a + actor::leader_index, actor::no_link);
    write_u8(rdram, a + actor::hold_partner_index, ib);
    write_u8(rdram, a + actor::linked_index, ib);
    write_u8(rdram, b + actor::linked_index, ia);
    write_u8(rdram, b + actor::leader_index, ia);
    for (u32 x : {a, b}) {
        set_half_bits(rdram, x + actor::state_flags, 0x0001);
        set_half_bits(rdram, x + actor::frame_flags, 0x0002);
    }
}

OVERLAY_B_STAND_IN(func_800F5460) {
    const u32 a = reg_u32(ctx, a0);
    const u16 step = reg_u16(ctx, a1);
    // 0xFFFF asks for the next sub-step, so 2 becomes 3; other values are written as they are.
    write_u16(rdram, a + actor::sub_step,
              step == 0xFFFF ? static_cast<u16>(read_u16(rdram, a + actor::sub_step) + 1) : step);
    set_half_bits(rdram, a + actor::frame_flags, 0x0001);
}

OVERLAY_B_STAND_IN(func_800F54F0) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const float range = arg_f32(ctx, a2);
    const u32 angle_out = reg_u32(ctx, a3);
    // The fifth argument, at sp + 16, above the 16 bytes the calling convention reserves for a0 to
    // a3.
    const u16 force = static_cast<u16>(stack_word(rdram, ctx, 16));
    // Room for the zone and, right behind it, the 16 bytes handed to func_8013A1A8, whose last
    // word is the angle.
    const Frame frame(ctx, zone::size + 16);
    const u32 z = frame.address();
    if ((read_u16(rdram, b + actor::state_flags) & 0x0200) != 0 || force == 1 ||
        (read_u16(rdram, b + actor::motion_flags) & 0x2000) != 0) {
        call(rdram, ctx, func_8013AA20, {b, z, 0});
    } else {
        put_circle(rdram, b, z);
    }
    call(rdram, ctx, func_8013A818, {z, a + actor::base_position});
    // Read from f0 at once, because the next call returns its distance in the same register.
    const float reach = reg_f32(ctx, 0);
    call(rdram, ctx, func_8013A1A8, {a + actor::base_position, z + zone::zone_centre, z + zone::size});
    const float distance = reg_f32(ctx, 0);
    if (angle_out != 0) {
        write_u32(rdram, angle_out, read_u32(rdram, z + zone::size + 0xC));
    }
    // Touching is not enough: with range 100 and reach 33, a distance of 132 gives 1 and 133 gives
    // 0. A test's answer replaces only this result; the angle has been written by then.
    set_v0(ctx, answer, distance < range + reach ? 1u : 0u);
}

OVERLAY_B_STAND_IN(func_800F5610) {
    const u32 a = reg_u32(ctx, a0);
    const u32 target = reg_u32(ctx, a1);
    const s32 step = reg_s32(ctx, a2);
    const u16 bits = reg_u16(ctx, a3);
    const s32 d = static_cast<s32>(call(rdram, ctx, func_80139F9C, {target, read_u32(rdram, a + actor::facing)}));
    // Widened to 64 bits so that the most negative d can be negated. With step 100 and d = -250
    // two calls turn by -100 and return 0; the third finds -50, writes the target itself, sets the
    // caller's motion bits and returns 1. A remainder equal to the step still counts as a turn.
    // The step has to be above 0, or this branch is always taken.
    if ((d < 0 ? -static_cast<s64>(d) : d) >= step) {
        const u32 turn = static_cast<u32>(d >= 0 ? step : -step);
        const u32 facing = read_u32(rdram, a + actor::facing);
        write_u32(rdram, a + actor::facing, call(rdram, ctx, func_80139EB0, {facing, turn}));
        set_v0(ctx, answer, 0);
        return;
    }
    write_u32(rdram, a + actor::facing, target);
    set_half_bits(rdram, a + actor::motion_flags, bits);
    set_v0(ctx, answer, 1);
}

OVERLAY_B_STAND_IN(func_800F56B4) {
    const u32 a = reg_u32(ctx, a0);
    call(rdram, ctx, func_8013A150,
         {a + actor::base_position, reg_u32(ctx, a1), reg_u32(ctx, a2), a + actor::velocity});
}

OVERLAY_B_STAND_IN(func_800F56E0) {
    const u32 a = reg_u32(ctx, a0);
    write_u32(rdram, a + actor::position_x, read_u32(rdram, a + actor::base_x));
    write_u32(rdram, a + actor::position_z, read_u32(rdram, a + actor::base_z));
}

OVERLAY_B_STAND_IN(func_800F571C) {
    const u32 a = reg_u32(ctx, a0);
    const u32 point = reg_u32(ctx, a1);
    // The y of the point is not written. The switch then puts one axis on the edge: base x 40, z
    // -10 on side 2 gives x 40, z -265. A quarter outside 0 to 3 leaves the base point.
    write_u32(rdram, point, read_u32(rdram, a + actor::base_x));
    write_u32(rdram, point + 8, read_u32(rdram, a + actor::base_z));
    switch (read_s16(rdram, a + actor::direction_quarter)) {
    case 0: write_f32(rdram, point + 8, edge); break;
    case 1: write_f32(rdram, point, edge); break;
    case 2: write_f32(rdram, point + 8, -edge); break;
    case 3: write_f32(rdram, point, -edge); break;
    default: break;
    }
}

OVERLAY_B_STAND_IN(func_800F5AEC) {
    constexpr u32 entry_size = 44;
    // 0x90 is 3 * 44 + 12, the zone of the fourth entry. The actor's own zone is kept there, so at
    // most three others can be listed and the fourth index stays no_link.
    constexpr u32 own_zone = 0x90;
    const u32 x = reg_u32(ctx, a0);
    const u32 list = reg_u32(ctx, a1);
    for (u32 e = 0; e < 4; e++) {
        write_u8(rdram, list + entry_size * e, actor::no_link);
    }
    const u16 fx = read_u16(rdram, x + actor::state_flags);
    const u32 quarter = static_cast<u32>(static_cast<s32>(read_s16(rdram, x + actor::direction_quarter)));
    if ((fx & 0x280) != 0 || (read_u16(rdram, x + actor::motion_flags) & 0x2000) != 0) {
        call(rdram, ctx, func_8013AA20, {x, list + own_zone, quarter});
    } else {
        put_circle(rdram, x, list + own_zone);
    }
    u32 filled = 0;
    for (u32 i = 0; i < actor::count && filled < 3; i++) {
        const u32 y = actor::at(i);
        const u16 fy = read_u16(rdram, y + actor::state_flags);
        // Left out are the actor itself, absent actors and those with motion flag 0x40. The others
        // need a state flag of 0xB8 in common with it, unless either has 0x100: 0x08 against 0x80
        // shares none and is skipped, 0x88 against 0x80 is kept.
        if (i == static_cast<u32>(read_s8(rdram, x + actor::index)) ||
            read_s16(rdram, y + actor::pad_index) == actor::no_pad ||
            (read_u16(rdram, y + actor::motion_flags) & 0x40) != 0 ||
            ((fx & fy & 0xB8) == 0 && ((fx | fy) & 0x100) == 0)) {
            continue;
        }
        const u32 e = list + entry_size * filled;
        if ((read_u16(rdram, y + actor::motion_flags) & 0x2000) != 0 || (fy & 0x280) != 0) {
            // Built with the quarter of the actor the list is for, not with that of the listed
            // one.
            call(rdram, ctx, func_8013AA20, {y, e + 12, quarter});
        } else {
            put_circle(rdram, y, e + 12);
        }
        const Frame record(ctx, 16);
        call(rdram, ctx, func_8013A1A8,
             {list + own_zone + zone::zone_centre, e + 12 + zone::zone_centre, record.address()});
        write_u8(rdram, e, static_cast<u8>(i));
        write_u32(rdram, e + 4, read_u32(rdram, record.address(0xC)));
        write_u32(rdram, e + 8, read_u32(rdram, record.address(0x4)));
        filled++;
    }
    // Sorts by the float at + 8, smallest first, swapping whole entries so that index, angle and
    // zone stay together. filled is unsigned, so a bound of filled - 1 would wrap round on an
    // empty list.
    for (u32 i = 0; i + 1 < filled; i++) {
        for (u32 j = i + 1; j < filled; j++) {
            const u32 ei = list + entry_size * i;
            const u32 ej = list + entry_size * j;
            if (read_f32(rdram, ei + 8) > read_f32(rdram, ej + 8)) {
                for (u32 w = 0; w < entry_size; w += 4) {
                    const u32 t = read_u32(rdram, ei + w);
                    write_u32(rdram, ei + w, read_u32(rdram, ej + w));
                    write_u32(rdram, ej + w, t);
                }
            }
        }
    }
}

OVERLAY_B_STAND_IN(func_800F5FF8) {
    const u32 a = reg_u32(ctx, a0);
    const u16 code = reg_u16(ctx, a1);
    // The fallback: a code that is none of the eight below gives the side the actor already has.
    s32 side = read_s16(rdram, a + actor::direction_quarter);
    switch (code) {
    case 0x0800: side = 0; break;
    case 0x0100: side = 1; break;
    case 0x0400: side = 2; break;
    case 0x0200: side = 3; break;
    case 0x0900:
    case 0x0500:
    case 0x0600:
    case 0x0A00: {
        const s32 g = code == 0x0900 ? 0 : code == 0x0500 ? 1 : code == 0x0600 ? 2 : 3;
        const s32 d = static_cast<s32>(call(rdram, ctx, func_80139F9C,
                                            {read_u32(rdram, reference_angles + 4 * static_cast<u32>(g)),
                                             read_u32(rdram, a + actor::facing)}));
        // A diagonal lies between side g and the next. Within 512, an eighth of a 4096 turn, of
        // g's reference angle it gives g, otherwise the next; & 3 takes 3 round to 0, so 0x0A00
        // with d = 600 gives side 0.
        side = d >= -512 && d <= 512 ? g : (g + 1) & 3;
        break;
    }
    default: break;
    }
    set_v0(ctx, answer, static_cast<u32>(side));
}

OVERLAY_B_STAND_IN(func_800F60EC) {
    const u32 point = reg_u32(ctx, a0);
    set_f32(ctx, 12, read_f32(rdram, point));
    set_f32(ctx, 14, read_f32(rdram, point + 8));
    const s32 angle = static_cast<s32>(call(rdram, ctx, func_8013A000));
    // 4608 is a whole turn, 4096, plus half a quarter, 512. The turn keeps negative angles
    // positive for the division, and the half centres each side on its axis: -512 gives 4096 /
    // 1024 = 4, side 0, while -513 gives side 3.
    set_v0(ctx, answer, static_cast<u32>(quot_s32(angle + 4608, 1024)) & 3u);
}

OVERLAY_B_STAND_IN(func_800F6440) {
    set_v0(ctx, answer, 0);
}
