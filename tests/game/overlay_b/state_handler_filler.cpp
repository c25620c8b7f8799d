// The body behind every state slot a handler test does not name (the filler
// handler of state_handler_world.hpp reaches the movement body): taken over
// at the link, so that a state a handler enters is recorded and, with an
// answer, enters that state, and does nothing more.
#include "overlay_b_neighbours.hpp"
#include "standin_helpers.hpp"

#include "zarn/guest.hpp"

#include <cstdint>

extern "C" void __wrap__Z13func_8011CD90PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    overlay_b_test::record_call("func_8011CD90", rdram, ctx);
    overlay_b_test::run_effect("func_8011CD90", rdram, ctx);
    overlay_b_test::standin::state_body(rdram, ctx, overlay_b_test::answer_for("func_8011CD90"));
}
