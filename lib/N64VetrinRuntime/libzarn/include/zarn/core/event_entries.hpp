#pragma once

// Entries of the game's function table for starting RSP tasks and queuing a
// frame buffer; they read their arguments from the guest registers.

#include "zarn/guest_context.hpp"

#include <cstdint>

// a0: guest address of an OSTask. Counts it, then hands it to the OS layer.
void start_rsp_task_ctx(std::uint8_t* rdram, guest_context* ctx);
// a0: the frame buffer to show from the next retrace on.
void swap_vi_buffer_ctx(std::uint8_t* rdram, guest_context* ctx);

namespace zarn {

struct RspTaskTotals {
    std::uint32_t graphics;
    std::uint32_t audio;
    // Calls of the task entry, of every type.
    std::uint32_t calls;
};
RspTaskTotals rsp_task_totals();

} // namespace zarn
