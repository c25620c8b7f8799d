// Stand-ins for the state bodies not written yet and the standing state's
// checks and triggers.
#include "standin_helpers.hpp"

using namespace overlay_b_test::standin;

// State bodies reached through the state handlers.
OVERLAY_B_STATE_BODY(func_8014AAE8)
OVERLAY_B_STATE_BODY(func_8014ADD0)
OVERLAY_B_STATE_BODY(func_8014B274)

// The standing state's checks and triggers: nothing taken over unless answered.
OVERLAY_B_STAND_IN(func_801494FC) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_80149844) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_801499F8) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_80149CB0) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_80149F5C) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8014A194) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8014A364) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8014A65C) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8014A7B8) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8014A858) {
    set_v0(ctx, answer, 0);
}
OVERLAY_B_STAND_IN(func_8014BF70) {
    set_v0(ctx, answer, 0);
}

// Recorded only.
OVERLAY_B_STAND_IN(func_8014A9EC) {}

