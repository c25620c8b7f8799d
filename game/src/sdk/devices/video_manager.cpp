// The game's video manager: a thread that serves retrace and counter events,
// keeps the game's time and posts the retrace message, and the swap that
// programs the video interface from the next context on every retrace. The
// runtime does this work itself and never starts the manager.
#include "game/sdk/devices/video_manager.hpp"

#include "game/functions.hpp"
#include "game/saved_registers.hpp"
#include "game/sdk/devices/os_timers.hpp"
#include "game/sdk/devices/vi_context.hpp"
#include "game/sdk/devices/vi_mode.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/low_memory.hpp"

using namespace guest;
using namespace game::sdk;
namespace context = game::vi_context;
namespace mode = game::vi_mode;

namespace {

// The manager's frame: its message slot and the caller's registers, which its
// unreachable exit path reloads.
constexpr u32 manager_frame_size = 0x40;
constexpr u32 manager_message = 0x10;
constexpr u32 manager_saved = 0x18;
// The thread's entry saves with this list and its exit path reloads with it, both at
// manager_saved, so list, offset and frame size have to change together.
constexpr unsigned manager_registers[] = {s0, s1, s2, s3, s4, s5, s6, ra};

GUEST_INLINE u16 retraces_of(const u8* rdram, u32 c) {
    return read_u16(rdram, c + context::retraces_per_message);
}

GUEST_INLINE u32 to_physical(u8* rdram, guest_context* ctx, u32 address) {
    return call(rdram, ctx, virtual_to_physical_ctx, {address});
}

// One retrace: the swap, the retrace message every so many retraces, the time.
void serve_retrace(u8* rdram, guest_context* ctx) {
    // The swap comes first because it replaces vi_current_context: the queue, message and reload
    // count read below belong to the context just put on screen.
    call(rdram, ctx, func_80033190);
    // With a count of 2, the first retrace leaves 1 and posts nothing; the second leaves 0, posts
    // and reloads. A stored 0 would wrap to 65535 here.
    const u16 left = static_cast<u16>(read_u16(rdram, vi_retrace_countdown) - 1);
    write_u16(rdram, vi_retrace_countdown, left);
    if (left == 0) {
        const u32 current = read_u32(rdram, vi_current_context);
        const u32 queue = read_u32(rdram, current + context::message_queue);
        // A context without a queue posts nothing, yet its countdown is still reloaded. The final
        // 0 asks for a send that does not wait, so a full queue cannot stall this thread.
        if (queue != 0) {
            call(rdram, ctx, send_message_ctx, {queue, read_u32(rdram, current + context::message), 0});
        }
        write_u16(rdram, vi_retrace_countdown, retraces_of(rdram, current));
    }
    write_u32(rdram, retrace_interrupt_count, read_u32(rdram, retrace_interrupt_count) + 1);
    const u32 now = call(rdram, ctx, get_cpu_count_ctx);
    // Unsigned 32-bit subtraction stays right when the counter wraps: a base of 0xFFFFFFF0 and a
    // count of 0x10 give 0x20. It holds while less than one full counter period lies between
    // retraces.
    const u32 passed = now - read_u32(rdram, retrace_base_count);
    write_u64(rdram, current_time, read_u64(rdram, current_time) + passed);
    write_u32(rdram, retrace_base_count, now);
}

u32 mode_for_tv(u32 tv) {
    if (tv == 0) {
        return vi_mode_tv0;
    }
    if (tv == 2) {
        return vi_mode_tv2;
    }
    // TV type 1 and any value above 2 end up here.
    return vi_mode_default;
}

} // namespace

