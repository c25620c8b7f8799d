// The checks a standing actor's handlers run every frame: each looks at this
// frame's input and the two actors' layers and marks, and either starts a
// state or a pair state (v0 = 1) or leaves the frame to the next check.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/actors/standing_checks.hpp"
#include "game/overlay_b/moves/walking_step.hpp"

#include "../standing_check_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::standing_check_steps;
namespace actor = game::actor_record;
namespace codes = game::direction_codes;
namespace profile = game::profile_record;
namespace limits = game::standing_checks;
namespace setup = game::overlay_b_setup_words;

namespace {

constexpr u16 turning = 0x0080; // motion_flags
constexpr s16 waiting_state = 27;
constexpr s32 narrow_front = 341;
constexpr s32 wide_front = 512;
constexpr s32 target_front = 910;
constexpr float reach_range = 120.0f;

GUEST_INLINE bool below(const CheckFrame& f, u32 limit) {
    return f.linked_distance() < read_f64(f.rdram, limit);
}
GUEST_INLINE u8 marks(const CheckFrame& f, u32 a) {
    return read_u8(f.rdram, a + actor::frame_marks);
}
GUEST_INLINE bool done(guest_context* ctx, bool acted) {
    set_reg(ctx, v0, acted ? 1u : 0u);
    return acted;
}

} // namespace

// Pad press 0x0004: starts state 162 toward the first other actor ahead in
// the chosen direction whose zone C's step would reach, else state 3.
void func_80149844(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    const u16 held = f.held();
    if ((held & 0x0004) == 0) {
        done(ctx, false);
        return;
    }
    const u32 m = call(rdram, ctx, func_8013F240, {held});
    const u32 aim =
        m != 0 ? read_u32(rdram, game::walking_step::eight_way_angles + 4 * m) : read_u32(rdram, f.c + actor::facing);
    write_u32(rdram, f.c + actor::turn_step, aim);
    const s8 own = read_s8(rdram, f.c + actor::index);
    for (u32 i = 0; i < actor::count; i++) {
        const s8 target = read_s8(rdram, f.c + actor::target_index);
        if (static_cast<s32>(i) == own || static_cast<s32>(i) == target) {
            continue;
        }
        const u32 o = actor::at(i);
        if ((f.flags(f.c) & f.flags(o) & shared_layers) == 0 || (f.flags(o) & standing_up) == 0) {
            continue;
        }
        const u32 reached = call(rdram, ctx, func_80138900, {f.c, f.c + actor::velocity, 0xFFFFFFFFu});
        const s8 other = read_s8(rdram, o + actor::index);
        if (static_cast<s8>(reached & 0xFF) != other) {
            continue;
        }
        const s32 toward =
            static_cast<s32>(call(rdram, ctx, func_8013A258, {f.c + actor::base_position, o + actor::base_position}));
        if (f.apart(toward, read_s32(rdram, f.c + actor::turn_step)) < target_front) {
            write_u8(rdram, f.c + actor::target_index, static_cast<u8>(other));
            enter(f.rdram, f.ctx, f.c, 162);
            f.drop();
            done(ctx, true);
            return;
        }
    }
    enter(f.rdram, f.ctx, f.c, 3);
    done(ctx, true);
}

// Pad button 0x4000: turns toward a standing partner in front, reaches for
// a blocking one, or starts state 34.
void func_80149CB0(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    f.clear(f.c, actor::motion_flags, turning);
    if ((f.held() & 0x4000) == 0) {
        done(ctx, false);
        return;
    }
    if ((f.flags(f.c) & shared_layers) == 0) {
        if ((f.flags(f.c) & layer_b) != 0) {
            call(rdram, ctx, func_80149E84, {f.context});
            done(ctx, true);
        } else if ((f.flags(f.c) & side_plane) != 0) {
            enter(f.rdram, f.ctx, f.c, 178);
            done(ctx, true);
        } else {
            done(ctx, false);
        }
        return;
    }
    const Frame local(ctx, 8);
    const u32 d = local.address();
    if (f.shared() && (f.flags(f.l) & standing_up) != 0 && f.within(pair_range, d)) {
        call(rdram, ctx, func_8013C15C, {f.l, 0});
        if (f.apart(f.facing(f.c), read_s32(rdram, d)) < narrow_front) {
            enter(f.rdram, f.ctx, f.c, f.has_byte(f.c, actor::stance_flags, 0x01) ? 40 : 108);
            done(ctx, true);
            return;
        }
    }
    const u8 block = read_u8(rdram, f.l + actor::contact_block_bits);
    if (f.shared() && (block & 0x01) != 0 && (block & 0x10) == 0 && f.within(reach_range, d, 1) &&
        f.apart(read_s32(rdram, d), f.facing(f.c)) < wide_front) {
        enter(f.rdram, f.ctx, f.c, 41);
        done(ctx, true);
        return;
    }
    if (f.state(f.c) == waiting_state) {
        f.set(f.c, actor::motion_flags, turning);
    }
    enter(f.rdram, f.ctx, f.c, 34);
    done(ctx, true);
}

