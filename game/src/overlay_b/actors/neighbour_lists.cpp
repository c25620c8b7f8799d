// The other actors near an actor, nearest first: on plain distances from a
// point, or on zones for the actors that share a contact layer; the partner
// switch on the first list, and two flag tests between actors on contact.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actors/actor_geometry.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/actors/neighbour_lists.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/zone_record.hpp"

#include "../actor_zones.hpp"
#include "../routine_frames.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::neighbour_lists;
namespace actor = game::actor_record;
namespace context = game::actor_frame_context;
namespace geo = game::plane_geometry;
namespace zone = game::zone_record;
namespace profile = game::profile_record;
using game::actor_geometry::put_default_circle;

namespace {

// assumed: the distance list's frame holds the measure record at +0x10 and
// the saved s0..s3 from +0x20; from its list-clearing loop on it keeps the
// measuring actor in s0, the origin point in s1, the list in s2, the mask in
// s3 and the index of the next entry to clear in v1.
constexpr u32 list_frame_size = 0x30;
constexpr u32 list_frame_record = 0x10;
constexpr u32 list_frame_saved = 0x20;
constexpr unsigned list_saved[] = {s0, s1, s2, s3};

// assumed: the contact test's frame keeps the saved s0 at +0x10.
constexpr u32 contact_frame_size = 0x18;
constexpr u32 contact_frame_saved = 0x10;
constexpr unsigned contact_saved[] = {s0};

// assumed: the partner switch's 80-byte frame holds the distance list at
// +0x18 and the saved s0 at +0x48, with the actor in s0.
constexpr u32 switch_frame_size = 0x50;
constexpr u32 switch_frame_list = 0x18;
constexpr u32 switch_frame_saved = 0x48;
constexpr unsigned switch_saved[] = {s0};

// The word of an actor's profile whose bits 0x0C let the weakened mark be set.

GUEST_INLINE u32 distance_entry(u32 list, u32 n) {
    return list + distance_entry_size * n;
}
GUEST_INLINE u32 reach_entry(u32 list, u32 n) {
    return list + reach_entry_size * n;
}

GUEST_INLINE bool left_out_of_lists(const u8* rdram, u32 y) {
    return (read_u8(rdram, y + actor::motion_flags_low) & left_out) != 0;
}

// Orders the first count entries by distance, nearest first; an exchange moves
// whole entries and only a strictly farther earlier entry is exchanged.
GUEST_INLINE void sort_by_distance(u8* rdram, u32 list, u32 count, u32 entry_size) {
    for (u32 i = 0; i + 1 < count; i++) {
        for (u32 j = i + 1; j < count; j++) {
            const u32 ei = list + entry_size * i;
            const u32 ej = list + entry_size * j;
            if (read_f32(rdram, ei + entry_distance) > read_f32(rdram, ej + entry_distance)) {
                for (u32 w = 0; w < entry_size; w += 4) {
                    const u32 t = read_u32(rdram, ei + w);
                    write_u32(rdram, ei + w, read_u32(rdram, ej + w));
                    write_u32(rdram, ej + w, t);
                }
            }
        }
    }
}

// The distance list from its clearing loop on, entries v1.. cleared first, to
// the routine's end.
void finish_distance_list(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    const u32 x = reg_u32(ctx, s0);
    const u32 origin = reg_u32(ctx, s1);
    const u32 list = reg_u32(ctx, s2);
    const u16 mask = static_cast<u16>(reg_u32(ctx, s3));
    for (u32 n = reg_u32(ctx, v1); n < list_entries; n++) {
        write_u8(rdram, distance_entry(list, n) + entry_index, empty_entry);
    }
    const u32 record = frame + list_frame_record;
    const s32 own = read_s8(rdram, x + actor::index);
    u32 count = 0;
    for (u32 i = 0; i < actor::count; i++) {
        const u32 y = actor::at(i);
        if (read_s16(rdram, y + actor::pad_index) == actor::no_pad || static_cast<s32>(i) == own ||
            (mask != 0 && (mask & read_u16(rdram, y + actor::frame_flags)) == 0) || left_out_of_lists(rdram, y)) {
            continue;
        }
        call(rdram, ctx, func_8013A1A8, {origin, y + actor::base_position, record});
        const u32 e = distance_entry(list, count);
        write_u8(rdram, e + entry_index, static_cast<u8>(i));
        write_u32(rdram, e + entry_angle, read_u32(rdram, record + geo::offset_angle));
        write_u32(rdram, e + entry_distance, read_u32(rdram, record + geo::offset_distance));
        count++;
    }
    sort_by_distance(rdram, list, count, distance_entry_size);
    game::close_frame(rdram, ctx, list_frame_size, list_frame_saved, list_saved);
}

// The contact test after its two flag reads (v0 = the shared test layers, v1
// = the second actor's state_flags, s0 = the second actor), to its end.
void finish_contact_test(u8* rdram, guest_context* ctx) {
    const u32 shared = reg_u32(ctx, v0);
    const u32 fb = reg_u32(ctx, v1);
    const u32 b = reg_u32(ctx, s0);
    u32 result = 0;
    if (shared == 0) {
        result = fb & 0x0001;
    } else if ((fb & 0x0001) != 0) {
        result = fb & 0x0200;
    } else if ((fb & 0x0600) != 0x0200) {
        result = fb & 0x0400;
    } else if ((call(rdram, ctx, func_8013B4D4, {drop_chance}) & 0xFF) != 0) {
        call(rdram, ctx, func_800F4F50, {b, static_cast<u32>(drop_state)});
        write_u16(rdram, b + actor::sub_step, static_cast<u16>(drop_sub_step));
        result = 4;
    }
    game::close_frame(rdram, ctx, contact_frame_size, contact_frame_saved, contact_saved);
    set_reg(ctx, v0, result);
}

} // namespace

