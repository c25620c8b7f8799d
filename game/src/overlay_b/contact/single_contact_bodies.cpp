// The single-contact bodies: each sets its action up,
// hands the first actor it reaches to the contact reaction once, and keeps
// the actors apart until the animation hands over.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/contact/contact.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/contact/state_bodies.hpp"

#include "../single_contact_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::single_contact;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace codes = game::direction_codes;
namespace bodies = game::state_bodies;

namespace {

constexpr s32 turn_limit = 341;
constexpr u16 walk_bits = 0x6000;

// Follows the actor's current action record at each call, so the bits change as soon as the record
// pointer does.
GUEST_INLINE u32 action_bits(const u8* rdram, u32 x) {
    return read_u32(rdram, read_u32(rdram, x + actor::action_record) + game::contact::action_bits);
}
// Shared by the contact frames and the frames after them, so the actors are still pushed apart
// once the contact test has stopped.
GUEST_INLINE void closing_after(u8* rdram, guest_context* ctx, u32 context, u32 x, float push) {
    overlap(rdram, ctx, x, push);
    closing(rdram, ctx, context, x, 0);
}

// The slot, contact kind and flags of the three states of the side strikes.
struct SideStrike {
    s32 slot;
    s32 kind;
    u32 flags;
};
// Fills out only when it returns true; for any other state the caller's struct is left as it was.
bool side_strike(const u8* rdram, u32 x, SideStrike& out) {
    switch (read_s16(rdram, x + actor::state_id)) {
    case 31: out = {218, 17, 0x20}; return true;
    case 32: out = {219, 19, 0x40}; return true;
    // The motion bit changes the slot alone, while kind and flags are the same either way. As
    // func_801304B0 uses the slot only at sub-step 0, a later change of the bit has no effect on a
    // strike under way.
    case 33: out = {(read_u16(rdram, x + actor::motion_flags) & 0x0004) != 0 ? 221 : 220, 18, 0x80}; return true;
    default: return false;
    }
}

} // namespace

// The edge strike: from the quarter point, turned to the quarter's angle.
void func_8012FE34(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    // Used below to scale table offsets without a range check, so the quarter must already be a
    // valid, non-negative index.
    const auto q = static_cast<u32>(static_cast<s32>(read_s16(rdram, x + actor::target_quarter)));
    switch (sub_step(rdram, x)) {
    case 0: {
        // Each point takes 8 bytes, x first and z four bytes on: quarter 2 reads x at offset 16
        // and z at offset 20. The height is not touched.
        const u32 point = bodies::quarter_points_b + 8 * q;
        write_f32(rdram, x + actor::position_x, read_f32(rdram, point));
        write_f32(rdram, x + actor::position_z, read_f32(rdram, point + 4));
        call(rdram, ctx, func_800F653C, {x, static_cast<u32>(static_cast<s32>(read_s8(rdram, x + actor::index))), 207});
        const u32 id = call(rdram, ctx, func_8013CA68, {x, 0});
        animate(rdram, ctx, x, static_cast<s16>(id), 2);
        call(rdram, ctx, func_800F67DC, {x, 0});
        call(rdram, ctx, func_800F6964, {x});
        advance(rdram, x);
        break;
    }
    case 1: {
        // The angle tables hold 4-byte entries, and bit 0x100000 of the action chooses between
        // them on every frame of the turn.
        const u32 table = (action_bits(rdram, x) & 0x100000) != 0 ? codes::quarter_angles_c : codes::quarter_angles_d;
        // Only the low byte of the result counts. The actor stays in this sub-step, without a
        // contact test, until that byte is non-zero.
        if ((call(rdram, ctx, func_800F5610, {x, read_u32(rdram, table + 4 * q), static_cast<u32>(turn_limit), 0}) &
             0xFF) != 0) {
            advance(rdram, x);
        }
        break;
    }
    // Falls through so that the contact frames also do the work of sub-step 3, which is the same
    // frame without the contact test.
    case 2: contact(rdram, ctx, context, x, 1, 0x8000, true); [[fallthrough]];
    case 3:
        // The frame mark itself is included: with a mark of 12, frame 12 still raises the bit and
        // frame 13 does not.
        if ((action_bits(rdram, x) & 0x4000) != 0 &&
            read_s16(rdram, x + actor::animation_frame) <= read_u8(rdram, x + actor::anim_frame_mark_b)) {
            or_motion(rdram, x, 0x0040);
        }
        call(rdram, ctx, func_8013B5B0, {context, 0x400});
        break;
    default: break;
    }
}

