/*
 * Passes the guest's a0 to the buffer swap through a non-weak entry.
 */
#include "zarn/core/event_entries.hpp"

#include "vetrin/events.hpp"
#include "zarn/guest.hpp"

void swap_vi_buffer_ctx(std::uint8_t* rdram, guest_context* ctx) {
    vetrin::swap_vi_buffer(rdram, guest::reg_u32(ctx, guest::a0));
}
