// The match's random pool: seeding from the console-wide generator, the
// overlay's own generator that refills the slots, a pick and a chance test in
// thousandths. The order of the draws decides every later decision.
#include "game/functions.hpp"
#include "game/overlay_b/helpers/random_pool.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::random_pool;

namespace {

GUEST_INLINE u32 console_draw(u8* rdram, guest_context* ctx) {
    return call(rdram, ctx, func_80031280);
}

// Takes the value of a slot the console generator picks and refills the slot.
GUEST_INLINE s16 take_slot(u8* rdram, guest_context* ctx) {
    const u32 i = console_draw(rdram, ctx) & (slot_count - 1);
    const s16 taken = read_s16(rdram, slot(i));
    write_u16(rdram, slot(i), static_cast<u16>(call(rdram, ctx, func_8013B54C)));
    return taken;
}

} // namespace

// Seeds the pool: the seed, a0 (signed low byte) skipped draws, the odd
// increment, then all 32 slots in order.
void func_8013B3C8(u8* rdram, guest_context* ctx) {
    const s8 skipped = reg_s8(ctx, a0);
    write_u32(rdram, random_seed, console_draw(rdram, ctx));
    for (s32 n = 0; n < skipped; n++) {
        console_draw(rdram, ctx);
    }
    write_u32(rdram, random_increment, console_draw(rdram, ctx) | 1u);
    for (u32 i = 0; i < slot_count; i++) {
        write_u16(rdram, slot(i), static_cast<u16>(call(rdram, ctx, func_8013B54C)));
    }
}

// v0 = the pool's previous value of a random slot, which is refilled.
void func_8013B484(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(take_slot(rdram, ctx))));
}

// v0 = 1 when a pool draw is at most a0 (a chance in thousandths, signed low
// half); a chance of 0 fails without a draw.
void func_8013B4D4(u8* rdram, guest_context* ctx) {
    const s16 chance = reg_s16(ctx, a0);
    if (chance == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    const s16 value = take_slot(rdram, ctx);
    set_reg(ctx, v0, value <= chance ? 1u : 0u);
}

// v0 = the overlay generator's next value 0..999; a draw of 1000 or more is
// made again, the seed stored after every step.
void func_8013B54C(u8* rdram, guest_context* ctx) {
    const u32 increment = read_u32(rdram, random_increment);
    u32 seed = read_u32(rdram, random_seed);
    u32 value = 0;
    do {
        seed = add_u32(mul_u32(seed, multiplier), increment);
        write_u32(rdram, random_seed, seed);
        value = quot_u32(seed & draw_bits, value_range);
    } while (value >= value_range);
    set_reg(ctx, v0, value);
}
