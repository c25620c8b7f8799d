// Stand-ins for the overlay's second part that the later parts call: the
// paired sequence, positioning and exchange state bodies.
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
