// Which special approach an actor starts: the slot of the approaches that
// end in a hold or a throw, the slot of the approaches from the side, both
// by the other actor's state and the actor's own abilities; and the
// standing state's entry into the approach states from the frame's input.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "zarn/guest.hpp"

#include "../overlay_terms.hpp"

using namespace guest;
using game::overlay_terms::enter;
using game::overlay_terms::flags_of;
using game::overlay_terms::state_of;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace profile = game::profile_record;
namespace records = game::action_records;
namespace setup = game::overlay_b_setup_words;
namespace handlers = game::control_handlers;

namespace {

constexpr u8 block_bits = 0x03; // contact_block_bits
constexpr u8 own_block = 0x01;
constexpr u32 paired_action = 0x800000; // action_bits of the record test
constexpr u16 raised = 0x0008;          // state_flags
constexpr u16 stance_b = 0x0010;
constexpr u16 stance_c = 0x0020;
constexpr u16 stance_d = 0x0080;
constexpr u16 guarded = 0x0200;
constexpr u16 press_bit = 0x8000;      // buttons_b
constexpr u16 direction_bits = 0x0F00; // buttons_a
constexpr u32 no_entries = 0x404;      // play_options

GUEST_INLINE u32 features_of(const u8* rdram, u32 a) {
    return read_u32(rdram, read_u32(rdram, a + actor::profile_record) + profile::action_feature_bits);
}
GUEST_INLINE bool has_feature(const u8* rdram, u32 a, u32 mask) {
    return (features_of(rdram, a) & mask) != 0;
}
GUEST_INLINE bool allowed(u8* rdram, guest_context* ctx, u32 a, u32 b, u32 slot) {
    return (call(rdram, ctx, func_800F7C9C, {a, b, slot}) & 0xFF) != 0;
}

// B's own action record while it blocks, else that of the actor it links to,
// is a paired action.
bool record_test(const u8* rdram, u32 b) {
    const u32 source = (read_u8(rdram, b + actor::contact_block_bits) & own_block) != 0
                           ? b
                           : actor::linked(read_s8(rdram, b + actor::linked_index));
    return (read_u32(rdram, read_u32(rdram, source + actor::action_record) + records::action_bits) & paired_action) !=
           0;
}

// The two-way class of B's state: true for the first branch.
bool first_class(const u8* rdram, u32 b) {
    if ((read_u8(rdram, b + actor::contact_block_bits) & block_bits) == 0) {
        return (flags_of(rdram, b) & guarded) != 0;
    }
    switch (state_of(rdram, b)) {
    case 71:
    case 72: return true;
    case 75:
    case 76:
    case 77:
    case 78: return !record_test(rdram, b);
    default: return false;
    }
}

// Slot s when A has feature m, else 0.
GUEST_INLINE u32 with_feature(const u8* rdram, u32 a, u32 s, u32 m) {
    return has_feature(rdram, a, m) ? s : 0;
}

GUEST_INLINE s16 quarter_of(u8* rdram, guest_context* ctx, u32 a, u32 d) {
    return static_cast<s16>(call(rdram, ctx, func_800F5FF8, {a, d & 0xFFFF}));
}

} // namespace

// v0 = the slot of actor a0's hold or throw approach to actor a1, or 0.
void func_80145624(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u16 bf = flags_of(rdram, b);
    u32 slot = 0;
    if (state_of(rdram, b) == 141 && read_s16(rdram, b + actor::sub_step) < 3) {
        const bool high = (bf & stance_c) != 0;
        slot = with_feature(rdram, a, high ? 280 : 279, high ? 0x200000 : 0x100000);
    }
    if (slot == 0 && (bf & (stance_b | stance_d)) != 0 && has_feature(rdram, a, 0x80)) {
        slot = 263;
    }
    if (slot == 0 && (bf & raised) != 0) {
        if (first_class(rdram, b)) {
            slot = allowed(rdram, ctx, a, b, 262) ? 262 : with_feature(rdram, a, 261, 0x40);
        } else {
            slot = allowed(rdram, ctx, a, b, 257) ? 257 : with_feature(rdram, a, 256, 0x20);
        }
    }
    if (slot == 0 && (bf & stance_c) != 0) {
        slot = first_class(rdram, b) ? with_feature(rdram, a, 264, 0x100) : with_feature(rdram, a, 263, 0x80);
    }
    set_reg(ctx, v0, slot);
}

