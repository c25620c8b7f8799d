// The paired drive: the driver picks a direction from its input and its
// quarter of the floor, turns, then moves itself and its partner together
// at its own velocity until a limit or a third actor stops them; the driven
// actor follows the driver's animations and cues.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/pairs/cue_pairs.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"

#include "../cue_pair_steps.hpp"
#include "../overlay_terms.hpp"
#include "../pair_body_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_body;
using namespace game::cue_pair;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace cp = game::cue_pairs;
namespace codes = game::direction_codes;
using game::overlay_terms::animation_of;
using game::overlay_terms::index_arg;

namespace {

constexpr s16 driving_state = 17;
constexpr s16 driven_state = 18;
constexpr s32 flank_turn = 1024;
constexpr s32 facing_reach = 1024;
constexpr u32 drive_speed_mode = 5;
constexpr u8 stops_at_limit = 0x04; // response_bits of the driven actor
constexpr u16 blocking = 0x18;      // frame_flags of a third actor
// Ids are built by adding: the sister state adds 16, cue 0x01 adds 8, the end of the turn adds 2,
// and the finish 2 or 4 more. State 17 with cue 0x01 plays 5852, then 5854, then 5856 at a limit
// or 5858 when stopped.
constexpr s16 first_animation = 5844;

GUEST_INLINE s32 side_of(const u8* rdram, u32 a) {
    return read_s16(rdram, a + actor::target_quarter);
}

} // namespace

// The driving side of the paired drive (states 17 and its sister).
void func_80129A30(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    const bool driving = state_of(rdram, p.a) == driving_state;
    // The direction is kept in guest memory in a slot picked by the actor's index, so what step 0
    // settles is still there in the later steps.
    const u32 direction = cp::drive_direction_of(p.i);
    switch (sub_step(rdram, p.a)) {
    case 0:
        // Set once for the whole drive, and before the direction is settled below: the masks, the
        // limits and the search for other actors go by this quarter.
        write_u16(rdram, p.a + actor::target_quarter,
                  read_u16(rdram, (driving ? p.l : p.a) + actor::direction_quarter));
        // The raw buttons go in first, since func_80129F40 reads this slot and replaces its
        // content with one direction mask.
        write_u16(rdram, direction, read_u16(rdram, p.context + frame::buttons_recent));
        if ((call(rdram, ctx, func_80129F40, {p.a, p.l, direction}) & 0xFF) != 0) {
            set_cues(rdram, p.a, 0x01);
        }
        play(rdram, ctx, p.a, first_animation + (driving ? 0 : 16) + (cue(rdram, p.a, 0x01) ? 8 : 0), 2);
        call(rdram, ctx, func_80140570, {p.a, 0, read_u16(rdram, direction)});
        advance(rdram, p.a);
        break;
    case 1:
        call(rdram, ctx, func_8014156C, {p.a, p.l});
        if (frames_left(rdram, p.a) <= 0) {
            // Cue 0x01 turns the driver by +1024 and the driven actor by -1024; without it both
            // signs flip.
            set_facing(rdram, p.a, facing_of(rdram, p.a) + (cue(rdram, p.a, 0x01) ? flank_turn : -flank_turn));
            play(rdram, ctx, p.a, animation_of(rdram, p.a) + 2, 1);
            const auto k = static_cast<s32>(call(rdram, ctx, func_8013F204, {read_u16(rdram, direction)}));
            call(rdram, ctx, func_8013DB00, {p.a, 0, drive_speed_mode});
            // The speed comes back in floating-point register 0 and is taken as raw bits before
            // the next call can overwrite it.
            const u32 s = fpr_bits(ctx, 0);
            call(rdram, ctx, func_8013A0D8,
                 {read_u32(rdram, codes::quarter_angles_a + 4 * static_cast<u32>(k)), s, p.a + actor::velocity});
            advance(rdram, p.a);
        }
        break;
    case 2: {
        call(rdram, ctx, func_8013D9B0, {p.a, p.a + actor::velocity});
        // The partner is moved by the driver's velocity, not by its own, so both calls work from
        // one vector and the pair stays together.
        call(rdram, ctx, func_8013D9B0, {p.l, p.a + actor::velocity});
        const u32 r = call(rdram, ctx, func_8012A480, {p.a, p.l, read_u16(rdram, direction)});
        if (r == 1) {
            set_cues(rdram, p.a, 0x02);
        } else if (r == 2) {
            set_cues(rdram, p.a, 0x04);
        }
        if ((call(rdram, ctx, func_8012A5B8, {p.a, p.l}) & 0xFF) != 0) {
            set_cues(rdram, p.a, 0x04);
        }
        // The cues are tested rather than r, because the driven actor can set 0x04 on the driver
        // too. The limit cue goes first, so it wins when both are set, unless the partner carries
        // stops_at_limit.
        if (cue(rdram, p.a, 0x02)) {
            if ((read_u8(rdram, p.l + actor::response_bits) & stops_at_limit) == 0) {
                play(rdram, ctx, p.a, animation_of(rdram, p.a) + 2, 3);
                advance(rdram, p.a);
                break;
            }
            // The driven side also looks for 0x02 before 0x04. If the first stayed on, it would go
            // to step 3 while the driver goes to step 4.
            clear_cues(rdram, p.a, 0x02);
            set_cues(rdram, p.a, 0x04);
        }
        if (cue(rdram, p.a, 0x04)) {
            play(rdram, ctx, p.a, animation_of(rdram, p.a) + 4, 3);
            set_sub_step(rdram, p.a, sub_step(rdram, p.a) + 2);
        }
        break;
    }
    case 3:
        if ((end_of_move(rdram, ctx, p.context, 0) & 0xFF) != 0) {
            call(rdram, ctx, func_800F67DC, {p.a, 83});
            call(rdram, ctx, func_800F6964, {p.a});
        }
        break;
    case 4: end_of_move(rdram, ctx, p.context, 0x200); break;
    default: break;
    }
}