// Starts state 31, 32 or 33 by the held directions of C's quarter, else by
// the partner's layer; nothing when neither says.
void func_80149E84(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    const u32 q = static_cast<u32>(static_cast<s32>(read_s16(rdram, f.c + actor::direction_quarter)));
    const u16 held = f.held();
    const u16 partner = f.flags(f.l);
    if ((held & read_u16(rdram, game::control_handlers::quarter_buttons_c + 2 * q)) != 0) {
        enter(f.rdram, f.ctx, f.c, 31);
    } else if ((held & read_u16(rdram, game::control_handlers::quarter_buttons + 2 * q)) != 0) {
        enter(f.rdram, f.ctx, f.c, 32);
    } else if ((partner & layer_a) != 0) {
        enter(f.rdram, f.ctx, f.c, 31);
    } else if ((partner & layer_c) != 0) {
        enter(f.rdram, f.ctx, f.c, 32);
    } else if ((partner & layer_b) != 0) {
        f.clear(f.c, actor::motion_flags, 0x0004);
        if (f.difference(f.facing(f.c), f.linked_angle()) <= 0) {
            f.set(f.c, actor::motion_flags, 0x0004);
        }
        enter(f.rdram, f.ctx, f.c, 33);
    }
}

// Pad button 0x8000: the hold pair, state 185 on the side plane, else state 83.
void func_80149F5C(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    f.clear(f.c, actor::motion_flags, turning);
    const u16 held = f.held();
    if ((f.flags(f.c) & side_plane) != 0 && (held & hold_bit) != 0) {
        enter(f.rdram, f.ctx, f.c, 185);
        done(ctx, true);
        return;
    }
    if ((call(rdram, ctx, func_8014A058, {f.c, f.l, held}) & 0xFF) == 1) {
        f.drop();
        done(ctx, true);
        return;
    }
    if ((held & hold_bit) == 0) {
        done(ctx, false);
        return;
    }
    if (f.state(f.c) == waiting_state) {
        f.set(f.c, actor::motion_flags, turning);
    }
    if ((f.flags(f.c) & layer_b) != 0 && (f.profile_bits(f.c, profile::profile_bits) & 0x0004) != 0) {
        call(rdram, ctx, func_80149E84, {f.context});
    } else {
        enter(f.rdram, f.ctx, f.c, 83);
    }
    done(ctx, true);
}

// v0 = 1 when input bits a2 start the hold pair 73/74 of actor a0 with its
// standing partner a1 in range.
void func_8014A058(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const u32 l = reg_u32(ctx, a1);
    u16 b = reg_u16(ctx, a2);
    const CheckFrame f{rdram, ctx, 0, c, l};
    if (!hold_pair_allowed(f, b)) {
        done(ctx, false);
        return;
    }
    start_hold_pair(f, b);
    done(ctx, true);
}

// Pad button 0x0010: never passes once pressed; a pair by the partner's
// stance and marks, else state 79.
void func_8014A194(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    if ((f.held() & 0x0010) == 0) {
        done(ctx, false);
        return;
    }
    const u16 own = f.flags(f.c);
    if ((own & side_plane) != 0) {
        enter(f.rdram, f.ctx, f.c, 179);
    } else if ((own & layer_b) != 0) {
        enter(f.rdram, f.ctx, f.c, 9);
    } else if (f.standing_partner() && f.within(pair_range)) {
        f.drop();
        f.pair(59, 60);
    } else if ((marks(f, f.l) & 0x03) == 0x01 && f.shared_a() && below(f, limits::close_pair_limit)) {
        f.drop();
        f.pair(61, 62);
    } else if ((marks(f, f.l) & 0x08) != 0 && f.shared_a() && below(f, limits::marked_pair_limit)) {
        f.drop();
        f.pair(67, 68);
    } else {
        f.drop();
        enter(f.rdram, f.ctx, f.c, 79);
    }
    done(ctx, true);
}