// The video manager's thread: serves its event queue (manager record a0) forever.
void func_80032D30(u8* rdram, guest_context* ctx) {
    const u32 manager = reg_u32(ctx, a0);
    const Frame frame(ctx, manager_frame_size);
    game::save_registers(rdram, ctx, frame.address(manager_saved), manager_registers);
    const u32 slot = frame.address(manager_message);
    const u16 retraces = retraces_of(rdram, read_u32(rdram, vi_current_context));
    // The countdown is decremented before it is tested, so a context count of 0 is started as 1
    // and the first retrace reaches zero.
    write_u16(rdram, vi_retrace_countdown, retraces != 0 ? retraces : 1);
    for (;;) {
        call(rdram, ctx, receive_message_ctx, {read_u32(rdram, manager + vi_manager_events), slot, 1});
        // The slot receives the address of an event record, not the event itself; the record's
        // first halfword is its kind. Other kinds are dropped.
        const u16 kind = read_u16(rdram, read_u32(rdram, slot));
        if (kind == vi_event_retrace) {
            serve_retrace(rdram, ctx);
        } else if (kind == vi_event_counter) {
            // Expired timers are posted and the next compare armed on this thread, between
            // retraces.
            call(rdram, ctx, func_80032784);
        }
    }
}

// The video manager's exit path: reloads the caller's registers. Nothing reaches it.
void func_80032EA8(u8* rdram, guest_context* ctx) {
    // Expects sp still at the bottom of the frame the thread opened; the registers are reloaded
    // before sp moves above it.
    const u32 frame = reg_u32(ctx, sp);
    game::restore_registers(rdram, ctx, frame + manager_saved, manager_registers);
    set_reg(ctx, sp, frame + manager_frame_size);
}

// Programs the video interface from the next context for the field being shown,
// then makes it the current one; both contexts hold the same values after.
void func_80033190(u8* rdram, guest_context* ctx) {
    const u32 next = read_u32(rdram, vi_next_context);
    const u32 m = read_u32(rdram, next + context::mode);
    // The low bit of the current line picks the field. It is sampled once so that origin, vertical
    // scale and vertical timing all come from the same field.
    const u32 field = mode::field(m, read_device_u32(rdram, vi_current_line) & 1u);
    const u16 state = read_u16(rdram, next + context::state);
    const u32 frame_buffer = read_u32(rdram, next + context::frame_buffer);

    u32 origin = to_physical(rdram, ctx, frame_buffer) + read_u32(rdram, field + mode::field_origin);
    const u32 mode_x_scale = read_u32(rdram, m + mode::x_scale);
    // The context supplies the low 12 bits and the mode the upper 20: 0x400 with a mode value of
    // 0x02000200 gives 0x02000400. Since the result is stored back, a repeat with the same mode
    // leaves it unchanged.
    if ((state & context::state_x_scale) != 0) {
        write_u32(rdram, next + context::x_scale,
                  (mode_x_scale & 0xFFFFF000u) | read_u32(rdram, next + context::x_scale));
    } else {
        write_u32(rdram, next + context::x_scale, mode_x_scale);
    }
    const u32 field_y_scale = read_u32(rdram, field + mode::field_y_scale);
    // Scaling starts from the mode's field value on each swap, so the factor does not build up:
    // 0x400 at 0.5 gives 0x200 every time. The product must stay below 0x1000 to leave the upper
    // 20 bits alone.
    if ((state & context::state_y_scale_factor) != 0) {
        const float factor = read_f32(rdram, next + context::y_scale_factor);
        const float scaled = static_cast<float>(field_y_scale & 0xFFFu) * factor;
        write_u32(rdram, next + context::y_scale, (field_y_scale & 0xFFFFF000u) | trunc_uw(scaled));
    } else {
        write_u32(rdram, next + context::y_scale, field_y_scale);
    }
    const u32 horizontal_start = (state & context::state_black) != 0 ? 0u : read_u32(rdram, m + mode::horizontal_start);
    const u32 extra = read_u32(rdram, vi_extra_lines);
    // Start sits in the upper half and end in the lower, so the extra lines widen both edges:
    // 0x002501FF with 2 extra becomes 0x00230201.
    const u32 vertical_start = read_u32(rdram, field + mode::field_vertical_start) - (extra << 16) + extra;
    // A zero vertical scale keeps fetching the same row, and the origin loses its per-field
    // offset.
    if ((state & context::state_repeat_line) != 0) {
        write_u32(rdram, next + context::y_scale, 0);
        origin = to_physical(rdram, ctx, frame_buffer);
    }
    // Tested last, so it overrides the repeated line when both flags are set. An offset of 5
    // becomes 0x00050000, with no scale step.
    if ((state & context::state_y_offset) != 0) {
        write_u32(rdram, next + context::y_scale, (read_u16(rdram, next + context::y_offset) & 0x3FFu) << 16);
        origin = to_physical(rdram, ctx, frame_buffer);
    }

    write_device_u32(rdram, vi_origin, origin);
    write_device_u32(rdram, vi_width, read_u32(rdram, m + mode::width));
    write_device_u32(rdram, vi_burst, read_u32(rdram, m + mode::burst));
    write_device_u32(rdram, vi_vertical_sync, read_u32(rdram, m + mode::vertical_sync));
    write_device_u32(rdram, vi_horizontal_sync, read_u32(rdram, m + mode::horizontal_sync));
    write_device_u32(rdram, vi_leap, read_u32(rdram, m + mode::leap));
    write_device_u32(rdram, vi_horizontal_start, horizontal_start);
    write_device_u32(rdram, vi_vertical_start, vertical_start);
    write_device_u32(rdram, vi_vertical_burst, read_u32(rdram, field + mode::field_vertical_burst));
    write_device_u32(rdram, vi_vertical_interrupt, read_u32(rdram, field + mode::field_vertical_interrupt));
    write_device_u32(rdram, vi_x_scale, read_u32(rdram, next + context::x_scale));
    write_device_u32(rdram, vi_y_scale, read_u32(rdram, next + context::y_scale));
    // Control goes last, so after setup has zeroed it the display stays off until the other
    // registers are in place.
    write_device_u32(rdram, vi_control, read_u32(rdram, next + context::control));

    const u32 old = read_u32(rdram, vi_current_context);
    write_u32(rdram, vi_next_context, old);
    write_u32(rdram, vi_current_context, next);
    // Copying the shown context over the old one lets a later change to a single field start from
    // current values instead of those of two swaps ago.
    call(rdram, ctx, func_80031450, {next, old, context::size});
}

