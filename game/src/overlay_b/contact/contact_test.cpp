// The contact test: whether the acting actor's current action reaches another
// actor, and which one. The candidates the contact kind allows are listed
// (linked actor first) and tried in order with the kind's circle tests
// between the actor's joints and the candidate's body points. The routine
// keeps its state in its guest frame and registers, so the game can re-enter
// its candidate loop and its joint walk at the entries it registers.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/contact/contact.hpp"
#include "game/guest_calls.hpp"

#include "../overlay_terms.hpp"

#include "zarn/guest.hpp"

using namespace guest;
namespace actor = game::actor_record;
namespace contact = game::contact;
using game::guest_calls::bits;
using game::overlay_terms::index_of;
using game::overlay_terms::magnitude;

namespace {

constexpr float base_reach = 180.0f;
constexpr float wide_base_reach = 350.0f;
constexpr s16 list_end = -1;
constexpr s32 none = -1;
constexpr u32 base_joint = 1;
constexpr u32 upper_joint = 5;
constexpr u32 part_count = 3;
constexpr s16 last_kind = 27;
constexpr s32 walk_first_kind = 5;

void static_9_d(u8* rdram, guest_context* ctx);

// The candidate list's selection by kind.
struct Selection {
    u32 exclude;
    u32 require;
    s32 state;
};

GUEST_INLINE bool within(u8* rdram, guest_context* ctx, u32 p, u32 q, float r) {
    return (call(rdram, ctx, func_8013A43C, {p, q, bits(r), 0}) & 0xFF) != 0;
}
// The height check beside the floor range: strictly closer than r.
GUEST_INLINE bool level_with(u8* rdram, guest_context* ctx, u32 p, u32 q, float r) {
    return magnitude(rdram, ctx, read_f32(rdram, p + 4) - read_f32(rdram, q + 4)) < r;
}
GUEST_INLINE float radius_of(const u8* rdram, s32 i, s32 j) {
    return read_f32(rdram, contact::radius(static_cast<u32>(i), static_cast<u32>(j)));
}
GUEST_INLINE u32 joint(u32 a, s32 j) {
    return a + actor::joint_points + actor::joint_point_size * static_cast<u32>(j);
}
GUEST_INLINE s8 part_code(const u8* rdram, u32 a, u32 n) {
    return read_s8(rdram, read_u32(rdram, a + actor::action_record) + contact::action_contact_parts + n);
}
GUEST_INLINE u32 part_list(const u8* rdram, s8 code) {
    return read_u32(rdram, contact::contact_part_lists + 4 * static_cast<u32>(static_cast<s32>(code)));
}

// The routine's frame: the callee-saved registers it uses kept from entry.
constexpr unsigned saved_gprs[] = {s0, s1, s2, s3, s4, s5, s6, s7, fp, ra};
u32 open_test_frame(u8* rdram, guest_context* ctx) {
    const u32 f = reg_u32(ctx, sp) - contact::test_frame_size;
    set_reg(ctx, sp, f);
    u32 at = f + contact::frame_saved_s0;
    for (const unsigned r : saved_gprs) {
        write_u32(rdram, at, reg_u32(ctx, r));
        at += 4;
    }
    write_f64(rdram, f + contact::frame_saved_f20, reg_f64(ctx, 20));
    return f;
}
// Leaves the routine with v0 = result.
void finish(const u8* rdram, guest_context* ctx, s32 result) {
    const u32 f = reg_u32(ctx, sp);
    set_reg(ctx, v0, static_cast<u32>(result));
    u32 at = f + contact::frame_saved_s0;
    for (const unsigned r : saved_gprs) {
        set_reg(ctx, r, read_u32(rdram, at));
        at += 4;
    }
    set_f64(ctx, 20, read_f64(rdram, f + contact::frame_saved_f20));
    set_reg(ctx, sp, f + contact::test_frame_size);
}

// Whether the two actors' levels meet: the acting actor's state flags a
// against the candidate's frame flags t.
GUEST_INLINE bool levels_meet(u16 a, u16 t) {
    return ((a & 0x08) != 0 && (t & 0x18) != 0) || ((a & 0x10) != 0 && (t & 0x38) != 0) ||
           ((a & 0x20) != 0 && (t & 0x20) != 0);
}

GUEST_INLINE bool accepts_at_once(s16 kind) {
    switch (kind) {
    case 6:
    case 7:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15:
    case 16: return true;
    default: return false;
    }
}

// The joint-list walk of kinds 5..16 and 26, its hits resolved by kind.
bool joint_walk(u8* rdram, guest_context* ctx, u32 a, u32 t, s16 kind) {
    const s32 ai = index_of(rdram, a);
    const s32 ti = index_of(rdram, t);
    const u32 targets[2] = {base_joint, upper_joint};
    for (u32 n = 0; n < part_count; n++) {
        for (u32 p = part_list(rdram, part_code(rdram, a, n)); read_s8(rdram, p) != list_end; p++) {
            const s32 j = read_s8(rdram, p);
            for (const u32 b : targets) {
                const float r = radius_of(rdram, ai, j) + radius_of(rdram, ti, static_cast<s32>(b));
                set_f32(ctx, 20, r);
                if (!within(rdram, ctx, joint(a, j), joint(t, static_cast<s32>(b)), r)) {
                    continue;
                }
                if (accepts_at_once(kind)) {
                    return true;
                }
                const bool guarded_at_mark =
                    read_s16(rdram, a + actor::animation_frame) == read_u8(rdram, a + actor::anim_frame_mark_b) &&
                    (read_u16(rdram, t + actor::state_flags) & 0x0200) != 0;
                if (guarded_at_mark || level_with(rdram, ctx, joint(a, j), joint(t, static_cast<s32>(b)), r)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The two points of a segment code: two second points for the limb codes,
// the joint itself twice for the rest.
struct Segment {
    u32 p;
    u32 q;
};
Segment segment_of(u32 a, s32 c) {
    const auto second = [a](u32 k) { return a + actor::joint_point_b(k); };
    switch (c) {
    case 6: return {second(6), second(8)};
    case 7: return {second(7), second(6)};
    case 11: return {second(11), second(9)};
    case 12: return {second(12), second(11)};
    case 13: return {second(13), second(15)};
    case 14: return {second(14), second(13)};
    case 16: return {second(16), second(17)};
    case 19: return {second(19), second(16)};
    default: return {joint(a, c), joint(a, c)};
    }
}

bool segment_test(u8* rdram, guest_context* ctx, u32 a, u32 t) {
    const s32 ai = index_of(rdram, a);
    const s32 ti = index_of(rdram, t);
    const u32 b1 = joint(t, base_joint);
    const u32 b5 = joint(t, upper_joint);
    for (u32 n = 0; n < part_count; n++) {
        const s32 c = part_code(rdram, a, n);
        // A code outside the segment table names no points: skipped rather
        // than tested with the points of the code before.
        if (c < static_cast<s32>(contact::first_radius_joint) || c > static_cast<s32>(contact::last_radius_joint)) {
            continue;
        }
        const Segment s = segment_of(a, c);
        const float r1 = radius_of(rdram, ai, c) + radius_of(rdram, ti, base_joint);
        const float r5 = radius_of(rdram, ai, c) + radius_of(rdram, ti, upper_joint);
        if (within(rdram, ctx, s.p, b1, r1) || within(rdram, ctx, s.q, b1, r1) || within(rdram, ctx, s.p, b5, r5) ||
            within(rdram, ctx, s.q, b5, r5)) {
            return true;
        }
    }
    return false;
}

bool joint_set_test(u8* rdram, guest_context* ctx, u32 a, u32 t, u32 set, u32 size) {
    const s32 ai = index_of(rdram, a);
    const s32 ti = index_of(rdram, t);
    for (u32 n = 0; n < part_count; n++) {
        const s32 c = part_code(rdram, a, n);
        for (u32 k = 0; k < size; k++) {
            const s32 m = read_s8(rdram, set + k);
            const float r = radius_of(rdram, ai, c) + radius_of(rdram, ti, m);
            if (within(rdram, ctx, joint(a, c), joint(t, m), r) &&
                level_with(rdram, ctx, joint(a, c), joint(t, m), r)) {
                return true;
            }
        }
    }
    return false;
}

// Whether the kind's test accepts candidate t.
bool accepts(u8* rdram, guest_context* ctx, u32 frame, u32 a, u32 t, s16 kind) {
    const u16 af = read_u16(rdram, a + actor::state_flags);
    const u16 tf = read_u16(rdram, t + actor::frame_flags);
    const u32 base = a + actor::base_position;
    const u32 b1 = joint(t, base_joint);
    const u32 b5 = joint(t, upper_joint);
    const s32 ti = index_of(rdram, t);
    switch (kind) {
    case 4:
    case 20: return true;
    case 2: return ti == read_s8(rdram, a + actor::linked_index) && (af & tf & 0x28) != 0;
    case 3: {
        if (!(((af & 0x08) != 0 && (tf & 0x18) != 0) || ((af & 0x20) != 0 && (tf & 0x30) != 0)) ||
            !within(rdram, ctx, base, b1, wide_base_reach)) {
            return false;
        }
        const u32 point = frame + contact::frame_points;
        call(rdram, ctx, func_8014BD58, {a, point});
        if (within(rdram, ctx, point, b1, reg_f32(ctx, 0) + radius_of(rdram, ti, base_joint))) {
            return true;
        }
        call(rdram, ctx, func_8014BD58, {a, point});
        return within(rdram, ctx, point, b5, reg_f32(ctx, 0) + radius_of(rdram, ti, upper_joint));
    }
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 26:
        return levels_meet(af, tf) && within(rdram, ctx, base, b1, base_reach) && joint_walk(rdram, ctx, a, t, kind);
    case 1:
    case 17:
    case 18:
    case 19:
    case 21:
    case 22: return levels_meet(af, tf) && within(rdram, ctx, base, b1, base_reach) && segment_test(rdram, ctx, a, t);
    case 23: return joint_set_test(rdram, ctx, a, t, contact::target_joint_set_one, 1);
    case 24: return joint_set_test(rdram, ctx, a, t, contact::target_joint_set_three, 3);
    case 25: return joint_set_test(rdram, ctx, a, t, contact::row_by_count, 7);
    case 27: {
        if (!within(rdram, ctx, base, b1, base_reach)) {
            return false;
        }
        const s32 ai = index_of(rdram, a);
        const double scale = read_f64(rdram, contact::wide_radius_scale);
        for (u32 n = 0; n < part_count; n++) {
            const s32 c = part_code(rdram, a, n);
            const auto r = static_cast<float>(static_cast<double>(radius_of(rdram, ai, c)) +
                                              scale * static_cast<double>(radius_of(rdram, ti, base_joint)));
            if (within(rdram, ctx, joint(a, c), b1, r)) {
                return true;
            }
        }
        return false;
    }
    default: return false;
    }
}

// Moves on to the next candidate of the list, or leaves with none.
void next_candidate(u8* rdram, guest_context* ctx) {
    const u32 f = reg_u32(ctx, sp);
    const s16 n = static_cast<s16>(read_s16(rdram, f + contact::frame_candidate) + 1);
    write_u16(rdram, f + contact::frame_candidate, static_cast<u16>(n));
    if (read_s8(rdram, f + contact::frame_list + static_cast<u32>(static_cast<s32>(n))) == list_end) {
        finish(rdram, ctx, none);
        return;
    }
    set_reg(ctx, a0, f + contact::frame_list);
    func_8012D978(rdram, ctx);
}

// One joint of the walk against the candidate's two body points; true when a
// hit left the rest of the routine to the continuation its table names.
bool walk_hits(u8* rdram, guest_context* ctx, s32 j, float first_reach) {
    const u32 a = reg_u32(ctx, s2);
    const u32 t = reg_u32(ctx, s1);
    const bool tables = reg_u32(ctx, s3) != 0;
    set_f32(ctx, 20, first_reach);
    if ((call(rdram, ctx, func_8013A43C, {joint(a, j), joint(t, base_joint), bits(first_reach), 0}) & 0xFF) != 0 &&
        tables) {
        call_address(rdram, ctx, read_u32(rdram, reg_u32(ctx, s6)));
        return true;
    }
    const u32 radii = reg_u32(ctx, fp);
    const auto ai = static_cast<u32>(index_of(rdram, a));
    const auto ti = static_cast<u32>(index_of(rdram, t));
    const float r = read_f32(rdram, radii + contact::radii_per_actor * ai + 4 * static_cast<u32>(j)) +
                    read_f32(rdram, radii + contact::radii_per_actor * ti + 4 * upper_joint);
    set_f32(ctx, 20, r);
    if ((call(rdram, ctx, func_8013A43C, {joint(a, j), joint(t, upper_joint), bits(r), 0}) & 0xFF) != 0 && tables) {
        call_address(rdram, ctx, read_u32(rdram, reg_u32(ctx, s5)));
        return true;
    }
    return false;
}

// The walk after a joint: the next joint of the list, the next contact part,
// or the next candidate.
void walk_on(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, s0) + 1;
    set_reg(ctx, s0, p);
    if (read_s8(rdram, p) != list_end) {
        set_reg(ctx, a0, read_u8(rdram, p));
        func_8012DC04(rdram, ctx);
        return;
    }
    const u32 n = reg_u32(ctx, s4) + 1;
    set_reg(ctx, s4, n);
    if (static_cast<s16>(n) < static_cast<s16>(part_count)) {
        static_9_d(rdram, ctx);
        return;
    }
    next_candidate(rdram, ctx);
}

// The start of the walk of contact part s4: its joint list from the acting
// actor's action record; an empty list goes on to the next part.
void static_9_d(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, s4);
    const s8 code = part_code(rdram, reg_u32(ctx, s2), n);
    const u32 list = part_list(rdram, code);
    set_reg(ctx, s0, list);
    const u8 j = read_u8(rdram, list);
    if (j == 0xFF) {
        set_reg(ctx, v0, n + 1);
        func_8012DDE0_s9(rdram, ctx);
        return;
    }
    const u32 offset = 4 * reg_u32(ctx, s7);
    set_reg(ctx, s6, contact::first_hit_table + offset);
    set_reg(ctx, s5, contact::second_hit_table + offset);
    set_reg(ctx, a0, j);
    func_8012DC04(rdram, ctx);
}

} // namespace

// Writes actor a0's joint radii from its model's joint boxes, weighted.
void func_8012D780(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const auto i = static_cast<u32>(index_of(rdram, a));
    const double scale_x = read_f64(rdram, contact::radius_scale_x);
    const double scale_z = read_f64(rdram, contact::radius_scale_z);
    for (u32 j = contact::first_radius_joint; j <= contact::last_radius_joint; j++) {
        const u32 box = contact::part_box(i, j);
        const u32 other = box + contact::part_box_second;
        const float dx = magnitude(rdram, ctx, read_f32(rdram, box) - read_f32(rdram, other));
        const float dz = magnitude(rdram, ctx, read_f32(rdram, box + 8) - read_f32(rdram, other + 8));
        const auto r = dx <= dz ? static_cast<float>(static_cast<double>(dz) * scale_z)
                                : static_cast<float>(static_cast<double>(dx) * scale_x);
        const u32 at = contact::radius(i, j);
        write_f32(rdram, at, r);
        write_f32(rdram, at, r * read_f32(rdram, contact::joint_radius_weights + 4 * j));
    }
}

// The index of the first actor that actor a0's action of contact kind a1
// reaches, or -1.
void func_8012D8E0(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 kind = reg_s16(ctx, a1);
    const u32 f = open_test_frame(rdram, ctx);
    write_u16(rdram, f + contact::frame_kind, static_cast<u16>(kind));
    write_u32(rdram, f + contact::frame_kind_less_5, static_cast<u32>(kind - walk_first_kind));
    write_u32(rdram, f + contact::frame_points_address, f + contact::frame_points);
    set_reg(ctx, s2, a);
    set_reg(ctx, fp, contact::joint_radii);
    const s16 frame = read_s16(rdram, a + actor::animation_frame);
    if (frame < read_u8(rdram, a + actor::anim_frame_mark_a) || frame > read_u8(rdram, a + actor::anim_frame_mark_b)) {
        finish(rdram, ctx, none);
        return;
    }
    const u32 list = f + contact::frame_list;
    call(rdram, ctx, func_8012E710, {a, static_cast<u32>(static_cast<s32>(kind)), list});
    if (read_s8(rdram, list) == list_end) {
        finish(rdram, ctx, none);
        return;
    }
    write_u16(rdram, f + contact::frame_candidate, 0);
    set_reg(ctx, a0, list);
    func_8012D978(rdram, ctx);
}

// The candidate loop of the contact test, in its frame (s2 the acting actor,
// a0 the list): each candidate from the current position on is tried with
// the kind's test.
void func_8012D978(u8* rdram, guest_context* ctx) {
    const u32 f = reg_u32(ctx, sp);
    const u32 list = reg_u32(ctx, a0);
    const u32 a = reg_u32(ctx, s2);
    const s16 kind = read_s16(rdram, f + contact::frame_kind);
    for (;;) {
        const s16 n = read_s16(rdram, f + contact::frame_candidate);
        const s8 c = read_s8(rdram, list + static_cast<u32>(static_cast<s32>(n)));
        if (c == list_end) {
            finish(rdram, ctx, none);
            return;
        }
        const u32 t = actor::linked(c);
        set_reg(ctx, s1, t);
        if (kind >= 1 && kind <= last_kind && accepts(rdram, ctx, f, a, t, kind)) {
            func_8012DB20(rdram, ctx);
            return;
        }
        write_u16(rdram, f + contact::frame_candidate, static_cast<u16>(n + 1));
    }
}

// The exit with a candidate: its index (s1 the candidate's record).
void func_8012DB20(u8* rdram, guest_context* ctx) {
    finish(rdram, ctx, index_of(rdram, reg_u32(ctx, s1)));
}

// The joint walk at joint a0 (low byte): the joint against the candidate's
// base point and joint 5, then on through the list.
void func_8012DC04(u8* rdram, guest_context* ctx) {
    const s32 j = static_cast<s8>(reg_u8(ctx, a0));
    const u32 radii = reg_u32(ctx, fp);
    const auto ai = static_cast<u32>(index_of(rdram, reg_u32(ctx, s2)));
    const auto ti = static_cast<u32>(index_of(rdram, reg_u32(ctx, s1)));
    const float r = read_f32(rdram, radii + contact::radii_per_actor * ai + 4 * static_cast<u32>(j)) +
                    read_f32(rdram, radii + contact::radii_per_actor * ti + 4 * base_joint);
    if (walk_hits(rdram, ctx, j, r)) {
        return;
    }
    walk_on(rdram, ctx);
}

// The joint walk with the reach's first term in f2 and the candidate's index
// in v1 (v0 twice it).
void func_8012DC3C_s9(u8* rdram, guest_context* ctx) {
    const s32 j = static_cast<s8>(reg_u8(ctx, a0));
    const u32 offset = 32 * (reg_u32(ctx, v0) + reg_u32(ctx, v1)) + 4 * reg_u32(ctx, v1);
    const float r = reg_f32(ctx, 2) + read_f32(rdram, reg_u32(ctx, fp) + 4 * base_joint + offset);
    if (walk_hits(rdram, ctx, j, r)) {
        return;
    }
    walk_on(rdram, ctx);
}

// The walk's next contact part v0, or the next candidate after the third.
void func_8012DDE0_s9(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, v0);
    set_reg(ctx, s4, n);
    if (static_cast<s16>(n) < static_cast<s16>(part_count)) {
        static_9_d(rdram, ctx);
        return;
    }
    next_candidate(rdram, ctx);
}

// Fills the four-byte list a2 with the actors that actor a0's contact kind a1
// may reach, the linked actor first.
void func_8012E710(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 kind = reg_s16(ctx, a1);
    const u32 list = reg_u32(ctx, a2);
    for (u32 k = 0; k < 4; k++) {
        write_u8(rdram, list + k, 0xFF);
    }
    const u16 flags = read_u16(rdram, a + actor::state_flags);
    Selection s{0, 0xFFFFFFFFu, none};
    switch (kind) {
    case 0: {
        const u32 b = read_u32(rdram, a + actor::status_bits_b);
        if ((b & 0x08) != 0) {
            s = {0x30013, 0x800, none};
        } else if ((b & 0x20) == 0) {
            s = {(flags & 0x0008) != 0 ? 0x23u : 0x03u, 0xFFFFFFFFu, 85};
        } else {
            s = {0x33, 0xFFFFFFFFu, none};
        }
        break;
    }
    case 2:
    case 4:
    case 6:
    case 7:
    case 11:
    case 14: s = {0x05, 0x200, none}; break;
    case 5:
    case 8:
    case 9:
    case 12:
    case 26: {
        const s16 f = read_s16(rdram, a + actor::animation_frame);
        const s16 mark_b = read_u8(rdram, a + actor::anim_frame_mark_b);
        if (read_u8(rdram, a + actor::anim_frame_mark_a) <= f && f < mark_b) {
            s = {0x205, 0xFFFFFFFFu, 141};
        } else if (f == mark_b) {
            const bool wide = kind == 9 || kind == 26 || read_u8(rdram, a + actor::anim_level) == 2;
            s = wide ? Selection{0x05, 0x200, 141} : Selection{0x205, 0xFFFFFFFFu, 141};
        } else {
            return;
        }
        break;
    }
    case 15:
    case 16: s = {0x05, 0xFFFFFFFFu, 141}; break;
    case 17: s = {0x235, 0xFFFFFFFFu, none}; break;
    case 18: s = {0x2D, 0xFFFFFFFFu, none}; break;
    case 19: s = {0x21D, 0xFFFFFFFFu, none}; break;
    case 20: s = {0x100005, 0x40000, none}; break;
    case 27: s = {0x20D, 0xFFFFFFFFu, 9}; break;
    default:
        // A kind outside the table would select with masks never set: no
        // candidates.
        if (kind < 1 || kind > last_kind) {
            return;
        }
        s = {0x205, 0xFFFFFFFFu, none};
        break;
    }
    const s32 second = read_s8(rdram, a + actor::second_link_index);
    u32 n = 0;
    for (u32 i = 0; i < actor::count; i++) {
        const u32 b = actor::at(i);
        if (b == a || read_s16(rdram, b + actor::pad_index) == actor::no_pad) {
            continue;
        }
        const u32 w = (static_cast<u32>(read_u8(rdram, b + actor::contact_block_bits)) << 16) |
                      read_u16(rdram, b + actor::state_flags);
        const bool taken =
            read_s16(rdram, b + actor::state_id) == s.state || ((w & s.exclude) == 0 && (w & s.require) != 0);
        if (!taken || (kind == 0 && static_cast<s32>(i) == second)) {
            continue;
        }
        write_u8(rdram, list + n, static_cast<u8>(i));
        n++;
    }
    if (read_s8(rdram, list) == list_end) {
        return;
    }
    const s8 linked = read_s8(rdram, a + actor::linked_index);
    for (u32 p = 1; p < 4; p++) {
        if (read_s8(rdram, list + p) == list_end) {
            break;
        }
        if (read_s8(rdram, list + p) == linked) {
            write_u8(rdram, list + p, read_u8(rdram, list));
            write_u8(rdram, list, static_cast<u8>(linked));
            break;
        }
    }
}
