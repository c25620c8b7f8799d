// A pair gliding into place and holding there: the glide set-ups and steps of
// both sides with the hold time, the leading actor turning or shifting the
// pair while it holds, the countdown, the follow-up decision and the
// partner's follow-up and response.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/pairs/pair_hold.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/moves/walking_step.hpp"

#include "../overlay_terms.hpp"
#include "../pair_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace hold = game::pair_hold;
namespace ar = game::action_records;
namespace codes = game::direction_codes;
namespace geo = game::plane_geometry;
namespace setup = game::overlay_b_setup_words;
using game::overlay_terms::angle_difference;
using game::overlay_terms::angle_sum;
using game::overlay_terms::facing_of;

namespace {

// Distances that the leading glide keeps between the actors, one per placement.
// facing_distance_bits is a float already in raw form and goes into the same record field as the
// others, through an integer write.
constexpr float turning_distance_close = 53.5f;
constexpr float turning_distance = 73.5f;
constexpr float facing_distance_close = 30.0f;
constexpr u32 facing_distance_bits = 0x42903333u; // 72.1
constexpr float side_distance = 76.0f;
constexpr float far_distance = 80.0f;
constexpr float follow_distance = 82.5f;
constexpr float hold_range_divisor = 4.0f;
constexpr u32 all_boxes = 0xFFFFE;
// Angles count 0x1000 to a full turn, so adding this value gives the opposite direction.
constexpr s32 half_turn = 0x800;

GUEST_INLINE s32 target_of(const u8* rdram, u32 a) {
    return read_s32(rdram, a + actor::target_facing);
}
GUEST_INLINE void set_target(u8* rdram, u32 a, s32 t) {
    write_u32(rdram, a + actor::target_facing, static_cast<u32>(t));
}
// The turn step that reaches the target facing in the glide's frames (6 or 10).
GUEST_INLINE void set_turn_step(u8* rdram, guest_context* ctx, u32 a) {
    // Both the target facing and glide_frames must be final before this runs. The division is on
    // integers: a difference of 1024 over 6 frames gives 170 a frame, and six such steps cover
    // 1020, so 4 units are left over.
    const s32 d = angle_difference(rdram, ctx, target_of(rdram, a), facing_of(rdram, a));
    write_u32(rdram, a + actor::turn_step, static_cast<u32>(quot_s32(d, read_s16(rdram, a + actor::glide_frames))));
}
GUEST_INLINE void move_by(u8* rdram, guest_context* ctx, u32 a, u32 vector) {
    call(rdram, ctx, func_8013D9B0, {a, vector});
}
GUEST_INLINE void pair_range(u8* rdram, guest_context* ctx, u32 a, u32 b, float divisor, u32 result_to = 0) {
    // Guest calls take 32-bit words, so the float divisor is passed as its bit pattern. A
    // result_to of 0 means that the result is dropped.
    const u32 r = call(rdram, ctx, func_80139298, {a, b, 0, game::guest_calls::bits(divisor), all_boxes});
    if (result_to != 0) {
        write_u32(rdram, result_to, r);
    }
}

// What the follow-up decision and its helpers do with the two actors.
struct Decision {
    u8* rdram;
    guest_context* ctx;
    u32 context, a, b;

