// The waiting state in which an actor turns toward its partner and decides
// from the frame's input matches where to go next; with no rule holding it
// starts an action of its own with a single contact.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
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
// Compared with a strict less-than, so a difference of exactly 1024 is already outside.
constexpr s32 facing_limit = 1024;
// Compared inclusively, so 1537 itself counts as turned away.
constexpr s32 turned_limit = 1537;

// Holds the addresses of the current actor x and its partner l, looked up once per call. The
// flags, distance and angles are read from guest memory at each question, so answers follow
// changes made in between. The const methods can still alter guest memory through the calls they
// make.
struct Engage {
    u8* rdram;
    guest_context* ctx;
    u32 context;
    u32 x;
    u32 l;

    u16 xf() const { return flags_of(rdram, x); }
    u16 lf() const { return flags_of(rdram, l); }
    // Whether the partner lies strictly within limit n (1..6).
    bool within(u32 n) const {
        // Limits are 8-byte doubles counted from 1: n = 1 reads offset 0 and n = 6 offset 40.
        // Passing 0 would read ahead of the table. The distance is a float widened for the
        // comparison.
        return static_cast<double>(read_f32(rdram, context + frame::linked_distance)) <
               read_f64(rdram, bodies::engage_distance_limits + 8 * (n - 1));
    }
    s32 apart(u32 p, u32 q) const {
        return static_cast<s32>(call(rdram, ctx, func_80139E50, {call(rdram, ctx, func_80139F9C, {p, q})}));
    }
    // Whether the partner lies within a quarter turn of quarter angle table's
    // entry for quarter q.
    bool along(u32 table, s16 q) const {
        // The quarter indexes 4-byte entries without a range check, so quarter 3 reads offset 12
        // and a negative one would read before the table.
        return apart(read_u32(rdram, table + 4 * static_cast<u32>(static_cast<s32>(q))),
                     read_u32(rdram, context + frame::linked_angle)) < facing_limit;
    }
    s16 quarter(u32 a) const { return read_s16(rdram, a + actor::direction_quarter); }
    bool same_quarter() const { return quarter(x) == quarter(l); }
    bool stance_bit() const { return (read_u8(rdram, x + actor::stance_flags) & 0x01) != 0; }
    void choose() const { call(rdram, ctx, func_80149E84, {context}); }
};

// The decision of the first input match.
void first_match(const Engage& e) {
    // The order is the priority, and every path picks something; state 35 takes whatever is left.
    // The cheap flag tests come before the distance and angle, so guest calls are made only when
    // the rest already fits.
    if ((e.xf() & 0x0010) != 0) {
        e.choose();
    } else if (e.stance_bit()) {
        enter(e.rdram, e.ctx, e.x, 39);
    } else if ((e.xf() & 0x0020) != 0 && (e.lf() & 0x0010) != 0 && e.same_quarter() && e.within(1) &&
               e.along(codes::quarter_angles_b, e.quarter(e.x))) {
        enter(e.rdram, e.ctx, e.x, 46);
    } else {
        enter(e.rdram, e.ctx, e.x, 35);
    }
}

// The decision of the second input match; false when it starts the action.
bool second_match(const Engage& e) {
    const u8* rdram = e.rdram;
    // Taken from the partner, not from x: these are the marks the countdown bodies set while their
    // actor is held in place.
    const u8 marks = read_u8(rdram, e.l + actor::frame_marks);
    if ((e.xf() & 0x0010) != 0) {
        e.choose();
    } else if ((e.xf() & 0x0008) != 0 && (e.lf() & 0x0080) != 0 && e.within(2) &&
               e.along(codes::quarter_angles_a, e.quarter(e.l))) {
        // Tested ahead of the stance bit, so an actor that meets both goes to 176 and not 38. The
        // angle comes from the partner's quarter here, while the other check uses x's own.
        enter(e.rdram, e.ctx, e.x, 176);
    } else if (e.stance_bit()) {
        enter(e.rdram, e.ctx, e.x, 38);
    } else if ((e.xf() & 0x0020) != 0 && (e.lf() & 0x0010) != 0 && e.same_quarter() && e.within(3) &&
               e.along(codes::quarter_angles_b, e.quarter(e.x))) {
        enter(e.rdram, e.ctx, e.x, 45);
    } else if ((e.lf() & 0x0800) != 0 && (e.xf() & e.lf() & 0x0028) != 0 &&
               e.apart(read_u32(rdram, e.x + actor::facing), read_u32(rdram, e.l + actor::facing)) >= turned_limit) {
        // One shared bit of 0x0028 is enough: x with 0x0028 and l with 0x0020 leave 0x0020, which
        // passes. Facings must also be at least 1537 apart.
        enter(e.rdram, e.ctx, e.x, 36);
    } else if ((marks & 0x01) != 0 && (e.xf() & e.lf() & 0x0008) != 0 && e.within(4)) {
        enter(e.rdram, e.ctx, e.x, 43);
    } else if ((marks & 0x08) != 0 && (e.xf() & e.lf() & 0x0008) != 0 && e.within(5)) {
        enter(e.rdram, e.ctx, e.x, 44);
    } else {
        // Nothing has been entered at this point, so the caller is free to start the action.
        return false;
    }
    return true;
}

} // namespace

