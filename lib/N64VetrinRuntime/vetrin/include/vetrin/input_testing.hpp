#pragma once

// What only tests reach of the input: the controller count and the return to the
// start.

#include "vetrin/input.hpp"

namespace vetrin {

// 0 until the first controller start-up, then 4.
int controller_count();

// Back to the state at process start: no callbacks, controller count 0.
void reset_input_state();

} // namespace vetrin
