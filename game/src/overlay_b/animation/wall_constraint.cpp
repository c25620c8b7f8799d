// The floor's walls: which walls of its region an actor's box crosses, and
// the push that brings the actor (and what moves with it) back inside; the
// fixed-parameter entries the state bodies call, the per-state table walker
// and the quarter points' proximity test.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/animation/wall_constraint.hpp"
#include "game/guest_calls.hpp"

#include "../overlay_terms.hpp"
#include "../point_layout.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::point_layout;
using namespace game::wall_constraint;
namespace actor = game::actor_record;
namespace geo = game::plane_geometry;
using game::guest_calls::arg_f32;
using game::guest_calls::bits;
using game::guest_calls::stack_arg;
using game::overlay_terms::add_f32;

namespace {

// state_flags and motion_flags of the box and region modes.
constexpr u16 special_state = 0x0008;
constexpr u16 raised_state = 0x0010;
constexpr u16 vertical_state = 0x0080;
constexpr u16 raised_mode_bits = 0x0018;
constexpr u16 raised_on_base = 0x0800;

constexpr u32 anim_record_gate = 0x11; // the byte of an animation record that gates the partners

struct Box {
    float cx, cy, cz;
    float hx, hz;
};

struct Push {
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    u32 s = 0;
};

GUEST_INLINE u32 quarter_of_point(u8* rdram, guest_context* ctx, u32 point) {
    return call(rdram, ctx, func_800F60EC, {point});
}

GUEST_INLINE void quarter_adjustment(const u8* rdram, u32 a, Box& box) {
    switch (read_s16(rdram, a + actor::direction_quarter)) {
    case 0:
    case 2: box.cz = read_f32(rdram, a + actor::position_z); break;
    case 1:
    case 3: box.cx = read_f32(rdram, a + actor::position_x); break;
    default: break;
    }
}

Box box_of(const u8* rdram, u32 a, u32 flags) {
    const u16 state = read_u16(rdram, a + actor::state_flags);
    Box box{};
    if ((state & vertical_state) != 0) {
        box = {read_f32(rdram, a + actor::base_x), read_f32(rdram, a + actor::base_y),
               read_f32(rdram, a + actor::base_z), 0.0f, 0.0f};
        quarter_adjustment(rdram, a, box);
        return box;
    }
    if ((state & raised_mode_bits) == raised_state) {
        box = {read_f32(rdram, a + actor::position_x), read_f32(rdram, a + actor::position_y),
               read_f32(rdram, a + actor::position_z), 0.0f, 0.0f};
        if ((read_u16(rdram, a + actor::motion_flags) & raised_on_base) != 0) {
            box.cx = read_f32(rdram, a + actor::base_x);
            box.cz = read_f32(rdram, a + actor::base_z);
            quarter_adjustment(rdram, a, box);
        }
        return box;
    }
    float low_x = read_f32(rdram, a + actor::base_x);
    float low_z = read_f32(rdram, a + actor::base_z);
    float high_x = low_x;
    float high_z = low_z;
    if ((flags & widen_box) != 0) {
        const double below = read_f64(rdram, widen_lower);
        const double above = read_f64(rdram, widen_upper);
        low_x = static_cast<float>(static_cast<double>(low_x) + below);
        low_z = static_cast<float>(static_cast<double>(low_z) + below);
        high_x = static_cast<float>(static_cast<double>(high_x) + above);
        high_z = static_cast<float>(static_cast<double>(high_z) + above);
    }
    for (u32 k = first_box_joint; k < actor::joint_point_count; k++) {
        if ((flags & (1u << k)) == 0) {
            continue;
        }
        const float x = read_f32(rdram, a + actor::joint_point(k) + point_x);
        const float z = read_f32(rdram, a + actor::joint_point(k) + point_z);
        if (low_x > x) {
            low_x = x;
        }
        if (x > high_x) {
            high_x = x;
        }
        if (low_z > z) {
            low_z = z;
        }
        if (z > high_z) {
            high_z = z;
        }
    }
    const double half = read_f64(rdram, half_extent_factor);
    box.hx = static_cast<float>(static_cast<double>(high_x - low_x) * half);
    box.hz = static_cast<float>(static_cast<double>(high_z - low_z) * half);
    box.cx = low_x + box.hx;
    box.cz = low_z + box.hz;
    box.cy = 0.0f;
    return box;
}

GUEST_INLINE void put_point(u8* rdram, u32 p, float x, float y, float z) {
    write_f32(rdram, p + point_x, x);
    write_f32(rdram, p + point_y, y);
    write_f32(rdram, p + point_z, z);
}

u32 region_kind(u8* rdram, guest_context* ctx, u32 a, const Box& box, u32 centre) {
    const u16 state = read_u16(rdram, a + actor::state_flags);
    if ((state & special_state) != 0) {
        return kind_special;
    }
    if ((state & raised_state) != 0) {
        return quarter_of_point(rdram, ctx, a + actor::base_position) + kind_raised;
    }
    if ((state & vertical_state) != 0) {
        return static_cast<u32>(read_u16(rdram, a + actor::direction_quarter)) + kind_vertical;
    }
    const u32 kind = quarter_of_point(rdram, ctx, a + actor::base_position) + kind_floor;
    if (kind != kind_floor) {
        return kind;
    }
    if (static_cast<double>(box.cz) > read_f64(rdram, far_side_z)) {
        const Frame frame(ctx, geo::offset_record_size);
        call(rdram, ctx, func_8013A1A8, {region_reference_point, centre, frame.address()});
        const s32 angle = read_s32(rdram, frame.address(geo::offset_angle));
        const s32 size = angle < 0 ? static_cast<s32>(sub_u32(0, static_cast<u32>(angle))) : angle;
        return size < far_side_band ? kind_far_side : kind;
    }
    if (static_cast<double>(box.cx) > read_f64(rdram, near_band_low_x) &&
        static_cast<double>(box.cx) < read_f64(rdram, near_band_high_x)) {
        return kind_near_band;
    }
    return kind;
}

// The walls of one region crossed by the box, with the pushes back.
Push crossings(const u8* rdram, u32 kind, const Box& box) {
    const u32 w = wall_rectangles + wall_rectangle_size * kind;
    const float z_up = read_f32(rdram, w + rect_z_upper) - box.hz;
    const float x_up = read_f32(rdram, w + rect_x_upper) - box.hx;
    const float z_low = read_f32(rdram, w + rect_z_lower) + box.hz;
    const float x_low = read_f32(rdram, w + rect_x_lower) + box.hx;
    Push p;
    if (x_low > box.cx) {
        p.px = x_low - box.cx;
        p.s = x_lower;
    }
    if (box.cx > x_up) {
        p.px = x_up - box.cx;
        p.s |= x_upper;
    }
    if (box.cz > z_up) {
        p.pz = z_up - box.cz;
        p.s |= z_upper;
    }
    if (z_low > box.cz) {
        p.pz = z_low - box.cz;
        p.s |= z_lower;
    }
    return p;
}

GUEST_INLINE float divided(bool keep, float p, float divisor) {
    return keep ? p / divisor : 0.0f;
}

} // namespace

