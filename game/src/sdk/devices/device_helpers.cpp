// The SDK's small device helpers: the RSP's status, program counter and DMA,
// the audio interface's queue-full bit, raw device words and the floating-point
// rounding mode. Only the RSP reset on the scheduler's reset path has a caller,
// and the runtime never takes that path.
#include "game/sdk/devices/device_helpers.hpp"

#include "game/functions.hpp"
#include "game/sdk/devices/cartridge.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/sdk_adapters.hpp"

#include <cfenv>

using namespace guest;
using namespace game::sdk;

namespace {

GUEST_INLINE u32 sp_status_word(const u8* rdram) {
    return read_device_u32(rdram, sp_status);
}

// The runtime's test of the cartridge interface; a busy one answers -1.
bool bus_busy(u8* rdram, guest_context* ctx) {
    if (call(rdram, ctx, zero_result_ctx) == 0) {
        return false;
    }
    set_reg(ctx, v0, 0xFFFFFFFFu);
    return true;
}

// The rounding modes by the console's numbering: nearest, toward zero, up, down.
constexpr int host_rounding[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};

u32 console_rounding(int host) {
    for (u32 mode = 0; mode < 4; mode++) {
        if (host_rounding[mode] == host) {
            return mode;
        }
    }
    return 0;
}

} // namespace

// Resets the RSP's program counter, by way of the next two entries.
void func_80036358(u8* rdram, guest_context* ctx) {
    func_800363B8(rdram, ctx);
}

void func_800363B8(u8* rdram, guest_context* ctx) {
    func_800363C0(rdram, ctx);
}

// Sets the RSP's program counter to 0; -1 while the RSP runs.
void func_800363C0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, call(rdram, ctx, func_80037730, {0}));
}

// v0 = 1 while the audio interface's queue is full.
void func_80037550(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_device_u32(rdram, ai_status) >> 31);
}

// Puts rounding mode a0 & 3 in force for the calling thread; v0 the mode it replaces.
void func_800376C0(u8*, guest_context* ctx) {
    const u32 previous = console_rounding(std::fegetround());
    std::fesetround(host_rounding[reg_u32(ctx, a0) & 3u]);
    set_reg(ctx, v0, previous);
}

// v0 = 1 while an RSP transfer is busy or queued.
void func_800376F0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, (sp_status_word(rdram) & sp_status_busy) != 0 ? 1u : 0u);
}

// v0 = the RSP status register.
void func_80037710(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, sp_status_word(rdram));
}

// Writes the RSP status register (its set and clear bits).
void func_80037720(u8* rdram, guest_context* ctx) {
    write_device_u32(rdram, sp_status, reg_u32(ctx, a0));
}

// Sets the RSP's program counter to a0 while it is halted; -1 while it runs.
void func_80037730(u8* rdram, guest_context* ctx) {
    const u32 pc = reg_u32(ctx, a0);
    if ((sp_status_word(rdram) & sp_status_halted) == 0) {
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }
    write_device_u32(rdram, sp_program_counter, pc);
    set_reg(ctx, v0, 0);
}

// Starts an RSP transfer: a0 0 from the RSP to memory, else the other way; -1 while busy.
void func_80037760(u8* rdram, guest_context* ctx) {
    const u32 direction = reg_u32(ctx, a0);
    const u32 rsp_address = reg_u32(ctx, a1);
    const u32 memory = reg_u32(ctx, a2);
    const u32 length = reg_u32(ctx, a3);
    if (call(rdram, ctx, func_800376F0) != 0) {
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }
    write_device_u32(rdram, sp_memory_address, rsp_address);
    write_device_u32(rdram, sp_dram_address, call(rdram, ctx, virtual_to_physical_ctx, {memory}));
    write_device_u32(rdram, direction == 0 ? sp_length_to_memory : sp_length_to_rsp, length - 1);
    set_reg(ctx, v0, 0);
}

// Reads the device word at a0 into the word at a1; -1 while the bus is busy.
void func_800377F0(u8* rdram, guest_context* ctx) {
    const u32 device = reg_u32(ctx, a0);
    const u32 destination = reg_u32(ctx, a1);
    if (bus_busy(rdram, ctx)) {
        return;
    }
    write_u32(rdram, destination, read_device_u32(rdram, uncached_segment | device));
    set_reg(ctx, v0, 0);
}

// Writes a1 to the device word at a0; -1 while the bus is busy.
void func_80037840(u8* rdram, guest_context* ctx) {
    const u32 device = reg_u32(ctx, a0);
    const u32 value = reg_u32(ctx, a1);
    if (bus_busy(rdram, ctx)) {
        return;
    }
    write_device_u32(rdram, uncached_segment | device, value);
    set_reg(ctx, v0, 0);
}
