// The paired orbit from both sides: the first actor curves to a point beside
// its partner, chooses a follow-up and then orbits the partner under the
// input; the partner plays its own side, records a button reply and ends.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/moves/walking_step.hpp"

#include "../overlay_terms.hpp"
#include "../pair_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace geo = game::plane_geometry;
using game::overlay_terms::animation_of;
using game::overlay_terms::or_byte;
using game::overlay_terms::or_half;
using game::overlay_terms::set_steps;
using game::overlay_terms::steps_of;

namespace {

// Drives two linked actors through a shared sequence, one step machine per side, with bits on the
// two records as the signals between them. The first side curves to a point near the partner and
// then either picks a follow-up from a table or measures its offset for the orbit. The partner
// waits in step 1 until bit 0x0001, 0x0002 or 0x0004 on the first side tells it which way things
// went. Through the orbit the partner plays the first side's animation id plus one, so the first
// side has to switch animations before the partner does.
constexpr u32 pair_offsets = 0x80166D10u;    // {dx, distance, dz, angle} per actor index
constexpr u32 follow_up_codes = 0x8014EF50u; // s16[8]
constexpr u32 all_boxes = 0xFFFFE;
constexpr s32 orbit_turn = 14;
constexpr s32 orbit_limit = 1536;

GUEST_INLINE void keep_together(const PairFrame& p) {
    call(p.rdram, p.ctx, func_801392D0, {p.a, p.b, 0, game::guest_calls::bits(4.0f), 0, all_boxes});
}
GUEST_INLINE u32 range(const PairFrame& p, float divisor) {
    return call(p.rdram, p.ctx, func_80139298, {p.a, p.b, 0, game::guest_calls::bits(divisor), all_boxes});
}
GUEST_INLINE void restart(const PairFrame& p) {
    call(p.rdram, p.ctx, func_8013B87C, {p.a, static_cast<u32>(animation_of(p.rdram, p.a)), 1});
}

// Sub-step 1 of the first body: the reply bits and the curve toward the
// point beside the partner.
void orbit_start(const PairFrame& p) {
    u8* rdram = p.rdram;
    guest_context* ctx = p.ctx;
    const u32 a = p.a;
    const u32 l = p.b;
    const bool partner_down = (read_u16(rdram, l + actor::motion_flags) & 0x0001) != 0;
    const bool partner_beside = (flags_of(rdram, l) & 0x0400) != 0;
    if (partner_down) {
        // These bits live on the first side's record: 0x02 and 0x01 are set here, 0x04 and 0x08
        // hold the partner's press and its grant, while 0x10 picks an action's owner and 0x20 the
        // orbit path. They are merged in without clearing, so a leftover bit changes later
        // choices.
        or_byte(rdram, a + actor::hold_reply_bits, 0x02);
    }
    const Frame local(ctx, 0x40);
    const u32 q = local.address(0);
    const u32 zone = local.address(0x10);
    const u32 r = local.address(0x30);
    // With flag 0x0400 the aim is the point at zone + 0x10, so func_8013AA20 has to fill the zone
    // before the copy below.
    const u32 from = partner_beside ? zone + 0x10 : l + actor::base_position;
    if (partner_beside) {
        call(rdram, ctx, func_8013AA20, {l, zone, 0});
    }
    // A copy is needed because q later receives the computed target; using the partner's own
    // position there would overwrite it.
    for (u32 k = 0; k < 16; k += 4) {
        write_u32(rdram, q + k, read_u32(rdram, from + k));
    }
    call(rdram, ctx, func_8013A1A8, {a + actor::base_position, q, r});
    const s32 diff = static_cast<s32>(
        call(rdram, ctx, func_80139F9C, {read_u32(rdram, l + actor::facing), read_u32(rdram, r + geo::offset_angle)}));
    const s32 d = diff < 0 ? -diff : diff;
    // The bearing from this actor to q is compared with the partner's facing. A difference of 300
    // sets 0x01 for a partner that is not down, and 1500 sets it for one that is. Exactly 1024
    // sets it in neither case.
    if ((partner_down && d > 1024) || (!partner_down && d < 1024)) {
        or_byte(rdram, a + actor::hold_reply_bits, 0x01);
    }
    // Read after the merges above, so it includes 0x01 and 0x02 from this pass. The offset lies
    // along the partner's facing and changes sign when the partner is down: not wide with 0x01
    // clear, 110 becomes -110; wide with 0x01 set, -130 becomes 130.
    const u8 b = read_u8(rdram, a + actor::hold_reply_bits);
    const bool wide = (b & 0x20) != 0 || !partner_beside;
    float f = 0.0f;
    if ((b & 0x01) != 0) {
        f = wide ? -130.0f : (partner_down ? -130.0f : -80.0f);
    } else {
        f = wide ? 150.0f : (partner_down ? 110.0f : 140.0f);
    }
    if (partner_down) {
        f = -f;
    }
    const Frame vector(ctx, 0x10);
    write_f32(rdram, vector.address() + 0, 0.0f);
    write_f32(rdram, vector.address() + 8, f);
    call(rdram, ctx, func_8013A758, {l + actor::position, vector.address(), read_u32(rdram, l + actor::facing), q});
    // Hands over the target with a last argument of 0. Step 2 calls the same routine with no
    // target and 1, so it depends on this call having been made.
    call(rdram, ctx, func_8013E570, {p.context, q, 0});
}

// Sub-step 7 of the first body: the orbit under the input and its end.
void orbit(const PairFrame& p) {
    u8* rdram = p.rdram;
    guest_context* ctx = p.ctx;
    const u32 a = p.a;
    const u32 l = p.b;
    // Step 3 fills this record on the 0x20 path. The orbit keeps its distance and turns its angle
    // along with the actors.
    const u32 offsets = pair_offsets + geo::offset_record_size * read_u8(rdram, p.context + frame::actor_index);
    const u16 held = read_u16(rdram, p.context + frame::buttons_a);
    // The partner's bit 0x0010 stops turning and placement, but the end test below still runs.
    if ((steps_of(rdram, l) & 0x0010) == 0) {
        bool turned = false;
        const u32 n = call(rdram, ctx, func_8013F240, {held}) & 0xFFFF;
        if (n != 0) {
            const s32 d = static_cast<s32>(call(
                rdram, ctx, func_80139F9C,
                {read_u32(rdram, a + actor::facing), read_u32(rdram, game::walking_step::eight_way_angles + 4 * n)}));
            // A difference of -300 turns by -14, 0 counts as positive and turns by 14, and 1600
            // turns nothing. Both facings and the stored bearing get the same turn, which keeps
            // the pair's arrangement rigid; without the bearing the actors would turn on the spot.
            if ((d < 0 ? -d : d) < orbit_limit) {
                const s32 s = d >= 0 ? orbit_turn : -orbit_turn;
                for (const u32 at : {a + actor::facing, l + actor::facing, offsets + geo::offset_angle}) {
                    write_u32(rdram, at, call(rdram, ctx, func_80139EB0, {read_u32(rdram, at), static_cast<u32>(s)}));
                }
                turned = true;
            }
        }
        const Frame local(ctx, 2 * geo::offset_record_size);
        const u32 v = local.address(0);
        write_f32(rdram, v + 0, 0.0f);
        write_u32(rdram, v + 8, read_u32(rdram, offsets + geo::offset_distance));
        // The first side's position is rebuilt from the partner's position, the stored distance
        // and the bearing, even without a turn, so the radius cannot drift.
        call(rdram, ctx, func_8013A758,
             {l + actor::position, v, read_u32(rdram, offsets + geo::offset_angle), a + actor::position});
        if (turned) {
            const u32 w = local.address(geo::offset_record_size);
            // Both actors get the same vector. Moving the first side alone would not last, because
            // the next placement starts from the partner's position again.
            call(rdram, ctx, func_8013A0D8, {read_u32(rdram, a + actor::facing), game::guest_calls::bits(2.0f), w});
            call(rdram, ctx, func_8013D9B0, {a, w});
            call(rdram, ctx, func_8013D9B0, {l, w});
        }
    }
    // The end is decided when the animation runs out, so button 0x02 may be let go and pressed
    // again before that. Either its release (0x0008) or the partner's reply (0x0010) ends the
    // loop, and 0x0020 then tells the partner.
    if (ran_out(p)) {
        if ((held & 0x02) == 0) {
            set_steps(rdram, l, 0x0008);
        }
        if ((steps_of(rdram, l) & 0x0018) != 0) {
            set_steps(rdram, a, 0x0020);
            p.plays(a, animation_of(rdram, a) + 4, 1);
            advance(p.rdram, p.a);
        } else {
            restart(p);
        }
    }
    // Taken last, so the stored result reflects the positions after this pass's placement and
    // move.
    write_u32(rdram, a + actor::quarter_test_bits, range(p, 1.0f));
}

} // namespace