// Lists in a2 the actors other than a0 in play with their direction and
// distance from point a1, nearest first; a nonzero low half of a3 keeps only
// actors whose frame_flags share a bit with it.
void func_800F5854(u8* rdram, guest_context* ctx) {
    game::open_frame(rdram, ctx, list_frame_size, list_frame_saved, list_saved);
    set_reg(ctx, s0, reg_u32(ctx, a0));
    set_reg(ctx, s1, reg_u32(ctx, a1));
    set_reg(ctx, s2, reg_u32(ctx, a2));
    set_reg(ctx, s3, reg_u16(ctx, a3));
    set_reg(ctx, v1, 0);
    func_800F5894_s9(rdram, ctx);
}

// func_800F5854 from its list-clearing loop.
void func_800F5894_s9(u8* rdram, guest_context* ctx) {
    finish_distance_list(rdram, ctx);
}

// func_800F5854 one step into its list-clearing loop: entry v1 is cleared already.
void func_800F58AC_s9(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v1, reg_u32(ctx, v1) + 1);
    finish_distance_list(rdram, ctx);
}

// Builds actor a0's zone in list a1 (at +0x90) and lists the other actors in
// play that share a contact layer with it, with their zones, direction and
// distance between the zone centres, nearest first.
void func_800F5AEC(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    const u32 list = reg_u32(ctx, a1);
    for (u32 n = 0; n < list_entries; n++) {
        write_u8(rdram, reach_entry(list, n) + entry_index, empty_entry);
    }
    const u16 fx = read_u16(rdram, x + actor::state_flags);
    const u32 side = static_cast<u32>(static_cast<s32>(read_s16(rdram, x + actor::direction_quarter)));
    if ((fx & body_zone_states) != 0 || (read_u16(rdram, x + actor::motion_flags) & body_zone) != 0) {
        call(rdram, ctx, func_8013AA20, {x, list + own_zone, side});
    } else {
        put_default_circle(rdram, x, list + own_zone);
    }
    const Frame record(ctx, geo::offset_record_size);
    const s8 own = read_s8(rdram, x + actor::index);
    u32 count = 0;
    for (u32 i = 0; i < actor::count; i++) {
        const u32 y = actor::at(i);
        if (read_s16(rdram, y + actor::pad_index) == actor::no_pad || read_s8(rdram, y + actor::index) == own) {
            continue;
        }
        const u16 fy = read_u16(rdram, y + actor::state_flags);
        if ((fx & fy & contact_layers) == 0 && ((fx | fy) & any_layer) == 0) {
            continue;
        }
        if (left_out_of_lists(rdram, y)) {
            continue;
        }
        const u32 e = reach_entry(list, count);
        if ((read_u16(rdram, y + actor::motion_flags) & body_zone) != 0 || (fy & body_zone_states) != 0) {
            call(rdram, ctx, func_8013AA20, {y, e + entry_zone, side});
        } else {
            put_default_circle(rdram, y, e + entry_zone);
        }
        call(rdram, ctx, func_8013A1A8,
             {list + own_zone + zone::zone_centre, e + entry_zone + zone::zone_centre, record.address()});
        write_u8(rdram, e + entry_index, static_cast<u8>(i));
        write_u32(rdram, e + entry_angle, read_u32(rdram, record.address(geo::offset_angle)));
        write_u32(rdram, e + entry_distance, read_u32(rdram, record.address(geo::offset_distance)));
        count++;
    }
    sort_by_distance(rdram, list, count, reach_entry_size);
}

