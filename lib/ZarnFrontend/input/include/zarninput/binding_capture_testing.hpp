#pragma once

// What only tests reach of a binding's capture: what is being scanned for.

#include "zarninput/binding_capture.hpp"

namespace zarninput {

InputDevice get_scanning_device();
GameInput get_scanning_input();
std::int32_t get_scanning_player();
std::int32_t get_scanning_slot();

} // namespace zarninput