// Sets both contexts up for the TV type's mode, black, and swaps once.
void func_80037A20(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80031770, {vi_contexts, 2 * context::size});
    write_u32(rdram, vi_current_context, game::sdk::vi_contexts);
    write_u32(rdram, vi_next_context, vi_second_context);
    for (const u32 c : {game::sdk::vi_contexts, vi_second_context}) {
        write_u16(rdram, c + context::retraces_per_message, 1);
        write_u32(rdram, c + context::frame_buffer, vi_initial_frame_buffer);
    }
    const u32 m = mode_for_tv(read_u32(rdram, zarn::low_memory::tv_type));
    // Mode, state and control go only into the second context; the swap below shows it and copies
    // it over the first.
    write_u32(rdram, vi_second_context + context::mode, m);
    write_u16(rdram, vi_second_context + context::state, context::state_black);
    write_u32(rdram, vi_second_context + context::control, read_u32(rdram, m + mode::control));
    // Spins until the beam's line is at or before the limit, and only then turns the display off.
    while (read_device_u32(rdram, vi_current_line) > vi_setup_last_line) {
    }
    write_device_u32(rdram, vi_control, 0);
    call(rdram, ctx, func_80033190);
}

// v0 = the context being shown.
void func_80037B30(u8* rdram, guest_context* ctx) {
    // The two contexts trade places on each swap, so an address kept across a retrace may name the
    // next context instead.
    set_reg(ctx, v0, read_u32(rdram, vi_current_context));
}