// Moves actor a0 by vector a2 (x and z), reads the wall mask of box flags a1
// there without pushing, and moves it back; v0 = the mask.
void func_801391B8(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 flags = reg_u32(ctx, a1);
    const u32 vector = reg_u32(ctx, a2);
    call(rdram, ctx, func_8013D9B0, {a, vector});
    const u32 mask = call(rdram, ctx, func_80139508, {a, 0, 0, bits(1.0f), 0, 0, 0, 0, flags, 0});
    const Frame frame(ctx, point_size);
    const u32 back = frame.address();
    write_f32(rdram, back + point_x, -read_f32(rdram, vector + point_x));
    write_f32(rdram, back + point_z, -read_f32(rdram, vector + point_z));
    call(rdram, ctx, func_8013D9B0, {a, back});
    set_reg(ctx, v0, mask);
}

// Keeps actor a0 inside its walls: divisor a1, axis mask a2, box flags a3.
void func_80139250(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80139508,
         {reg_u32(ctx, a0), 0, 0, reg_u32(ctx, a1), 0, 0, 0, reg_u32(ctx, a2), reg_u32(ctx, a3), 1});
}

// Keeps actor a0 inside with actors a1 and a2 moved along; divisor a3, box flags sp+16.
void func_80139298(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80139508,
         {reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2), reg_u32(ctx, a3), 0, 0, 0, 0,
          stack_arg(rdram, ctx, 0x10), 1});
}

