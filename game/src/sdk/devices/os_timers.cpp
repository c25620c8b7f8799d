// The game's own timer service: a circular list around a sentinel in which each
// timer's value counts from the timer before it, the compare interrupt armed for
// the first, and the interrupt that posts expired timers' messages. The runtime
// keeps its own timers, so nothing starts this one in play.
#include "game/sdk/devices/os_timers.hpp"

#include "game/functions.hpp"
#include "game/sdk/devices/guest_timer.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
namespace timer = game::guest_timer;

namespace {

GUEST_INLINE u32 sentinel(const u8* rdram) {
    return read_u32(rdram, timer_list);
}
GUEST_INLINE u64 value_of(const u8* rdram, u32 t) {
    return read_u64(rdram, t + timer::value);
}
GUEST_INLINE void set_value(u8* rdram, u32 t, u64 value) {
    write_u64(rdram, t + timer::value, value);
}
GUEST_INLINE u32 count(u8* rdram, guest_context* ctx) {
    return call(rdram, ctx, get_cpu_count_ctx);
}

void arm_compare(u8* rdram, guest_context* ctx, u64 value) {
    call(rdram, ctx, func_800328C0, {static_cast<u32>(value >> 32), static_cast<u32>(value)});
}

void insert(u8* rdram, guest_context* ctx, u32 t) {
    call(rdram, ctx, func_80032940, {t});
}

} // namespace

// Arms a timer: a2:a3 countdown (0: one interval), sp+0x10 interval (0: one
// shot), sp+0x18 queue and sp+0x1C message to post when it expires.
void func_80032600(u8* rdram, guest_context* ctx) {
    const u32 t = reg_u32(ctx, a0);
    const u64 countdown = reg_pair(ctx, a2, a3);
    const u32 stack = reg_u32(ctx, sp);
    const u64 interval = read_u64(rdram, stack + 0x10);
    const u32 queue = read_u32(rdram, stack + 0x18);
    const u32 message = read_u32(rdram, stack + 0x1C);

    write_u32(rdram, t + timer::next, 0);
    write_u32(rdram, t + timer::prev, 0);
    write_u64(rdram, t + timer::interval, interval);
    set_value(rdram, t, countdown != 0 ? countdown : interval);
    write_u32(rdram, t + timer::queue, queue);
    write_u32(rdram, t + timer::message, message);

    const u32 mask = call(rdram, ctx, noop_8002A250_ctx);
    const u32 list = sentinel(rdram);
    const u32 first = read_u32(rdram, list + timer::next);
    if (first != list) {
        // The first timer's count has been running since the compare was armed.
        const u64 elapsed = count(rdram, ctx) - read_u32(rdram, timer_base_count);
        const u64 left = value_of(rdram, first);
        set_value(rdram, first, left > elapsed ? left - elapsed : 1);
    }
    insert(rdram, ctx, t);
    arm_compare(rdram, ctx, value_of(rdram, read_u32(rdram, list + timer::next)));
    call(rdram, ctx, noop_8002A2C0_ctx, {mask});
    set_reg(ctx, v0, 0);
}

// Resets the timer service and the time kept with it.
void func_80032730(u8* rdram, guest_context*) {
    write_u64(rdram, current_time, 0);
    write_u32(rdram, retrace_base_count, 0);
    write_u32(rdram, retrace_interrupt_count, 0);
    const u32 list = sentinel(rdram);
    write_u32(rdram, list + timer::next, list);
    write_u32(rdram, list + timer::prev, list);
    write_u64(rdram, list + timer::interval, 0);
    set_value(rdram, list, 0);
    write_u32(rdram, list + timer::queue, 0);
    write_u32(rdram, list + timer::message, 0);
}

// The timer interrupt: posts the messages of every timer that has expired,
// re-inserts the periodic ones and arms the compare for the next.
void func_80032784(u8* rdram, guest_context* ctx) {
    const u32 list = sentinel(rdram);
    if (read_u32(rdram, list + timer::next) == list) {
        return;
    }
    for (;;) {
        const u32 t = read_u32(rdram, list + timer::next);
        if (t == list) {
            call(rdram, ctx, func_800376B0, {0});
            write_u32(rdram, timer_base_count, 0);
            return;
        }
        const u32 now = count(rdram, ctx);
        const u64 elapsed = now - read_u32(rdram, timer_base_count);
        write_u32(rdram, timer_base_count, now);
        const u64 left = value_of(rdram, t);
        if (left > elapsed) {
            set_value(rdram, t, left - elapsed);
            arm_compare(rdram, ctx, left - elapsed);
            return;
        }
        const u32 next = read_u32(rdram, t + timer::next);
        const u32 prev = read_u32(rdram, t + timer::prev);
        write_u32(rdram, prev + timer::next, next);
        write_u32(rdram, next + timer::prev, prev);
        write_u32(rdram, t + timer::next, 0);
        write_u32(rdram, t + timer::prev, 0);
        const u32 queue = read_u32(rdram, t + timer::queue);
        if (queue != 0) {
            call(rdram, ctx, send_message_ctx, {queue, read_u32(rdram, t + timer::message), 0});
        }
        const u64 interval = read_u64(rdram, t + timer::interval);
        if (interval != 0) {
            set_value(rdram, t, interval);
            insert(rdram, ctx, t);
        }
    }
}

// Arms the compare interrupt a0:a1 counts from now; very short counts are stretched.
void func_800328C0(u8* rdram, guest_context* ctx) {
    const u32 high = reg_u32(ctx, a0);
    u32 low = reg_u32(ctx, a1);
    if (high == 0 && low < minimum_countdown) {
        low = minimum_countdown;
    }
    const u32 now = count(rdram, ctx);
    write_u32(rdram, timer_base_count, now);
    call(rdram, ctx, func_800376B0, {now + low});
}

// Links a timer in front of the first one that does not expire before it;
// v0:v1 its value relative to the timers before it.
void func_80032940(u8* rdram, guest_context* ctx) {
    const u32 t = reg_u32(ctx, a0);
    const u32 mask = call(rdram, ctx, noop_8002A250_ctx);
    const u32 list = sentinel(rdram);
    u64 x = value_of(rdram, t);
    u32 p = read_u32(rdram, list + timer::next);
    while (p != list && value_of(rdram, p) < x) {
        x -= value_of(rdram, p);
        p = read_u32(rdram, p + timer::next);
    }
    set_value(rdram, t, x);
    if (p != list) {
        set_value(rdram, p, value_of(rdram, p) - x);
    }
    const u32 before = read_u32(rdram, p + timer::prev);
    write_u32(rdram, t + timer::next, p);
    write_u32(rdram, t + timer::prev, before);
    write_u32(rdram, before + timer::next, t);
    write_u32(rdram, p + timer::prev, t);
    call(rdram, ctx, noop_8002A2C0_ctx, {mask});
    set_reg_pair(ctx, v0, v1, x);
}

// The processor's compare-register write: no such interrupt here.
void func_800376B0(u8*, guest_context*) {}
