// What the computer player makes of an actor's state: the 180-odd state ids
// come down to a situation code 0..35, a few by sub-step or flag bits, and
// two action bits override them all.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "zarn/guest.hpp"

#include "../overlay_terms.hpp"

using namespace guest;
using game::overlay_terms::any;
namespace actor = game::actor_record;
namespace setup = game::overlay_b_setup_words;

namespace {

// move_style_bits
constexpr u16 style_moving = 0x0020;
constexpr u16 style_pushed = 0x0008;
// status_bits_b
constexpr u32 status_bit_2 = 0x0004;
// state_flags
constexpr u16 state_in_group = 0x0010;
// action_entry_flags: the two overrides, the second winning.
constexpr u16 entry_override_a = 0x0020;
constexpr u16 entry_override_b = 0x0040;
constexpr s16 override_a_code = 26;
constexpr s16 override_b_code = 27;
// Both option words carry it for the group rule.
constexpr u32 group_option = 0x0400;

// The code of state s of actor a seen by actor o, before the overrides.
GUEST_INLINE s16 code_of_state(const u8* rdram, u32 a, u32 o, s16 s) {
    const s16 step = read_s16(rdram, a + actor::sub_step);
    const u16 style = read_u16(rdram, a + actor::move_style_bits);
    switch (s) {
    case 1:
    case 27:
    case 140: return 1;
    case 3:
        if (!any(style, style_moving)) {
            return 2;
        }
        return read_s8(rdram, a + actor::index) != read_s8(rdram, o + actor::index) && any(style, style_pushed) ? 25
                                                                                                                : 5;
    case 4: return any(style, style_moving) ? 5 : 0;
    case 7:
    case 26:
    case 31:
    case 32:
    case 33:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39: return 6;
    case 10: {
        const u8 block = read_u8(rdram, a + actor::mark_block_bits);
        return block == 1 || block == 2 || block == 8 ? 17 : 0;
    }
    case 11: return 19;
    case 24:
    case 55: return 14;
    case 34: return step >= 2 ? 6 : 0;
    case 49:
    case 72:
    case 76:
    case 78:
    case 86:
    case 87: return 4;
    case 52:
        if (step < 4) {
            return 8;
        }
        return step <= 6 ? 13 : 0;
    case 53: return 9;
    case 54:
    case 120: return 12;
    case 56: return 11;
    case 79: return 18;
    case 82: return 15;
    case 83:
        if (step >= 0 && step <= 3) {
            return 1;
        }
        return step == 4 || step == 7 || step == 8 ? 10 : 0;
    case 84: return 16;
    case 85: return step == 2 ? 3 : 0;
    case 91:
    case 95: return 23;
    case 92: return any(read_u32(rdram, a + actor::status_bits_b), status_bit_2) ? 29 : 28;
    case 93: return any(read_u32(rdram, o + actor::status_bits_b), status_bit_2) ? 24 : 23;
    case 94: return 28;
    case 98: return 29;
    case 99: return 24;
    case 110: return 8;
    case 116: return 20;
    case 117: return 21;
    case 118: return 7;
    case 123:
        return any(read_u32(rdram, setup::match_option), group_option) &&
                       any(read_u32(rdram, setup::rule_flags), group_option) &&
                       any(read_u16(rdram, a + actor::state_flags), state_in_group)
                   ? 34
                   : 0;
    case 124:
    case 125:
    case 128:
    case 129:
    case 130:
    case 131: return 22;
    case 132:
    case 133:
    case 134:
    case 135:
    case 136: return 17;
    case 139: return 31;
    case 141: return 30;
    case 171: return 35;
    case 172: return 32;
    case 181: return 33;
    default: return 0;
    }
}

} // namespace

// v0 = the situation code of actor a0 as actor a1 sees it.
void func_8010A890(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 o = reg_u32(ctx, a1);
    s16 code = code_of_state(rdram, a, o, read_s16(rdram, a + actor::state_id));
    const u16 overrides = read_u16(rdram, a + actor::action_entry_flags);
    if (any(overrides, entry_override_a)) {
        code = override_a_code;
    }
    if (any(overrides, entry_override_b)) {
        code = override_b_code;
    }
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(code)));
}