    // Whichever index is given, the action is started on A. The index byte is sign-extended on its
    // way into the argument, so 0xFF arrives as 0xFFFFFFFF.
    void act(u8 owner, s32 slot) const {
        call(rdram, ctx, func_800F653C,
             {a, static_cast<u32>(static_cast<s32>(static_cast<s8>(owner))), static_cast<u32>(slot)});
    }
    void act_own(s32 slot) const { act(read_u8(rdram, context + frame::actor_index), slot); }
    void act_partners(s32 slot) const { act(read_u8(rdram, context + frame::linked_index_copy), slot); }
    void next() const { call(rdram, ctx, func_800F67DC, {a, 0}); }
    // The partner's reply reads the action record A has at that moment, so A's action must be
    // started before this is called. A true result means the partner has been given its own action
    // too.
    bool reply() const { return (call(rdram, ctx, func_80136C58, {a, b}) & 0xFF) != 0; }
    bool allowed(u32 other, s32 slot) const {
        return (call(rdram, ctx, func_800F7C9C, {a, other, static_cast<u32>(slot)}) & 0xFF) != 0;
    }
    s16 pair(u32 s, u32 t) const {
        call(rdram, ctx, func_800F5138, {a, s, b, t});
        return hold::re_paired;
    }
};

// The tests run from special placements down to the turning hold, and the first match returns, so
// their order is the priority. On the 16-bit button word, r >= 0x4000 means that at least one of
// the top two bits is set, and r >= 0xC000 means both. A test whose allowed check fails falls
// through to the later ones.
s16 decide(const Decision& d) {
    u8* rdram = d.rdram;
    const u32 f = status_b(rdram, d.a);
    const u16 r = read_u16(rdram, d.context + frame::buttons_recent_b);
    const u16 h = read_u16(rdram, d.context + frame::buttons_a);
    const u32 rb = (r & 0x8000) == 0 ? 1 : 0;
    const u32 close = (f & hold::close) != 0 ? 1 : 0;
    const u32 heavy_bit = (f & 0x04) != 0 ? 1 : 0;
    const bool partner_plain = (read_u8(rdram, d.b + actor::actor_flags) & 0x01) == 0;
    // The bits of the action A has just taken.
    const auto bits = [&] { return read_u32(rdram, read_u32(rdram, d.a + actor::action_record) + ar::action_bits); };
    const auto follow = [&] { return d.reply() ? hold::partner_follows : hold::decided; };

    // With status bit 0x80 set, these two inputs come before everything else. Other input falls
    // through, but the 0x0B/0x0C pairings further down are closed to this state.
    if ((f & 0x80) != 0) {
        if ((r & 0x08) != 0) {
            return d.pair(0x8C, 0x8D);
        }
        if ((r & 0x20) != 0) {
            return d.pair(0x8A, 0x8B);
        }
    }
    if ((f & 0x600) != 0) {
        const bool side = (f & hold::at_side) != 0;
        if ((f & 0x400000) != 0) {
            const s32 c = side ? 0x93 : 0x97;
            if (d.allowed(0, c)) {
                d.act_own(c);
                return hold::decided;
            }
        }
        if (r >= 0x4000) {
            // The slot is one lower without status bit 0x04: 0x92 or 0x91 at the side, 0x96 or
            // 0x95 otherwise.
            d.act_own((side ? 0x92 : 0x96) - ((f & 0x04) != 0 ? 0 : 1));
            d.next();
            if (d.reply()) {
                return hold::partner_follows;
            }
            // bits() looks at the action that act_own has just started, not at the one before it.
            // The re-pairing is considered only after the partner has declined to follow, since a
            // following partner already has an action of its own.
            if ((bits() & 0x1800) != 0 && (flags_of(rdram, d.a) & 0x0010) != 0) {
                return d.pair(0x64, 0x65);
            }
            return hold::decided;
        }
        if ((r & 0x04) != 0) {
            return side ? d.pair(0x11, 0x12) : d.pair(0x13, 0x14);
        }
    }
    if ((f & hold::facing_partner) != 0) {
        if ((f & 0x400000) != 0) {
            const s32 c = close != 0 ? 0x8A : 0x80;
            if (d.allowed(d.b, c)) {
                d.act_own(c);
                d.next();
                return hold::decided;
            }
        }
        // Pressing both top buttons also satisfies the r >= 0x4000 test below, so this narrower
        // case has to come first. It starts the action on A but with the partner's index.
        if ((f & 0x04) != 0 && (f & 0x03) != 0 && r >= 0xC000 && partner_plain) {
            d.act_partners(close != 0 ? 0x8B : 0x81);
            d.next();
            return hold::decided;
        }
        if ((r & 0x20) != 0) {
            return d.pair(0x41, 0x42);
        }
        if (r >= 0x4000) {
            // The table holds 16-bit slots in the order close, heavy, button. A close pair without
            // the heavy bit and with 0x8000 not pressed gives 4 + 0 + 1 = 5, which is byte offset
            // 10.
            d.act_own(read_s16(rdram, hold::hold_codes_early + 2 * (4 * close + 2 * heavy_bit + rb)));
            d.next();
            return follow();
        }
    }
    if ((r & 0x04) != 0 && (f & (0x600 | 0x80)) == 0) {
        return d.pair(0x0B, 0x0C);
    }
    if ((r & 0x01) != 0 && (read_u32(rdram, setup::match_option) & 0x20000) != 0 && (f & 0x180) == 0) {
        // The extra status bit is stored before the pair call, which is otherwise the same one as
        // for input 0x04.
        write_u32(rdram, d.a + actor::status_bits_b, f | 0x20000000);
        return d.pair(0x0B, 0x0C);
    }
    // Past this point only the turning hold has follow-ups. Any other placement whose input
    // matched nothing above goes back to holding.
    if ((f & hold::turning) == 0) {
        return hold::back_to_hold;
    }
    if ((f & 0x400000) != 0) {
        // Status bit 0x02 tries its own slot first. If that is not allowed, the common slot for
        // the same distance is tried next, and after that the button tests still get their turn.
        if ((f & 0x02) != 0) {
            const s32 c = close != 0 ? 0x52 : 0x47;
            if (d.allowed(d.b, c)) {
                d.act_own(c);
                d.next();
                return hold::decided;
            }
        }
        const s32 c = close != 0 ? 0x51 : 0x46;
        if (d.allowed(d.b, c)) {
            d.act_own(c);
            d.next();
            return hold::decided;
        }
    }
    if ((f & 0x03) != 0 && r >= 0xC000 && (f & 0x04) != 0 && partner_plain) {
        d.act_partners(close != 0 ? 0x53 : 0x48);
        d.next();
        return hold::decided;
    }
    if ((read_u32(rdram, read_u32(rdram, d.a + actor::profile_record) + game::profile_record::profile_bits) & 0x02) !=
            0 &&
        (r & 0x4000) != 0 && (f & 0x84) == 0x04) {
        return d.pair(0x5A, 0x5B);
    }
    // Only a pair that is not close can leave the hold by this input; for a close pair the press
    // is ignored here and the button test below decides.
    if (close == 0 && (r & 0x20) != 0) {
        return hold::leave;
    }
    if (r < 0x4000) {
        return hold::back_to_hold;
    }
    s32 c = 0;
    if (close != 0) {
        // For a close pair it matters only whether a direction is held, not which one. No heavy
        // bit, 0x8000 not pressed and a direction held give 0 + 2 + 1 = 3, byte offset 6.
        c = read_s16(rdram, hold::hold_codes_marked + 2 * (4 * heavy_bit + 2 * rb + ((h & 0x0F00) != 0 ? 1 : 0)));
    } else {
        // Held directions are ranked, so 0x0800 wins over 0x0400, and both win over 0x0300. The
        // heavy bit with 0x8000 pressed and 0x0400 held gives 8 + 0 + 3 = 11, byte offset 22.
        const u32 m = (h & 0x0800) != 0 ? 2 : ((h & 0x0400) != 0 ? 3 : ((h & 0x0300) != 0 ? 1 : 0));
        c = read_s16(rdram, hold::hold_codes_plain + 2 * (8 * heavy_bit + 4 * rb + m));
    }
    d.act_own(c);
    // The action's bits can be known only after it has started, so it is started first and then
    // examined. With 0x1800 in them, A's flag 0x0008 leads to a following partner or a re-pairing;
    // without that flag slot 0x11F replaces the action, and the partner then replies to the
    // replacement.
    if ((bits() & 0x1800) != 0) {
        if ((flags_of(rdram, d.a) & 0x0008) != 0) {
            d.next();
            if (d.reply()) {
                return hold::partner_follows;
            }
            return d.pair(0x64, 0x65);
        }
        d.act_own(0x11F);
    }
    d.next();
    return follow();
}

} // namespace