// The first side of a paired orbit.
void func_801418C0(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 a = p.a;
    const u32 l = p.b;
    const bool on_ground = (read_u16(rdram, a + actor::motion_flags) & 0x0008) != 0;
    switch (p.step()) {
    case 0:
        if (on_ground) {
            p.plays(a, 6004, 3);
        } else {
            or_half(rdram, a + actor::state_flags, 0x0001);
            or_half(rdram, a + actor::motion_flags, 0x0100);
            p.plays(a, static_cast<s16>(call(rdram, ctx, func_8013C3C0, {p.context, 0, 0})), 3);
        }
        advance(p.rdram, p.a);
        return;
    case 1:
        orbit_start(p);
        // Advancing before the fall-through sets the curve up once and still makes its first
        // movement in the same pass.
        advance(p.rdram, p.a);
        [[fallthrough]];
    case 2: {
        or_half(rdram, a + actor::state_flags, 0x0001);
        if (!on_ground) {
            or_half(rdram, a + actor::motion_flags, 0x0100);
        }
        call(rdram, ctx, func_8013934C, {a, l, game::guest_calls::bits(4.0f), a + actor::spline_points, all_boxes});
        const u32 m = call(rdram, ctx, func_8013E570, {p.context, 0, 1});
        const u32 t =
            call(rdram, ctx, func_800F5610, {a, read_u32(rdram, p.context + frame::linked_angle), 341, 0x0200});
        // Both the curve and the turn have run by now, and the step ends when their results add up
        // to 2, as with 1 and 1. The turn's result is a signed byte, so 0xFF counts as -1.
        if (static_cast<u16>(m + static_cast<u32>(static_cast<s32>(static_cast<s8>(t)))) == 2) {
            if (!on_ground) {
                p.plays(a, 5999, 2);
            }
            advance(p.rdram, p.a);
        }
        return;
    }
    case 3:
        if (!on_ground && !ran_out(p)) {
            return;
        }
        if ((read_u8(rdram, a + actor::hold_reply_bits) & 0x20) == 0) {
            call(rdram, ctx, func_800F5460, {a, 0xFFFFFFFFu});
        } else {
            // Measured from the partner to the first side, the same direction in which the orbit
            // adds it back. It must be stored before step 7 reads it.
            call(rdram, ctx, func_8013A1A8,
                 {l + actor::position, a + actor::position,
                  pair_offsets + geo::offset_record_size * read_u8(rdram, p.context + frame::actor_index)});
            call(rdram, ctx, func_800F5460, {a, 6});
        }
        return;
    case 4:
        keep_together(p);
        // Both branches draw the two animations from one actor's kind: that actor uses 0 and the
        // other side uses 1. On 0x0002 there is no advance here, as the partner's step 1 sets this
        // actor's sub_step to 2.
        if ((call(rdram, ctx, func_80142390, {a, l}) & 0xFF) != 0) {
            set_steps(rdram, a, 0x0002);
            p.plays(a, p.kind_animation(l, 1), 2);
        } else {
            set_steps(rdram, a, 0x0001);
            p.plays(a, p.kind_animation(a, 0), 2);
            call(rdram, ctx, func_800F6964, {a});
            advance(p.rdram, p.a);
        }
        return;
    case 5:
        keep_together(p);
        call(rdram, ctx, func_8013B5B0, {p.context, 0x2400});
        return;
    case 6: {
        set_steps(rdram, a, 0x0004);
        const u8 b = read_u8(rdram, a + actor::hold_reply_bits);
        const s32 k = (b & 0x01) == 0 ? 1 : 0;
        // Eight ids belong to each combination of the low two bits: 0 gives 6165, 1 gives 6157, 2
        // gives 6181 and 3 gives 6173. From 6157 the first side goes on to 6159 and 6163, and the
        // partner plays 6158, 6160 and 6164.
        p.plays(a, 6157 + 8 * (k + (b & 0x02)), 0);
        range(p, 4.0f);
        if (ran_out(p)) {
            p.plays(a, animation_of(rdram, a) + 2, 0);
            advance(p.rdram, p.a);
        }
        return;
    }
    case 7: orbit(p); return;
    case 8:
        call(rdram, ctx, func_80139390, {a, l, 0, 0});
        call(rdram, ctx, func_8013B5B0, {p.context, 0});
        return;
    default: return;
    }
}

