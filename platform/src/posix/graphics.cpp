#include "platform/graphics.hpp"

namespace platform {

// The renderer loads Vulkan itself; there is nothing to prime here.
void prime_graphics_adapters() {}

} // namespace platform
