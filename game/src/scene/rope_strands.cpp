// The rope strands' spring motion: grabs by actors, impulses of eleven kinds,
// and the per-frame step that moves, reverses, damps and stops them.
#include "game/guest_calls.hpp"
#include "game/functions.hpp"
#include "game/scene/scene.hpp"
#include "game/kernel/scene_object.hpp"

using namespace guest;
using game::guest_calls::arg_f32;
using game::guest_calls::bits;
using game::guest_calls::stack_f32;
namespace ropes = game::ropes;
namespace rs = game::rope_strand;

namespace {

// Limit that side_pull puts on a pull. The mesh step func_8001DD50 divides by 224 - pull and 224 +
// pull, so a pull within 180 keeps both divisors at 44 or more.
constexpr float pull_limit = 180.0f;
constexpr float rope_offset = -230.0f;
constexpr float grab_lift = 2.0f;
constexpr s16 grab_timer = 6;
constexpr s16 rest_timer = 6;
constexpr s16 outward_timer = 13;
// Mode 7 is impulse kind 7 stored as it stands. func_8001F354 gives it its own reversal factors
// and a 13-frame swing, then turns it into mode 6 so that the later swings use the ordinary ones.
constexpr s16 mode_outward = 7;
constexpr s16 mode_outward_settled = 6;

// Float bit patterns of 1/6, 1/12, 1/10, 1/7 and 1/4. An impulse must pair its factor with the
// timer of the same count, or the strand misses its target when the timer runs out.
constexpr u32 sixth = 0x3E2AAAAB;
constexpr u32 twelfth = 0x3DAAAAAB;
constexpr u32 tenth = 0x3DCCCCCD;
constexpr u32 seventh = 0x3E124925;
constexpr u32 quarter = 0x3E800000;

GUEST_INLINE u32 strand(u32 rope, u32 k) {
    return ropes::rope_strands + ropes::strand_count * rs::size * rope + rs::size * k;
}
// Grab slots are indexed by side, strand records by rope; rope_of_side converts between them. A
// slot holds the actor in its first halfword and the grab code in its second.
GUEST_INLINE u32 grab_slot(u32 side, u32 k) {
    return ropes::rope_grab_slots + 12 * side + 4 * k;
}
GUEST_INLINE u32 rope_of_side(const u8* rdram, s16 side) {
    return read_u8(rdram, ropes::rope_index_of_side + static_cast<u32>(static_cast<s32>(side)));
}
// Ropes 0 and 1 pull the other way; every pull stays within the rope's ends.
GUEST_INLINE float side_pull(u32 rope, float pull) {
    // The sign is turned before the limits apply, so a pull of 200 on rope 0 is stored as -180.
    if (rope == 0 || rope == 1) {
        pull = -pull;
    }
    if (pull > pull_limit) {
        pull = pull_limit;
    }
    if (pull < -pull_limit) {
        pull = -pull_limit;
    }
    return pull;
}
GUEST_INLINE float f32_at(const u8* rdram, u32 record, u32 field) {
    return read_f32(rdram, record + field);
}

// Start and target of one impulse: h0 to h1 is the height, d0 to d1 the outward displacement.
struct Motion {
    float h0, h1, d0, d1;
};

// Starts a motion at its first position and replaces whatever the strand was doing. The step is
// the distance times the factor: -5 to -10 with a sixth gives about -0.83 a frame, which reaches
// -10 after six frames.
GUEST_INLINE void set_motion(u8* rdram, u32 record, s16 kind, s16 timer, float pull, const Motion& m, u32 factor) {
    const float f = guest::bit_cast<float>(factor);
    write_u16(rdram, record + rs::mode, static_cast<u16>(kind));
    write_u16(rdram, record + rs::timer, static_cast<u16>(timer));
    write_f32(rdram, record + rs::pull, pull);
    write_f32(rdram, record + rs::height, m.h0);
    write_f32(rdram, record + rs::outward, m.d0);
    write_f32(rdram, record + rs::height_target, m.h1);
    write_f32(rdram, record + rs::outward_target, m.d1);
    write_f32(rdram, record + rs::height_step, (m.h1 - m.h0) * f);
    write_f32(rdram, record + rs::outward_step, (m.d1 - m.d0) * f);
}

// Reverses a target by the factor; below the stop threshold the motion ends.
// Returns false when it ended.
GUEST_INLINE bool reverse(u8* rdram, u32 record, u32 value, u32 target, u32 step, double reversal, double step_by,
                          double stop) {
    // The new target lies on the other side of rest, scaled by the reversal: a target of 10 with a
    // factor of 0.5 would become -5.
    const float t = static_cast<float>(-static_cast<double>(f32_at(rdram, record, target)) * reversal);
    write_f32(rdram, record + target, t);
    // The value snaps to rest and the step becomes zero, which is how func_8001F354 knows that
    // this axis no longer moves.
    if (static_cast<double>(__builtin_fabsf(t)) < stop) {
        write_f32(rdram, record + value, 0.0f);
        write_f32(rdram, record + target, 0.0f);
        write_f32(rdram, record + step, 0.0f);
        return false;
    }
    // The step covers the way from the present value to the new target. To arrive as the timer
    // runs out, step_by has to match the frame count func_8001F354 loads next.
    const float difference = t - f32_at(rdram, record, value);
    write_f32(rdram, record + step, static_cast<float>(static_cast<double>(difference) * step_by));
    return true;
}

} // namespace