// v0 = the slot of actor a0's approach to actor a1 from the side, or 0.
void func_80146A48(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    u32 slot = 273;
    u32 mask = 0x20000;
    const auto take_274 = [&] {
        slot = 274;
        mask = 0x40000;
    };
    if ((read_u8(rdram, b + actor::contact_block_bits) & block_bits) == 0) {
        if (allowed(rdram, ctx, a, b, 275)) {
            set_reg(ctx, v0, 275);
            return;
        }
        if ((flags_of(rdram, b) & guarded) != 0) {
            take_274();
        }
    } else {
        switch (state_of(rdram, b)) {
        case 71:
        case 72: take_274(); break;
        case 75:
        case 76:
        case 77:
        case 78:
            if (!record_test(rdram, b)) {
                take_274();
            }
            break;
        case 141:
            if (read_s16(rdram, b + actor::sub_step) <= 2 && (flags_of(rdram, b) & raised) != 0) {
                slot = 281;
                mask = 0x400000;
            }
            break;
        default: break;
        }
    }
    set_reg(ctx, v0, with_feature(rdram, a, slot, mask));
}

// The standing state's entry into an approach from the frame's input at
// frame context a0 and direction bits a1; v0 = 1 when it entered a state.
void func_80148E20(u8* rdram, guest_context* ctx) {
    const u32 c = reg_u32(ctx, a0);
    const u32 d = reg_u32(ctx, a1);
    const u32 a = read_u32(rdram, c + frame::current_actor);
    const u32 l = read_u32(rdram, c + frame::linked_actor);
    const u16 held = read_u16(rdram, c + frame::buttons_a);
    set_reg(ctx, v0, 0);
    if ((read_u16(rdram, c + frame::buttons_b) & press_bit) == 0) {
        return;
    }
    const u16 af = flags_of(rdram, a);
    const u16 lf = flags_of(rdram, l);
    const u32 q = static_cast<u32>(static_cast<s32>(read_s16(rdram, a + actor::direction_quarter)));
    if ((read_u32(rdram, setup::rule_flags) & no_entries) == 0) {
        if ((af & raised) != 0 && (lf & stance_c) != 0) {
            write_u16(rdram, a + actor::target_quarter, static_cast<u16>(quarter_of(rdram, ctx, a, d)));
            enter(rdram, ctx, a, 125);
            call(rdram, ctx, func_8014BC98, {a});
            set_reg(ctx, v0, 1);
            return;
        }
        if ((af & stance_b) != 0 && (lf & stance_c) != 0 && has_feature(rdram, a, 0x8000) &&
            (held & read_u16(rdram, handlers::quarter_buttons + 2 * q)) != 0) {
            enter(rdram, ctx, a, 128);
            set_reg(ctx, v0, 1);
            return;
        }
    }
    if ((af & stance_b) != 0 && (lf & raised) != 0 && (d & read_u16(rdram, handlers::quarter_buttons_c + 2 * q)) != 0 &&
        (call(rdram, ctx, func_801431F0, {a}) & 0xFF) != 0) {
        const u32 slot = call(rdram, ctx, func_80146A48, {a, l});
        write_u16(rdram, a + actor::action_slot, static_cast<u16>(slot));
        if (static_cast<s16>(slot) != 0) {
            enter(rdram, ctx, a, 130);
            set_reg(ctx, v0, 1);
            return;
        }
    }
    if ((af & raised) == 0 || (lf & raised) == 0 || (lf & guarded) == 0 || !has_feature(rdram, a, 0x2000) ||
        (held & direction_bits) == 0 || static_cast<s32>(call(rdram, ctx, func_8013F2C8, {held})) != -1) {
        set_reg(ctx, v0, 0);
        return;
    }
    call(rdram, ctx, func_8014BC98, {a});
    write_u16(rdram, a + actor::target_quarter, static_cast<u16>(quarter_of(rdram, ctx, a, d)));
    enter(rdram, ctx, a, 126);
    set_reg(ctx, v0, 1);
}
