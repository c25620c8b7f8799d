// The two sides of a hold: the holder steers the pair until one side
// decides, the held actor counts its release down; they meet through the
// holder's pair_step_bits.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"

#include "../overlay_terms.hpp"
#include "../pair_steps.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pair_steps;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
using game::overlay_terms::set_steps;
using game::overlay_terms::steps_of;

namespace {

// Runs both halves of one hold as step machines. The holder opens by accepting or refusing, and
// the held actor's step 0 reads that verdict from the holder's bits. In step 2 both sides test the
// same bits in the same order and leave for the same numbered step, so fixed animation ids stay
// paired, the held actor's one above the holder's. While no bit is set, the holder steers its
// saved partner and the held actor checks its own input, writing any decision back to the holder.
constexpr u32 saved_link_index = 0x80158A90u; // u8 per holder
constexpr u32 steering_scale = 0x801531C0u;   // f64: the diagonal step
// release, swung and thrown lead to steps 3, 4 and 5, refused to step 6; follow_up changes the
// animation without a go or advance. The orbit bodies give the same field other meanings.
constexpr u16 release = 0x0001;               // the holder's pair_step_bits
constexpr u16 follow_up = 0x0002;
constexpr u16 thrown = 0x0004;
constexpr u16 refused = 0x0008;
constexpr u16 swung = 0x0010;
constexpr s32 turn_rate = 34;

GUEST_INLINE void keep_together(u8* rdram, guest_context* ctx, u32 a, u32 b) {
    call(rdram, ctx, func_801392D0, {a, b, 0, game::guest_calls::bits(4.0f), 0, 0xFFFFE});
}
// The second call's result is dropped and the steps ending here contain no go or advance, so
// leaving them is up to the called routines.
GUEST_INLINE void walls_then_code(const PairFrame& p, u32 other, u32 code) {
    call(p.rdram, p.ctx, func_80139390, {p.a, other, 0, 0});
    call(p.rdram, p.ctx, func_8013B5B0, {p.context, code});
}
GUEST_INLINE void edge_then_code(const PairFrame& p, u32 code) {
    call(p.rdram, p.ctx, func_80139250, {p.a, game::guest_calls::bits(2.0f), 0, 2});
    call(p.rdram, p.ctx, func_8013B5B0, {p.context, code});
}
GUEST_INLINE void or_block(u8* rdram, u32 a, u8 bits) {
    write_u8(rdram, a + actor::contact_block_bits,
             static_cast<u8>(read_u8(rdram, a + actor::contact_block_bits) | bits));
}

} // namespace