// Sets up the leading actor a0's glide beside actor a1 by its placement bits.
void func_80135AEC(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const Frame local(ctx, 2 * geo::offset_record_size);
    const u32 r = local.address(0);
    const u32 point = local.address(geo::offset_record_size);
    // The record's angle between the two base positions becomes the default target facing, which
    // the turning and far placements keep. Clearing dx leaves the goal on a straight line, with dz
    // as the distance along it.
    call(rdram, ctx, func_8013A1A8, {a + actor::base_position, b + actor::base_position, r});
    set_target(rdram, a, read_s32(rdram, r + geo::offset_angle));
    write_f32(rdram, r + geo::offset_dx, 0.0f);
    write_u16(rdram, a + actor::glide_frames, static_cast<u16>(hold::short_glide));
    const u32 f = status_b(rdram, a);
    const bool close = (f & hold::close) != 0;
    // assumed: with no placement bit the animation playing stays.
    s32 id = read_s16(rdram, a + actor::animation_id);
    const auto distance = [&](float d) { write_f32(rdram, r + geo::offset_dz, d); };
    // The placement bits are tested one after another and not as alternatives, so when several are
    // set the later ones overwrite the distance, target and animation chosen earlier.
    if ((f & hold::turning) != 0) {
        distance(close ? turning_distance_close : turning_distance);
        id = close ? 5775 : ((f & hold::heavy_pair) != 0 ? 6607 : 5771);
    }
    if ((f & hold::facing_partner) != 0) {
        // A close pair faces the same way, while a wider one stands face to face: with B facing
        // 0x100, A's target is 0x100 when close and 0x900 when not.
        if (close) {
            distance(facing_distance_close);
            set_target(rdram, a, facing_of(rdram, b));
        } else {
            write_u32(rdram, r + geo::offset_dz, facing_distance_bits);
            set_target(rdram, a, angle_sum(rdram, ctx, facing_of(rdram, b), half_turn));
        }
        id = close ? 5783 : 5779;
    }
    if ((f & hold::at_side) != 0) {
        distance(side_distance);
        const s32 q = read_s16(rdram, b + actor::direction_quarter);
        set_target(rdram, a, read_s32(rdram, codes::quarter_angles_a + static_cast<u32>(4 * q)));
        id = 5787;
    }
    // Taking its own facing as the target makes the turn step zero. The velocity is cleared below
    // as well, so in this placement the leading actor stays put and the follower does the gliding.
    if ((f & hold::in_place) != 0) {
        set_target(rdram, a, facing_of(rdram, a));
        id = 5791;
    }
    if ((f & hold::far_glide) != 0) {
        distance(far_distance);
        id = 5801;
        // The longer frame count must be stored before the move and the turn step are worked out,
        // since both read it back from the actor.
        write_u16(rdram, a + actor::glide_frames, static_cast<u16>(hold::long_glide));
    }
    if ((f & hold::handed_on) != 0) {
        id = 5797;
    }
    if ((f & hold::in_place) != 0) {
        write_f32(rdram, a + actor::velocity_x, 0.0f);
        write_f32(rdram, a + actor::velocity_z, 0.0f);
    } else {
        u32 base = b + actor::base_position;
        if ((f & hold::at_side) != 0) {
            call(rdram, ctx, func_800F571C, {b, point});
            base = point;
        }
        // The goal is laid out from the base in the direction opposite to A's target facing, so A
        // arrives looking along the line toward the base. At the side, the base is itself the
        // local point, which the next call reads and then overwrites with the goal.
        const s32 away = angle_sum(rdram, ctx, target_of(rdram, a), half_turn);
        call(rdram, ctx, func_8013A758, {base, r, static_cast<u32>(away), point});
        call(rdram, ctx, func_800F56B4,
             {a, point, static_cast<u32>(static_cast<s32>(read_s16(rdram, a + actor::glide_frames)))});
        call(rdram, ctx, func_800F56E0, {a});
    }
    set_turn_step(rdram, ctx, a);
    call(rdram, ctx, func_8013B744, {a, static_cast<u32>(id), 2});
    write_u16(rdram, a + actor::move_frames, 0);
}