// Grab pass: every held strand is placed at its actor's body part.
void func_8001E3B8(u8* rdram, guest_context* ctx) {
    const double average = read_f64(rdram, ropes::grab_average_factor);
    // Address of a body part record; its floats at 0, 4 and 8 are read below as x, y and z.
    const auto part = [&](s32 actor, s8 p) {
        return ropes::actor_part_records + ropes::actor_record_stride * static_cast<u32>(actor) +
               ropes::actor_part_size * static_cast<u32>(static_cast<s32>(p));
    };
    for (u32 side = 0; side < ropes::rope_count; side++) {
        for (u32 k = 0; k < ropes::strand_count; k++) {
            const s16 actor = read_s16(rdram, grab_slot(side, k));
            const s16 code = read_s16(rdram, grab_slot(side, k) + 2);
            // Set-up leaves slots at actor -1 and code 0, and either one means that nobody holds
            // the strand.
            if (code == 0 || actor < 0) {
                continue;
            }
            float x;
            float y;
            float z;
            // With both low bits set the strand is held by two parts, and the table is read once
            // with each bit removed. Code 7 reads entries 6 and 5 and places the strand at their
            // mean.
            if ((code & 3) == 3) {
                const u32 p1 = part(actor, read_s8(rdram, ropes::grab_part_table + static_cast<u32>(code & ~1)));
                const u32 p2 = part(actor, read_s8(rdram, ropes::grab_part_table + static_cast<u32>(code & ~2)));
                const auto mean = [&](float sum) { return static_cast<float>(static_cast<double>(sum) * average); };
                x = mean(f32_at(rdram, p1, 0) + f32_at(rdram, p2, 0));
                z = mean(f32_at(rdram, p1, 8) + f32_at(rdram, p2, 8));
                y = mean((f32_at(rdram, p1, 4) - grab_lift) + (f32_at(rdram, p2, 4) - grab_lift));
            } else {
                const u32 p = part(actor, read_s8(rdram, ropes::grab_part_table + static_cast<u32>(code)));
                x = f32_at(rdram, p, 0);
                z = f32_at(rdram, p, 8);
                y = f32_at(rdram, p, 4) - grab_lift;
            }
            float pull;
            float outward;
            // Sides 0 and 2 run along x, sides 1 and 3 along z. The sign of outward makes it grow
            // away from the centre: on side 2 a part at z = -240 gives 240, which func_8001E67C
            // turns into 10 past the rope's rest line.
            switch (side) {
            case 0:
                pull = x;
                outward = z;
                break;
            case 1:
                pull = z;
                outward = x;
                break;
            case 2:
                pull = x;
                outward = -z;
                break;
            default:
                pull = z;
                outward = -x;
                break;
            }
            // The hold is renewed on each pass, so the timer goes back to 6 every frame and the
            // strand cannot reach its reversal. Once the slot is cleared, the spring armed by the
            // last pass runs on by itself.
            call(rdram, ctx, func_8001E67C,
                 {side, k, 0, static_cast<u32>(grab_timer), bits(pull), bits(outward), bits(y)});
        }
    }
}

