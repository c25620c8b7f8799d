#pragma once

namespace platform {

// Loads the system's graphics driver early where it is found through a list of
// adapters: tries them in order until one gives a device, which is dropped at
// once, and says so on standard error (a line to start, one per adapter, one at
// the end). Hosts whose renderer loads its driver itself do nothing and print
// nothing.
void prime_graphics_adapters();

} // namespace platform