// Sets up the following actor a0's glide, mirroring the leading actor a1's choice.
void func_80135D48(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 l = reg_u32(ctx, a1);
    // The target facing and placement bits come from the leading actor, so func_80135AEC must have
    // run for it first; otherwise this side would mirror an old target. Each animation chosen here
    // is the leader's number plus one, such as 5771 and 5772.
    const s32 t = target_of(rdram, l);
    const u32 g = status_b(rdram, l);
    const bool close = (g & hold::close) != 0;
    write_u16(rdram, a + actor::glide_frames, static_cast<u16>(hold::short_glide));
    // assumed: with no placement bit the animation playing stays.
    s32 id = read_s16(rdram, a + actor::animation_id);
    const auto behind = [&] { set_target(rdram, a, angle_sum(rdram, ctx, t, half_turn)); };
    if ((g & hold::turning) != 0) {
        close ? set_target(rdram, a, t) : behind();
        id = close ? 5776 : ((g & hold::heavy_pair) != 0 ? 6608 : 5772);
    }
    if ((g & hold::facing_partner) != 0) {
        close ? set_target(rdram, a, t) : behind();
        id = close ? 5784 : 5780;
    }
    if ((g & hold::at_side) != 0) {
        behind();
        id = 5788;
        // The result goes straight into this actor's own position, whereas the leading set-up puts
        // the same call's result into a local point.
        call(rdram, ctx, func_800F571C, {a, a + actor::position});
    }
    // Here the leader stands still, so the follower gets a goal 82.5 from it. The two half turns
    // cancel out: a leader target of 0x300 gives this actor 0xB00, and half a turn more is 0x300
    // again, so the goal lies along the leader's target facing.
    if ((g & hold::in_place) != 0) {
        behind();
        id = 5792;
        const Frame local(ctx, 2 * geo::offset_record_size);
        const u32 offset = local.address(0);
        const u32 point = local.address(geo::offset_record_size);
        write_f32(rdram, offset + geo::offset_dx, 0.0f);
        write_f32(rdram, offset + geo::offset_dz, follow_distance);
        const s32 away = angle_sum(rdram, ctx, target_of(rdram, a), half_turn);
        call(rdram, ctx, func_8013A758, {l + actor::position, offset, static_cast<u32>(away), point});
        call(rdram, ctx, func_800F56B4,
             {a, point, static_cast<u32>(static_cast<s32>(read_s16(rdram, a + actor::glide_frames)))});
    }
    if ((g & hold::far_glide) != 0) {
        behind();
        id = 5802;
        write_u16(rdram, a + actor::glide_frames, static_cast<u16>(hold::long_glide));
    }
    if ((g & 0x80C80) != 0) {
        call(rdram, ctx, func_800F56E0, {a});
    }
    if ((g & hold::handed_on) != 0) {
        id = 5798;
    }
    // This comes after all placement tests, because any of them may still change the target or the
    // number of frames.
    set_turn_step(rdram, ctx, a);
    call(rdram, ctx, func_8013B744, {a, static_cast<u32>(id), 2});
}