// Holds strand a3 of side a2 by actor a0 with grab code a1.
void func_8001E640(u8* rdram, guest_context* ctx) {
    const s16 actor = reg_s16(ctx, a0);
    const s16 code = reg_s16(ctx, a1);
    const s16 side = reg_s16(ctx, a2);
    const s16 k = reg_s16(ctx, a3);
    // Only the slot changes here; the strand moves at the next func_8001E3B8 pass. Side and strand
    // index the table directly and must be in range. Storing code 0 or a negative actor lets the
    // strand go.
    const u32 slot = grab_slot(static_cast<u32>(static_cast<s32>(side)), static_cast<u32>(static_cast<s32>(k)));
    write_u16(rdram, slot, static_cast<u16>(actor));
    write_u16(rdram, slot + 2, static_cast<u16>(code));
}

// Sets strand a1 of side a0 to a displacement (pull, outward, height on the
// stack) with mode a2, and arms its spring for timer a3 frames.
void func_8001E67C(u8* rdram, guest_context* ctx) {
    const s16 side = reg_s16(ctx, a0);
    const s16 k = reg_s16(ctx, a1);
    const s16 mode = reg_s16(ctx, a2);
    const s16 n = reg_s16(ctx, a3);
    const float given_pull = stack_f32(rdram, ctx, 0x10);
    const float given_outward = stack_f32(rdram, ctx, 0x14);
    const float given_height = stack_f32(rdram, ctx, 0x18);
    const u32 ki = static_cast<u32>(static_cast<s32>(k));
    const float h = given_height - static_cast<float>(read_u8(rdram, ropes::strand_rest_heights + ki));
    const float d = given_outward + rope_offset;
    const u32 rope = rope_of_side(rdram, side);
    const u32 record = strand(rope, ki);
    write_f32(rdram, record + rs::pull, side_pull(rope, given_pull));
    write_f32(rdram, record + rs::height, h);
    write_f32(rdram, record + rs::outward, d);
    float target_h = 0.0f;
    float target_d = 0.0f;
    float step_h = 0.0f;
    float step_d = 0.0f;
    // A timer of 0 leaves targets and steps at zero, so func_8001F354 finds nothing to move and
    // the strand stays displaced. The test also keeps the division below from a zero divisor.
    if (n != 0) {
        const float f = static_cast<float>(read_f64(rdram, ropes::grab_step_numerator) / static_cast<double>(n));
        const double target_factor = read_f64(rdram, ropes::grab_target_factor);
        // The first target is on the far side of rest, so a released strand swings through its
        // rest position instead of stopping there.
        target_h = static_cast<float>(-static_cast<double>(h) * target_factor);
        target_d = static_cast<float>(-static_cast<double>(d) * target_factor);
        step_h = (target_h - h) * f;
        step_d = (target_d - d) * f;
    }
    write_f32(rdram, record + rs::height_target, target_h);
    write_f32(rdram, record + rs::outward_target, target_d);
    write_f32(rdram, record + rs::height_step, step_h);
    write_f32(rdram, record + rs::outward_step, step_d);
    write_u16(rdram, record + rs::mode, static_cast<u16>(mode));
    write_u16(rdram, record + rs::timer, static_cast<u16>(n));
}

