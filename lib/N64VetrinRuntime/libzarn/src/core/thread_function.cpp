/*
 * Runs a guest thread's entry function on the calling host thread until it returns, using a
 * register context that lives on this call's stack.
 */
#include "zarn/thread_function.hpp"

#include "zarn/game.hpp"
#include "zarn/guest.hpp"

namespace zarn {

void run_thread_function(std::uint8_t* rdram, std::uint32_t entry, std::uint32_t stack_pointer, std::uint32_t arg) {
    const GameDescriptor* game = current_game();
    guest_context ctx;
    reset_context(&ctx);
    guest::set_reg(&ctx, guest::sp, stack_pointer);
    guest::set_reg(&ctx, guest::a0, arg);
    // Runs after sp and a0 are set, so the hook can see or change both before the entry starts.
    if (game != nullptr && game->thread_start_hook != nullptr) {
        game->thread_start_hook(rdram, &ctx);
    }
    get_function_for(entry)(rdram, &ctx);
}

} // namespace zarn