// One frame of the leading glide of the current actor; v0 = 1 when it ended
// this frame, the hold time then in move_frames.
void func_80135F58(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 a = read_u32(rdram, context + frame::current_actor);
    const u32 b = read_u32(rdram, context + frame::linked_actor);
    set_reg(ctx, v0, leading_glide_step(rdram, ctx, a, b) ? 1 : 0);
}

// v0 = v1 = the hold after the glide: 90 with Y weakened, 210 for a heavy X, else 150.
void func_80136018(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    const u32 y = reg_u32(ctx, a1);
    u32 frames = 150;
    // The partner's meter flags are tested first, so a heavy X against a weakened Y still gets 90
    // and not 210.
    if ((read_u8(rdram, y + actor::meter_flags) & 0x0C) != 0) {
        frames = 90;
    } else if ((status_b(rdram, x) & 0x04) != 0) {
        frames = 210;
    }
    set_reg(ctx, v0, frames);
    set_reg(ctx, v1, frames);
}

// One frame of the leading actor's hold (a1 = its hold parameters): turning
// or shifting the pair once the turn buttons were held long enough.
void func_8013604C(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 params = reg_u32(ctx, a1);
    const u32 a = read_u32(rdram, context + frame::current_actor);
    const u32 b = read_u32(rdram, context + frame::linked_actor);
    const u16 buttons = read_u16(rdram, context + frame::buttons_a);
    // Mark 0x0002 is a latch. Before it is set, a direction must be held for seven frames in a
    // row, and one frame without any direction sets the count back to 0. Movement begins in the
    // same call that sets the latch, and later calls skip the counting.
    if ((read_u16(rdram, a + actor::state_marks) & 0x0002) == 0) {
        if ((buttons & 0x0F00) != 0) {
            const auto frames = static_cast<s16>(read_s16(rdram, a + actor::step_frames) + 1);
            write_u16(rdram, a + actor::step_frames, static_cast<u16>(frames));
            if (frames >= 7) {
                write_u16(rdram, a + actor::state_marks,
                          static_cast<u16>(read_u16(rdram, a + actor::state_marks) | 0x0002));
            }
        } else {
            write_u16(rdram, a + actor::step_frames, 0);
        }
        if ((read_u16(rdram, a + actor::state_marks) & 0x0002) == 0) {
            return;
        }
    }
    const u32 f = status_b(rdram, a);
    const Frame local(ctx, 2 * geo::offset_record_size);
    const u32 w = local.address(0);
    const u32 offset = local.address(geo::offset_record_size);
    if ((f & hold::turning) != 0) {
        const u32 n = call(rdram, ctx, func_8013F240, {buttons});
        float s = 0.0f;
        if ((n & 0xFFFF) != 0) {
            const s32 wanted = read_s32(rdram, game::walking_step::eight_way_angles + 4 * (n & 0xFFFF));
            // Between 228 and 1820 units off, about 20 to 160 degrees, the pair turns by 45 units
            // a frame. Nearer to straight ahead or straight behind it walks instead: a difference
            // of 100 gives a step of 2.0, and one of 2000 gives -2.0.
            const s32 diff = angle_difference(rdram, ctx, facing_of(rdram, a), wanted);
            const s32 m = diff < 0 ? -diff : diff;
            if (m >= 228 && m <= 1820) {
                const s32 k = diff >= 0 ? 45 : -45;
                // Both facings and the stored hold angle change by the same amount, so the pair
                // turns as one body. Leaving one out would put A's place around B out of line with
                // the way the two face.
                write_u32(rdram, a + actor::facing, static_cast<u32>(angle_sum(rdram, ctx, facing_of(rdram, a), k)));
                write_u32(rdram, b + actor::facing, static_cast<u32>(angle_sum(rdram, ctx, facing_of(rdram, b), k)));
                write_u32(rdram, params + hold::params_angle,
                          static_cast<u32>(angle_sum(rdram, ctx, read_s32(rdram, params + hold::params_angle), k)));
            } else {
                s = m < 1024 ? 2.0f : -2.0f;
            }
        }
        write_f32(rdram, offset + geo::offset_dx, 0.0f);
        write_u32(rdram, offset + geo::offset_dz, read_u32(rdram, params + hold::params_distance));
        // A is placed afresh from B's position, the hold angle and the hold distance on every
        // frame, even without input, so B is the pivot and no drift builds up between them.
        call(rdram, ctx, func_8013A758,
             {b + actor::position, offset, read_u32(rdram, params + hold::params_angle), a + actor::position});
        call(rdram, ctx, func_8013A0D8, {read_u32(rdram, a + actor::facing), game::guest_calls::bits(s), w});
        // One shared vector moves both actors, which keeps their spacing. On a turning frame the
        // step is 0, so the pair turns and walks on different frames.
        move_by(rdram, ctx, a, w);
        move_by(rdram, ctx, b, w);
        pair_range(rdram, ctx, a, b, hold_range_divisor, a + actor::quarter_test_bits);
        return;
    }
    if ((f & (hold::at_side | hold::in_place)) == 0) {
        return;
    }
    const bool side = (f & hold::at_side) != 0;
    // The quarter comes from B when A is at the side and from A when it holds in place. It selects
    // both the button masks and the axis of the shift.
    const s32 q = read_s16(rdram, (side ? b : a) + actor::direction_quarter);
    write_f32(rdram, w + geo::offset_dx, 0.0f);
    write_f32(rdram, w + geo::offset_dz, 0.0f);
    const auto shift = [&](float sign) {
        switch (q) {
        case 0: write_f32(rdram, w + geo::offset_dx, 2.0f * sign); break;
        case 1: write_f32(rdram, w + geo::offset_dz, -2.0f * sign); break;
        case 2: write_f32(rdram, w + geo::offset_dx, -2.0f * sign); break;
        case 3: write_f32(rdram, w + geo::offset_dz, 2.0f * sign); break;
        default: break;
        }
    };
    if ((buttons & read_u16(rdram, hold::pair_shift_masks + static_cast<u32>(2 * q))) != 0) {
        shift(1.0f);
    }
    // shift assigns the component and does not add to it, so if both masks match, the second call
    // wins: in quarter 0 the x step ends as -2.0, not 0.
    if ((buttons & read_u16(rdram, hold::pair_shift_masks_second + static_cast<u32>(2 * q))) != 0) {
        shift(-1.0f);
    }
    move_by(rdram, ctx, a, w);
    move_by(rdram, ctx, b, w);
    // The actor whose quarter set the axis goes first in the range call, and the result is not
    // kept here, unlike in the turning hold.
    side ? pair_range(rdram, ctx, b, a, hold_range_divisor) : pair_range(rdram, ctx, a, b, hold_range_divisor);
}