// Applies impulse a0 to the rope of side a1 at pull position a2 (f32 bits).
void func_8001E7F0(u8* rdram, guest_context* ctx) {
    const s16 kind = reg_s16(ctx, a0);
    const s16 side = reg_s16(ctx, a1);
    const u32 rope = rope_of_side(rdram, side);
    const float pull = side_pull(rope, arg_f32(ctx, a2));
    // The impulse number is stored as the strand's mode, and this is how kind 7 gets its special
    // handling in func_8001F354.
    const auto on = [&](u32 k, s16 timer, const Motion& m, u32 factor) {
        set_motion(rdram, strand(rope, k), kind, timer, pull, m, factor);
    };
    switch (kind) {
    case 1: on(2, 6, {-5.0f, -10.0f, 0.0f, 0.0f}, sixth); break;
    case 2:
        // The two strands get opposite heights and so move in opposite directions. Kinds 4 and 5
        // do the same with a wider swing over 10 frames.
        on(2, 12, {5.0f, 10.0f, 0.0f, 0.0f}, twelfth);
        on(1, 12, {-5.0f, -10.0f, 0.0f, 0.0f}, twelfth);
        break;
    case 3: on(0, 12, {5.0f, 10.0f, 0.0f, 0.0f}, twelfth); break;
    case 4:
        on(2, 10, {7.5f, 15.0f, 0.0f, 0.0f}, tenth);
        on(1, 10, {-7.5f, -15.0f, 0.0f, 0.0f}, tenth);
        break;
    case 5:
        on(1, 10, {7.5f, 15.0f, 0.0f, 0.0f}, tenth);
        on(0, 10, {-7.5f, -15.0f, 0.0f, 0.0f}, tenth);
        break;
    case 6:
        // The whole rope is pushed outward, strand 2 the furthest: targets 60, 40 and 20.
        on(2, 12, {0.0f, 0.0f, 30.0f, 60.0f}, twelfth);
        on(1, 12, {0.0f, 0.0f, 20.0f, 40.0f}, twelfth);
        on(0, 12, {0.0f, 0.0f, 10.0f, 20.0f}, twelfth);
        break;
    case 7:
        on(2, 7, {-1.5f, -3.0f, 32.5f, 65.0f}, seventh);
        on(1, 7, {-1.5f, -3.0f, 20.0f, 40.0f}, seventh);
        on(0, 7, {0.0f, 0.0f, 10.0f, 20.0f}, seventh);
        break;
    case 8:
        // The test runs before the decrement, so the body sees k = 2, 1, 0 and the unsigned
        // counter does not wrap inside it.
        for (u32 k = 3; k-- > 0;) {
            on(k, 6, {5.0f, 10.0f, 0.0f, 0.0f}, sixth);
        }
        break;
    case 9: {
        // The preceding rope, going round: for rope 0 the unsigned subtraction wraps and the mask
        // gives 3.
        const u32 before = (rope - 1) & 3;
        for (u32 k = 0; k < ropes::strand_count; k++) {
            // These pulls go straight to set_motion, without side_pull's sign change or limit. At
            // 220 the mesh divisor is still 224 - 220 = 4, so the value must stay below 224.
            set_motion(rdram, strand(rope, k), kind, 4, -220.0f, {-2.5f, -5.0f, 5.0f, 10.0f}, quarter);
            set_motion(rdram, strand(before, k), kind, 4, 220.0f, {-2.5f, -5.0f, 5.0f, 10.0f}, quarter);
        }
        break;
    }
    case 10:
        // Kind 10 shakes all ropes from their middle, whatever side and pull were passed.
        for (u32 r = 0; r < ropes::rope_count; r++) {
            for (u32 k = 0; k < ropes::strand_count; k++) {
                set_motion(rdram, strand(r, k), kind, 4, 0.0f, {3.0f, 6.0f, 0.0f, 0.0f}, quarter);
            }
        }
        break;
    // Clears positions, steps, modes and timers together; func_8001F21C uses this before it builds
    // the mesh.
    case 11: zero_words(rdram, strand(rope, 0), ropes::strand_count * rs::size); break;
    default: break;
    }
}