// The holder's side of a hold.
void func_80133020(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 x = p.a;
    // Written in step 0 and read back in steps 2 and 5, so those steps keep the partner the hold
    // began with. The byte is widened through s8: 0xFF gives -1, not 255.
    const u32 saved = saved_link_index + read_u8(rdram, p.context + frame::actor_index);
    switch (p.step()) {
    case 0:
        write_u8(rdram, saved, read_u8(rdram, p.context + frame::linked_index_copy));
        // Zero jumps to step 6 with refused set. The held actor's step 0 picks its path from that
        // bit, so it must be written before the held actor gets there.
        if ((call(rdram, ctx, func_80120BA0, {x, p.b, 11}) & 0xFF) != 0) {
            advance(rdram, x);
            p.plays(x, 6368, 3);
        } else {
            p.go(6);
            set_steps(rdram, x, refused);
            p.plays(x, 6382, 3);
        }
        return;
    case 1:
        keep_together(rdram, ctx, x, p.b);
        if (read_s16(rdram, x + actor::animation_frames_left) <= 0) {
            p.plays(x, 6370, 1);
            // Leftover thrown or swung bits would count as a decision on the first pass of step 2.
            // 0x0015 becomes 0x0001, so release survives.
            write_u16(rdram, x + actor::pair_step_bits, static_cast<u16>(steps_of(rdram, x) & ~(thrown | swung)));
            advance(rdram, x);
        }
        return;
    case 2: {
        or_block(rdram, x, 0x05);
        const u16 s = steps_of(rdram, x);
        // func_800F7BD8 runs when neither the bit nor the button has settled the matter. Writing
        // release back makes the held actor leave step 2 too.
        if ((s & release) != 0 || (read_u16(rdram, p.context + frame::buttons_b) & 0x0010) != 0 ||
            (call(rdram, ctx, func_800F7BD8, {x}) & 0xFF) != 0) {
            set_steps(rdram, x, release);
            p.plays(x, 6372, 1);
            advance(rdram, x);
        } else if ((s & swung) != 0) {
            // The masked flag is itself the offset: 6378 when clear, 6380 when set. The held side
            // adds its own flag to 6379.
            p.plays(x, 6378 + (read_u16(rdram, x + actor::motion_flags) & 0x0002), 1);
            p.go(4);
        } else if ((s & thrown) != 0) {
            p.plays(x, 6374, 1);
            p.go(5);
        } else if ((s & follow_up) != 0) {
            p.plays(x, p.kind_animation(p.b, 1), 1);
        } else {
            call(rdram, ctx, func_801335F8,
                 {x, actor::linked(static_cast<s8>(read_u8(rdram, saved))),
                  read_u16(rdram, p.context + frame::buttons_a)});
        }
        return;
    }
    case 3: walls_then_code(p, p.b, 0); return;
    case 4: edge_then_code(p, 0); return;
    case 5: {
        call(rdram, ctx, func_80139390, {x, actor::linked(static_cast<s8>(read_u8(rdram, saved))), 0, 0});
        // Equality ties the call to the pass with one frame left; a test of 1 or less would repeat
        // it while the count sits at zero.
        if (read_s16(rdram, x + actor::animation_frames_left) == 1) {
            const u32 s = read_u32(rdram, p.context + frame::leader_actor);
            call(rdram, ctx, func_8012018C, {s, s, x});
        }
        call(rdram, ctx, func_8013B5B0, {p.context, 0x200});
        return;
    }
    case 6: walls_then_code(p, p.b, 0x255); return;
    default: return;
    }
}

// The held actor's side of a hold.
void func_80133358(u8* rdram, guest_context* ctx) {
    const PairFrame p = pair_frame(rdram, ctx);
    const u32 x = p.a;
    const u32 l = p.b;
    switch (p.step()) {
    case 0:
        if ((steps_of(rdram, l) & refused) != 0) {
            p.go(6);
            p.plays(x, 6383, 3);
        } else {
            advance(rdram, x);
            p.plays(x, 6369, 3);
        }
        return;
    case 1:
        if (read_s16(rdram, x + actor::animation_frames_left) <= 0) {
            p.plays(x, 6371, 1);
            // Set on the pass that leaves step 1, since step 2 repeats and would start the count
            // over.
            write_u16(rdram, x + actor::recovery_count, static_cast<u16>(call(rdram, ctx, func_8012062C, {x, l, 6})));
            call(rdram, ctx, func_8013EE44, {x, 0, 0});
            advance(rdram, x);
        }
        return;
    case 2: {
        or_block(rdram, x, 0x06);
        keep_together(rdram, ctx, x, l);
        // Read before this pass can set a bit, so a decision made below is acted on in a later
        // pass. The test order must match the holder's: with 0x0014 both take swung and step 4,
        // while differing orders would split the pair.
        const u16 s = steps_of(rdram, l);
        if ((s & release) != 0) {
            p.plays(x, 6373, 1);
            advance(rdram, x);
        } else if ((s & swung) != 0) {
            p.plays(x, 6379 + (read_u16(rdram, x + actor::motion_flags) & 0x0002), 1);
            p.go(4);
            write_u8(rdram, x + actor::linked_index, read_u8(rdram, x + actor::aux_link_index));
        } else if ((s & thrown) != 0) {
            p.plays(x, 6375, 1);
            p.go(5);
        } else if ((s & follow_up) != 0) {
            p.plays(x, p.kind_animation(x, 0), 1);
            call(rdram, ctx, func_800F5138, {x, 106, l, 107});
            call(rdram, ctx, func_800F67DC, {x, 0});
            call(rdram, ctx, func_800F6964, {x});
        } else if ((call(rdram, ctx, func_8013F06C, {x, read_u16(rdram, p.context + frame::buttons_b)}) & 0xFF) != 0) {
            // An active stick zeroes the count and leaves the holder's bits alone. Otherwise
            // actor_flags bit 0x01 chooses plain release, and follow_up needs it clear.
            if (read_s16(rdram, p.context + frame::stick_active) != 0) {
                write_u16(rdram, x + actor::recovery_count, 0);
            } else if ((read_u8(rdram, x + actor::actor_flags) & 0x01) != 0) {
                set_steps(rdram, l, release);
            } else {
                set_steps(rdram, l, follow_up);
                call(rdram, ctx, func_800F653C,
                     {x, static_cast<u32>(static_cast<s32>(read_s8(rdram, p.context + frame::actor_index))), 168});
            }
        }
        return;
    }
    case 3:
    case 5:
    case 6: walls_then_code(p, l, 0); return;
    case 4: edge_then_code(p, 0x7A00); return;
    default: return;
    }
}

