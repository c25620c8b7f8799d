// Stand-ins for the overlay's second part that the other parts call: the
// state bodies not written yet, and control handler 0.
#include "standin_helpers.hpp"

using namespace overlay_b_test::standin;

// State bodies reached through the state handlers.
OVERLAY_B_STATE_BODY(func_80107950)
OVERLAY_B_STATE_BODY(func_80107F1C)
OVERLAY_B_STATE_BODY(func_80108404)
OVERLAY_B_STATE_BODY(func_80108508)
OVERLAY_B_STATE_BODY(func_801086BC)
OVERLAY_B_STATE_BODY(func_80108B6C)
OVERLAY_B_STATE_BODY(func_80108F08)
OVERLAY_B_STATE_BODY(func_80109178)
OVERLAY_B_STATE_BODY(func_80109254)
OVERLAY_B_STATE_BODY(func_80109948)

// Control handler 0: the decision driver, as the contract gives it.
OVERLAY_B_STAND_IN(func_8010B434) {
    call(rdram, ctx, func_800FB240);
}
