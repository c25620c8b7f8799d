// The approaching actor's reach: the first candidate within reach of its
// reaching joints, the engagement it then chooses with that target (a pair
// of states, a three-actor sequence, or none), the pairing by the two
// actors' flags and the three-actor start.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/contact/contact.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/guest_calls.hpp"

#include "../overlay_terms.hpp"
#include "../point_layout.hpp"
#include "../single_contact_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::point_layout;
using game::single_contact::flags_of;
using game::single_contact::heavy;
using game::single_contact::status_b;
namespace actor = game::actor_record;
namespace geo = game::plane_geometry;
using game::guest_calls::bits;
using game::overlay_terms::floor_distance;
using game::overlay_terms::state_of;
using game::overlay_terms::sub_step;

namespace {

// f64 of the overlay's data.
constexpr u32 reach_scale = 0x80153218u;
// Both height limits are compared with the candidate's position_y, and they matter only when the
// approaching actor has flag 0x0008 and the candidate has 0x0080.
constexpr u32 joint_height_limit = 0x80153220u;
constexpr u32 radius_scale = 0x80153228u;
constexpr u32 base_height_limit = 0x80153230u;

// The three radii belong to the fixed-distance tests of func_8013401C; the general case derives
// its radius from joint distances in reaches_ahead instead.
constexpr float held_reach = 90.0f;
constexpr float low_reach = 45.0f;
constexpr float raised_reach = 35.0f;
constexpr s32 held_facing = 227;

// Adds bits and leaves the rest of the word alone. Places that must drop bits write status_bits_b
// directly.
GUEST_INLINE void or_status_b(u8* rdram, u32 a, u32 bits_to_set) {
    write_u32(rdram, a + actor::status_bits_b, status_b(rdram, a) | bits_to_set);
}
GUEST_INLINE bool plain_actor(const u8* rdram, u32 a) {
    return (read_u8(rdram, a + actor::actor_flags) & 0x01) == 0;
}
GUEST_INLINE u8 index_of(const u8* rdram, u32 a) {
    return read_u8(rdram, a + actor::index);
}
// Takes the candidate's index, not its record address, because the radius table is addressed by
// index and entry.
GUEST_INLINE float radius(const u8* rdram, u32 w, u32 entry) {
    return read_f32(rdram, game::contact::radius(w, entry));
}
// The radius travels as the bits of a float in an integer argument, and the answer is the low byte
// alone. Pass a record address when the measured values are needed afterwards, as the facing test
// in func_8013401C does.
GUEST_INLINE bool within(u8* rdram, guest_context* ctx, u32 p, u32 q, float r, u32 record = 0) {
    return (call(rdram, ctx, func_8013A43C, {p, q, bits(r), record}) & 0xFF) != 0;
}
// Each actor is followed by its own state number, so the order of the arguments decides the roles;
// engagement passes T first where T takes the lead.
GUEST_INLINE void pair(u8* rdram, guest_context* ctx, u32 x, u32 s, u32 y, u32 t) {
    call(rdram, ctx, func_800F5138, {x, s, y, t});
}
GUEST_INLINE bool chance_of(u8* rdram, guest_context* ctx, u32 t, u32 code) {
    return (call(rdram, ctx, func_8013F314, {t, 0, 0, code}) & 0xFF) != 0;
}
GUEST_INLINE void or_flags(u8* rdram, u32 a, u32 field, u16 set) {
    write_u16(rdram, a + field, static_cast<u16>(read_u16(rdram, a + field) | set));
}

// Candidate w is within A's reach ahead of it: from the point its reach
// lies ahead of the base, to the target's chest or base.
bool reaches_ahead(u8* rdram, guest_context* ctx, u32 a, u32 w, u32 wi, u32 scratch) {
    // The distance between joints 17 and 9 sets the size of the reach, so it follows the pose of
    // the current frame.
    const float d1 = floor_distance(rdram, ctx, a + actor::joint_point(17), a + actor::joint_point(9));
    // The reach is the product in double of the distance and the scale, kept in single precision.
    const auto x = static_cast<float>(static_cast<double>(d1) * read_f64(rdram, reach_scale));
    const float d2 = floor_distance(rdram, ctx, a + actor::base_position, a + actor::joint_point(9));
    const u32 offset = scratch;
    const u32 p = scratch + point_size;
    write_f32(rdram, offset + point_x, 0.0f);
    // The centre lies x short of joint 9's distance, so a circle of radius x ends exactly at that
    // joint. With d2 = 100 and x = 30 the centre is 70 ahead and the circle ends at 100; the
    // target's own radius is added on top.
    write_f32(rdram, offset + point_z, d2 - x);
    call(rdram, ctx, func_8013A758, {a + actor::base_position, offset, read_u32(rdram, a + actor::facing), p});
    // True when height does not matter for this pair of flags; otherwise position_y must not
    // exceed the limit of the point being tested.
    const bool high_ok = (flags_of(rdram, a) & 0x0008) == 0 || (flags_of(rdram, w) & 0x0080) == 0;
    const double y = read_f32(rdram, w + actor::position_y);
    // A chest in reach but too high still leaves the base to be tried.
    if (within(rdram, ctx, p, w + actor::joint_point(3), x + radius(rdram, wi, 3)) &&
        (high_ok || read_f64(rdram, joint_height_limit) >= y)) {
        return true;
    }
    // The base test uses radius entry 1, scaled, where the chest test used entry 3 as it stands.
    // The sum is formed in double and narrowed once; narrowing the product first could change the
    // last bit.
    const auto r = static_cast<float>(read_f64(rdram, radius_scale) * static_cast<double>(radius(rdram, wi, 1)) +
                                      static_cast<double>(x));
    return within(rdram, ctx, p, w + actor::base_position, r) && (high_ok || read_f64(rdram, base_height_limit) >= y);
}

} // namespace