// The driven side of the paired drive (states 18 and its sister).
void func_80129D9C(u8* rdram, guest_context* ctx) {
    const Pair p = pair_of(rdram, ctx);
    const bool driven = state_of(rdram, p.a) == driven_state;
    switch (sub_step(rdram, p.a)) {
    case 0:
        play(rdram, ctx, p.a, partner_next(rdram, p.l), 3);
        advance(rdram, p.a);
        break;
    case 1:
        if (frames_left(rdram, p.a) <= 0) {
            // The driver's cue is read here with the opposite sign, so the two actors turn in
            // opposite directions.
            set_facing(rdram, p.a, facing_of(rdram, p.a) + (cue(rdram, p.l, 0x01) ? -flank_turn : flank_turn));
            play(rdram, ctx, p.a, partner_next(rdram, p.l), 1);
            advance(rdram, p.a);
        }
        break;
    case 2:
        // Same order as in the driver's step 2, so both sides pick the same ending: step 3 for cue
        // 0x02, step 4 for cue 0x04.
        if (cue(rdram, p.l, 0x02)) {
            play(rdram, ctx, p.a, partner_next(rdram, p.l), 3);
            advance(rdram, p.a);
        } else if (cue(rdram, p.l, 0x04)) {
            play(rdram, ctx, p.a, partner_next(rdram, p.l), 3);
            set_sub_step(rdram, p.a, sub_step(rdram, p.a) + 2);
        } else if ((call(rdram, ctx, func_8012A5B8, {p.a, p.l}) & 0xFF) != 0) {
            // The contact is reported to the driver instead of being acted on here. This actor
            // stays in step 2 and follows the cue on a later frame.
            set_cues(rdram, p.l, 0x04);
        }
        break;
    case 3:
        if (driven) {
            or_half(rdram, p.a + actor::state_flags, 0x0100);
            or_half(rdram, p.a + actor::motion_flags, 0x2000);
        }
        end_of_move(rdram, ctx, p.context, driven ? 2643 : 2644);
        break;
    case 4: end_of_move(rdram, ctx, p.context, 0); break;
    default: break;
    }
}

// Rewrites direction *a2 of driver a0 (partner a1) to one of its side's two
// masks; v0 = 1 when it is the alternative one.
void func_80129F40(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u32 at = reg_u32(ctx, a2);
    const s32 side = side_of(rdram, a);
    const u16 ma = read_u16(rdram, cp::drive_masks_a + 2 * static_cast<u32>(side));
    const u16 mb = read_u16(rdram, cp::drive_masks_b + 2 * static_cast<u32>(side));
    const auto both = static_cast<u16>(ma | mb);
    // Buttons outside the side's two masks are dropped, so a push that fits neither counts as no
    // choice and the fallback below decides.
    u16 h = static_cast<u16>(read_u16(rdram, at) & both);
    if ((h & codes::direction_bits) == 0) {
        const u32 l = call(rdram, ctx, func_8012A1A0, {a, b});
        // A mask of 0 or of both ways gives no preference, so the position decides: x = 12 on side
        // 0 picks right. A coordinate of exactly 0 gives right on side 0 and up on side 3, but
        // down on side 1 and left on side 2.
        if (l == 0 || l == both) {
            const float x = read_f32(rdram, a + actor::position_x);
            const float z = read_f32(rdram, a + actor::position_z);
            switch (side) {
            case 0: h = x >= 0.0f ? codes::right : codes::left; break;
            case 1: h = z > 0.0f ? codes::up : codes::down; break;
            case 2: h = x > 0.0f ? codes::right : codes::left; break;
            case 3: h = z >= 0.0f ? codes::up : codes::down; break;
            default: break;
            }
        } else {
            // The others stand toward one way, so the opposite one is taken.
            h = (l & ma) != 0 ? mb : ma;
        }
    }
    const bool driving = state_of(rdram, a) == driving_state;
    const u16 primary = driving ? ma : mb;
    const u16 other = driving ? mb : ma;
    // If the input holds both ways, the primary one wins. The sister state swaps the two masks, so
    // the same direction can return 0 in one state and 1 in the other.
    if ((h & primary) != 0) {
        write_u16(rdram, at, primary);
        set_reg(ctx, v0, 0);
        return;
    }
    write_u16(rdram, at, other);
    set_reg(ctx, v0, 1);
}