// One frame of the following actor a0's glide beside a1; v0 = 1 once it has
// passed the glide's frames (move_frames counted by the caller).
void func_80136454(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, following_glide_step(rdram, ctx, reg_u32(ctx, a0), reg_u32(ctx, a1)) ? 1 : 0);
}

// The hold's countdown: v0 = 2 when it runs out (the end animation set), 1
// when the input asks for a decision, else 0.
void func_801364C0(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 a = read_u32(rdram, context + frame::current_actor);
    const u16 pressed = read_u16(rdram, context + frame::buttons_b);
    // Either cause zeroes the time just before the decrement, so the hold ends in this same call.
    // Left alone, a stored 90 reaches 0 on the 90th call and runs out on the 91st.
    if ((call(rdram, ctx, func_800F7BD8, {}) & 0xFF) != 0) {
        write_u16(rdram, a + actor::move_frames, 0);
    }
    if ((pressed & 0x0010) != 0) {
        write_u16(rdram, a + actor::move_frames, 0);
    }
    const auto left = static_cast<s16>(read_s16(rdram, a + actor::move_frames) - 1);
    write_u16(rdram, a + actor::move_frames, static_cast<u16>(left));
    const u32 f = status_b(rdram, a);
    // Running out is handled before the input, so a press on the last frame no longer asks for a
    // decision. The end animation is the leading glide's number plus two for the same placement,
    // such as 5771 and 5773.
    if (left < 0) {
        const bool close = (f & hold::close) != 0;
        // assumed: with no placement bit the animation playing stays.
        s32 id = read_s16(rdram, a + actor::animation_id);
        if ((f & hold::turning) != 0) {
            id = close ? 5777 : 5773;
        }
        if ((f & hold::facing_partner) != 0) {
            id = close ? 5785 : 5781;
        }
        if ((f & hold::at_side) != 0) {
            id = 5789;
        }
        if ((f & hold::in_place) != 0) {
            id = 5793;
        }
        call(rdram, ctx, func_8013B744, {a, static_cast<u32>(id), 1});
        set_reg(ctx, v0, 2);
        return;
    }
    if (read_s16(rdram, context + frame::stick_active) != 0 && (f & 0x03) != 0) {
        // The bit is stored in the status word, because the follow-up decision reads it from there
        // to try its stick-driven slots.
        write_u32(rdram, a + actor::status_bits_b, f | 0x400000);
        set_reg(ctx, v0, 1);
        return;
    }
    // The mask 0xC02D covers 0x8000, 0x4000, 0x20, 0x08, 0x04 and 0x01, which are the button bits
    // the decision tests. A new input there needs its bit here too, or it would not ask for a
    // decision.
    set_reg(ctx, v0, (pressed & 0xC02D) != 0 ? 1 : 0);
}