// v0 = the first candidate within approaching actor a0's reach, or -1.
void func_8013401C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    set_reg(ctx, v0, 0xFFFFFFFFu);
    const s16 frame = read_s16(rdram, a + actor::animation_frame);
    // Both marks are inclusive: with marks 5 and 9, frames 5 to 9 search and others return -1. A
    // negative frame fails the signed comparison first, so the unsigned one below sees
    // non-negative frames only.
    if (frame < static_cast<s16>(read_u8(rdram, a + actor::anim_frame_mark_a)) ||
        static_cast<u16>(frame) > read_u8(rdram, a + actor::anim_frame_mark_b)) {
        return;
    }
    // Eight bytes hold the candidate list and the rest is work space. reaches_ahead puts its
    // offset and its centre there, while the facing test uses the part after the first point as
    // the record that within fills.
    const Frame scratch(ctx, 8 + 3 * point_size);
    const u32 list = scratch.address(0);
    const u32 work = scratch.address(8);
    call(rdram, ctx, func_8012E710, {a, 0, list});
    // At most four signed bytes are read, ended early by -1. List order decides the result, since
    // the first candidate that passes is returned.
    for (u32 k = 0; k < 4; k++) {
        const s8 wi = read_s8(rdram, list + k);
        if (wi == -1) {
            break;
        }
        const u32 w = actor::linked(wi);
        const auto u = static_cast<u32>(static_cast<s32>(wi));
        bool found = false;
        // The approaching actor's bits choose a single test per candidate. A candidate that fails
        // the chosen test is not tried with a later one, so the order of these branches is part of
        // the rule.
        if ((status_b(rdram, a) & 0x08) != 0) {
            const u32 record = work + point_size;
            if (within(rdram, ctx, a + actor::base_position, w + actor::base_position, held_reach, record)) {
                // The record is read only after within succeeded. The absolute difference must be
                // below 227, so 226 to either side passes and 227 does not.
                const s32 d = static_cast<s32>(
                    call(rdram, ctx, func_80139F9C,
                         {read_u32(rdram, a + actor::facing), read_u32(rdram, record + geo::offset_angle)}));
                found = (d < 0 ? -d : d) < held_facing;
            }
        } else if ((flags_of(rdram, a) & 0x0020) != 0 && (flags_of(rdram, w) & 0x0008) != 0) {
            // Either joint is enough. This case uses joints 17 and 19, the raised case below uses
            // 17 and 18 with a shorter radius.
            found = within(rdram, ctx, a + actor::joint_point(17), w + actor::base_position, low_reach) ||
                    within(rdram, ctx, a + actor::joint_point(19), w + actor::base_position, low_reach);
        } else if ((status_b(rdram, a) & 0x20) != 0) {
            found = within(rdram, ctx, a + actor::joint_point(17), w + actor::base_position, raised_reach) ||
                    within(rdram, ctx, a + actor::joint_point(18), w + actor::base_position, raised_reach);
        } else {
            found = reaches_ahead(rdram, ctx, a, w, u, work);
        }
        if (found) {
            set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(wi)));
            return;
        }
    }
    set_reg(ctx, v0, 0xFFFFFFFFu);
}