// The side strikes of states 31 to 33.
void func_801304B0(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    SideStrike s{};
    // Outside its three states the body has no slot, kind or flags: it does
    // nothing rather than strike with values of another state.
    if (!side_strike(rdram, x, s)) {
        return;
    }
    switch (sub_step(rdram, x)) {
    // Falls through, so the first contact test happens in the very frame that sets the action up.
    case 0: set_up(rdram, ctx, x, s.slot, 2, 0); [[fallthrough]];
    case 1:
        contact(rdram, ctx, context, x, s.kind, s.flags, true);
        simple_closing(rdram, ctx, context, x, low_boxes);
        break;
    // The same closing as in sub-step 1 but no contact call, which keeps the strike from testing
    // for an actor again.
    case 2: simple_closing(rdram, ctx, context, x, low_boxes); break;
    default: break;
    }
}

// The low strike, walking.
void func_80130FE8(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    // Raised before the switch, so the walk bits are renewed on each call whatever the sub-step.
    or_motion(rdram, x, walk_bits);
    switch (sub_step(rdram, x)) {
    case 0: set_up(rdram, ctx, x, 205, 3, 0); [[fallthrough]];
    case 1:
        contact(rdram, ctx, context, x, 1, 0x4, true);
        // Uses push_firm, where the high strike and the hand strike use push_light; sub-steps 1
        // and 2 must pass the same value to keep the push even.
        closing_after(rdram, ctx, context, x, push_firm);
        break;
    case 2: closing_after(rdram, ctx, context, x, push_firm); break;
    default: break;
    }
}

// The high strike.
void func_801311E8(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    switch (sub_step(rdram, x)) {
    // Like the low strike, setup and first contact test share a frame; the action slot, the
    // contact flag and the lighter push are what differ.
    case 0: set_up(rdram, ctx, x, 217, 3, 0); [[fallthrough]];
    case 1:
        contact(rdram, ctx, context, x, 1, 0x100, true);
        closing_after(rdram, ctx, context, x, push_light);
        break;
    case 2: closing_after(rdram, ctx, context, x, push_light); break;
    default: break;
    }
}

// The strike with the hand, with or without a small object held, and its
// variant of state 39.
void func_801317EC(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 x = current(rdram, context);
    const bool state_39 = read_s16(rdram, x + actor::state_id) == 39;
    switch (sub_step(rdram, x)) {
    case 0: {
        // The two conditions add up independently: 6249 plain, 6250 in state 39, 6253 with the
        // stance bit, and 6254 with both. The switch below needs exactly these four numbers.
        s32 id = 6249;
        if ((read_u8(rdram, x + actor::stance_flags) & 0x02) != 0) {
            id += 4;
        }
        if (state_39) {
            id += 1;
        }
        animate(rdram, ctx, x, id, 3);
        u32 slot = 0;
        // Reads the animation back from the record, so it has to come after animate. A number
        // outside the four leaves slot 0.
        switch (read_s16(rdram, x + actor::animation_id)) {
        case 6249: slot = 20; break;
        case 6250: slot = 21; break;
        case 6253: slot = 23; break;
        case 6254: slot = 24; break;
        default: break;
        }
        call(rdram, ctx, func_800F6744, {x, slot});
        call(rdram, ctx, func_800F67DC, {x, state_39 ? 72u : 71u});
        advance(rdram, x);
        // No fall-through here, unlike the other strikes: the contact test first runs on the next
        // call.
        break;
    }
    case 1:
        contact(rdram, ctx, context, x, 3, 0x200, false);
        closing_after(rdram, ctx, context, x, push_light);
        break;
    case 2: closing_after(rdram, ctx, context, x, push_light); break;
    default: break;
    }
}