// The partner's side of a paired orbit.
void func_80142088(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 a = p.a;
    const u32 l = p.b;
    or_half(rdram, a + actor::state_flags, 0x0201);
    const u16 pressed = read_u16(rdram, p.context + frame::buttons_b);
    switch (p.step()) {
    case 0:
        call(rdram, ctx, func_8013C1E4, {a});
        advance(p.rdram, p.a);
        [[fallthrough]];
    case 1: {
        // The reply is stored on the first side's record and has to be there when that side's step
        // 4 calls func_80142390; a later press no longer changes that choice.
        call(rdram, ctx, func_80142468, {a, l, pressed});
        const u16 s = steps_of(rdram, l);
        if ((s & 0x0001) != 0) {
            p.plays(a, p.kind_animation(l, 1), 6);
            advance(p.rdram, p.a);
        } else if ((s & 0x0002) != 0) {
            p.plays(a, p.kind_animation(a, 0), 6);
            call(rdram, ctx, func_800F5138, {a, 73, l, 74});
            p.go(5);
            write_u16(rdram, l + actor::sub_step, 2);
            call(rdram, ctx, func_800F67DC, {a, 0});
            call(rdram, ctx, func_800F6964, {a});
        } else if ((s & 0x0004) != 0) {
            p.plays(a, animation_of(rdram, l) + 1, 6);
            p.go(3);
        }
        return;
    }
    case 2:
        keep_together(p);
        call(rdram, ctx, func_8013B5B0, {p.context, 0x1A00});
        return;
    case 3:
        range(p, 4.0f);
        if (ran_out(p)) {
            // While the first side is still at 6157 this gives 6158 again; once it has moved to
            // 6159 it gives 6160. The step advances either way, so the order matters.
            p.plays(a, animation_of(rdram, l) + 1, 0);
            advance(p.rdram, p.a);
        }
        return;
    case 4:
        if ((call(rdram, ctx, func_8013F15C,
                  {a, pressed,
                   static_cast<u32>(
                       static_cast<s32>(static_cast<s8>(read_u16(rdram, p.context + frame::stick_active))))}) &
             0xFF) != 0) {
            // This stops the first side's steering, but the partner keeps looping until it sees
            // 0x0020 in answer.
            set_steps(rdram, a, 0x0010);
        }
        if (ran_out(p)) {
            if ((steps_of(rdram, l) & 0x0020) != 0) {
                p.plays(a, animation_of(rdram, l) + 1, 1);
                advance(p.rdram, p.a);
            } else {
                restart(p);
            }
        }
        range(p, 4.0f);
        return;
    case 5:
        call(rdram, ctx, func_80139390, {a, l, 0, 0});
        if (ran_out(p)) {
            call(rdram, ctx, func_8013BF8C, {a});
            // 0x0008 is tested alone, so the button's release leads to state 52 even when 0x0010
            // is set too. Without it the actor enters state 51.
            if ((steps_of(rdram, a) & 0x0008) != 0) {
                enter(p.rdram, p.ctx, p.a, 52);
                p.go(1);
            } else {
                or_half(rdram, a + actor::motion_flags, 0x0010);
                enter(p.rdram, p.ctx, p.a, 51);
            }
        }
        return;
    default: return;
    }
}

