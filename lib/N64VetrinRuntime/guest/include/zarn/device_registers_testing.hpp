#pragma once

// What only tests reach of the device registers: the return to the idle console.

#include "zarn/device_registers.hpp"

namespace zarn {

// Back to the idle console with nothing written.
void reset_device_registers();

} // namespace zarn