namespace {

// How A engages T: true when it started something with it.
bool engagement(u8* rdram, guest_context* ctx, u32 a, u32 t) {
    // Bit 0x80 is recorded before any refusal, so it can stay on A even when this function returns
    // false. The tests below and func_80134B34 both read it.
    if ((call(rdram, ctx, func_8013A5E4, {a, t}) & 0x08) != 0) {
        or_status_b(rdram, a, 0x80);
    }
    // This comes before T's flags and state are read, so the decisions below work on T as the call
    // leaves it.
    if (state_of(rdram, t) == 27) {
        call(rdram, ctx, func_8012A9F4, {t, static_cast<u32>(-10)});
    }
    const u16 tf = flags_of(rdram, t);
    const u8 block = read_u8(rdram, t + actor::contact_block_bits);
    // Either of the two low block bits refuses the contact unless 0x10 lifts the block: 0x01 stops
    // here, 0x11 goes on.
    if ((tf & 0x0200) != 0 || ((block & 0x03) != 0 && (block & 0x10) == 0)) {
        return false;
    }
    // T's state is read after this call, while tf keeps the flags from before it.
    call(rdram, ctx, func_8014BC98, {t});
    const s16 ts = state_of(rdram, t);
    const u16 af = flags_of(rdram, a);
    // A target in one of these conditions can be engaged in one way only, by an actor that has
    // flag 0x0008 and is not heavy. The state range 132 to 136 counts only while T's flag 0x0001
    // is clear.
    if ((read_u8(rdram, t + actor::mark_block_bits) & 0x0F) != 0 || (ts == 153 && sub_step(rdram, t) == 3) ||
        ((tf & 0x0001) == 0 && ts >= 132 && ts <= 136)) {
        if ((af & 0x0008) != 0 && !heavy(rdram, a)) {
            // Replaces the whole word, so the 0x80 possibly set at the top is dropped along with
            // everything else before the pairing.
            write_u32(rdram, a + actor::status_bits_b,
                      (read_u8(rdram, t + actor::mark_block_bits) & 0x02) != 0 ? 0x8000000 : 0);
            pair(rdram, ctx, a, 0x93, t, 0x94);
            return true;
        }
        return false;
    }
    // Bit 0x08 ends the decision here either way: the pair 0x66 and 0x67 when 0x80 is clear,
    // nothing when it is set.
    if (!heavy(rdram, a) && (status_b(rdram, a) & 0x08) != 0) {
        if ((status_b(rdram, a) & 0x80) == 0) {
            pair(rdram, ctx, a, 0x66, t, 0x67);
            return true;
        }
        return false;
    }
    // Both actors must share the same bit, 0x08 or 0x20. Flags 0x08 against 0x20 give false, 0x28
    // against 0x20 give true.
    const bool shared_level = (af & tf & 0x28) != 0;
    bool to_step_10 = false;
    if (plain_actor(rdram, t)) {
        if ((status_b(rdram, a) & 0x80) == 0 && shared_level && ts != 85) {
            if (ts == 118) {
                // State 118 answers without the chance test, but only while move_frames is at most
                // 2. T is the first actor of this pair, so the result is false: A itself started
                // nothing.
                if (read_s16(rdram, t + actor::move_frames) <= 2) {
                    pair(rdram, ctx, t, 0x77, a, 0x78);
                }
                return false;
            }
            if (chance_of(rdram, ctx, t, 3)) {
                pair(rdram, ctx, t, 0x77, a, 0x78);
                return false;
            }
        }
        if (!heavy(rdram, a) && !heavy(rdram, t) && (status_b(rdram, a) & 0x80) == 0 && shared_level) {
            // Early in this step of state 83 the pairing is certain; otherwise it depends on
            // chance_of with code 4.
            if (ts == 83 && sub_step(rdram, t) == 4 && read_s16(rdram, t + actor::animation_frame) < 3) {
                // The bit must be set before func_80134B34, because several of its branches copy
                // A's word to T.
                or_status_b(rdram, a, 0x200000);
                call(rdram, ctx, func_80134B34, {a, t});
                return true;
            }
            if (chance_of(rdram, ctx, t, 4)) {
                // A target already in state 85 cannot simply be paired again, so it goes on to the
                // tests below.
                if (ts == 85) {
                    to_step_10 = true;
                } else {
                    or_status_b(rdram, a, 0x200000);
                    call(rdram, ctx, func_80134B34, {a, t});
                    return true;
                }
            }
        }
    }
    if (!to_step_10) {
        // State 85 is tested before flag 0x0001, so such a target goes on even with that flag set.
        // After this block to_step_10 is true exactly when ts is 85.
        if (ts == 85) {
            to_step_10 = true;
        } else if ((tf & 0x0001) != 0 || ts == 140) {
            return false;
        } else if (ts == 55) {
            // This pairing can take place and the function still returns false, so callers cannot
            // read false as "no state changed".
            if ((af & tf & 0x0008) != 0 && (read_u8(rdram, t + actor::frame_marks) & 0x08) != 0) {
                pair(rdram, ctx, a, 0x43, t, 0x44);
            }
            return false;
        }
    }
    // func_80134B34 pairs targets into 0x55, which is 85, and copies the actor's word to them. A
    // target whose copy carries 0x200000 therefore refuses a further actor here.
    if (to_step_10 && (status_b(rdram, t) & 0x200000) != 0) {
        return false;
    }
    if ((af & 0x0020) != 0 && (tf & 0x0010) != 0 && ts != 85) {
        call(rdram, ctx, func_80134B34, {a, t});
        return true;
    }
    if ((af & 0x0008) != 0 && (tf & 0x0080) != 0) {
        call(rdram, ctx, func_80134B34, {a, t});
        return true;
    }
    const s16 tframe = read_s16(rdram, t + actor::animation_frame);
    // The conditions must hold together. Frames run from two before T's first mark to its second
    // mark, so marks 10 and 14 admit 8 to 14, and each gauge must be at least 151.
    if (plain_actor(rdram, a) && plain_actor(rdram, t) && !heavy(rdram, a) && !heavy(rdram, t) &&
        (status_b(rdram, a) & status_b(rdram, t) & 0x10) != 0 &&
        (read_u8(rdram, a + actor::contact_options) & 0x08) == 0 &&
        (read_u8(rdram, t + actor::contact_options) & 0x08) == 0 && read_s16(rdram, a + actor::gauge) >= 151 &&
        read_s16(rdram, t + actor::gauge) >= 151 && ts == 83 && sub_step(rdram, t) == 4 && (af & tf & 0x0008) != 0 &&
        (status_b(rdram, a) & 0x88) == 0 && (status_b(rdram, t) & 0x08) == 0 &&
        static_cast<s32>(read_u8(rdram, t + actor::anim_frame_mark_a)) - 2 <= tframe &&
        tframe <= static_cast<s32>(read_u8(rdram, t + actor::anim_frame_mark_b))) {
        // Bit 0x80000 makes func_80134B34 choose 0x56 and 0x57 once its earlier branches have
        // passed. Option 0x08 then keeps A out of this case for as long as it stays set.
        or_status_b(rdram, a, 0x80000);
        write_u8(rdram, a + actor::contact_options, static_cast<u8>(read_u8(rdram, a + actor::contact_options) | 0x08));
        call(rdram, ctx, func_80134B34, {a, t});
        return true;
    }
    // This is how a target in state 85 can gain a third actor; func_80134E34 is not asked for a
    // heavy or non-plain A.
    if (plain_actor(rdram, a) && !heavy(rdram, a) && (call(rdram, ctx, func_80134E34, {a, t}) & 0xFFFF) != 0) {
        return true;
    }
    if (heavy(rdram, a) && (af & 0x0008) != 0 && (tf & 0x0010) != 0) {
        // Only T changes state. Its status bits are written after the state call, so that call
        // cannot overwrite them.
        call(rdram, ctx, func_800F4FE0, {t, 123});
        write_u32(rdram, t + actor::status_bits, (status_b(rdram, a) & 0x04) != 0 ? 0x20800 : 0x20400);
        write_u8(rdram, t + actor::leader_index, index_of(rdram, a));
        return false;
    }
    // A target in state 85 that no case above accepted is left as it is; the default pairing is
    // for other states.
    if (ts == 85) {
        return false;
    }
    call(rdram, ctx, func_80134B34, {a, t});
    return true;
}

} // namespace