// As func_80139298 with axis mask sp+16 and box flags sp+20, the partners
// moved only up to the animation's gate frame.
void func_801392D0(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    call(rdram, ctx, func_80139508,
         {a, reg_u32(ctx, a1), reg_u32(ctx, a2), reg_u32(ctx, a3), a + actor::anim_record, 0, 0,
          stack_arg(rdram, ctx, 0x10), stack_arg(rdram, ctx, 0x14), 1});
}

// As func_80139298 with point sp+16 moved along and box flags sp+20.
void func_80139310(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80139508,
         {reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2), reg_u32(ctx, a3), 0, 0, stack_arg(rdram, ctx, 0x10), 0,
          stack_arg(rdram, ctx, 0x14), 1});
}

// Keeps actor a0 inside with actor a1 and the point record a3 moved along;
// divisor a2, box flags sp+16.
void func_8013934C(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80139508,
         {reg_u32(ctx, a0), reg_u32(ctx, a1), 0, reg_u32(ctx, a2), 0, reg_u32(ctx, a3), 0, 0,
          stack_arg(rdram, ctx, 0x10), 1});
}

// Keeps actor a0 inside with the parameters its state has in the wall table,
// partners a1 and a2 moved along when they are in the listed states; axis
// mask a3. v0 = the wall mask, 0 for a state the table does not list.
void func_80139390(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u32 c = reg_u32(ctx, a2);
    const u32 axes = reg_u32(ctx, a3) & 0xFFFF;
    const s16 state = read_s16(rdram, a + actor::state_id);
    u32 entry = wall_test_list;
    for (;; entry += test_entry_size) {
        const s16 listed = read_s16(rdram, entry + test_state);
        if (listed == -1) {
            set_reg(ctx, v0, 0);
            return;
        }
        if (listed == state) {
            break;
        }
    }
    const bool keep_c = c != 0 && read_s16(rdram, c + actor::state_id) == read_s16(rdram, entry + test_c_state);
    const bool keep_b = read_s16(rdram, b + actor::state_id) == read_s16(rdram, entry + test_b_state);
    const u32 flags = read_u32(rdram, entry + test_box_flags);
    u32 mask = 0;
    if (!keep_b && !keep_c) {
        mask = call(rdram, ctx, func_80139508,
                    {a, 0, 0, read_u32(rdram, entry + test_alone_divisor), 0, 0, 0, axes, flags, 1});
    } else {
        mask = call(rdram, ctx, func_80139508,
                    {a, keep_b ? b : 0, keep_c ? c : 0, read_u32(rdram, entry + test_partner_divisor),
                     a + actor::anim_record, 0, 0, axes, flags, 1});
    }
    set_reg(ctx, v0, mask);
}

