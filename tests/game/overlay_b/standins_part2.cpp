// Stand-ins for the overlay's second part that the other parts call: the
// control decisions of handler 0 and the room-behind test.
#include "standin_helpers.hpp"

using namespace overlay_b_test::standin;

// ---- func_800FB240: the control decisions of handler 0; recorded only,
// the handler they would switch to is left to the code not written.
OVERLAY_B_STAND_IN(func_800FB240) {}

// ---- func_80103E5C: whether there is room behind the controlled actor;
// answers as set, 0 without.
OVERLAY_B_STAND_IN(func_80103E5C) {
    set_v0(ctx, answer, 0);
}