// v0 = the D-pad bits toward the other actors in play (neither a0 nor a1)
// that stand beyond the limit of a0's side.
void func_8012A1A0(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const s32 side = side_of(rdram, a);
    const double upper = read_f64(rdram, cp::drive_beyond_upper);
    const double lower = read_f64(rdram, cp::drive_beyond_lower);
    const float ax = read_f32(rdram, a + actor::base_x);
    const float az = read_f32(rdram, a + actor::base_z);
    const s8 skipped = read_s8(rdram, b + actor::index);
    u32 mask = 0;
    for (u32 k = 0; k < actor::count; k++) {
        const u32 x = actor::at(k);
        // The driver is skipped by address and its partner by index. Either of the two bits in
        // blocking is enough for an actor to count.
        if (x == a || static_cast<s32>(k) == skipped || read_s16(rdram, x + actor::pad_index) == actor::no_pad ||
            (read_u16(rdram, x + actor::frame_flags) & blocking) == 0) {
            continue;
        }
        const float kx = read_f32(rdram, x + actor::base_x);
        const float kz = read_f32(rdram, x + actor::base_z);
        // Sides 0 and 2 test z against the limit and compare x for the direction; sides 1 and 3 do
        // the reverse. On side 0, a driver at x = 10 and another actor past the upper limit at x =
        // -40 add left. Several actors can add up to both ways.
        switch (side) {
        case 0:
            if (kz > upper) {
                mask |= ax > kx ? codes::left : codes::right;
            }
            break;
        case 1:
            if (kx > upper) {
                mask |= kz > az ? codes::up : codes::down;
            }
            break;
        case 2:
            if (kz < lower) {
                mask |= kx > ax ? codes::right : codes::left;
            }
            break;
        case 3:
            if (kx < lower) {
                mask |= az > kz ? codes::down : codes::up;
            }
            break;
        default: break;
        }
    }
    set_reg(ctx, v0, mask);
}

// v0 = 0 inside the drive's limits for direction a2, 1 at a limit, 2 at a
// limit with an actor beyond it that way.
void func_8012A480(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u16 h = reg_u16(ctx, a2);
    const s32 side = side_of(rdram, a);
    const double high = read_f64(rdram, cp::drive_limit_high);
    bool limit = false;
    // The comparisons are strict, so an actor exactly on a limit still counts as inside. The high
    // limit serves both axes, while x and z have a low limit each.
    if (side == 0 || side == 2) {
        const double x = read_f32(rdram, a + actor::base_x);
        limit = ((h & codes::left) != 0 && read_f64(rdram, cp::drive_limit_x_low) > x) ||
                ((h & codes::right) != 0 && high < x);
    } else if (side == 1 || side == 3) {
        const double z = read_f32(rdram, a + actor::base_z);
        limit = ((h & codes::down) != 0 && read_f64(rdram, cp::drive_limit_z_low) > z) ||
                ((h & codes::up) != 0 && high < z);
    }
    if (!limit) {
        set_reg(ctx, v0, 0);
        return;
    }
    // Other actors are looked for after a limit is reached, and they must stand in the direction
    // of travel; one on the opposite way leaves the result at 1.
    set_reg(ctx, v0, (call(rdram, ctx, func_8012A1A0, {a, b}) & h) != 0 ? 2 : 1);
}

// v0 = 1 when an actor other than a1 is in contact with a0 within a quarter
// turn of a0's facing.
void func_8012A5B8(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u32 n = call(rdram, ctx, func_80138900, {a, 0, index_arg(rdram, b)}) & 0xFF;
    // 0xFF stands for no contact and must be caught before n is used to find an actor.
    if (n == 0xFF) {
        set_reg(ctx, v0, 0);
        return;
    }
    const Frame record(ctx, 16);
    call(rdram, ctx, func_8013A1A8, {a + actor::base_position, actor::at(n) + actor::base_position, record.address()});
    // The last word of the 16-byte record holds the angle toward the other actor.
    const s32 toward = read_s32(rdram, record.address(12));
    // A difference of 1023 to either side still counts, 1024 does not.
    set_reg(ctx, v0,
            magnitude(rdram, ctx, angle_difference(rdram, ctx, facing_of(rdram, a), toward)) < facing_reach ? 1 : 0);
}
