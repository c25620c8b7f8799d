// The event and video-interface entries; the services are the OS layer's.
#include "vetrin/events.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/sdk_adapters.hpp"

using guest::a0;
using guest::a1;
using guest::a2;
using guest::reg_u32;
using guest::v0;

// The event number is read as signed, while the queue address and the message pass through as
// unsigned 32-bit values.
[[gnu::weak]] void osSetEventMesg_ctx(std::uint8_t* rdram, guest_context* ctx) {
    vetrin::osSetEventMesg(rdram, guest::reg_s32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2));
}

// The result is handed to the guest as a 32-bit value in v0, not as a host pointer.
[[gnu::weak]] void get_current_framebuffer_ctx(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, v0, vetrin::get_current_framebuffer());
}

[[gnu::weak]] void get_next_framebuffer_ctx(std::uint8_t*, guest_context* ctx) {
    guest::set_reg(ctx, v0, vetrin::get_next_framebuffer());
}

[[gnu::weak]] void osViSetEvent_ctx(std::uint8_t* rdram, guest_context* ctx) {
    vetrin::osViSetEvent(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2));
}

// The mode is named by the guest value in a0, so rdram goes along with it.
[[gnu::weak]] void set_vi_mode_ctx(std::uint8_t* rdram, guest_context* ctx) {
    vetrin::set_vi_mode(rdram, reg_u32(ctx, a0));
}

// The features arrive by value in a0, so guest memory is not needed.
[[gnu::weak]] void set_vi_special_features_ctx(std::uint8_t*, guest_context* ctx) {
    vetrin::set_vi_special_features(reg_u32(ctx, a0));
}

// Takes a0 as a byte, not a full word.
[[gnu::weak]] void set_vi_black_ctx(std::uint8_t*, guest_context* ctx) {
    vetrin::set_vi_black(guest::reg_u8(ctx, a0));
}
