/*
 * Three guest functions of one store each, differing only in the value, so the call itself
 * dominates their cost.
 */
#include "zarn/guest_context.hpp"

#include <cstdint>

namespace zarn::bench {

void bench_replaced(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[2] = 1;
}

void bench_unpatched(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[2] = 2;
}

void bench_replacement(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[2] = 3;
}

} // namespace zarn::bench
