// Cartridge-bus access as the game image carries it: the handle list, the raw
// transfers that program the bus registers with each handle's timing, the
// access lock and the device manager that serves transfer requests. Only the
// handle link runs in play; the runtime serves cartridge DMA itself.
#include "game/sdk/devices/cartridge.hpp"

#include "game/functions.hpp"
#include "game/kernel/guest_pi_handle.hpp"
#include "game/kernel/pi_io_request.hpp"
#include "game/saved_registers.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/low_memory.hpp"

using namespace guest;
using namespace game::sdk;
namespace handle_field = game::guest_pi_handle;
namespace request_field = game::pi_io_request;

namespace {

constexpr u32 block = 1;
constexpr u32 no_block = 0;

void wait_for_bus(const u8* rdram) {
    while ((read_device_u32(rdram, pi_status) & pi_status_busy) != 0) {
    }
}

// Brings the bus timing of the handle's domain to the handle's, unless the
// domain was last set for a device of the same type.
void update_domain_timing(u8* rdram, u32 handle) {
    wait_for_bus(rdram);
    const u8 domain = read_u8(rdram, handle + handle_field::domain);
    const u32 current = read_u32(rdram, pi_domain_settings + 4u * domain);
    if (read_u8(rdram, handle + handle_field::type) == read_u8(rdram, current + handle_field::type)) {
        return;
    }
    const u32 registers = domain == 0 ? pi_domain1_latency : pi_domain2_latency;
    struct Timing {
        u32 field;
        u32 reg;
    };
    constexpr Timing timings[] = {{handle_field::latency, pi_latency},
                                  {handle_field::page_size, pi_page_size},
                                  {handle_field::release, pi_release},
                                  {handle_field::pulse_width, pi_pulse_width}};
    for (const Timing& t : timings) {
        const u8 wanted = read_u8(rdram, handle + t.field);
        if (wanted != read_u8(rdram, current + t.field)) {
            write_device_u32(rdram, registers + t.reg, wanted);
        }
    }
    for (u32 field = handle_field::type; field <= handle_field::pulse_width; field++) {
        write_u8(rdram, current + field, read_u8(rdram, handle + field));
    }
}

// Programs one bus transfer: direction 0 reads the device, 1 writes it; any
// other direction starts nothing and gives -1.
u32 program_transfer(u8* rdram, guest_context* ctx, u32 direction, u32 device, u32 memory, u32 length) {
    write_device_u32(rdram, pi_memory_address, call(rdram, ctx, virtual_to_physical_ctx, {memory}));
    write_device_u32(rdram, pi_device_address, device & physical_mask);
    if (direction == 0) {
        write_device_u32(rdram, pi_length_to_memory, length - 1);
    } else if (direction == 1) {
        write_device_u32(rdram, pi_length_to_device, length - 1);
    } else {
        return 0xFFFFFFFFu;
    }
    return 0;
}

GUEST_INLINE u32 device_word(const u8* rdram, u32 handle, u32 device) {
    return uncached_segment | read_u32(rdram, handle + handle_field::base) | device;
}

// The device manager's frame: its request slot, a word for register reads and
// the caller's registers, which its unreachable exit path reloads.
constexpr u32 manager_frame_size = 0x40;
constexpr u32 manager_request = 0x10;
constexpr u32 manager_scratch = 0x14;
constexpr u32 manager_saved = 0x18;
constexpr unsigned manager_registers[] = {s0, s1, s2, s3, s4, s5, s6, s7, ra};

GUEST_INLINE u32 manager_queue(const u8* rdram, u32 manager, u32 field) {
    return read_u32(rdram, manager + field);
}

void write_disk_control(u8* rdram, guest_context* ctx, u32 handle, u32 bits) {
    const u32 shadow = read_u32(rdram, handle + handle_field::control_shadow);
    call(rdram, ctx, func_800373E0, {handle, disk_control, shadow | bits});
}

// One disk-drive block transfer; mode 2 reads may take a second block.
void serve_disk_transfer(u8* rdram, guest_context* ctx, u32 manager, u32 request, u32 handle, u32 scratch) {
    const u32 block_record =
        handle + handle_field::blocks + handle_field::block_size * read_u16(rdram, handle + handle_field::block_number);
    const u16 mode = read_u16(rdram, handle + handle_field::transfer_mode);
    write_u32(rdram, handle + handle_field::sector_number, 0xFFFFFFFFu);
    if (mode != 3) {
        const u32 memory = block_record + handle_field::block_memory;
        write_u32(rdram, memory,
                  read_u32(rdram, memory) - read_u32(rdram, block_record + handle_field::block_sector_size));
    }
    bool again = mode == 2 && read_s32(rdram, handle + handle_field::transfer_command) == 0;

    call(rdram, ctx, receive_message_ctx, {manager_queue(rdram, manager, pi_manager_access), 0, block});
    call(rdram, ctx, func_80037130, {disk_interrupts_off});
    write_disk_control(rdram, ctx, handle, disk_control_start);
    for (;;) {
        call(rdram, ctx, receive_message_ctx, {manager_queue(rdram, manager, pi_manager_events), 0, block});
        if (read_s32(rdram, block_record + handle_field::block_error) == disk_error_retry) {
            write_disk_control(rdram, ctx, handle, disk_control_reset);
            write_disk_control(rdram, ctx, handle, 0);
            call(rdram, ctx, func_80037270, {handle, disk_status, scratch});
            if ((read_u32(rdram, scratch) & disk_status_reset_pending) != 0) {
                write_disk_control(rdram, ctx, handle, disk_control_clear);
            }
            write_u32(rdram, block_record + handle_field::block_error, static_cast<u32>(disk_error_reset));
            write_device_u32(rdram, pi_status, pi_status_clear_interrupt);
            call(rdram, ctx, func_800370F0, {disk_interrupts_on});
        }
        call(rdram, ctx, send_message_ctx, {read_u32(rdram, request + request_field::reply_queue), request, no_block});
        const u32 first_block = handle + handle_field::blocks;
        if (!again || read_s32(rdram, first_block + handle_field::block_error) != 0) {
            break;
        }
        again = false;
    }
    call(rdram, ctx, send_message_ctx, {manager_queue(rdram, manager, pi_manager_access), 0, no_block});
    if (read_u16(rdram, handle + handle_field::block_number) == 1) {
        call(rdram, ctx, func_80032520);
    }
}

// Requests by kind; a transfer that started waits for its completion event.
void serve_request(u8* rdram, guest_context* ctx, u32 manager, u32 request) {
    const u16 kind = read_u16(rdram, request + request_field::kind);
    const u32 reply = read_u32(rdram, request + request_field::reply_queue);
    if (kind == request_field::kind_reply) {
        call(rdram, ctx, send_message_ctx, {reply, request, no_block});
        return;
    }
    const u32 device = read_u32(rdram, request + request_field::device);
    const u32 memory = read_u32(rdram, request + request_field::memory);
    const u32 length = read_u32(rdram, request + request_field::length);
    const u32 access = manager_queue(rdram, manager, pi_manager_access);
    u32 result;
    if (kind == request_field::kind_read || kind == request_field::kind_write) {
        const u32 direction = kind == request_field::kind_read ? 0 : 1;
        call(rdram, ctx, receive_message_ctx, {access, 0, block});
        result =
            call_address(rdram, ctx, read_u32(rdram, manager + pi_manager_dma), {direction, device, memory, length});
    } else if (kind == request_field::kind_handle_read || kind == request_field::kind_handle_write) {
        const u32 direction = kind == request_field::kind_handle_read ? 0 : 1;
        call(rdram, ctx, receive_message_ctx, {access, 0, block});
        result = call_address(rdram, ctx, read_u32(rdram, manager + pi_manager_handle_dma),
                              {read_u32(rdram, request + request_field::handle), direction, device, memory, length});
    } else {
        return;
    }
    if (result == 0) {
        call(rdram, ctx, receive_message_ctx, {manager_queue(rdram, manager, pi_manager_events), 0, block});
        call(rdram, ctx, send_message_ctx, {reply, request, no_block});
        call(rdram, ctx, send_message_ctx, {access, 0, no_block});
    }
}

void create_access_queue(u8* rdram, guest_context* ctx) {
    write_u32(rdram, pi_access_ready, 1);
    call(rdram, ctx, osCreateMesgQueue_ctx, {pi_access_queue, pi_access_slot, 1});
    call(rdram, ctx, send_message_ctx, {pi_access_queue, 0, no_block});
}

// The timing bytes of one domain's registers into its record.
void read_domain_timing(u8* rdram, u32 record, u32 registers) {
    write_u8(rdram, record + handle_field::type, pi_timing_record_type);
    write_u8(rdram, record + handle_field::latency, static_cast<u8>(read_device_u32(rdram, registers + pi_latency)));
    write_u8(rdram, record + handle_field::pulse_width,
             static_cast<u8>(read_device_u32(rdram, registers + pi_pulse_width)));
    write_u8(rdram, record + handle_field::page_size,
             static_cast<u8>(read_device_u32(rdram, registers + pi_page_size)));
    write_u8(rdram, record + handle_field::release, static_cast<u8>(read_device_u32(rdram, registers + pi_release)));
}

} // namespace

