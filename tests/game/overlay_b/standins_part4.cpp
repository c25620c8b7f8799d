// Stand-ins for the overlay's fourth part that the other parts call: the
// hit test of the current action.
#include "standin_helpers.hpp"

using namespace overlay_b_test::standin;

// ---- func_80144FA8: whether the current action hit the partner, as a test
// answers (no hit without an answer).
OVERLAY_B_STAND_IN(func_80144FA8) {
    set_v0(ctx, answer, 0);
}