// The engage decision of frame context a0's current actor.
void func_80130730(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const Engage e{rdram, ctx, context, current(rdram, context), read_u32(rdram, context + frame::linked_actor)};
    const u32 x = e.x;
    const u32 index = read_u8(rdram, context + frame::actor_index);
    switch (sub_step(rdram, x)) {
    case 0:
        call(rdram, ctx, func_8013EC88, {index});
        advance(rdram, x);
        [[fallthrough]];
    case 1: {
        const u32 motion = x + actor::motion_flags;
        // While 0x0080 is set and the animation still has frames, turning is held back. Clearing
        // it before the next test lets the turn begin on the same frame.
        if ((read_u16(rdram, motion) & 0x0080) != 0 && read_s16(rdram, x + actor::animation_frames_left) <= 0) {
            write_u16(rdram, motion, static_cast<u16>(read_u16(rdram, motion) & ~0x0080));
        }
        if ((read_u16(rdram, motion) & 0x0080) == 0 && (e.xf() & 0x0010) == 0) {
            call(rdram, ctx, func_8013DD54,
                 {context, read_u16(rdram, context + frame::buttons_a), 0,
                  read_u32(rdram, context + frame::linked_distance)});
            // The result is not used, so the turn goes on for as long as step 1 lasts, and input
            // is checked whether or not it is complete.
            call(rdram, ctx, func_800F5610,
                 {x, read_u32(rdram, context + frame::linked_angle), static_cast<u32>(turn_limit), 0x0200});
        }
        // Has to come before the read below, since the call is given the address of the byte that
        // the decisions use.
        call(rdram, ctx, func_8013ECC0, {index, x + actor::input_match_bits, 0});
        const u8 m = read_u8(rdram, x + actor::input_match_bits);
        if ((m & 0x03) == 0) {
            break;
        }
        // Needs 0x04 without 0x08: m = 0x05 enters state 83, while m = 0x0D goes on to
        // first_match. A lone 0x04 has already left at the test above.
        if ((m & 0x0C) == 0x04) {
            enter(e.rdram, e.ctx, e.x, 83);
            // Written after the entry so that this value stands, and state 83 begins at step 1.
            write_u16(rdram, x + actor::sub_step, 1);
            break;
        }
        // The first match wins when both are present: m = 0x03 never reaches second_match.
        if ((m & 0x01) != 0) {
            first_match(e);
            break;
        }
        if (second_match(e)) {
            break;
        }
        // Gives four slots: 172 or 173 within the sixth limit, 174 or 175 beyond it, the odd one
        // when bit 0x20 is set.
        const s32 slot = (e.within(6) ? 172 : 174) + ((m & 0x20) != 0 ? 1 : 0);
        set_up(rdram, ctx, x, slot, 3, 0);
        break;
    }
    case 2:
        // Step 2 differs from step 3 by this contact call alone; the overlap and closing calls are
        // the same in both.
        contact(rdram, ctx, context, x, 1, 0x1, true);
        overlap(rdram, ctx, x, push_light);
        closing(rdram, ctx, context, x, 0);
        break;
    case 3:
        overlap(rdram, ctx, x, push_light);
        closing(rdram, ctx, context, x, 0);
        break;
    default: break;
    }
}
