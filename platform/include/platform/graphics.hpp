#pragma once

namespace platform {

// Loads the system's graphics driver early: tries the adapters in order until
// one gives a device, which is dropped at once, printing one line per adapter.
// Hosts without such a driver API do nothing.
void prime_graphics_adapters();

} // namespace platform