// The wall constraint: a0 actor A, a1 and a2 actors moved along (or 0), a3
// push divisor (f32); sp+16 the animation record that gates the partners,
// sp+20 a record of three points, sp+24 a point (each moved along, or 0);
// sp+28 axis mask, sp+32 box flags, sp+36 push switch. v0 = the wall mask.
void func_80139508(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    const u32 c = reg_u32(ctx, a2);
    const float divisor = arg_f32(ctx, a3);
    const u32 gate = stack_arg(rdram, ctx, 0x10);
    const u32 points = stack_arg(rdram, ctx, 0x14);
    const u32 point = stack_arg(rdram, ctx, 0x18);
    const u16 axis_arg = static_cast<u16>(stack_arg(rdram, ctx, 0x1C));
    const u32 flags = stack_arg(rdram, ctx, 0x20);
    const u16 push_switch = static_cast<u16>(stack_arg(rdram, ctx, 0x24));

    const Frame frame(ctx, 2 * point_size);
    const u32 centre = frame.address();
    const u32 vector = frame.address(point_size);
    const Box box = box_of(rdram, a, flags);
    put_point(rdram, centre, box.cx, box.cy, box.cz);
    u32 kind = region_kind(rdram, ctx, a, box, centre);

    // A kind change takes a second pass over the same crossings: the bounds
    // stay those of the first kind's walls.
    Push p = crossings(rdram, kind, box);
    u32 mask = 0;
    for (;;) {
        if (kind >= kind_floor && kind < kind_floor + 4) {
            const u32 m = read_u32(rdram, wall_masks + 4 * kind);
            if ((p.s & m) == 0) {
                mask = p.s << 16;
                break;
            }
            mask = (p.s & ~m) << 16;
            const u32 again = quarter_of_point(rdram, ctx, centre) + kind_floor;
            if (again == kind) {
                mask |= m;
                break;
            }
            kind = again;
            continue;
        }
        if (kind == kind_far_side) {
            mask = p.s != 0 ? (p.s | region_15_marker) << 16 : 0;
        } else if (kind == kind_near_band) {
            mask = (p.s & z_lower) != 0 ? ((p.s << 16) & 0xFBFF0000u) + z_lower : p.s << 16;
        } else if (kind >= kind_vertical && kind < kind_vertical + 4) {
            if ((axis_arg & no_height_test) == 0) {
                const double low = read_f64(rdram, height_low_limit);
                const double high = read_f64(rdram, height_high_limit);
                if (low > static_cast<double>(box.cy)) {
                    p.py = static_cast<float>(low - static_cast<double>(box.cy));
                    p.s |= height_low;
                }
                if (static_cast<double>(box.cy) > high) {
                    p.py = static_cast<float>(high - static_cast<double>(box.cy));
                    p.s |= height_high;
                }
            }
            mask = p.s;
        } else {
            mask = p.s;
        }
        break;
    }

    if (push_switch != 0) {
        const u32 axes = axis_arg != 0 ? axis_arg : both_axes;
        const u32 m = axes | (axes << 16);
        const float px = divided((mask & m & x_walls) != 0, p.px, divisor);
        const float pz = divided((mask & m & z_walls) != 0, p.pz, divisor);
        const float py = p.py / divisor;
        put_point(rdram, vector, px, py, pz);
        call(rdram, ctx, func_8013DA40, {a, vector});
        if (gate == 0 || read_s16(rdram, a + actor::animation_frame) <= read_u8(rdram, gate + anim_record_gate)) {
            if (b != 0) {
                call(rdram, ctx, func_8013DA40, {b, vector});
            }
            if (c != 0) {
                call(rdram, ctx, func_8013DA40, {c, vector});
            }
        }
        if (points != 0) {
            for (u32 k = 0; k < 3; k++) {
                add_f32(rdram, points + point_size * k + point_x, px);
                add_f32(rdram, points + point_size * k + point_z, pz);
            }
        }
        if (point != 0) {
            add_f32(rdram, point + point_x, px);
            add_f32(rdram, point + point_z, pz);
        }
    }
    set_reg(ctx, v0, mask);
}

// v0 = the first quarter point within the range of size class a2 of point a1
// (actor a0's reference point when 0), or -1.
void func_80139CCC(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 from = reg_u32(ctx, a1);
    const s32 size_class = reg_s32(ctx, a2);
    if (size_class < 0 || size_class > 3) {
        set_reg(ctx, v0, static_cast<u32>(no_quarter_point));
        return;
    }
    const u32 range = quarter_point_ranges[size_class];
    const Frame frame(ctx, 2 * point_size);
    const u32 q = frame.address();
    const u32 corner = frame.address(point_size);
    const u32 source = from != 0 ? from : a + actor::base_position;
    for (u32 w = 0; w < point_size; w += 4) {
        write_u32(rdram, q + w, read_u32(rdram, source + w));
    }
    for (u32 i = 0; i < 4; i++) {
        const u32 pair = game::direction_codes::quarter_points + game::direction_codes::quarter_point_size * i;
        put_point(rdram, corner, read_f32(rdram, pair), 0.0f, read_f32(rdram, pair + 4));
        if (call(rdram, ctx, func_8013A43C, {corner, q, range, 0}) == 1) {
            set_reg(ctx, v0, i);
            return;
        }
    }
    set_reg(ctx, v0, static_cast<u32>(-1));
}