// Per-frame rope step: grabs, strand motion, then the four rope meshes.
void func_8001F354(u8* rdram, guest_context* ctx) {
    // Grabs come first, so that held strands are in place before the motion step and the meshes
    // use them.
    call(rdram, ctx, func_8001E3B8);
    const double reversal = read_f64(rdram, ropes::reversal_factor);
    const double stop = read_f64(rdram, ropes::stop_threshold);
    const double step_by = read_f64(rdram, ropes::step_factor);
    const double outward_reversal = read_f64(rdram, ropes::outward_reversal_factor);
    const double outward_step_by = read_f64(rdram, ropes::outward_step_factor);
    for (u32 r = 0; r < ropes::rope_count; r++) {
        for (u32 k = 0; k < ropes::strand_count; k++) {
            const u32 record = strand(r, k);
            // The timer also counts for strands at rest; the reload at the end of the loop keeps
            // it from running further down.
            s16 timer = static_cast<s16>(read_s16(rdram, record + rs::timer) - 1);
            write_u16(rdram, record + rs::timer, static_cast<u16>(timer));
            if (f32_at(rdram, record, rs::height_step) != 0.0f) {
                // The step is added before the timer is tested, so a motion with timer 6 makes all
                // six steps before it reverses.
                write_f32(rdram, record + rs::height,
                          f32_at(rdram, record, rs::height) + f32_at(rdram, record, rs::height_step));
                // The order of these tests matters: reverse changes the record, so it may run only
                // once the timer is out. The mode is cleared when this axis has ended and the
                // other is still.
                if (timer <= 0 &&
                    !reverse(rdram, record, rs::height, rs::height_target, rs::height_step, reversal, step_by, stop) &&
                    f32_at(rdram, record, rs::outward_step) == 0.0f) {
                    write_u16(rdram, record + rs::mode, 0);
                }
            }
            if (f32_at(rdram, record, rs::outward_step) != 0.0f) {
                write_f32(rdram, record + rs::outward,
                          f32_at(rdram, record, rs::outward) + f32_at(rdram, record, rs::outward_step));
                if (timer > 0) {
                    continue;
                }
                const bool outward = read_s16(rdram, record + rs::mode) == mode_outward;
                if (!reverse(rdram, record, rs::outward, rs::outward_target, rs::outward_step,
                             outward ? outward_reversal : reversal, outward ? outward_step_by : step_by, stop) &&
                    f32_at(rdram, record, rs::height_step) == 0.0f) {
                    write_u16(rdram, record + rs::mode, 0);
                }
            }
            if (timer > 0) {
                continue;
            }
            // Kind 7 swings out to 65 in 7 frames, then reverses to a negative target over 13
            // frames in mode 7. The next reversal gives a positive target, so the mode becomes 6,
            // with one more 13-frame swing before the 6-frame ones.
            if (read_s16(rdram, record + rs::mode) == mode_outward) {
                write_u16(rdram, record + rs::timer, static_cast<u16>(outward_timer));
                if (f32_at(rdram, record, rs::outward_target) > 0.0f) {
                    write_u16(rdram, record + rs::mode, static_cast<u16>(mode_outward_settled));
                }
            } else {
                write_u16(rdram, record + rs::timer, static_cast<u16>(rest_timer));
            }
        }
        // The mesh is laid out again each frame, even for a rope at rest, from the strand records
        // just updated.
        const u32 side = ropes::rope_side_objects + game::scene_object::size * r;
        call(rdram, ctx, func_8001DD50, {read_u32(rdram, side + game::scene_object::vertices), r});
    }
}
