#pragma once

// What only tests reach of the mod menu: forgetting it.

#include "zarnui/mod_menu.hpp"

namespace zarnui {

// Forgets the menu and the shared configuration modal; for tests, whose
// contexts are gone already.
void reset_mod_menu();

} // namespace zarnui