// Pad button 0x0020: a turn away from a partner facing the other way, a
// pair by the partner's state, stance and marks, else state 118.
void func_8014A364(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    if ((f.held() & 0x0020) == 0) {
        done(ctx, false);
        return;
    }
    const u32 bits = f.profile_bits(f.c, profile::profile_bits);
    if ((bits & 0x380000) != 0 && f.shared_a() && (f.flags(f.l) & 0x0800) != 0) {
        const s32 d = f.apart(f.facing(f.l), f.linked_angle());
        if (d < 113 || d >= 1936) {
            f.drop();
            enter(f.rdram, f.ctx, f.c, 29);
            done(ctx, true);
            return;
        }
    }
    if (f.state(f.l) == 53 && f.shared() && below(f, limits::lifted_pair_limit)) {
        f.drop();
        f.pair(155, 156);
        done(ctx, true);
        return;
    }
    const u8 role = read_u8(rdram, f.c + actor::actor_flags);
    if (((read_u32(rdram, setup::rule_flags) & 0x100) != 0 || (f.flags(f.c) & layer_a) != 0) && (role & 0x03) == 0 &&
        f.standing_partner() && f.within(pair_range)) {
        f.clear(f.c, actor::motion_flags, 0x0008);
        f.drop();
        if ((bits & 0x2000) != 0) {
            f.pair(96, 97);
        } else {
            f.pair(69, 70);
        }
        done(ctx, true);
        return;
    }
    if ((marks(f, f.l) & 0x03) == 0x01 && f.shared_a() && below(f, limits::close_pair_limit_b)) {
        f.drop();
        f.pair(63, 64);
    } else if ((marks(f, f.l) & 0x08) != 0 && f.shared_a() && below(f, limits::marked_pair_limit_b)) {
        f.drop();
        f.pair(67, 68);
    } else if ((f.flags(f.c) & shared_layers) == 0 || (role & 0x01) != 0) {
        done(ctx, false);
        return;
    } else {
        f.drop();
        enter(f.rdram, f.ctx, f.c, 118);
    }
    done(ctx, true);
}

// Pad button 0x0002 on a shared layer: a pair by the partner's stance, state
// and marks, or nothing.
void func_8014A65C(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    if (!f.shared() || (f.held() & grab_bit) == 0) {
        done(ctx, false);
        return;
    }
    if (f.standing_partner() && f.within(pair_range)) {
        f.drop();
        f.pair(57, 58);
    } else if (f.state(f.l) == 53 && below(f, limits::lifted_pair_limit_b)) {
        f.drop();
        f.pair(155, 156);
    } else if ((marks(f, f.l) & 0x01) != 0 && (marks(f, f.l) & 0x02) == 0 && below(f, limits::close_pair_limit_c)) {
        f.drop();
        f.pair(63, 64);
    } else {
        done(ctx, false);
        return;
    }
    done(ctx, true);
}

// The stick pushed: state 187 on the side plane, else state 27, or state 83
// at its third sub-step when C may take class 102 against its partner.
void func_8014A7B8(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    if (!f.stick()) {
        done(ctx, false);
        return;
    }
    f.drop();
    if ((f.flags(f.c) & side_plane) != 0) {
        enter(f.rdram, f.ctx, f.c, 187);
    } else if ((call(rdram, ctx, func_800F7C9C, {f.c, f.l, 102}) & 0xFF) == 0) {
        enter(f.rdram, f.ctx, f.c, waiting_state);
    } else {
        enter(f.rdram, f.ctx, f.c, 83);
        f.go(3);
        write_u32(rdram, f.c + actor::status_bits_b, 0x00400000u);
    }
    done(ctx, true);
}

// Pad press 0x0008: v0 = 1 when the option mode's pair entry takes the input.
void func_8014A858(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    if ((f.pressed() & 0x0008) == 0) {
        done(ctx, false);
        return;
    }
    done(ctx, call(rdram, ctx, func_80143778, {f.c, f.held()}) != 0);
}