// Steers holder a0 and partner a1 together with button half a2: a step along
// the pressed directions, the pair kept inside and apart, and a turn.
void func_801335F8(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    const u32 partner = reg_u32(ctx, a1);
    const u16 b = reg_u16(ctx, a2);
    // Kept before the move so the partner later gets the distance the holder really covered. If a
    // step of 10 is corrected to 6, the partner moves by 6.
    const float kept_x = read_f32(rdram, x + actor::position_x);
    const float kept_z = read_f32(rdram, x + actor::position_z);
    const Frame local(ctx, 0x10);
    const u32 v = local.address();
    if ((b & 0x0F00) != 0) {
        call(rdram, ctx, func_8013DB00, {x, 0, 3});
        // The float result sits in a register that the next call may overwrite, so it is taken at
        // once.
        const float step = reg_f32(ctx, 0);
        float vx = 0.0f;
        float vz = 0.0f;
        // Later tests overwrite earlier ones, so opposite directions do not cancel: 0x0C00 gives
        // vz = -step and 0x0300 gives vx = -step.
        if ((b & 0x0800) != 0) {
            vz = step;
        }
        if ((b & 0x0100) != 0) {
            vx = step;
        }
        if ((b & 0x0400) != 0) {
            vz = -step;
        }
        if ((b & 0x0200) != 0) {
            vx = -step;
        }
        // Pressing 0x0900 sets both components to step, about 1.41 times the length of a straight
        // move, hence the scaling for even direction codes.
        if ((call(rdram, ctx, func_8013F240, {b}) & 0x1) == 0) {
            const double k = read_f64(rdram, steering_scale);
            vx = static_cast<float>(static_cast<double>(vx) * k);
            vz = static_cast<float>(static_cast<double>(vz) * k);
        }
        write_f32(rdram, v + 0x0, vx);
        write_f32(rdram, v + 0x4, 0.0f);
        write_f32(rdram, v + 0x8, vz);
        call(rdram, ctx, func_8013D9B0, {x, v});
    }
    // These corrections run without a direction too, so the partner also follows a shift they
    // cause alone.
    call(rdram, ctx, func_801389E8, {x, read_u8(rdram, partner + actor::index), game::guest_calls::bits(4.0f)});
    call(rdram, ctx, func_80139250, {x, game::guest_calls::bits(1.0f), 0, 2});
    write_f32(rdram, v + 0x0, read_f32(rdram, x + actor::position_x) - kept_x);
    write_f32(rdram, v + 0x4, 0.0f);
    write_f32(rdram, v + 0x8, read_f32(rdram, x + actor::position_z) - kept_z);
    call(rdram, ctx, func_8013D9B0, {partner, v});
    call(rdram, ctx, func_80139298, {partner, x, 0, game::guest_calls::bits(1.0f), 2});
    // Opposite turn buttons do cancel: 34 - 34 = 0. Both facings get the same t, which keeps the
    // angle between them.
    s32 t = (b & 0x8000) != 0 ? turn_rate : 0;
    if ((b & 0x4000) != 0) {
        t -= turn_rate;
    }
    for (const u32 who : {x, partner}) {
        write_u32(rdram, who + actor::facing,
                  call(rdram, ctx, func_80139EB0, {read_u32(rdram, who + actor::facing), static_cast<u32>(t)}));
    }
}
