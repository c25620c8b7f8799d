/*
 * Runs a guest thread's entry function on a fresh register context: the reset comes before the
 * stack pointer and argument are set, and an optional hook then sees and may change that same
 * context.
 */
#include "zarn/thread_function.hpp"

#include "zarn/guest.hpp"

#include <atomic>

namespace zarn {

namespace {
std::atomic<GuestFunction*> thread_start_hook{nullptr};
} // namespace

void set_thread_start_hook(GuestFunction* hook) {
    thread_start_hook.store(hook);
}

void run_thread_function(std::uint8_t* rdram, std::uint32_t entry, std::uint32_t stack_pointer, std::uint32_t arg) {
    GuestFunction* hook = thread_start_hook.load();
    guest_context ctx;
    reset_context(&ctx);
    guest::set_reg(&ctx, guest::sp, stack_pointer);
    guest::set_reg(&ctx, guest::a0, arg);
    if (hook != nullptr) {
        hook(rdram, &ctx);
    }
    get_function_for(entry)(rdram, &ctx);
}

} // namespace zarn