// Starts a transfer on a handle's device with its domain timing; -1 for a
// direction other than read (0) and write (1).
void func_8002A510(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 direction = reg_u32(ctx, a1);
    const u32 device = reg_u32(ctx, a2);
    const u32 memory = reg_u32(ctx, a3);
    const u32 length = read_u32(rdram, reg_u32(ctx, sp) + 0x10);
    update_domain_timing(rdram, handle);
    const u32 base = read_u32(rdram, handle + handle_field::base);
    set_reg(ctx, v0, program_transfer(rdram, ctx, direction, base | device, memory, length));
}

// Puts a handle at the head of the game's handle list.
void func_8002A7A0(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 mask = call(rdram, ctx, noop_8002A250_ctx);
    write_u32(rdram, handle + handle_field::next, read_u32(rdram, pi_handle_list));
    write_u32(rdram, pi_handle_list, handle);
    call(rdram, ctx, noop_8002A2C0_ctx, {mask});
    set_reg(ctx, v0, 0);
}

// The device manager's thread: serves transfer requests one at a time, forever.
void func_8002A970(u8* rdram, guest_context* ctx) {
    const u32 manager = reg_u32(ctx, a0);
    const Frame frame(ctx, manager_frame_size);
    game::save_registers(rdram, ctx, frame.address(manager_saved), manager_registers);
    const u32 slot = frame.address(manager_request);
    for (;;) {
        call(rdram, ctx, receive_message_ctx, {manager_queue(rdram, manager, pi_manager_commands), slot, block});
        const u32 request = read_u32(rdram, slot);
        const u32 handle = read_u32(rdram, request + request_field::handle);
        if (handle != 0 && read_u8(rdram, handle + handle_field::type) == handle_field::type_disk_drive &&
            read_u32(rdram, handle + handle_field::transfer_command) < 2) {
            serve_disk_transfer(rdram, ctx, manager, request, handle, frame.address(manager_scratch));
        } else {
            serve_request(rdram, ctx, manager, request);
        }
    }
}