// How actor a0 engages target a1: v0 = 1 when it started something with it.
void func_8013457C(u8* rdram, guest_context* ctx) {
    const bool started = engagement(rdram, ctx, reg_u32(ctx, a0), reg_u32(ctx, a1));
    set_reg(ctx, v0, started ? 1 : 0);
}

// Pairs actor a0 with target a1 in the pair of states their flags call for.
void func_80134B34(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 t = reg_u32(ctx, a1);
    const u16 af = flags_of(rdram, a);
    const u16 tf = flags_of(rdram, t);
    const u8 marks = read_u8(rdram, t + actor::frame_marks) & 0x06;
    // The copy reads A's word when it is called, so after pair it passes on the word as pair left
    // it. It replaces T's whole word.
    const auto copy = [&] { write_u32(rdram, t + actor::status_bits_b, status_b(rdram, a)); };
    const auto copy_without_4 = [&] { write_u32(rdram, t + actor::status_bits_b, status_b(rdram, a) & ~0x04u); };
    // Nonzero marks need T's motion flag 0x0001 clear, and zero marks need A's 0x80. Marks of 0x02
    // with the motion flag set fall through even if A has 0x80.
    if (!heavy(rdram, a) && (af & 0x0010) != 0 &&
        ((marks != 0 && (read_u16(rdram, t + actor::motion_flags) & 0x0001) == 0) ||
         (marks == 0 && (status_b(rdram, a) & 0x80) != 0))) {
        pair(rdram, ctx, a, 0x8A, t, 0x8B);
        copy_without_4();
        return;
    }
    if ((af & 0x0020) != 0) {
        // T's flag 0x0010 wins over 0x0008 when both are set.
        if ((tf & 0x0010) != 0) {
            or_status_b(rdram, a, 0x20000);
            pair(rdram, ctx, a, 0xA0, t, 0xA1);
            copy();
            return;
        }
        if ((tf & 0x0008) != 0) {
            or_status_b(rdram, a, 0x40000);
            pair(rdram, ctx, a, 0x91, t, 0x92);
            copy();
            return;
        }
    }
    if ((af & 0x0008) != 0 && (tf & 0x0080) != 0) {
        pair(rdram, ctx, a, 0xAE, t, 0xAF);
        return;
    }
    if (plain_actor(rdram, a) && !heavy(rdram, a) && (status_b(rdram, a) & 0x80000) != 0) {
        pair(rdram, ctx, a, 0x56, t, 0x57);
        return;
    }
    if (!heavy(rdram, a)) {
        // The order matters: 0x400 is settled first because it rules out 0x100 below. The quarter
        // is taken from T only together with 0x100.
        if ((af & 0x0010) != 0) {
            or_status_b(rdram, a, 0x400);
        }
        if ((tf & 0x0010) != 0) {
            or_status_b(rdram, a, 0x200);
        }
        if ((status_b(rdram, a) & 0x400) == 0 && marks != 0) {
            or_status_b(rdram, a, 0x100);
            write_u16(rdram, a + actor::target_quarter, read_u16(rdram, t + actor::target_quarter));
        }
    }
    const u32 h = status_b(rdram, a);
    write_u32(rdram, a + actor::status_bits_b, h & ~0x800u);
    // Bit 0x800 stands for "none of 0x80000, 0x400, 0x200, 0x100 and 0x08". A word of 0x40 becomes
    // 0x840 and takes the pair 0xA4 and 0xA5, while 0x900 loses its 0x800 and becomes 0x100.
    if ((h & 0x80708) == 0) {
        write_u32(rdram, a + actor::status_bits_b, h | 0x800);
        if ((h & 0x40) != 0) {
            pair(rdram, ctx, a, 0xA4, t, 0xA5);
            return;
        }
    }
    const u32 s = status_b(rdram, a);
    if ((s & 0x100) != 0 && (s & 0x40) != 0) {
        pair(rdram, ctx, a, 0xA6, t, 0xA7);
        return;
    }
    // A heavy actor takes this pair only with 0x80 set and 0x04 clear: 0x80 passes, 0x84 goes to
    // the last pair. The copy also hands T the 0x800 that func_80134E34 looks for.
    if (!heavy(rdram, a) || (s & 0x84) == 0x80) {
        pair(rdram, ctx, a, 0x54, t, 0x55);
        copy_without_4();
        return;
    }
    pair(rdram, ctx, a, 0x5C, t, 0x5D);
}

