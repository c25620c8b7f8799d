#include "mod_patch_targets.hpp"

namespace zarn::test {

void patch_target_native(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[2] = 70;
}

void patch_target_a(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[2] = 77;
}

void patch_target_b(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[2] = 78;
}

void patch_target_c(std::uint8_t*, guest_context* ctx) {
    ctx->gpr[2] = 79;
}

} // namespace zarn::test
