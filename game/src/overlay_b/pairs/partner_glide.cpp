// A ten-frame glide to a point fixed relative to the linked actor (ahead,
// behind or to a side), turning to a facing relative to the linked actor's.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"

#include "../pair_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace geo = game::plane_geometry;

namespace {

constexpr s16 glide_frames = 10;

struct Placement {
    u32 bit;
    float x_turned, z_turned;
    s32 facing_turned;
    float x, z;
    s32 facing;
};
// Rows applied in order, a later one overriding; "turned" with bit 0x8000.
constexpr Placement placements[] = {
    {0x1000, -50.0f, 80.0f, 0x6AB, 50.0f, 80.0f, 0x955},
    {0x2000, 50.0f, -80.0f, -0x155, -50.0f, -80.0f, 0x155},
};

} // namespace

// Sets up the glide of the current actor to its place beside the linked actor.
void func_8013867C(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 f = status_b(rdram, p.a);
    // assumed: with no placement bit the facing offset is 0 (the offset stays as it was).
    s32 facing_offset = 0;
    const auto offset = [&](float x, float z) {
        write_f32(rdram, p.a + actor::pair_offset, x);
        write_f32(rdram, p.a + actor::pair_offset + 8, z);
    };
    const bool turned = (f & 0x8000) != 0;
    for (const Placement& row : placements) {
        if ((f & row.bit) != 0) {
            turned ? offset(row.x_turned, row.z_turned) : offset(row.x, row.z);
            facing_offset = turned ? row.facing_turned : row.facing;
        }
    }
    if ((f & 0x4000) != 0) {
        const bool close = (f & 0x80) != 0;
        offset(0.0f, close ? -80.0f : 80.0f);
        facing_offset = close ? 0 : 0x800;
    }
    const u32 b_facing = read_u32(rdram, p.b + actor::facing);
    write_u32(rdram, p.a + actor::pair_facing,
              call(rdram, ctx, func_80139EB0, {b_facing, static_cast<u32>(facing_offset)}));
    const Frame local(ctx, 2 * geo::offset_record_size);
    const u32 target = local.address(0);
    const u32 d = local.address(geo::offset_record_size);
    call(rdram, ctx, func_8013A758, {p.b + actor::base_position, p.a + actor::pair_offset, b_facing, target});
    call(rdram, ctx, func_800F56B4, {p.a, target, static_cast<u32>(glide_frames)});
    call(rdram, ctx, func_80139FCC, {p.a + actor::position, p.a + actor::base_position, d});
    call(rdram, ctx, func_8013D9B0, {p.a, d});
    const s32 turn = static_cast<s32>(call(
        rdram, ctx, func_80139F9C, {read_u32(rdram, p.a + actor::pair_facing), read_u32(rdram, p.a + actor::facing)}));
    write_u32(rdram, p.a + actor::turn_step, static_cast<u32>(quot_s32(turn, glide_frames)));
    write_u16(rdram, p.a + actor::step_frames, 0);
}

// One frame of the glide; v0 = 1 on the call that snaps facing and place.
void func_80138840(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const s16 done = read_s16(rdram, p.a + actor::step_frames);
    if (done < glide_frames) {
        call(rdram, ctx, func_8013D9B0, {p.a, p.a + actor::velocity});
        write_u32(rdram, p.a + actor::facing,
                  call(rdram, ctx, func_80139EB0,
                       {read_u32(rdram, p.a + actor::facing), read_u32(rdram, p.a + actor::turn_step)}));
        call(rdram, ctx, func_80139310,
             {p.a, p.a, read_u32(rdram, p.context + frame::aux_link_actor), game::guest_calls::bits(4.0f),
              p.b + actor::pair_offset, 0xFFFFE});
        write_u16(rdram, p.a + actor::step_frames, static_cast<u16>(done + 1));
        set_reg(ctx, v0, 0);
        return;
    }
    write_u32(rdram, p.a + actor::facing, read_u32(rdram, p.a + actor::pair_facing));
    call(rdram, ctx, func_8013A758,
         {p.b + actor::pair_offset, p.a + actor::pair_offset, read_u32(rdram, p.b + actor::facing),
          p.a + actor::position});
    set_reg(ctx, v0, 1);
}