// v0 = 1 when actor a0 joins target a1 and its partner in a three-actor sequence.
void func_80134E34(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 t = reg_u32(ctx, a1);
    const u32 l = actor::linked(read_s8(rdram, t + actor::linked_index));
    set_reg(ctx, v0, 0);
    // All three actors must share bit 0x08 or 0x20. T must be in state 85 with 0x800, and the
    // joining actor must arrive within the first frames, up to a move_frames of 10.
    if ((flags_of(rdram, l) & flags_of(rdram, a) & flags_of(rdram, t) & 0x28) == 0 || state_of(rdram, t) != 85 ||
        (status_b(rdram, t) & 0x800) == 0 || (flags_of(rdram, a) & 0x0010) != 0 ||
        read_s16(rdram, t + actor::move_frames) > 10) {
        return;
    }
    const bool l_held = (status_b(rdram, l) & 0x80) != 0;
    const bool a_held = (status_b(rdram, a) & 0x80) != 0;
    // Neither partner with 0x80 gives 0x1000, both give 0x2000, exactly one gives 0x4000.
    const u32 which = !l_held && !a_held ? 0x1000 : (l_held && a_held ? 0x2000 : 0x4000);
    call(rdram, ctx, func_80134F24, {l, a, t, which});
    set_reg(ctx, v0, 1);
}

