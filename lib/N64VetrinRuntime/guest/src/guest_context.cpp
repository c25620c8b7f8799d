#include "zarn/guest_context.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zarn {

void set_fr_view(guest_context* ctx, bool fr) {
    // FR=0: odd fN is the upper half of slot N-1; FR=1: the lower half of slot N.
    ctx->f_odd = reinterpret_cast<std::uint8_t*>(ctx) + offsetof(guest_context, fpr) + 4 + (fr ? 4 : 0);
    ctx->float_mode = fr ? 1 : 0;
}

void reset_context(guest_context* ctx) {
    std::memset(ctx, 0, sizeof(*ctx));
    set_fr_view(ctx, false);
}

void cop0_status_write(guest_context* ctx, std::uint32_t value) {
    std::uint32_t changed = value ^ ctx->status_reg;
    if (changed & status_fr_bit) {
        set_fr_view(ctx, (value & status_fr_bit) != 0);
        changed &= ~status_fr_bit;
    }
    if (changed != 0) {
        std::printf("Unhandled status register bits changed: 0x%08X\n", changed);
        std::fflush(stdout);
        std::exit(1);
    }
    ctx->status_reg = value;
}

std::int64_t cop0_status_read(guest_context* ctx) {
    return static_cast<std::int32_t>(ctx->status_reg);
}

} // namespace zarn
