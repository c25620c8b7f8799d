// Stand-ins for the overlay's second part that the other parts call: the
// paired sequence state bodies, the control decisions of
// handler 0 and the room-behind test.
#include "standin_helpers.hpp"

using namespace overlay_b_test::standin;

// State bodies reached through the state handlers.
OVERLAY_B_STATE_BODY(func_80107950)
OVERLAY_B_STATE_BODY(func_80107F1C)
OVERLAY_B_STATE_BODY(func_801086BC)
OVERLAY_B_STATE_BODY(func_80108B6C)

// ---- func_800FB240: the control decisions of handler 0; recorded only,
// the handler they would switch to is left to the code not written.
OVERLAY_B_STAND_IN(func_800FB240) {}

// ---- func_80103E5C: whether there is room behind the controlled actor;
// answers as set, 0 without.
OVERLAY_B_STAND_IN(func_80103E5C) {
    set_v0(ctx, answer, 0);
}
