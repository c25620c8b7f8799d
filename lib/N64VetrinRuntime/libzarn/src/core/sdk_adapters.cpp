/*
 * Carries guest calls to the runtime's services. Each entry that does work reads its arguments
 * from the guest registers in the context, calls one service, and puts a result, where there is
 * one, in v0 (and v1 for a 64-bit value). The entries keep no state of their own. They are weak
 * symbols, so a strong definition of the same name elsewhere in the link takes their place.
 */
#include "zarn/core/sdk_adapters.hpp"

#include "vetrin/events.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/threads.hpp"
#include "vetrin/time.hpp"
#include "zarn/guest.hpp"

using guest::a0;
using guest::a1;
using guest::a2;
using guest::a3;
using guest::reg_s32;
using guest::reg_u32;
using guest::v0;
using guest::v1;

// An empty body leaves v0 as the caller had it, so these suit only calls whose result is not read.
[[gnu::weak]] void noop_8002A250_ctx(std::uint8_t*, guest_context*) {}
[[gnu::weak]] void noop_8002A2C0_ctx(std::uint8_t*, guest_context*) {}
[[gnu::weak]] void noop_8002A2E0_ctx(std::uint8_t*, guest_context*) {}
// Transfers are served at once, so the transfer manager never starts.
[[gnu::weak]] void noop_8002A380_ctx(std::uint8_t*, guest_context*) {}
// The start step takes the whole task.
[[gnu::weak]] void noop_80031CC0_ctx(std::uint8_t*, guest_context*) {}
// Tasks never yield.
[[gnu::weak]] void noop_80031F00_ctx(std::uint8_t*, guest_context*) {}
// The runtime's retrace thread does the video manager's work.
[[gnu::weak]] void noop_80032B90_ctx(std::uint8_t*, guest_context*) {}
[[gnu::weak]] void set_vi_y_scale_ctx(std::uint8_t*, guest_context*) {}
[[gnu::weak]] void init_os_ctx(std::uint8_t*, guest_context*) {}

// Writes an explicit zero, since an empty body would hand the caller whatever v0 held before.
[[gnu::weak]] void zero_80031F20_ctx(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, v0, 0);
}

[[gnu::weak]] void zero_result_ctx(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, v0, 0);
}

// The address goes back through the zero-extending setter, unlike the signed results below.
[[gnu::weak]] void virtual_to_physical_ctx(std::uint8_t*, guest_context* ctx) {
    guest::set_reg_zext(ctx, v0, vetrin::virtual_to_physical(reg_u32(ctx, a0)));
}

// Guest addresses are passed on as plain numbers together with rdram; no host pointer is formed
// here. The third argument is a signed count.
[[gnu::weak]] void osCreateMesgQueue_ctx(std::uint8_t* rdram, guest_context* ctx) {
    vetrin::osCreateMesgQueue(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_s32(ctx, a2));
}

// The signed result is cast to its 32-bit pattern for the register setter: -1 becomes 0xFFFFFFFF.
[[gnu::weak]] void jam_message_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const std::int32_t result = vetrin::jam_message(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_s32(ctx, a2));
    guest::set_reg(ctx, v0, static_cast<std::uint32_t>(result));
}

[[gnu::weak]] void receive_message_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const std::int32_t result = vetrin::receive_message(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_s32(ctx, a2));
    guest::set_reg(ctx, v0, static_cast<std::uint32_t>(result));
}

[[gnu::weak]] void send_message_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const std::int32_t result = vetrin::send_message(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_s32(ctx, a2));
    guest::set_reg(ctx, v0, static_cast<std::uint32_t>(result));
}

// Six arguments are needed but only four travel in a0 to a3. The MIPS O32 convention keeps 16
// bytes at the stack pointer as home space for those four, so the fifth is read at sp + 16 and the
// sixth at sp + 20.
[[gnu::weak]] void osCreateThread_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const std::uint32_t sp = reg_u32(ctx, guest::sp);
    const std::uint32_t stack_top = guest::read_u32(rdram, sp + 16);
    const std::int32_t priority = guest::read_s32(rdram, sp + 20);
    vetrin::osCreateThread(rdram, reg_u32(ctx, a0), reg_s32(ctx, a1), reg_u32(ctx, a2), reg_u32(ctx, a3), stack_top,
                           priority);
}

[[gnu::weak]] void get_thread_priority_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const std::int32_t priority = vetrin::get_thread_priority(rdram, reg_u32(ctx, a0));
    guest::set_reg(ctx, v0, static_cast<std::uint32_t>(priority));
}

// The priority is read as signed, matching the type the getter returns; v0 is left alone.
[[gnu::weak]] void set_thread_priority_ctx(std::uint8_t* rdram, guest_context* ctx) {
    vetrin::set_thread_priority(rdram, reg_u32(ctx, a0), reg_s32(ctx, a1));
}

[[gnu::weak]] void start_thread_ctx(std::uint8_t* rdram, guest_context* ctx) {
    vetrin::start_thread(rdram, reg_u32(ctx, a0));
}

[[gnu::weak]] void osDestroyThread_ctx(std::uint8_t* rdram, guest_context* ctx) {
    vetrin::osDestroyThread(rdram, reg_u32(ctx, a0));
}

// A 64-bit time does not fit one 32-bit result register, so it is split over v0 and v1, which O32
// uses for the high and low halves in that order.
[[gnu::weak]] void get_time_ctx(std::uint8_t*, guest_context* ctx) {
    guest::set_reg_pair(ctx, v0, v1, vetrin::get_time());
}

// The count is cut to 32 bits, so guest code sees it wrap and should compare counts by unsigned
// difference.
[[gnu::weak]] void get_cpu_count_ctx(std::uint8_t*, guest_context* ctx) {
    guest::set_reg_zext(ctx, v0, static_cast<std::uint32_t>(vetrin::get_count()));
}