// The leading actor's follow-up from its input: v0 = 0 nothing more, 1
// re-paired, 2 back to the hold, 3 the partner follows, 4 leave.
void func_801365E8(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const Decision d{rdram, ctx, context, read_u32(rdram, context + frame::current_actor),
                     read_u32(rdram, context + frame::linked_actor)};
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(decide(d))));
}

// Partner a1's follow-up to leading actor a0's action; v0 = 1 when it set the
// partner's action and next action.
void func_80136C58(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    const u32 y = reg_u32(ctx, a1);
    set_reg(ctx, v0, 0);
    const u32 bits = read_u32(rdram, read_u32(rdram, x + actor::action_record) + ar::action_bits);
    // Two things are needed: the grant that func_80136D5C recorded during the hold, and bit 0x0001
    // in the leading actor's action. Without both, v0 stays 0 and the partner is left as it was.
    if ((read_u8(rdram, y + actor::response_bits) & hold::response_granted) == 0 || (bits & 0x0001) == 0) {
        return;
    }
    const u32 f = status_b(rdram, x);
    const auto own_action = [&](s32 slot) {
        call(rdram, ctx, func_800F653C,
             {y, static_cast<u32>(static_cast<s32>(read_s8(rdram, y + actor::index))), static_cast<u32>(slot)});
        // v0 is written after the calls because guest functions return their own results in that
        // register.
        call(rdram, ctx, func_800F67DC, {y, 0});
        set_reg(ctx, v0, 1);
    };
    if ((f & hold::turning) != 0 && (f & hold::close) != 0) {
        if ((f & 0x04) != 0) {
            // The whole status word is replaced by 4, so the partner's placement bits are gone
            // before its action starts.
            write_u32(rdram, y + actor::status_bits_b, 4);
            own_action(0x55);
        } else {
            own_action(0x54);
        }
        return;
    }
    if ((f & (hold::turning | hold::facing_partner)) != 0) {
        // Here the slot comes from func_800F6684 and is started on the partner with the leader's
        // index. Although an action is set, v0 is 0, so the caller does not count this as a
        // partner that follows and carries on with its own choices.
        write_u8(rdram, y + actor::response_bits,
                 static_cast<u8>(read_u8(rdram, y + actor::response_bits) | hold::response_from_list));
        const u32 c = call(rdram, ctx, func_800F6684, {x, y, 0});
        call(rdram, ctx, func_800F653C,
             {y, static_cast<u32>(static_cast<s32>(read_s8(rdram, x + actor::index))),
              static_cast<u32>(static_cast<s32>(static_cast<s16>(c)))});
        set_reg(ctx, v0, 0);
        return;
    }
    // assumed: with neither side bit the partner takes no action.
    if ((f & hold::in_place) != 0) {
        own_action(0x98);
    } else if ((f & hold::at_side) != 0) {
        own_action(0x94);
    }
}