// Starts the three-actor sequence of leader a0, joining actor a1 and target a2 with bits a3.
void func_80134F24(u8* rdram, guest_context* ctx) {
    const u32 l = reg_u32(ctx, a0);
    const u32 a = reg_u32(ctx, a1);
    const u32 t = reg_u32(ctx, a2);
    const u32 which = reg_u32(ctx, a3);
    const s32 d = static_cast<s32>(
        call(rdram, ctx, func_80139F9C, {read_u32(rdram, l + actor::facing), read_u32(rdram, a + actor::facing)}));
    // The leader and the joining actor get the same side bit; a difference of exactly zero counts
    // as 0x10000.
    const u32 side = d >= 0 ? 0x10000 : 0x8000;
    or_status_b(rdram, l, side);
    or_status_b(rdram, a, side);
    call(rdram, ctx, func_800F4FE0, {l, 142});
    call(rdram, ctx, func_800F4FE0, {a, 143});
    call(rdram, ctx, func_800F4FE0, {t, 144});
    for (const u32 x : {l, a, t}) {
        or_flags(rdram, x, actor::state_flags, 0x0001);
    }
    or_flags(rdram, l, actor::frame_flags, 0x0006);
    or_flags(rdram, a, actor::frame_flags, 0x0002);
    or_flags(rdram, t, actor::frame_flags, 0x0002);
    // Must come before A's word is rebuilt below: it takes A's 0x04, which that step drops, and
    // puts the sequence bits into the leader's word, from which A then copies them.
    or_status_b(rdram, l, (status_b(rdram, a) & 0x04) | which);
    // The links must agree across the three records: the leader and T point at each other, A
    // points at T, and the aux links join A with the leader and lead from T to A.
    write_u8(rdram, l + actor::hold_partner_index, index_of(rdram, a));
    write_u8(rdram, l + actor::hold_second_partner_index, index_of(rdram, t));
    write_u8(rdram, l + actor::linked_index, index_of(rdram, t));
    write_u8(rdram, l + actor::aux_link_index, index_of(rdram, a));
    write_u8(rdram, a + actor::linked_index, index_of(rdram, t));
    // Keeps A's side bits and 0x80 and takes the sequence bits from the leader. A word of 0x10084
    // with a leader holding 0x1000 becomes 0x11080.
    write_u32(rdram, a + actor::status_bits_b, (status_b(rdram, a) & 0x18080) | (status_b(rdram, l) & 0x7000));
    write_u8(rdram, a + actor::aux_link_index, index_of(rdram, l));
    write_u8(rdram, t + actor::linked_index, index_of(rdram, l));
    write_u8(rdram, t + actor::leader_index, index_of(rdram, l));
    write_u8(rdram, t + actor::aux_link_index, index_of(rdram, a));
}
