// The four controllers: pipelined reads that overlap the frame, the pads'
// held, pressed and released buttons, rumble motors, accessory probes, and the
// suspension of polling around other users of the serial interface.
#include "game/functions.hpp"
#include "game/kernel/controllers.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/pad_state.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::controllers;
namespace pad = game::pad_state;

namespace {

constexpr u32 block = 1;
constexpr u32 queue_record_size = 24;

GUEST_INLINE u32 status_record(u32 port) {
    return status_records + status_record_size * port;
}
GUEST_INLINE u32 rumble_record(u32 port) {
    return rumble_records + rumble_record_size * port;
}
GUEST_INLINE u32 data_record(u32 port) {
    return data_records + data_record_size * port;
}
GUEST_INLINE u32 pad_record(u32 port) {
    return pad_states + pad::size * port;
}
GUEST_INLINE u8 port_bit(u32 port) {
    return static_cast<u8>(1u << port);
}

GUEST_INLINE void wait_for_si(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, receive_message_ctx, {si_queue, 0, block});
}

// Asks every controller for its status and unpacks the answers.
GUEST_INLINE void query_status(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_8002F660, {si_queue});
    wait_for_si(rdram, ctx);
    call(rdram, ctx, func_8002F6E0, {status_records});
}

// One port's motor step: switch on when wanted, otherwise work a stop through.
GUEST_INLINE void drive_motor(u8* rdram, guest_context* ctx, u32 port) {
    const bool rumble = (read_u8(rdram, rumble_mask) & port_bit(port)) != 0;
    const u32 counter_at = motor_counters + port;
    s8 counter = read_s8(rdram, counter_at);
    if (rumble && read_u8(rdram, motor_requests + port) != 0 && counter >= 0) {
        if (counter == 0) {
            call(rdram, ctx, func_800338B0, {rumble_record(port), 1});
        }
        write_u8(rdram, counter_at, static_cast<u8>(counter + 1));
        return;
    }
    if (counter >= 0) {
        return;
    }
    const u32 reinit_at = reinit_flags + port;
    if (read_u8(rdram, reinit_at) == 1) {
        call(rdram, ctx, func_800339F4, {si_queue, rumble_record(port), port});
    }
    const u32 answer = call(rdram, ctx, func_800338B0, {rumble_record(port), 0});
    if (!rumble || answer != motor_busy) {
        counter = static_cast<s8>(counter - 1);
        if (static_cast<u8>(counter) <= stop_done) {
            write_u8(rdram, reinit_at, 0);
            counter = 0;
        }
        write_u8(rdram, counter_at, static_cast<u8>(counter));
    }
}

} // namespace

// Controller start-up: finds the controllers and their rumble paks, stops every
// motor and starts the first read. Returns the controller start-up's result.
void func_800044D0(u8* rdram, guest_context* ctx) {
    for (u32 port = 0; port < port_count; port++) {
        write_u32(rdram, pad_record(port) + pad::status, status_record(port));
    }

    u32 found;
    {
        const Frame frame(ctx, 16 + queue_record_size + 4);
        const u32 queue = frame.address(16);
        const u32 slot = queue + queue_record_size;
        call(rdram, ctx, osCreateMesgQueue_ctx, {queue, slot, 1});
        call(rdram, ctx, osSetEventMesg_ctx, {si_event, queue, startup_message});
        found = call(rdram, ctx, init_controllers_ctx, {queue, active_mask, status_records});
        call(rdram, ctx, func_8002FBF0, {polled_ports});
    }

    call(rdram, ctx, osCreateMesgQueue_ctx, {si_queue, si_queue_slot, 1});
    call(rdram, ctx, osSetEventMesg_ctx, {si_event, si_queue, si_message});

    write_u8(rdram, rumble_mask, 0);
    for (u32 port = 0; port < port_count; port++) {
        call(rdram, ctx, func_80004A64, {port});
        if ((read_u8(rdram, rumble_mask) & port_bit(port)) != 0) {
            call(rdram, ctx, func_800338B0, {rumble_record(port), 0});
        }
        write_u8(rdram, motor_requests + port, 0);
        write_u8(rdram, reinit_flags + port, 0);
        write_u8(rdram, motor_counters + port, 0);
    }

    call(rdram, ctx, func_8002F700, {si_queue});
    write_u8(rdram, suspended, 0);
    set_reg(ctx, v0, found);
}

