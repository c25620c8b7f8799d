#pragma once

// What only tests reach of the controls page: the page shown now.

#include "zarnui/config_controls.hpp"

namespace zarnui {

// The page shown now, or null; for tests on the UI thread.
ConfigPageControls* current_controls_page();

} // namespace zarnui
