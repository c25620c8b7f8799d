// Rumble as trains of pulses per pad, switched on and off once a frame through
// the kernel's motor state; the same frame call keeps the ambient sound going.
#include "event_calls.hpp"

using namespace guest;
using namespace game::sound_events;

namespace {

GUEST_INLINE u32 request_at(u32 pad) {
    return rumble_requests + mul_u32(request_size, pad);
}

GUEST_INLINE void clear_request(u8* rdram, u32 pad) {
    write_u32(rdram, request_at(pad), 0);
}

// One frame of pad p's train.
GUEST_INLINE void step_train(u8* rdram, guest_context* ctx, u32 p) {
    const u32 r = request_at(p);
    const u8 state = read_u8(rdram, r + request_pulses);
    if ((state & pulse_mask) == 0) {
        return;
    }
    const s8 left = read_s8(rdram, r + request_left);
    if (left >= 1) {
        write_u8(rdram, r + request_left, static_cast<u8>(left - 1));
    } else if ((state & motor_bit) != 0) {
        write_u8(rdram, r + request_left, read_u8(rdram, r + request_off));
        call(rdram, ctx, func_80004B74, {p});
        write_u8(rdram, r + request_pulses, static_cast<u8>((state & pulse_mask) - 1));
    } else {
        write_u8(rdram, r + request_pulses, static_cast<u8>(state | motor_bit));
        write_u8(rdram, r + request_left, read_u8(rdram, r + request_on));
        call(rdram, ctx, func_80004B44, {p});
    }
}

} // namespace

// Clears every pad's train and the pads' boost and the slots' rumble flags.
void func_800163DC(u8* rdram, guest_context*) {
    for (u32 p = 0; p < pad_count; p++) {
        clear_request(rdram, p);
        write_u8(rdram, slot_rumble_enabled + p, 0);
        write_u8(rdram, rumble_boost_flags + p, 0);
    }
}

// Clears every pad's train and stops its motor.
void func_80016444(u8* rdram, guest_context* ctx) {
    for (u32 p = 0; p < pad_count; p++) {
        clear_request(rdram, p);
        call(rdram, ctx, func_80004B74, {p});
    }
}

// Once a frame: mode 0 runs the trains and keeps the ambient sound going; the
// first other mode after a change resets the kernel's motors.
void func_800164BC(u8* rdram, guest_context* ctx) {
    const s16 mode = reg_s16(ctx, a0);
    if (mode == 0) {
        for (u32 p = 0; p < pad_count; p++) {
            step_train(rdram, ctx, p);
        }
        start_ambient(rdram, ctx);
    } else if (mode != read_s16(rdram, rumble_last_mode)) {
        call(rdram, ctx, func_80004BB4, {reset_mode});
    }
    write_u16(rdram, rumble_last_mode, static_cast<u16>(mode));
}

// Asks pad a0 for a3-frame pauses between a1 pulses of a2 frames; a boosted pad
// gets more. A pad number outside 0..3 asks nothing.
void func_80016638(u8* rdram, guest_context* ctx) {
    const s8 pad = reg_s8(ctx, a0);
    u8 count = reg_u8(ctx, a1) & pulse_mask;
    u8 on = reg_u8(ctx, a2);
    u8 off = reg_u8(ctx, a3);
    if (pad < 0 || static_cast<u32>(pad) >= pad_count) {
        return;
    }
    const u32 p = static_cast<u32>(pad);
    if (read_s8(rdram, rumble_boost_flags + p) != 0) {
        if (count > 1) {
            count = static_cast<u8>(count + 1);
            on = static_cast<u8>(on + 1);
            off = static_cast<u8>(off + 1);
        } else {
            count = static_cast<u8>(count | 2);
        }
    }
    const u32 r = request_at(p);
    write_u8(rdram, r + request_pulses, count);
    write_u8(rdram, r + request_on, on);
    write_u8(rdram, r + request_off, off);
    write_u8(rdram, r + request_left, 0);
}
