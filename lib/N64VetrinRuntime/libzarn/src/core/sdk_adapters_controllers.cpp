// The controller start-up entry; the service is the controller emulation's.
#include "vetrin/input.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/sdk_adapters.hpp"

// The service fills a host byte, which write_u8 then stores at the guest address in a1, because
// guest bytes sit in swapped lanes. Starting from zero keeps that stored byte defined.
[[gnu::weak]] void init_controllers_ctx(std::uint8_t* rdram, guest_context* ctx) {
    std::uint8_t bit_pattern = 0;
    const std::int32_t result = vetrin::get_connected_device_info(rdram, guest::reg_u32(ctx, guest::a0), &bit_pattern,
                                                                  guest::reg_u32(ctx, guest::a2));
    guest::write_u8(rdram, guest::reg_u32(ctx, guest::a1), bit_pattern);
    guest::set_reg(ctx, guest::v0, static_cast<std::uint32_t>(result));
}
