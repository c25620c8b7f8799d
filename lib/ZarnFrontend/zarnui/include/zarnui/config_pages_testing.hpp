#pragma once

// What only tests reach of the configuration pages: forgetting them.

#include "zarnui/config_pages.hpp"

namespace zarnui {
namespace config {

// Forgets the registries, the window and the flags; for tests, whose contexts
// (and with them the window) are gone already.
void reset_config_menus();

} // namespace config
} // namespace zarnui