// The device manager's exit path: reloads the caller's registers. Nothing reaches it.
void func_8002AD04(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    game::restore_registers(rdram, ctx, frame + manager_saved, manager_registers);
    set_reg(ctx, sp, frame + manager_frame_size);
}

// Creates the cartridge-bus access lock ahead of its first use.
void func_8002AD30(u8* rdram, guest_context* ctx) {
    create_access_queue(rdram, ctx);
}

// Takes the cartridge-bus access lock, creating it on first use.
void func_8002AD84(u8* rdram, guest_context* ctx) {
    if (read_s32(rdram, pi_access_ready) == 0) {
        create_access_queue(rdram, ctx);
    }
    const Frame frame(ctx, 0x20);
    call(rdram, ctx, receive_message_ctx, {pi_access_queue, frame.address(0x1C), block});
}

// Gives the cartridge-bus access lock back.
void func_8002ADF0(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, send_message_ctx, {pi_access_queue, 0, no_block});
}

// Records the bus timing both domains are programmed with.
void func_800363E0(u8* rdram, guest_context*) {
    read_domain_timing(rdram, pi_domain1_record, pi_domain1_latency);
    read_domain_timing(rdram, pi_domain2_record, pi_domain2_latency);
}

// Starts a cartridge transfer at the ROM base; -1 for an unknown direction.
void func_80037180(u8* rdram, guest_context* ctx) {
    const u32 direction = reg_u32(ctx, a0);
    const u32 device = reg_u32(ctx, a1);
    const u32 memory = reg_u32(ctx, a2);
    const u32 length = reg_u32(ctx, a3);
    wait_for_bus(rdram);
    const u32 address = read_u32(rdram, zarn::low_memory::rom_base) | device;
    set_reg(ctx, v0, program_transfer(rdram, ctx, direction, address, memory, length));
}

// The device manager's command queue while it runs, else 0.
void func_80037250(u8* rdram, guest_context* ctx) {
    const bool active = read_s32(rdram, pi_manager + pi_manager_active) != 0;
    set_reg(ctx, v0, active ? read_u32(rdram, pi_manager + pi_manager_commands) : 0u);
}

// Reads one word of a handle's device into the word at a2.
void func_80037270(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 device = reg_u32(ctx, a1);
    const u32 destination = reg_u32(ctx, a2);
    update_domain_timing(rdram, handle);
    write_u32(rdram, destination, read_device_u32(rdram, device_word(rdram, handle, device)));
    set_reg(ctx, v0, 0);
}

// Writes one word to a handle's device.
void func_800373E0(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 device = reg_u32(ctx, a1);
    const u32 value = reg_u32(ctx, a2);
    update_domain_timing(rdram, handle);
    write_device_u32(rdram, device_word(rdram, handle, device), value);
    set_reg(ctx, v0, 0);
}