// v0 = the contact test of actor a0 against actor a1 on their state_flags:
// without a shared test layer a1's bit 0; else a1's 0x200 or 0x400 bit; for a
// held a1 a chance that drops it into its state 52 at sub-step 4 (v0 = 4).
void func_800F6124(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    game::open_frame(rdram, ctx, contact_frame_size, contact_frame_saved, contact_saved);
    set_reg(ctx, s0, b);
    const u32 fb = read_u16(rdram, b + actor::state_flags);
    set_reg(ctx, v0, read_u16(rdram, a + actor::state_flags) & fb & contact_test_layers);
    set_reg(ctx, v1, fb);
    func_800F6144_s9(rdram, ctx);
}

// func_800F6124 after its two flag reads.
void func_800F6144_s9(u8* rdram, guest_context* ctx) {
    finish_contact_test(rdram, ctx);
}

// Marks the current actor of context a0 (meter_flags 0x08, contact_options
// 0x04) when it is weakened, unmarked, its profile allows it and it stands in
// a test layer.
void func_800F6204(u8* rdram, guest_context* ctx) {
    const u32 x = read_u32(rdram, reg_u32(ctx, a0) + context::current_actor);
    const u8 meter = read_u8(rdram, x + actor::meter_flags);
    if ((meter & 0x0C) != 0x04) {
        return;
    }
    const u8 options = read_u8(rdram, x + actor::contact_options);
    if ((options & 0x04) != 0) {
        return;
    }
    if ((read_u32(rdram, read_u32(rdram, x + actor::profile_record) + profile::action_presence_bits) & 0x0C) == 0) {
        return;
    }
    if ((read_u16(rdram, x + actor::state_flags) & contact_test_layers) == 0) {
        return;
    }
    write_u8(rdram, x + actor::meter_flags, static_cast<u8>(meter | 0x08));
    write_u8(rdram, x + actor::contact_options, static_cast<u8>(options | 0x04));
}

// v0 = 1 when bit 0 of a1 is set and actor a0 takes the nearest actor in play
// that is neither its partner nor its second link as its partner.
void func_800F6440(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    const u32 bits = reg_u32(ctx, a1);
    const u32 frame = game::open_frame(rdram, ctx, switch_frame_size, switch_frame_saved, switch_saved);
    set_reg(ctx, s0, x);
    set_reg(ctx, v0, 0);
    if ((bits & 0x0001) == 0) {
        func_800F6534_s9(rdram, ctx);
        return;
    }
    const u32 list = frame + switch_frame_list;
    call(rdram, ctx, func_800F5854, {x, x + actor::base_position, list, 0});
    const u8 second = read_u8(rdram, x + actor::second_link_index);
    const u8 partner = read_u8(rdram, x + actor::linked_index);
    for (u32 n = 0; n < list_entries; n++) {
        const u32 e = distance_entry(list, n) + entry_index;
        if (read_u8(rdram, e) == second) {
            write_u8(rdram, e, empty_entry);
        }
        if (read_u8(rdram, e) == partner) {
            write_u8(rdram, e, empty_entry);
        }
    }
    set_reg(ctx, v0, 0);
    for (u32 n = 0; n < list_entries; n++) {
        const u8 chosen = read_u8(rdram, distance_entry(list, n) + entry_index);
        if (chosen == empty_entry) {
            continue;
        }
        write_u8(rdram, x + actor::linked_index, chosen);
        call(rdram, ctx, func_800EA2C0,
             {static_cast<u32>(static_cast<s32>(read_s8(rdram, x + actor::index))), chosen, n, 0xFFFFFFFFu});
        set_reg(ctx, v0, 1);
        break;
    }
    func_800F6534_s9(rdram, ctx);
}

// func_800F6440's end: its 80-byte frame left, v0 as it stands.
void func_800F6534_s9(u8* rdram, guest_context* ctx) {
    game::close_frame(rdram, ctx, switch_frame_size, switch_frame_saved, switch_saved);
}