// The partner a0's response during the hold, tried once per pairing with buttons a2.
void func_80136D5C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u32 buttons = reg_u32(ctx, a2);
    const u8 mine = read_u8(rdram, a + actor::meter_flags) & 0x0C;
    const u8 theirs = read_u8(rdram, b + actor::meter_flags) & 0x0C;
    // These early returns leave the tried bit clear, so a later frame can still make the attempt.
    // One of the buttons 0x8000, 0x4000, 0x20 or 0x10 is needed, and a partner without the 0x0C
    // meter flags gets no attempt against an actor that has them.
    if ((mine == 0 && theirs != 0) || (read_u8(rdram, a + actor::actor_flags) & 0x01) != 0 ||
        (read_u8(rdram, a + actor::response_bits) & hold::response_tried) != 0 || (buttons & 0xC030) == 0) {
        return;
    }
    u8 r = read_u8(rdram, a + actor::response_bits);
    if ((call(rdram, ctx, func_80120BA0, {a, b, 1}) & 0xFF) != 0) {
        r = static_cast<u8>(read_u8(rdram, a + actor::response_bits) | hold::response_granted);
    }
    // The attempt is used up whether or not it was granted, so repeated pressing does not bring a
    // second chance while the bit stays set.
    write_u8(rdram, a + actor::response_bits, static_cast<u8>(r | hold::response_tried));
}
