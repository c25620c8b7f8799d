// Three small actor routines: the sweep that pushes the actors standing close
// to an actor into their pushed state, the chance test whose odds follow the
// band of the actor's meter, and the note of which side of its facing
// another actor stands on.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/contact/contact.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/guest_calls.hpp"

#include "zarn/guest.hpp"

using namespace guest;
namespace actor = game::actor_record;
namespace contact = game::contact;
namespace geo = game::plane_geometry;
using game::guest_calls::bits;

namespace {

constexpr float push_reach = 66.0f;
constexpr s16 pushed_state = 123;
constexpr u32 pushed_status = 0x20000;
constexpr u16 standing = 0x0010;
constexpr s16 full_meter = 100;
constexpr s16 band_end = -1;
constexpr s32 side_limit = 1024;
constexpr u16 beside_or_behind = 0x0002;
constexpr u16 on_the_left = 0x0004;

} // namespace

// Pushes every other actor in play standing within reach of actor a0 (and
// none of whose state flags a1 holds) into the pushed state with status a2.
void func_8012E9DC(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 mask = reg_u32(ctx, a1);
    const u32 status = reg_u32(ctx, a2) | pushed_status;
    const s32 own = read_s8(rdram, a + actor::index);
    for (u32 i = 0; i < actor::count; i++) {
        const u32 b = actor::at(i);
        if (static_cast<s32>(i) == own || read_s16(rdram, b + actor::pad_index) == actor::no_pad) {
            continue;
        }
        const u16 flags = read_u16(rdram, b + actor::state_flags);
        if ((flags & standing) == 0 || (flags & mask) != 0) {
            continue;
        }
        if ((call(rdram, ctx, func_8013A43C,
                  {a + actor::base_position, b + actor::base_position, bits(push_reach), 0}) &
             0xFF) == 0) {
            continue;
        }
        call(rdram, ctx, func_800F4FE0, {b, static_cast<u32>(pushed_state)});
        write_u32(rdram, b + actor::status_bits, status);
        write_u8(rdram, b + actor::leader_index, read_u8(rdram, a + actor::index));
    }
}

// One chance test at the odds of the band actor a0's meter falls in; 0 with
// no draw when the meter lies above every band.
void func_8012F87C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    s16 v = read_s16(rdram, a + actor::meter);
    if (v == full_meter && (read_u8(rdram, a + actor::meter_flags) & 0x04) == 0) {
        v = full_meter - 1;
    }
    u32 entry = contact::meter_band_table;
    if (read_s16(rdram, entry) == band_end) {
        set_reg(ctx, v0, 0);
        return;
    }
    while (v > read_s16(rdram, entry)) {
        entry += 4;
        if (read_s16(rdram, entry) == band_end) {
            set_reg(ctx, v0, 0);
            return;
        }
    }
    const u32 passed =
        call(rdram, ctx, func_8013B4D4, {static_cast<u32>(static_cast<s32>(read_s16(rdram, entry + 2)))});
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(static_cast<s8>(passed))));
}

// Notes in actor a0's motion flags where actor a1 stands: beside or behind
// it (a quarter turn or more off its facing), and on its left.
void func_8012F930(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    const u32 y = reg_u32(ctx, a1);
    const u32 motion = x + actor::motion_flags;
    write_u16(rdram, motion, static_cast<u16>(read_u16(rdram, motion) & ~(beside_or_behind | on_the_left)));
    const Frame record(ctx, geo::offset_record_size);
    call(rdram, ctx, func_8013A1A8, {x + actor::base_position, y + actor::base_position, record.address()});
    const auto d = static_cast<s32>(
        call(rdram, ctx, func_80139F9C,
             {read_u32(rdram, x + actor::facing), read_u32(rdram, record.address(geo::offset_angle))}));
    if (static_cast<s32>(call(rdram, ctx, func_80139E50, {static_cast<u32>(d)})) >= side_limit) {
        write_u16(rdram, motion, static_cast<u16>(read_u16(rdram, motion) | beside_or_behind));
    }
    if (d < 0) {
        write_u16(rdram, motion, static_cast<u16>(read_u16(rdram, motion) | on_the_left));
    }
}