// One controller read: takes the read started last time, drives the motors (or
// queries the status in mode 1), probes one accessory, starts the next read
// and refreshes the pads. Does nothing while polling is suspended.
void func_80004628(u8* rdram, guest_context* ctx) {
    const u16 mode = reg_u16(ctx, a0);
    if (read_u8(rdram, suspended) == 1) {
        return;
    }

    wait_for_si(rdram, ctx);
    u16 previous[port_count];
    for (u32 port = 0; port < port_count; port++) {
        previous[port] = read_u16(rdram, data_record(port) + data_buttons);
    }
    call(rdram, ctx, func_8002F788, {data_records});

    const u8 requested = read_u8(rdram, requested_mask);
    if (requested != read_u8(rdram, active_mask)) {
        write_u8(rdram, active_mask, requested);
    }

    const bool pre_nmi = read_u16(rdram, game::graphics::pre_nmi_seen) != 0;
    if (pre_nmi) {
        call(rdram, ctx, func_80004BB4, {1});
    }

    if (mode == mode_status && !pre_nmi) {
        query_status(rdram, ctx);
    } else {
        for (u32 port = 0; port < port_count; port++) {
            drive_motor(rdram, ctx, port);
        }
        const u8 probe = read_u8(rdram, probe_index);
        if (probe < port_count) {
            write_u8(rdram, probe_index, static_cast<u8>(probe + 1));
            call(rdram, ctx, func_80004A64, {probe});
        } else {
            query_status(rdram, ctx);
            write_u8(rdram, probe_index, 0);
        }
    }

    call(rdram, ctx, func_8002F700, {si_queue});

    const u8 active = read_u8(rdram, active_mask);
    for (u32 port = 0; port < port_count; port++) {
        const u32 data = data_record(port);
        const u32 state = pad_record(port);
        if (read_u8(rdram, data + data_error) != 0 || (active & port_bit(port)) == 0) {
            write_u16(rdram, state + pad::held, 0);
            write_u16(rdram, state + pad::pressed, 0);
            write_u16(rdram, state + pad::released, 0);
            write_u8(rdram, state + pad::stick_x, 0);
            write_u8(rdram, state + pad::stick_y, 0);
            continue;
        }
        const u16 now = read_u16(rdram, data + data_buttons);
        const u16 changed = static_cast<u16>(previous[port] ^ now);
        write_u16(rdram, state + pad::held, now);
        write_u16(rdram, state + pad::pressed, static_cast<u16>(changed & now));
        write_u16(rdram, state + pad::released, static_cast<u16>(changed & previous[port]));
        write_u8(rdram, state + pad::stick_x, read_u8(rdram, data + data_stick_x));
        write_u8(rdram, state + pad::stick_y, read_u8(rdram, data + data_stick_y));
    }
}

// Sets the controllers the next read takes as active.
void func_800049E8(u8* rdram, guest_context* ctx) {
    write_u8(rdram, requested_mask, reg_u8(ctx, a0));
}

// Suspends polling once the read in flight has finished; v0 = the serial
// queue, which the pak code hands the file system.
void func_800049F4(u8* rdram, guest_context* ctx) {
    wait_for_si(rdram, ctx);
    write_u8(rdram, suspended, 1);
    set_reg(ctx, v0, si_queue);
}

// Resumes polling with a new read.
void func_80004A38(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_8002F700, {si_queue});
    write_u8(rdram, suspended, 0);
}

// Probes a port's rumble pak; a pak that answers keeps (or gets) its rumble bit,
// and a newly found one is set to stopping.
void func_80004A64(u8* rdram, guest_context* ctx) {
    const u32 port = reg_u16(ctx, a0);
    const u8 bit = port_bit(port);
    const u8 before = read_u8(rdram, rumble_mask);
    write_u8(rdram, rumble_mask, static_cast<u8>(before & ~bit));
    if ((read_u8(rdram, active_mask) & bit) == 0 ||
        (read_u16(rdram, status_record(port) + status_type) & type_accessory_bit) == 0) {
        return;
    }
    if (call(rdram, ctx, func_800339F4, {si_queue, rumble_record(port), port}) != 0) {
        return;
    }
    if ((before & bit) == 0) {
        call(rdram, ctx, func_80004B74, {port});
    }
    write_u8(rdram, rumble_mask, static_cast<u8>(read_u8(rdram, rumble_mask) | bit));
}

// Asks for a port's motor to run.
void func_80004B44(u8* rdram, guest_context* ctx) {
    const u32 at = motor_requests + reg_u16(ctx, a0);
    if (read_u8(rdram, at) == 0) {
        write_u8(rdram, at, 1);
    }
}

// Asks for a running port's motor to stop.
void func_80004B74(u8* rdram, guest_context* ctx) {
    const u32 port = reg_u16(ctx, a0);
    if (read_u8(rdram, motor_requests + port) == 1) {
        write_u8(rdram, motor_requests + port, 0);
        write_u8(rdram, motor_counters + port, 0xFF);
    }
}

// Stops every motor; the low byte of a0 says whether to set the paks up again first.
void func_80004BB4(u8* rdram, guest_context* ctx) {
    const u8 reinit = reg_u8(ctx, a0);
    for (u32 port = 0; port < port_count; port++) {
        write_u8(rdram, motor_requests + port, 0);
        write_u8(rdram, reinit_flags + port, reinit);
        write_u8(rdram, motor_counters + port, 0xFF);
    }
}

// Keeps the SDK's controller-pak and accessory routines in the image; nothing calls it.
void func_80004BF8(u8* rdram, guest_context* ctx) {
    for (zarn::GuestFunction* routine : {func_80033C40, func_80034870, func_80034D10, func_80034070, func_80034290,
                                         func_800346D0, func_80034E20, func_80034F20, func_800351F0, func_8002AE20}) {
        call(rdram, ctx, routine, {0, 0, 0, 0});
    }
}