// The first side's follow-up: its action from the table by its reply bits;
// v0 = 1 when the partner takes the next action as well.
void func_80142390(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 l = reg_u32(ctx, a1);
    const u8 b = read_u8(rdram, a + actor::hold_reply_bits);
    // Three yes-or-no facts form an index from 0 to 7. Reply bits 0x03 with partner flag 0x0400
    // give 4 + 2 + 1 = 7, the last s16 at byte offset 14.
    const u32 i = ((b & 0x01) != 0 ? 4 : 0) + ((flags_of(rdram, l) & 0x0400) != 0 ? 2 : 0) + ((b & 0x02) != 0 ? 1 : 0);
    const u32 owner = static_cast<u32>(static_cast<s32>(read_s8(rdram, ((b & 0x10) != 0 ? l : a) + actor::index)));
    call(rdram, ctx, func_800F653C,
         {a, owner, static_cast<u32>(static_cast<s32>(read_s16(rdram, follow_up_codes + 2 * i)))});
    call(rdram, ctx, func_800F67DC, {a, 0});
    // A granted reply or the partner's own bit 0x0010 gives the partner the slot after the first
    // side's, 13 for 12. The slot is read after the calls for a, so it is whatever they leave
    // there.
    if ((b & 0x08) != 0 || (steps_of(rdram, l) & 0x0010) != 0) {
        call(rdram, ctx, func_800F653C,
             {l, static_cast<u32>(static_cast<s32>(read_s8(rdram, l + actor::index))),
              static_cast<u32>(static_cast<s32>(read_s16(rdram, a + actor::action_slot)) + 1)});
        set_reg(ctx, v0, 1);
        return;
    }
    set_reg(ctx, v0, 0);
}

// Records partner a1's reply to actor a0 with button half a2: the first
// press of a reply button, and whether the reply is granted.
void func_80142468(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    const u32 y = reg_u32(ctx, a1);
    const u32 buttons = reg_u32(ctx, a2);
    // Fails in one case out of four: y has meter flag 0x04 and x does not.
    const bool weak_enough =
        (read_u8(rdram, x + actor::meter_flags) & 0x04) != 0 || (read_u8(rdram, y + actor::meter_flags) & 0x04) == 0;
    if (!weak_enough || (read_u8(rdram, x + actor::actor_flags) & 0x01) != 0) {
        return;
    }
    if ((read_u8(rdram, y + actor::hold_reply_bits) & 0x04) != 0 || (buttons & 0xC030) == 0) {
        return;
    }
    // Marked before the grant is asked for, so a refused press also uses up the one attempt and
    // later presses return above. 0x08 is what makes func_80142390 return 1.
    or_byte(rdram, y + actor::hold_reply_bits, 0x04);
    if ((call(rdram, ctx, func_80120BA0, {x, 0, 0}) & 0xFF) != 0) {
        or_byte(rdram, y + actor::hold_reply_bits, 0x08);
    }
}
